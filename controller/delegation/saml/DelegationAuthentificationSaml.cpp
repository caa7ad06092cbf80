/*
 * Carries one SAML 2.0 delegation from the login request to the identified user. Construction
 * refuses an unusable configuration, then fixes the claims, our entity ID and our addresses for
 * the object's life. GetUrlRedirection issues a request through FDemandes; the response comes back
 * through LireReponse, which stops at the verified identities, or through IdentifierReponse, which
 * goes on to the user. Both check against the same FDemandes and FAssertionsVues, so a request
 * issued by one delegation object has to be answered to that same object.
 */
#include "controller/delegation/saml/DelegationAuthentificationSaml.h"

#include <utility>

#include "controller/delegation/saml/ParametresDelegationSaml.h"
#include "controller/delegation/saml/RequeteAuthentificationSaml.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/base/Exception.h"
#include "framework/valeurs/Horodatage.h"
#include "security/delegation/DecorationsParametresDelegation.h"
#include "security/login/IdentificationUtilisateur.h"

namespace ql {

namespace {

// The configuration, checked as construction requires.
IPtr<IParametresDelegationAuthentificationSaml> ParametresSaml(
    const IPtr<IParametresDelegationAuthentification>& AParametres) {
  const IPtr<IParametresDelegationAuthentificationSaml> saml =
      InterfaceExigee<IParametresDelegationAuthentificationSaml>(AParametres);
  // The address is tested first, so a configuration with neither an address nor metadata read
  // reports the empty address.
  if (saml->GetUrlMetadataServeur().empty())
    throw Exception(ChargerChaineRessource(DelegationAuthentificationSaml_RS_AdresseConfigurationVide));
  if (saml->GetStatutMetadata() != scs_Contacte)
    throw Exception(ChargerChaineRessource(DelegationAuthentificationSaml_RS_ServeurIndisponible));
  return saml;
}

String UrlServiceDe(const IPtr<IParametresDelegationAuthentification>& AParametres) {
  // The decoration is optional: without it the service URL is empty, which in turn gives an empty
  // consumer address and an empty list of destinations.
  const auto decoration = Interroger<IDecorationParametresAvecUrlDeService>(AParametres);
  return decoration ? decoration->GetUrlDeService() : String();
}

// The forced entity ID wins over the common one: forced "A" with common "B" gives "A", no forced
// one gives "B", and neither gives an empty string.
String EntityIdDe(const IPtr<IParametresDelegationAuthentification>& AParametres,
                  const IPtr<IParametresCommunDelegationAuthentification>& ACommuns) {
  if (String force = AParametres->GetEntityIdForce(); !force.empty()) return force;
  return ACommuns ? ACommuns->GetEntityId() : String();
}

String EntityIdFournisseurDe(const IPtr<IParametresDelegationAuthentification>& AParametres) {
  const auto metadata = Interroger<IMetadataFournisseurSaml>(AParametres);
  return metadata ? metadata->GetEntityIdFournisseur() : String();
}

// Our consumer address, then the secondary servers' SSO addresses.
std::vector<String> DestinationsDe(const IPtr<IParametresDelegationAuthentification>& AParametres) {
  std::vector<String> destinations;
  if (const String service = UrlServiceDe(AParametres); !service.empty())
    destinations.push_back(UrlConsommateurAssertionsSaml(service, AParametres->GetIdParametres()));
  return destinations;
}

}  // namespace

// Members are initialised in the order the class declares them, so ParametresSaml, called for
// FClaims, refuses a bad configuration before the later members read it; declaring FClaims further
// down would lose that. An empty AHorlogeUtcMs is replaced by the system clock, so FHorlogeUtcMs
// is called elsewhere without a test.
TDelegationAuthentificationSaml::TDelegationAuthentificationSaml(
    const IPtr<IParametresDelegationAuthentification>& AParametres,
    const IPtr<IParametresCommunDelegationAuthentification>& AParametresCommuns, IPtr<ICustomJournal> AJournal,
    std::vector<IPtr<IMethodeIdentification>> AMethodes, std::function<int64_t()> AHorlogeUtcMs)
    : TImplemente(AParametres),
      FJournal(std::move(AJournal)),
      FClaims(ParametresSaml(AParametres)->GetClaims()),
      FParametres(AParametres),
      FLoginDirect(InterfaceExigee<IParametresDelegationAuthentificationSaml>(AParametres)->GetLoginDirect()),
      FLoginDirectToutLeTemps(
          InterfaceExigee<IParametresDelegationAuthentificationSaml>(AParametres)->GetLoginDirectToutLeTemps()),
      FEntityId(EntityIdDe(AParametres, AParametresCommuns)),
      FUrlService(UrlServiceDe(AParametres)),
      FDestinations(DestinationsDe(AParametres)),
      FIdentification(Creer<TGestionnaireIdentification>(std::move(AMethodes))),
      FHorlogeUtcMs(AHorlogeUtcMs ? std::move(AHorlogeUtcMs) : std::function<int64_t()>(GetHorodatageUtcMs)) {}

IPtr<IResultatIdentification> TDelegationAuthentificationSaml::Identifier(
    const IPtr<IInformationsIdentificationUtilisateur>& AInformations) {
  return FIdentification->Identifier(AInformations);
}

IPtr<IResultatIdentification> TDelegationAuthentificationSaml::IdentifierDepuisVecteur(
    const TypeVecteurIdentite& AVecteur, const IPtr<IInformationsConnexionProduit>&) {
  return FIdentification->IdentifierDepuisVecteur(AVecteur);
}

String TDelegationAuthentificationSaml::GetUrlLogin() const {
  return InterfaceExigee<IParametresDelegationAuthentificationSaml>(FParametres)->GetUrlLogin();
}

String TDelegationAuthentificationSaml::GetUrlConsommateur() {
  // Uses the same function and service URL as FDestinations, because the address a request
  // announces must be one the response check expects.
  return FUrlService.empty() ? String() : UrlConsommateurAssertionsSaml(FUrlService, GetId());
}

String TDelegationAuthentificationSaml::GetUrlRedirection(StringView AParametre) {
  // The lifetime option is read at each call, so a changed value applies from the next request on.
  return EmettreDemandeAuthentificationSaml(FDemandes, GetUrlLogin(), FEntityId, GetUrlConsommateur(), AParametre,
                                            FHorlogeUtcMs(),
                                            DureeDemandeSamlMs(OptionsCommunProduits().DureeDemandeSamlSecondes))
      .UrlRedirection;
}

// Built anew for each response, so the certificates and the provider's entity ID are the current
// ones. The result holds raw pointers to this object's caches and must not outlive it.
TContexteIdentificationSaml TDelegationAuthentificationSaml::Contexte() {
  TContexteIdentificationSaml contexte;
  contexte.Parametres.CertificatsSignature =
      InterfaceExigee<IParametresDelegationAuthentificationSaml>(FParametres)->GetCertificatsSignature();
  contexte.Parametres.EntityIdFournisseur = EntityIdFournisseurDe(FParametres);
  contexte.Parametres.EntityIdService = FEntityId;
  contexte.Parametres.Destinations = FDestinations;
  contexte.Demandes = &FDemandes;
  contexte.AssertionsVues = &FAssertionsVues;
  contexte.Journal = FJournal;
  contexte.Identification = FIdentification;
  return contexte;
}

std::unique_ptr<TResultatAuthentification> TDelegationAuthentificationSaml::LireReponse(StringView AReponse) {
  const std::string texte = DecompresserMessageSaml(AReponse);
  // Declared before the validator, so that the parameters handed to it outlive it.
  const TContexteIdentificationSaml contexte = Contexte();
  TValidateurReponseSaml validateur(contexte.Parametres, FDemandes, FAssertionsVues, FJournal);
  return validateur.Valider(texte, FHorlogeUtcMs());
}

// Takes XML text that is already inflated, whereas LireReponse starts from the compressed form.
IPtr<IResultatIdentification> TDelegationAuthentificationSaml::IdentifierReponse(std::string_view AReponse) {
  return IdentifierDepuisReponseSaml(Contexte(), AReponse, FHorlogeUtcMs());
}

}  // namespace ql
