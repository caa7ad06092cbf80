/*
 * Runs each request in two passes on one sequence: the headers pass checks, routes and answers it
 * or lets its body be read, and the body pass runs the handler of a POST or PUT. Handlers write
 * into the exchange, and FinaliserReponse then turns what they left there into the bytes and
 * headers to send. A deferred reply takes the same finalisation and journalling later, as a step
 * attached to its exchange. CreerEchange works from settings copied under a lock, since exchanges
 * are made ahead of their requests, and each change of setting empties the kept answers.
 */
#include "web/http/ServeurConnexionHttp.h"

#include <new>
#include <utility>

#include "framework/base/Comparaisons.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/ValeurJson.h"
#include "framework/internet/MIME.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "framework/texte/Chaine.h"
#include "web/http/soap/TraitementRequeteWsdl.h"

namespace ql {

namespace {

std::vector<uint8_t> OctetsUtf8(StringView ATexte) {
  const std::string utf8 = StringVersUtf8(ATexte);
  return std::vector<uint8_t>(utf8.begin(), utf8.end());
}

// A chunked body announces no length, so a Transfer-Encoding header counts as much as a positive
// Content-Length. A Content-Length of 0 announces nothing.
bool AvecCorpsAnnonce(const TEchangeConnexionHttp& AEchange) {
  return AEchange.GetContentLength() > 0 || !AEchange.GetEnteteConnu(kEnteteHttpTransferEncoding).empty();
}

}  // namespace

// Sets one bit per verb, the layout VerbeAccepte reads back: verbs 1 and 4 give 2 + 16 = 18.
// Duplicates change nothing. A verb outside 0 to 31 is skipped, because shifting a 32-bit value
// that far is undefined.
uint32_t EnsembleVerbesHttp(std::initializer_list<int32_t> AVerbes) {
  uint32_t ensemble = 0;
  for (const int32_t verbe : AVerbes) {
    if (verbe >= 0 && verbe < 32) ensemble |= 1u << verbe;
  }
  return ensemble;
}

TServeurConnexionHttp::TServeurConnexionHttp(String APrefixeUrl, TAiguilleurHttp* AAiguilleur,
                                             const TGestionnaireCompresseursHttp* ACompresseurs,
                                             TGestionnaireJournauxHttp* AJournaux,
                                             IPtr<IImpersonnalisationUtilisateur> AImpersonnalisation,
                                             IPtr<ICustomJournal> AJournalExceptions, uint32_t AVerbes,
                                             platform::TParametresServeurHttp AParametres)
    : TServeurHttp(std::move(APrefixeUrl), String(), std::move(AParametres)),
      FAiguilleur(AAiguilleur),
      FCompresseurs(ACompresseurs),
      FJournaux(AJournaux),
      FImpersonnalisation(std::move(AImpersonnalisation)),
      FJournalExceptions(std::move(AJournalExceptions)),
      FVerbes(AVerbes),
      FReponsesGardees(std::make_shared<TReponsesGardeesHttp>(AJournaux)) {
  // The dispatcher and the journals' manager share the store of kept answers, so that they can
  // empty it when they change. Either pointer may be null here.
  if (FAiguilleur) FAiguilleur->AbonnerReponsesGardees(FReponsesGardees);
  if (FJournaux) FJournaux->AbonnerReponsesGardees(FReponsesGardees);
  for (const StringView type :
       {TTypesMIME::C_ApplicationMsWord, TTypesMIME::C_ApplicationMsExcel, TTypesMIME::C_ApplicationMsPowerPoint,
        TTypesMIME::C_ApplicationJavascript, TTypesMIME::C_ApplicationJSON, StringView(u"application/xhtml+xml"),
        TTypesMIME::C_ImageBmp, TTypesMIME::C_ImageXIcon, TTypesMIME::C_ImageTiff, TTypesMIME::C_TexteCss,
        TTypesMIME::C_TexteHtml, TTypesMIME::C_TextePlain}) {
    // Stored in lower case because EstTypeCompressible lowers the type it looks up; an entry with
    // a capital would never match.
    FTypesCompressibles.insert(EnMinuscules(type));
  }
  TSingletonInitialisationWinsock::Initialiser();
}

// Swaps the root under the lock, then empties the kept answers, which were composed under the
// former root. Exchanges already created keep the root they were given.
void TServeurConnexionHttp::SetRacine(String ARacine) {
  {
    platform::TPriseMutex prise(FVerrouEchanges);
    FRacine = std::move(ARacine);
  }
  FReponsesGardees->Vider();
}

String TServeurConnexionHttp::GetRacine() const {
  platform::TPriseMutex prise(FVerrouEchanges);
  return FRacine;
}

void TServeurConnexionHttp::SetProxysDeConfiance(std::span<const TypeBlocIp> ABlocs) {
  // The new list is built outside the lock, which then covers a pointer swap alone. Exchanges
  // holding the former list keep it alive through their shared pointer.
  auto proxys = std::make_shared<const std::vector<TypeBlocIp>>(CopierBlocsTriesIp(ABlocs));
  {
    platform::TPriseMutex prise(FVerrouEchanges);
    FProxysDeConfiance = std::move(proxys);
  }
  FReponsesGardees->Vider();
}

void TServeurConnexionHttp::SetControleIPAutorisees(bool AAvecControle, std::span<const TypeBlocIp> ABlocs) {
  // These two fields have no lock, unlike the root and the proxies: PasseEntetes reads them on the
  // server's sequence, so change them there or before the start.
  FAvecControleIPAutorisees = AAvecControle;
  FBlocsIpAutorisees = CopierBlocsTriesIp(ABlocs);
  FReponsesGardees->Vider();
}

// True for any type when there is no compressors manager, so a false result guarantees that
// FCompresseurs is not null; FinaliserReponse relies on it. With a manager, an empty type gives
// false and goes to compression.
bool TServeurConnexionHttp::CorpsEnvoyeTel(StringView ATypeContenu) const {
  return (!ATypeContenu.empty() && !EstTypeCompressible(ATypeContenu)) || FCompresseurs == nullptr;
}

bool TServeurConnexionHttp::EstTypeCompressible(StringView ATypeContenu) const {
  return FTypesCompressibles.contains(EnMinuscules(ATypeContenu));
}

// Called ahead of the request the exchange will receive, so a later SetRacine or
// SetProxysDeConfiance reaches only exchanges created after it. Both settings are copied under one
// lock, and the exchange is built outside it.
IPtr<TEchangeServeurHttp> TServeurConnexionHttp::CreerEchange() {
  String racine;
  std::shared_ptr<const std::vector<TypeBlocIp>> proxys;
  {
    platform::TPriseMutex prise(FVerrouEchanges);
    racine = FRacine;
    proxys = FProxysDeConfiance;
  }
  IPtr<TEchangeServeurHttp> echange = Creer<TEchangeConnexionHttp>(std::move(racine), std::move(proxys));
  echange->SetEnteteReponse(kEnteteHttpServer, GetTexteServeur());
  return echange;
}

void TServeurConnexionHttp::TraiterEntetesRequete(TEchangeServeurHttp* AEchange) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The cast holds because CreerEchange makes no other type of exchange.
  TEchangeConnexionHttp& echange = static_cast<TEchangeConnexionHttp&>(*AEchange);
  // Starts true so that an exception's error answer is journalled too; only the root's redirect
  // turns it off.
  bool enregistrer = true;
  try {
    enregistrer = PasseEntetes(echange);
  } catch (const std::bad_alloc&) {
    // Memory exhausted is not one request's failure.
    throw;
  } catch (const std::exception& e) {
    TraiterException(echange, "TraiterEntetesRequete", e);
  }
  // A deferred reply is journalled by the step DiffererFinalisation attached, once it is complete;
  // doing it here would record an unfinished answer.
  if (enregistrer && !echange.EstReponseDifferee()) EnregistrerReponse(echange);
}

