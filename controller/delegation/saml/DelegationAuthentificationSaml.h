// The live SAML 2.0 delegation of an active configuration whose metadata
// were read: it sends users to the identity provider with an authentication
// request (HTTP-Redirect binding), and reads and identifies the responses
// that come back.
//
// Every response goes through the response validator before anyone is
// identified: the provider's signing certificates of the metadata, the
// provider's entityID and ours, our assertion consumer addresses, the
// requests this delegation issued (kept for their lifetime, bounded in
// count) and a replay cache. A configuration whose metadata gave no signing
// certificate identifies nobody.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "controller/delegation/cadre/DelegationAuthentification.h"
#include "controller/delegation/saml/IdentificationReponseSaml.h"
#include "controller/delegation/saml/ValidateurReponseSaml.h"
#include "framework/authentification/Type_MethodesDeLogin.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(DelegationAuthentificationSaml_RS_AdresseConfigurationVide, u"L'adresse de configuration est vide.")
QL_RESOURCESTRING(DelegationAuthentificationSaml_RS_ServeurIndisponible, u"Le serveur Saml n'est pas disponible.")
QL_RESOURCESTRING(DelegationAuthentificationSaml_RS_CertificatObligatoire,
                  u"L'utilisation d'un certificat est obligatoire pour utiliser la délégation Saml sur le client lourd")
QL_RESOURCESTRING(DelegationAuthentificationSaml_RS_CertificatUrlService,
                  u"Le certificat ne convient pas car il ne correspond pas à l'url de service")

struct IDelegationAuthentificationSaml : virtual IDelegationAuthentification {
  static constexpr TGUID IID = QL_GUID("{E68C0DA6-F859-4AEC-A85E-5493EF7EA59E}");

  // The configuration's service URL; empty without one.
  virtual String GetUrlService() = 0;
  virtual bool GetLoginDirect() = 0;
  virtual bool GetLoginDirectToutLeTemps() = 0;
  // The provider's login URL carrying a new authentication request, whose
  // response is to be posted to our consumer address (with "?param=" and
  // AParametre URL-encoded when given). Raises when too many requests are
  // under way.
  [[nodiscard]] virtual String GetUrlRedirection(StringView AParametre) = 0;
  // The verified identities of a response in the HTTP-Redirect binding's
  // form (base64 of raw deflate, inflated within a bound). Raises what the
  // inflation or the validator raises.
  [[nodiscard]] virtual std::unique_ptr<TResultatAuthentification> LireReponse(StringView AReponse) = 0;
  // The user of a response's XML text, validated as above; nil when the
  // verified identities name nobody. A failure is journalled (never the
  // response) and passed on.
  [[nodiscard]] virtual IPtr<IResultatIdentification> IdentifierReponse(std::string_view AReponse) = 0;
};

class TDelegationAuthentificationSaml
    : public TImplemente<TDelegationAuthentification, IDelegationAuthentificationSaml> {
  QL_CLASSE(TDelegationAuthentificationSaml, TDelegationAuthentification)

 public:
  // AParametres must be a SAML configuration. Raises "L'adresse de
  // configuration est vide." without metadata address and "Le serveur Saml
  // n'est pas disponible." unless its metadata were read. AHorlogeUtcMs
  // (milliseconds since 1970 UTC; the system's when empty) dates requests
  // and checks responses.
  TDelegationAuthentificationSaml(const IPtr<IParametresDelegationAuthentification>& AParametres,
                                  const IPtr<IParametresCommunDelegationAuthentification>& AParametresCommuns,
                                  IPtr<ICustomJournal> AJournal, std::vector<IPtr<IMethodeIdentification>> AMethodes,
                                  std::function<int64_t()> AHorlogeUtcMs = {});

  IPtr<ICustomJournal> GetJournal() override { return FJournal; }
  [[nodiscard]] IPtr<IResultatIdentification> Identifier(
      const IPtr<IInformationsIdentificationUtilisateur>& AInformations) override;
  [[nodiscard]] IPtr<IResultatIdentification> IdentifierDepuisVecteur(
      const TypeVecteurIdentite& AVecteur, const IPtr<IInformationsConnexionProduit>& AInformationsConnexion) override;

  String GetUrlService() override { return FUrlService; }
  bool GetLoginDirect() override { return FLoginDirect; }
  bool GetLoginDirectToutLeTemps() override { return FLoginDirectToutLeTemps; }
  [[nodiscard]] String GetUrlRedirection(StringView AParametre) override;
  [[nodiscard]] std::unique_ptr<TResultatAuthentification> LireReponse(StringView AReponse) override;
  [[nodiscard]] IPtr<IResultatIdentification> IdentifierReponse(std::string_view AReponse) override;

  // The configuration's current login address.
  String GetUrlLogin() const;
  String GetEntityId() const { return FEntityId; }
  const std::vector<TypeClaim>& GetClaims() const { return FClaims; }
  // Our consumer address for this delegation (empty without service URL).
  String GetUrlConsommateur();

 private:
  TContexteIdentificationSaml Contexte();

  const IPtr<ICustomJournal> FJournal;
  const std::vector<TypeClaim> FClaims;
  // The login address, the signing certificates and the provider's entity
  // id are read from it at each use, so that metadata the update manager
  // fetches again (a provider's new signing key) reach live delegations.
  const IPtr<IParametresDelegationAuthentification> FParametres;
  const bool FLoginDirect;
  const bool FLoginDirectToutLeTemps;
  const String FEntityId;
  const String FUrlService;
  const std::vector<String> FDestinations;
  const IPtr<IGestionnaireIdentification> FIdentification;
  const std::function<int64_t()> FHorlogeUtcMs;
  TCacheIdentifiantsSaml FDemandes{kCapaciteDemandesSaml};
  TCacheIdentifiantsSaml FAssertionsVues{kCapaciteCacheRejeuSaml};
};

}  // namespace ql
