// The background refresh of the SMTP account's OAuth 2 access token: asked
// before a sending, it tells whether the access token can be used and, when
// it expires within five minutes or has expired, exchanges the refresh
// token at the token endpoint with one POST on a worker thread; the new
// tokens go back through the settings store that asked.
//
// The service keeps no token and no body: the SHA-256 digest of the last
// request's body (with its endpoint) lets it recognise the same request
// without holding the secrets. A request that failed in transport, or was
// answered 5xx or 429, is sent again ten minutes later at the earliest; one
// the endpoint refused (any other answer) is not sent again until the
// refresh token, the client or the endpoint changes in the settings.
//
// The expiry of the access token is a UTC instant and is compared with the
// UTC now; the next attempt is a tick count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "comm/http/RequeteHttpThreadSecondaire.h"
#include "controller/messagerie/I_StockageParametresInternet.h"
#include "framework/base/ChaineRessource.h"
#include "framework/traces/HeureLocale.h"
#include "framework/valeurs/HorlogeTicks.h"

namespace ql {

QL_RESOURCESTRING(ServiceQuorlaneActualisationJetonsOAuthSmtp_RS_PasHttps_S,
                  u"Actualisation du jeton OAuth refusée : le point de terminaison %s n'est pas en https")
QL_RESOURCESTRING(ServiceQuorlaneActualisationJetonsOAuthSmtp_RS_Demande_S,
                  u"Actualisation du jeton OAuth demandée à %s")
QL_RESOURCESTRING(ServiceQuorlaneActualisationJetonsOAuthSmtp_RS_Recue_S,
                  u"Actualisation du jeton OAuth auprès de %s : jetons reçus")
QL_RESOURCESTRING(ServiceQuorlaneActualisationJetonsOAuthSmtp_RS_Refusee_SS,
                  u"Actualisation du jeton OAuth auprès de %0:s refusée (statut %1:s) : elle ne sera redemandée "
                  u"qu'après une modification des paramètres")
QL_RESOURCESTRING(ServiceQuorlaneActualisationJetonsOAuthSmtp_RS_Echec_SS,
                  u"Actualisation du jeton OAuth auprès de %0:s en échec : %1:s ; nouvel essai dans dix minutes")
QL_RESOURCESTRING(ServiceQuorlaneActualisationJetonsOAuthSmtp_RS_Abandonnee,
                  u"Réponse d'actualisation du jeton OAuth abandonnée : les paramètres ont changé entre-temps")

// The answers of Actualiser.
enum : uint8_t {
  kActualisationOAuthEnvoiParServeur = 0,
  kActualisationOAuthConfigIncomplete = 1,
  kActualisationOAuthSansOAuth = 2,
  kActualisationOAuthJetonValide = 3,
  kActualisationOAuthEnCours = kEtatMajJetonsOAuthEnCours,
  kActualisationOAuthImpossible = 5,
};

// A token that expires within this delay is refreshed (ms).
inline constexpr int64_t kMargeExpirationJetonOAuthMs = 300000;
// The earliest next attempt after a transport failure (ms).
inline constexpr int64_t kDelaiNouvelEssaiActualisationOAuthMs = 600000;

struct IServiceQuorlaneActualisationJetonsOAuthSmtp : virtual IServiceActualisationJetonsOAuthSmtp {
  static constexpr TGUID IID = QL_GUID("{6F2F6C1E-85CF-4EB5-BC6E-1D04B867370C}");

  // From now on no request starts; a running one completes and its tokens
  // are stored.
  virtual void Arreter() = 0;
};

class TServiceQuorlaneActualisationJetonsOAuthSmtp
    : public TImplemente<TServiceRequeteHttpThreadSecondaire, IServiceQuorlaneActualisationJetonsOAuthSmtp,
                         IServiceActualisationJetonsOAuthSmtp> {
  QL_CLASSE(TServiceQuorlaneActualisationJetonsOAuthSmtp, TServiceRequeteHttpThreadSecondaire)

 public:
  // Nil clocks: the system's.
  explicit TServiceQuorlaneActualisationJetonsOAuthSmtp(IPtr<IHorlogeTicks> ATicks = nullptr,
                                                        THorlogeUtc AHorlogeUtc = nullptr);
  ~TServiceQuorlaneActualisationJetonsOAuthSmtp() override;

  // 0 to 5 (above). The store is kept, not counted, while a request runs:
  // it owns the service and cancels it (Annuler) at its end.
  uint8_t Actualiser(IStockageParametresInternet& AStockage, const IPtr<ISessionsClientsHttp>& ASessionsHttp) override;
  [[nodiscard]] bool EstEnCours() override { return GetActif(); }
  // Arreter, forgets the store (the answer of the running request is
  // dropped) and interrupts the exchange.
  void Annuler() override;
  void Arreter() override { FArretDemande = true; }
  // Deactivating also releases the kept store and sessions.
  void SetActif(bool AActif) override;

  // The request's time-outs (ms; 0: the system's) and the largest answer
  // kept; the defaults are 0, 60000, 30000, 30000 and
  // kTailleMaxReponseJetonOAuth.
  void SetTimeOuts(int32_t AResolutionMs, int32_t AConnexionMs, int32_t AEnvoiMs, int32_t AReceptionMs);
  void SetTailleMaxReponse(std::size_t AOctets) { FTailleMaxReponse = AOctets; }

 protected:
  void SurFinRequete(const std::exception_ptr& AErreur, const std::vector<uint8_t>& AReponse) override;
  void ApresTraitementTermine() override;

 private:
  int64_t Ticks();
  void OublierDemandeur();

  IPtr<IHorlogeTicks> FTicks;
  THorlogeUtc FHorlogeUtc;
  IStockageParametresInternet* FStockage = nullptr;
  IPtr<ISessionsClientsHttp> FSessions;
  bool FArretDemande = false;
  String FPointTerminaison;
  std::vector<uint8_t> FEmpreinte;
  int64_t FProchaineTentative = 0;
  int32_t FTimeOutResolutionMs = 0;
  int32_t FTimeOutConnexionMs = 60000;
  int32_t FTimeOutEnvoiMs = 30000;
  int32_t FTimeOutReceptionMs = 30000;
  std::size_t FTailleMaxReponse;
};

}  // namespace ql