void TServeurConnexionHttp::TraiterCorpsRequete(TEchangeServeurHttp* AEchange) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TEchangeConnexionHttp& echange = static_cast<TEchangeConnexionHttp&>(*AEchange);
  try {
    PasseCorps(echange);
  } catch (const std::bad_alloc&) {
    // Memory exhausted is not one request's failure.
    throw;
  } catch (const std::exception& e) {
    TraiterException(echange, "TraiterCorpsRequete", e);
  }
  if (!echange.EstReponseDifferee()) EnregistrerReponse(echange);
}

// Refusals and answers of handlers fall through to the common finalisation at the end. Three cases
// return earlier: the redirect and the 501, already complete, and an accepted POST or PUT, whose
// answer belongs to PasseCorps.
bool TServeurConnexionHttp::PasseEntetes(TEchangeConnexionHttp& AEchange) {
  if (!FAiguilleur) throw Exception(ChargerChaineRessource(ServeurConnexionHttp_RS_AiguilleurNonAssigne));
  // Read before routing and handler run, then given to Garder, so that the answer is tied to the
  // state it was composed under and not to a later one.
  const uint64_t changements = FReponsesGardees->Changements();
  AEchange.InitialiserDepuisRequete();
  if (FJournaux) FJournaux->EnregistrerPuisLibererEvenement(std::make_unique<TReceptionEnteteRequeteHttp>(AEchange));

  if (MemeTexte(AEchange.GetEnteteConnu(kEnteteHttpConnection), u"close")) AEchange.SetDeconnecter(true);
  // Defaults, set before any handler runs so that the handler can replace them.
  AEchange.SetTypeContenu(TTypesMIME::C_TexteHtml);
  AEchange.SetCharset(u"UTF-8");
  AEchange.InterdireMiseEnCache();

  const int32_t verbe = AEchange.GetVerbe();
  bool garder = false;
  if (FAvecControleIPAutorisees && !AEchange.EstAdresseAutorisee(FBlocsIpAutorisees)) {
    AEchange.RepondreInterdit();
  } else if (!AEchange.EstSousRacine()) {
    AEchange.RepondreNonTrouve();
  } else if (!AEchange.GetRacine().empty() && AEchange.GetUrlRelative().empty()) {
    // The root without its final "/": one redirect, query kept, to the
    // public URL (a Host header that is no well-formed host is not written
    // into the answer).
    // The path stays as the client wrote it: the root, in any case.
    const String racine = TTraitementRequeteWsdl::UrlPublique(AEchange);
    const String& requete = AEchange.Requete;
    // With root "/app" requested as "/APP" and query "a=1", the last 4 characters of the public
    // URL are cut and "/APP/?a=1" is appended.
    AEchange.Rediriger(racine.substr(0, racine.size() - AEchange.GetRacine().size()) + AEchange.GetChemin() + u"/" +
                       (requete.empty() ? String() : u"?" + requete));
    return false;
  } else if (!VerbeAccepte(verbe)) {
    // Not routed, and its body is never read.
    RepondreNonImplemente(AEchange);
    // On a connection kept open, the unread body would be taken for the start of the next request.
    if (AvecCorpsAnnonce(AEchange)) AEchange.SetDeconnecter(true);
    return true;
  } else {
    TTraitementRequeteHttp* traitement = nullptr;
    if (!FAiguilleur->ChercherTraitement(AEchange, traitement) || traitement == nullptr) {
      AEchange.RepondreNonTrouve();
    } else if (verbe == kVerbeHttpPost || verbe == kVerbeHttpPut) {
      const int64_t longueur = AEchange.GetContentLength();
      const int64_t maximum = traitement->GetTailleMaxContentLength();
      // The length is tested first, so VerifierPost is not called for a body already known to be
      // too long. A body without announced length passes here and is bounded by SetTailleMaxCorps
      // as it arrives.
      if (longueur <= maximum && traitement->VerifierPost(AEchange)) {
        if (traitement->AutoriserAppel(AEchange, FImpersonnalisation)) {
          // The body is read, within the handler's limit.
          AEchange.SetTailleMaxCorps(maximum);
          // No finalisation yet: the status and the answer are set by PasseCorps once the body is
          // there.
          return true;
        }
        AEchange.RepondreInterdit();
      } else {
        TSuiviConnexionHttp& suivi = AEchange.GetSuiviConnexion();
        // A reason already written by VerifierPost is kept. Otherwise the length decides the text:
        // 5000 announced for a limit of 4096 gives the "trop grand" message with 5000, while a
        // length within the limit means that VerifierPost refused.
        if (suivi.Erreur.empty()) {
          suivi.Erreur = longueur > maximum ? Format(ServeurConnexionHttp_RS_ContentLengthTropGrand_D, longueur)
                                            : ChargerChaineRessource(ServeurConnexionHttp_RS_EchecVerifierPost);
        }
        AEchange.RepondreInterdit();
      }
    } else {
      ExecuterTraitement(AEchange, *traitement);
      // Stays false for every refusal, so a 403 or 404 decided above is not kept.
      garder = verbe == kVerbeHttpGet && traitement->ReponseSelonRequeteSeule() &&
               AEchange.GetEnteteInconnu(kEnteteIdSessionAdministrateurHttp).empty();
    }
  }
  // The body goes with GET, POST, PUT and DELETE; any other verb (HEAD)
  // gets its length alone.
  const bool avecCorps =
      verbe == kVerbeHttpGet || verbe == kVerbeHttpPost || verbe == kVerbeHttpPut || verbe == kVerbeHttpDelete;
  // Tested before finalising, as the answer is not written yet. A deferred answer is therefore
  // never kept, whatever garder says.
  if (DiffererFinalisation(AEchange, avecCorps)) return true;
  FinaliserReponse(AEchange, avecCorps);
  // Comes after the finalisation, which puts the answer in the form it is sent in.
  if (garder) FReponsesGardees->Garder(AEchange, changements);
  return true;
}

