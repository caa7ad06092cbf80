// TServeurConnexionHttp: the HTTP server with the request pipeline, run on
// the main thread in two passes.
//
// The headers pass prepares the exchange and its response defaults, then
// checks the caller's address (403), that the path lies under the
// publication root (404; the root itself without its final "/" is
// redirected once, 301), and the verb: a verb outside the server's set is
// answered "501 Unimplemented" at once, its body never read (and the
// connection closed when one was announced). The request is routed through
// the dispatcher (404 without handler). A POST or PUT is checked before
// its body is read: its announced length against the handler's limit, the
// handler's VerifierPost, and the session the request runs under (a
// handler not public needs one): any refusal is 403, and the limit is
// given to the exchange so that the I/O thread stops reading a body that
// passes it. Any other verb runs its handler at once.
//
// The body pass runs the handler of a POST or PUT, or refuses (403, the
// connection closed) a body that passed the limit while it arrived.
//
// Both passes end with the finalisation: a response text becomes UTF-8
// bytes; bytes of a compressible media type (or of none) go through the
// compressors manager (406 when the client accepts no coding available);
// a HEAD answer announces the length a GET would get, without body nor
// Content-Type. An exception of a pass becomes the exchange's error answer,
// the tracking record's MessageException and a JSON line of the exception
// journal. The HTTP journals get the headers, the body and the response of
// each exchange.
//
// The answer of a GET whose handler depends on the request alone
// (ReponseSelonRequeteSeule), sent as prepared bytes, is kept: the I/O thread
// gives it to the same request again (TReponsesGardeesHttp), while no HTTP
// journal is active. A request naming a session
// ("X-IdSessionAdministrateur") is never kept, so that every session it
// names is still looked up. The dispatcher, the journals' manager and the
// server's own settings empty what is kept when they change.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/reseau/AdresseIp.h"
#include "framework/traces/I_Journal.h"
#include "platform/boucle/AnnotationsThreads.h"
#include "web/http/EchangeConnexionHttp.h"
#include "web/http/GestionnaireCompresseursHttp.h"
#include "web/http/GestionnaireJournauxHttp.h"
#include "web/http/I_ImpersonnalisationUtilisateur.h"
#include "web/http/reponses/ReponsesGardeesHttp.h"
#include "web/http/ServeurHttp.h"
#include "web/http/TraitementRequeteHttp.h"

namespace ql {

QL_RESOURCESTRING(ServeurConnexionHttp_RS_AiguilleurNonAssigne, u"Aiguilleur non assigné")
QL_RESOURCESTRING(ServeurConnexionHttp_RS_ContentLengthTropGrand_D, u"content-length header trop grand : %d")
QL_RESOURCESTRING(ServeurConnexionHttp_RS_EchecVerifierPost, u"Echec VerifierPost")

// A set of verbs by the server's numbering (kVerbeHttp...).
uint32_t EnsembleVerbesHttp(std::initializer_list<int32_t> AVerbes);

class TServeurConnexionHttp : public TServeurHttp {
  QL_CLASSE(TServeurConnexionHttp, TServeurHttp)

 public:
  // None of the objects given is owned; each may be nil but the dispatcher
  // (every request then fails with "Aiguilleur non assigné"). AVerbes: the
  // verbs routed (EnsembleVerbesHttp).
  TServeurConnexionHttp(String APrefixeUrl, TAiguilleurHttp* AAiguilleur,
                        const TGestionnaireCompresseursHttp* ACompresseurs, TGestionnaireJournauxHttp* AJournaux,
                        IPtr<IImpersonnalisationUtilisateur> AImpersonnalisation,
                        IPtr<ICustomJournal> AJournalExceptions, uint32_t AVerbes,
                        platform::TParametresServeurHttp AParametres = {});

  // The two settings below are given to each exchange as it is created,
  // ahead of its request (the pending receives): set them before the start.
  // The publication root (a path; "" for none).
  void SetRacine(String ARacine);
  String GetRacine() const;
  // The proxies whose "x-forwarded-for" names the caller (none by default).
  void SetProxysDeConfiance(std::span<const TypeBlocIp> ABlocs);

  // The server's own address control, off at creation.
  void SetControleIPAutorisees(bool AAvecControle, std::span<const TypeBlocIp> ABlocs);

  // Whether bytes of that media type go through the compressors manager
  // (compared ignoring case).
  [[nodiscard]] bool EstTypeCompressible(StringView ATypeContenu) const;
  // Whether a body of that type goes as it is, never compressed.
  [[nodiscard]] bool CorpsEnvoyeTel(StringView ATypeContenu) const;

  IPtr<TEchangeServeurHttp> CreerEchange() override;
  void TraiterEntetesRequete(TEchangeServeurHttp* AEchange) override;
  void TraiterCorpsRequete(TEchangeServeurHttp* AEchange) override;

  // The responses kept (tests).
  std::size_t NombreReponsesGardees() const { return FReponsesGardees->Nombre(); }

 protected:
  std::shared_ptr<TReponsesGardeesHttp> ReponsesGardees() const override { return FReponsesGardees; }

 private:
  bool VerbeAccepte(int32_t AVerbe) const { return AVerbe >= 0 && AVerbe < 32 && (FVerbes >> AVerbe) & 1u; }
  void ExecuterTraitement(TEchangeConnexionHttp& AEchange, TTraitementRequeteHttp& ATraitement);
  // A handler deferred its reply: the response is finished (and journalled)
  // when it completes it. False when it did not.
  bool DiffererFinalisation(TEchangeConnexionHttp& AEchange, bool AAvecCorps);
  // False when the response is sent without response event (the redirect
  // of the root).
  bool PasseEntetes(TEchangeConnexionHttp& AEchange);
  void PasseCorps(TEchangeConnexionHttp& AEchange);
  void FinaliserReponse(TEchangeConnexionHttp& AEchange, bool AAvecCorps);
  void RepondreNonImplemente(TEchangeConnexionHttp& AEchange);
  void TraiterException(TEchangeConnexionHttp& AEchange, const char* APasse, const std::exception& AException);
  void EnregistrerReponse(TEchangeConnexionHttp& AEchange);

  TAiguilleurHttp* FAiguilleur;
  const TGestionnaireCompresseursHttp* FCompresseurs;
  TGestionnaireJournauxHttp* FJournaux;
  IPtr<IImpersonnalisationUtilisateur> FImpersonnalisation;
  IPtr<ICustomJournal> FJournalExceptions;
  const uint32_t FVerbes;
  // The exchanges' settings, read by the I/O thread.
  mutable platform::TMutex FVerrouEchanges;
  String FRacine QL_GARDE_PAR(FVerrouEchanges);
  std::shared_ptr<const std::vector<TypeBlocIp>> FProxysDeConfiance QL_GARDE_PAR(FVerrouEchanges);
  bool FAvecControleIPAutorisees = false;
  std::vector<TypeBlocIp> FBlocsIpAutorisees;
  std::set<String> FTypesCompressibles;
  const std::shared_ptr<TReponsesGardeesHttp> FReponsesGardees;
};

}  // namespace ql
