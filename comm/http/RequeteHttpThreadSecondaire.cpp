/*
 * Runs one HTTP request on its own thread. Lancer starts the thread and registers the service;
 * Execute parses the URL, runs the exchange and copies the answer into the thread's fields;
 * TraitementTermine then hands the body and any exception to SurFinRequete. FEnCours, guarded by
 * FVerrou, lets TerminatedSet interrupt the exchange while the request object exists.
 */
#include "comm/http/RequeteHttpThreadSecondaire.h"

#include <utility>

#include "framework/base/Format.h"
#include "framework/boucle/Attente.h"
#include "framework/internet/Type_UrlDecomposee.h"
#include "framework/texte/Chaine.h"

namespace ql {

EStatutRequeteHttp::EStatutRequeteHttp(StringView AStatut, StringView ATexteStatut)
    : Exception(Format(RequeteHttpThreadSecondaire_RS_StatutHttp_SS, AStatut, ATexteStatut)), FStatut(AStatut) {}

bool TryGetEnteteReponse(const TypeEntetesReponse& AEntetes, StringView ANom, String& AValeur) {
  for (const TypeEnteteReponse& entete : AEntetes)
    if (EnMinuscules(entete.Nom) == EnMinuscules(ANom)) {
      AValeur = entete.Valeur;
      return true;
    }
  AValeur.clear();
  return false;
}

TThreadRequeteHttp::TThreadRequeteHttp(TSessionClientsHttp& ASession, TypeRequeteHttpThreadSecondaire ARequete)
    : TQLThread(nullptr, false), FSession(ASession), FRequete(std::move(ARequete)) {
  for (const String& nom : FRequete.EntetesReponseSouhaitees) FEntetesReponse.push_back({nom, String()});
}

TThreadRequeteHttp::~TThreadRequeteHttp() {
  // Has to happen in this body: the fields that Execute and TerminatedSet use are destroyed right
  // after it.
  ArreterEtAttendre();
}

void TThreadRequeteHttp::TerminatedSet() {
  platform::TPriseMutex prise(FVerrou);
  if (FEnCours) FEnCours->Interrompre();
}

void TThreadRequeteHttp::Execute() {
  TypeUrlDecomposee url;
  if (!url.TrySetUrlComplete(FRequete.Url) || (url.Protocole != u"https" && url.Protocole != u"http"))
    throw Exception(Format(RequeteHttpThreadSecondaire_RS_UrlIncorrecte_S, FRequete.Url));
  TClientHttp client(FSession, url.NomServeur, url.PortTcp);
  TRequeteHttp requete(client, Creer<TAttenteBloquante>(), FRequete.Verbe, url.ParamUrl + url.ExtraInfo, url.Https,
                       true, u"HTTP/1.1");
  requete.AffecterTimeOuts(FRequete.TimeOutResolutionMs, FRequete.TimeOutConnexionMs, FRequete.TimeOutEnvoiMs,
                           FRequete.TimeOutReceptionMs);
  requete.DefinirTaillesMaxReponse(FRequete.TailleMaxReponse, FRequete.TailleMaxReponse);
  {
    platform::TPriseMutex prise(FVerrou);
    FEnCours = &requete;
  }
  // Declared after requete, so destroyed before it, on a throw too: FEnCours is nil before the
  // request it points to goes.
  struct TFinEnCours {
    TThreadRequeteHttp& Thread;
    ~TFinEnCours() {
      platform::TPriseMutex prise(Thread.FVerrou);
      Thread.FEnCours = nullptr;
    }
  } finEnCours{*this};
  // A stop that came before FEnCours was set found nothing to interrupt; this test catches it.
  if (Terminated()) requete.Interrompre();
  String entetes = FRequete.Entetes;
  // "A: 1" becomes "A: 1", CR LF, then the authorization; without extra lines the authorization
  // stands alone, with no leading CR LF.
  if (const String basique = url.AuthentificationBasique(); !basique.empty())
    entetes += (entetes.empty() ? u"" : u"\r\n") + basique;
  requete.Executer(FRequete.Corps, entetes, false, 0, nullptr);
  // Copied before the status test, so that the body and headers of a 404, say, can still be read
  // after the throw.
  FStatutReponse = requete.StatutReponse();
  FTypeMimeReponse = requete.TypeMimeReponse();
  FReponse = requete.Reponse();
  for (TypeEnteteReponse& entete : FEntetesReponse) entete.Valeur = requete.GetEnteteHttpParNom(entete.Nom);
  if (FStatutReponse.size() != 3 || FStatutReponse[0] != u'2')
    throw EStatutRequeteHttp(FStatutReponse, requete.StrStatutReponse());
}

void TServiceRequeteHttpThreadSecondaire::Lancer(TSessionClientsHttp& ASession,
                                                 TypeRequeteHttpThreadSecondaire ARequete) {
  auto thread = std::make_unique<TThreadRequeteHttp>(ASession, std::move(ARequete));
  thread->Start();
  // Ownership passes only after Start: if Start throws, the unique_ptr frees the thread and
  // nothing is registered.
  Thread.reset(thread.release());
  Inscrire();
}

void TServiceRequeteHttpThreadSecondaire::TraitementTermine() {
  const std::exception_ptr erreur = Thread->GetExceptionNonGeree(true, false);
  SurFinRequete(erreur, ThreadRequete().Reponse());
}

}  // namespace ql