void TServeurConnexionHttp::PasseCorps(TEchangeConnexionHttp& AEchange) {
  const int32_t verbe = AEchange.GetVerbe();
  // PasseEntetes asks for a body for POST and PUT alone; any other verb arriving here gets the
  // 501.
  if (verbe != kVerbeHttpPost && verbe != kVerbeHttpPut) {
    RepondreNonImplemente(AEchange);
    return;
  }
  // This test and the next come before the routing, so that a handler never runs on an incomplete
  // body.
  if (AEchange.CorpsRefuseFauteDeMemoire()) {
    // The bodies in files reached the process's bound, or the disk is full:
    // the client may come again later.
    AEchange.RepondreStatut(503);
    // Counted in seconds.
    AEchange.SetEnteteReponse(kEnteteHttpRetryAfter, u"5");
    AEchange.SetDeconnecter(true);
    FinaliserReponse(AEchange, true);
    return;
  }
  if (AEchange.CorpsDepasseLimite()) {
    // The body passed the limit while it arrived (no Content-Length told).
    TSuiviConnexionHttp& suivi = AEchange.GetSuiviConnexion();
    if (suivi.Erreur.empty()) {
      suivi.Erreur = Format(ServeurConnexionHttp_RS_ContentLengthTropGrand_D,
                            static_cast<int64_t>(AEchange.TailleCorpsRecu()));
    }
    AEchange.RepondreInterdit();
    AEchange.SetDeconnecter(true);
    FinaliserReponse(AEchange, true);
    return;
  }
  AEchange.SetStatut(200, u"OK");
  if (FJournaux) FJournaux->EnregistrerPuisLibererEvenement(std::make_unique<TReceptionDonneesRequeteHttp>(AEchange));
  // The handler found by the headers pass is not remembered, so the request is routed again; the
  // 404 below covers a handler withdrawn while the body arrived.
  TTraitementRequeteHttp* traitement = nullptr;
  if (FAiguilleur && FAiguilleur->ChercherTraitement(AEchange, traitement) && traitement != nullptr) {
    // The handler may send its body while it writes it, when the body
    // would go as it is (FinaliserReponse's judgement).
    AEchange.SetCorpsEnvoyeTel([this](StringView AType) { return CorpsEnvoyeTel(AType); });
    ExecuterTraitement(AEchange, *traitement);
    // The predicate holds a bare pointer to the server, so it is withdrawn as soon as the handler
    // returns.
    AEchange.SetCorpsEnvoyeTel(nullptr);
  } else {
    AEchange.RepondreNonTrouve();
  }
  if (DiffererFinalisation(AEchange, true)) return;
  FinaliserReponse(AEchange, true);
}

