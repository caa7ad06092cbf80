/*
 * Checks the stored SMTP settings and posts a refresh of their OAuth tokens when the access token
 * is near its end. Actualiser starts the request on the base class's thread; SurFinRequete then
 * sorts the answer and stores the tokens, and must run before ApresTraitementTermine, which clears
 * the store pointer and asks Actualiser again. FPointTerminaison and FEmpreinte identify the last
 * request, and FProchaineTentative holds back that same request only. A null FStockage means that
 * nobody wants the answer.
 */
#include "controller/messagerie/ServiceQuorlaneActualisationJetonsOAuthSmtp.h"

#include <limits>
#include <utility>

#include "comm/courriel/ActualisationJetonsOAuthSmtp.h"
#include "comm/http/TracesClientsHttp.h"
#include "framework/base/Format.h"
#include "framework/internet/Type_UrlDecomposee.h"
#include "framework/boucle/QLThread.h"
#include "security/chiffrement/Hachage.h"

namespace ql {

namespace {

// No tick count reaches it, so the same request stays blocked until its endpoint or its body
// changes.
constexpr int64_t kJamais = std::numeric_limits<int64_t>::max();

// Digests the very body Actualiser sends, so a change to anything in that body makes it a new
// request. The endpoint is compared apart.
std::vector<uint8_t> EmpreinteRequete(const TypeConfigOAuthSmtp& AConfig) {
  return HacherSHA256(CorpsActualisationJetonsOAuth(AConfig));
}

// An address that cannot be parsed counts as not https.
bool EstHttps(StringView AUrl) {
  TypeUrlDecomposee url;
  return url.TrySetUrlComplete(AUrl) && url.Https && url.Protocole == u"https";
}

// A status the endpoint may answer otherwise later: its server's trouble or
// a limit of requests.
bool StatutPassager(StringView AStatut) { return (AStatut.size() == 3 && AStatut[0] == u'5') || AStatut == u"429"; }

}  // namespace

TServiceQuorlaneActualisationJetonsOAuthSmtp::TServiceQuorlaneActualisationJetonsOAuthSmtp(IPtr<IHorlogeTicks> ATicks,
                                                                                           THorlogeUtc AHorlogeUtc)
    : FTicks(HorlogeTicksOuSysteme(std::move(ATicks))),
      FHorlogeUtc(std::move(AHorlogeUtc)),
      FTailleMaxReponse(kTailleMaxReponseJetonOAuth) {}

// Derived members are destroyed before those of the base class: without this reset, FSessions
// would go while the base still held its thread.
TServiceQuorlaneActualisationJetonsOAuthSmtp::~TServiceQuorlaneActualisationJetonsOAuthSmtp() {
  // The thread uses the kept sessions: it goes first.
  Thread.reset();
}

int64_t TServiceQuorlaneActualisationJetonsOAuthSmtp::Ticks() { return FTicks->GetTickCountMs(); }

// The values are copied into each request when it starts, so a change applies from the next one.
void TServiceQuorlaneActualisationJetonsOAuthSmtp::SetTimeOuts(int32_t AResolutionMs, int32_t AConnexionMs,
                                                              int32_t AEnvoiMs, int32_t AReceptionMs) {
  FTimeOutResolutionMs = AResolutionMs;
  FTimeOutConnexionMs = AConnexionMs;
  FTimeOutEnvoiMs = AEnvoiMs;
  FTimeOutReceptionMs = AReceptionMs;
}

uint8_t TServiceQuorlaneActualisationJetonsOAuthSmtp::Actualiser(IStockageParametresInternet& AStockage,
                                                                 const IPtr<ISessionsClientsHttp>& ASessionsHttp) {
  if (AStockage.GetComptesExpediteur().EnvoyerSurLeServeur) return kActualisationOAuthEnvoiParServeur;
  const TypeConfigSmtp config = AStockage.GetConfigSmtp();
  if (config.ParametresIncomplets()) return kActualisationOAuthConfigIncomplete;
  if (!config.AvecAuthentification || config.GenreAuthentification != gasOAuth) return kActualisationOAuthSansOAuth;
  const int64_t maintenantUtc = LireHorloge(FHorlogeUtc);
  const int64_t expiration = config.ConfigOAuth.ExpirationJetonAcces;
  // With the margin of 300000 ms, a token that has 6 minutes left returns here; one that has 4
  // minutes left goes on to a refresh.
  if (maintenantUtc + kMargeExpirationJetonOAuthMs < expiration) return kActualisationOAuthJetonValide;

  uint8_t etat = kActualisationOAuthImpossible;
  // One request at a time: a second caller is told that it is running. After Arreter or Annuler
  // neither branch applies and the state stays kActualisationOAuthImpossible.
  if (EstEnCours()) {
    etat = kActualisationOAuthEnCours;
  } else if (!FArretDemande) {
    std::vector<uint8_t> empreinte = EmpreinteRequete(config.ConfigOAuth);
    const String& pointTerminaison = config.ConfigOAuth.PointTermJeton;
    const bool memeRequete = pointTerminaison == FPointTerminaison && empreinte == FEmpreinte;
    // A different endpoint or digest skips the wait, so corrected settings are tried at once.
    if (memeRequete && Ticks() < FProchaineTentative) {
      etat = kActualisationOAuthImpossible;
    } else if (!EstHttps(pointTerminaison)) {
      // The client secret and the refresh token would travel in clear: the
      // request is never sent, until the settings change.
      TracerClientsHttp(Format(ServiceQuorlaneActualisationJetonsOAuthSmtp_RS_PasHttps_S, pointTerminaison));
      FPointTerminaison = pointTerminaison;
      FEmpreinte = std::move(empreinte);
      FProchaineTentative = kJamais;
      etat = kActualisationOAuthImpossible;
    } else {
      // Kept for SurFinRequete, which reads the settings again through this pointer and compares
      // them with the endpoint and digest recorded here.
      FStockage = &AStockage;
      FSessions = ASessionsHttp;
      FPointTerminaison = pointTerminaison;
      FEmpreinte = std::move(empreinte);
      TypeRequeteHttpThreadSecondaire requete;
      requete.Verbe = u"POST";
      requete.Url = pointTerminaison;
      requete.Corps = CorpsActualisationJetonsOAuth(config.ConfigOAuth);
      requete.Entetes = u"Content-Type: application/x-www-form-urlencoded";
      requete.TimeOutResolutionMs = FTimeOutResolutionMs;
      requete.TimeOutConnexionMs = FTimeOutConnexionMs;
      requete.TimeOutEnvoiMs = FTimeOutEnvoiMs;
      requete.TimeOutReceptionMs = FTimeOutReceptionMs;
      requete.TailleMaxReponse = FTailleMaxReponse;
      TracerClientsHttp(Format(ServiceQuorlaneActualisationJetonsOAuthSmtp_RS_Demande_S, pointTerminaison));
      Lancer(FSessions->SessionParDefaut(), std::move(requete));
      etat = kActualisationOAuthEnCours;
    }
  }
  // A token in its last minutes still works, so the caller need not wait for the request just
  // started. With 4 minutes left the answer is 3; once expired it is 4 while a request runs and 5
  // when none can.
  if (maintenantUtc < expiration) return kActualisationOAuthJetonValide;
  return etat;
}

// Works on settings read afresh, not on a copy from the launch, so that storing the tokens does
// not undo an edit made meanwhile.
void TServiceQuorlaneActualisationJetonsOAuthSmtp::SurFinRequete(const std::exception_ptr& AErreur,
                                                                 const std::vector<uint8_t>& AReponse) {
  if (!FStockage) return;
  TypeConfigSmtp config = FStockage->GetConfigSmtp();
  // Tokens obtained for another endpoint or request body must not land in the settings now stored.
  if (config.ConfigOAuth.PointTermJeton != FPointTerminaison || EmpreinteRequete(config.ConfigOAuth) != FEmpreinte) {
    TracerClientsHttp(ChargerChaineRessource(ServiceQuorlaneActualisationJetonsOAuthSmtp_RS_Abandonnee));
    return;
  }
  const String& statut = ThreadRequete().StatutReponse();
  if (AErreur) {
    String message;
    // Rethrowing is the way to reach the message behind an exception_ptr; anything not derived
    // from std::exception gets a fixed text.
    try {
      std::rethrow_exception(AErreur);
    } catch (const std::exception& e) {
      message = MessageException(e);
    } catch (...) {
      message = ChargerChaineRessource(QLThread_RS_AucunMessage);
    }
    // No status: the exchange itself failed.
    if (statut.empty() || StatutPassager(statut)) {
      FProchaineTentative = Ticks() + kDelaiNouvelEssaiActualisationOAuthMs;
      TracerClientsHttp(Format(ServiceQuorlaneActualisationJetonsOAuthSmtp_RS_Echec_SS, FPointTerminaison, message));
    } else {
      FProchaineTentative = kJamais;
      TracerClientsHttp(Format(ServiceQuorlaneActualisationJetonsOAuthSmtp_RS_Refusee_SS, FPointTerminaison, statut));
    }
    return;
  }
  if (LireReponseActualisationJetonsOAuth(AReponse, statut, ThreadRequete().TypeMimeReponse(), config.ConfigOAuth,
                                          LireHorloge(FHorlogeUtc))) {
    // Needed when the endpoint keeps the same refresh token: the digest is then unchanged, and an
    // old delay would block the next refresh.
    FProchaineTentative = 0;
    FStockage->SetConfigSmtp(config);
    TracerClientsHttp(Format(ServiceQuorlaneActualisationJetonsOAuthSmtp_RS_Recue_S, FPointTerminaison));
  } else {
    // The exchange succeeded but its answer gave no usable tokens; this is treated like a refusal.
    FProchaineTentative = kJamais;
    TracerClientsHttp(Format(ServiceQuorlaneActualisationJetonsOAuthSmtp_RS_Refusee_SS, FPointTerminaison, statut));
  }
}

void TServiceQuorlaneActualisationJetonsOAuthSmtp::ApresTraitementTermine() {
  // Both are taken out of the members first, because Actualiser may set them again for a new
  // request. After a failure, FProchaineTentative keeps this call from repeating the same request
  // at once.
  IStockageParametresInternet* stockage = FStockage;
  IPtr<ISessionsClientsHttp> sessions = std::move(FSessions);
  FStockage = nullptr;
  // Settings changed during the request are refreshed in turn.
  if (!FArretDemande && stockage) static_cast<void>(Actualiser(*stockage, sessions));
}

void TServiceQuorlaneActualisationJetonsOAuthSmtp::OublierDemandeur() {
  FStockage = nullptr;
  FSessions = nullptr;
}

// The flag stops ApresTraitementTermine from starting another request, and the null pointer makes
// SurFinRequete drop the answer. FSessions stays, since the thread may still be using it. Nothing
// resets the flag, so this object starts no request afterwards.
void TServiceQuorlaneActualisationJetonsOAuthSmtp::Annuler() {
  FArretDemande = true;
  FStockage = nullptr;
  if (Thread) Thread->Terminate();
}

void TServiceQuorlaneActualisationJetonsOAuthSmtp::SetActif(bool AActif) {
  TServiceRequeteHttpThreadSecondaire::SetActif(AActif);
  // While a thread remains it may use the sessions, so they are released only once it is gone.
  if (!Thread) OublierDemandeur();
}

}  // namespace ql