// When the handler deferred its reply, attaches a step that finalises then journals, in the same
// order as for an immediate answer, and returns true: the caller must then leave the exchange
// alone. Otherwise it does nothing and returns false.
bool TServeurConnexionHttp::DiffererFinalisation(TEchangeConnexionHttp& AEchange, bool AAvecCorps) {
  if (!AEchange.EstReponseDifferee()) return false;
  // The server is held until the reply goes or is abandoned at its stop.
  AEchange.AjouterEtapeReponseDifferee(
      [garde = IPtr<TServeurConnexionHttp>(this), AAvecCorps](TEchangeServeurHttp& AFini) {
        TEchangeConnexionHttp& echange = static_cast<TEchangeConnexionHttp&>(AFini);
        garde->FinaliserReponse(echange, AAvecCorps);
        garde->EnregistrerReponse(echange);
      });
  return true;
}

void TServeurConnexionHttp::ExecuterTraitement(TEchangeConnexionHttp& AEchange, TTraitementRequeteHttp& ATraitement) {
  // Set before the call, so a handler sets a status only when it is not 200.
  AEchange.SetStatut(200, u"OK");
  ATraitement.VerifierEtComposerReponse(AEchange, FImpersonnalisation);
}

void TServeurConnexionHttp::RepondreNonImplemente(TEchangeConnexionHttp& AEchange) {
  // Drops any stream or text left in the exchange, then sets the body directly, since the callers
  // return without going through FinaliserReponse.
  AEchange.LibererFluxReponse();
  AEchange.SetReponse({});
  AEchange.SetStatut(501, u"501 Unimplemented");
  AEchange.SetTypeContenu(TTypesMIME::C_TextePlain);
  AEchange.SetCharset({});
  AEchange.SetCorpsReponse(OctetsUtf8(u"501 Unimplemented"), AEchange.GetEnteteTypeContenu());
}

// Takes the answer from its first available source: the stream (file, shared bytes or own bytes),
// else the response text. Each path ends with a body set or, without AAvecCorps, with its
// Content-Length alone.
void TServeurConnexionHttp::FinaliserReponse(TEchangeConnexionHttp& AEchange, bool AAvecCorps) {
  if (!AEchange.AFluxReponse() && !AEchange.GetReponse().empty()) {
    AEchange.SetFluxReponse(OctetsUtf8(AEchange.GetReponse()));
    AEchange.SetCharset(u"UTF-8");
  }
  const bool tel = CorpsEnvoyeTel(AEchange.GetTypeContenu());
  if (AEchange.AFichierFluxReponse()) {
    if (tel) {
      // Sent as it is: streamed from the file by the server layer.
      TFichierReponseHttp fichier = AEchange.PrendreFichierFluxReponse();
      if (AAvecCorps) {
        AEchange.SetFichierReponse(std::move(fichier), AEchange.GetEnteteTypeContenu());
      } else {
        AEchange.SetEnteteReponse(kEnteteHttpContentLength, Format(u"%d", static_cast<int64_t>(fichier.Taille)));
      }
      // The stream was taken above; releasing it makes the blocks below find nothing left to send.
      AEchange.LibererFluxReponse();
    } else {
      // A compressed response is composed whole.
      AEchange.ChargerFichierFluxReponse();
    }
  }
  if (AEchange.AFluxReponse() && tel) {
    // Prepared bytes shared with other answers go as they are.
    if (std::shared_ptr<const platform::TCorpsPrepareHttp> partage = AEchange.PrendreFluxReponsePartage()) {
      if (AAvecCorps) {
        AEchange.SetCorpsReponsePartage(std::move(partage), AEchange.GetEnteteTypeContenu());
      } else {
        AEchange.SetEnteteReponse(kEnteteHttpContentLength, Format(u"%d", static_cast<int64_t>(partage->Octets().size())));
      }
      AEchange.LibererFluxReponse();
    }
  }
  if (AEchange.AFluxReponse()) {
    std::vector<uint8_t> octets;
    if (tel) {
      octets = AEchange.PrendreFluxReponse();  // moved, not copied
    } else {
      String format;
      bool compresse = false;
      // False means that no coding suits the client: the 406 replaces the answer and the rest is
      // skipped. True with compresse false means that the bytes go unencoded, hence no
      // Content-Encoding.
      if (!FCompresseurs->CompresserStream(AEchange.GetFluxReponse(), AEchange, octets, format, compresse)) {
        AEchange.RepondreNonAcceptable();
        return;
      }
      if (compresse) AEchange.SetEnteteReponse(kEnteteHttpContentEncoding, format);
    }
    if (AAvecCorps) {
      AEchange.SetCorpsReponse(std::move(octets), AEchange.GetEnteteTypeContenu());
    } else {
      // Measured after compression, so that a HEAD announces the size a GET would really send;
      // this is why the bytes are compressed even when they are not sent.
      AEchange.SetEnteteReponse(kEnteteHttpContentLength, Format(u"%d", static_cast<int64_t>(octets.size())));
    }
  }
  // Reached without a body by a HEAD or by a handler that wrote nothing: no Content-Type is then
  // announced.
  if (!AEchange.ACorpsReponse()) {
    AEchange.SetTypeContenu({});
    AEchange.SetCharset({});
    AEchange.SetEnteteReponse(kEnteteHttpContentType, {});
  }
}

void TServeurConnexionHttp::TraiterException(TEchangeConnexionHttp& AEchange, const char* APasse,
                                             const std::exception& AException) {
  const String message = MessageException(AException);
  // Recorded before the caller's EnregistrerReponse, so that the response event is built from an
  // exchange that already carries the message.
  AEchange.GetSuiviConnexion().MessageException = message;
  AEchange.RepondreErreur(message);
  if (FJournalExceptions) {
    // The JSON library expects UTF-8 strings, hence the conversions. APasse goes under "message"
    // and tells which pass failed.
    FJournalExceptions->EcrireJson(TValeurJson(nlohmann::json{{"message", APasse},
                                                              {"classException",
                                                               StringVersUtf8(NomClasseException(AException))},
                                                              {"messageException", StringVersUtf8(message)}}));
  }
}

void TServeurConnexionHttp::EnregistrerReponse(TEchangeConnexionHttp& AEchange) {
  // Status 0 means no answer yet, as when the headers pass has just accepted a POST or PUT: its
  // event is then left to the body pass.
  if (FJournaux && AEchange.GetStatut() != 0) {
    FJournaux->EnregistrerPuisLibererEvenement(std::make_unique<TEnvoiReponseHttp>(AEchange));
  }
}

}  // namespace ql
