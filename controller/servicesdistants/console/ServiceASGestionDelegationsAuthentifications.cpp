/*
 * Lets the administration console list, create, modify, activate and delete the configurations
 * that delegate authentication to CAS, WS-Federation, EduConnect and SAML servers. GetInfos wraps
 * the manager's configurations in console-side objects, grouped by protocol. Changes come back as
 * plain values: the right and the sizes are checked first, then CreerConfiguration or
 * ModifierConfiguration obtains the parameters object, has a protocol-specific lambda fill it and
 * hands it to the manager. The manager behind FGestionDelegation holds the configurations; this
 * service keeps no copy. A refused value raises before the manager is called.
 */
#include "controller/servicesdistants/console/ServiceASGestionDelegationsAuthentifications.h"

#include <utility>

#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "controller/delegation/CommunDelegationDAuthentification.h"
#include "controller/delegation/ImplParametresASDelegationWsFed.h"
#include "controller/delegation/cas/ImplParametresASDelegationCAS.h"
#include "controller/delegation/cas/I_ParametresDelegationCas.h"
#include "controller/delegation/educonnect/ParametresDelegationEduConnect.h"
#include "controller/delegation/wsfed/I_ParametresDelegationWsFed.h"
#include "controller/miseajour/I_GestionnaireMiseAjourFichiers.h"
#include "framework/base/Format.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"
#include "security/delegation/DelegationSamlAS.h"
#include "security/delegation/I_ParametresDelegationAuthentificationSaml.h"

namespace ql {

QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceASGestionDelegationsAuthentifications)

namespace {

// The special authorisation GetInfos carries in the service's description.
constexpr uint32_t kAutorisationGetInfos = 0x100;

// Refuses a text longer than ALongueurMax; a text of exactly that length passes. The length counts
// the string's code units, so a character outside the basic plane counts for two. AChamp only
// names the field in the message, and without an explicit limit the one for URLs applies.
void VerifierTexte(StringView AChamp, StringView ATexte, size_t ALongueurMax = kLongueurMaxUrl) {
  if (ATexte.size() > ALongueurMax)
    throw EExceptionSerialisable(Format(ServiceASGestionDelegationsAuthentifications_RS_TexteTropLong_SD, AChamp,
                                        static_cast<int32_t>(ALongueurMax)));
}

// Bounds the number of entries of a list, the limit included: with a limit of 50, 50 entries pass
// and 51 raise.
void VerifierNombre(StringView AChamp, size_t ANombre, size_t ANombreMax) {
  if (ANombre > ANombreMax)
    throw EExceptionSerialisable(Format(ServiceASGestionDelegationsAuthentifications_RS_TropDeValeurs_SD, AChamp,
                                        static_cast<int32_t>(ANombreMax)));
}

// Serves both the CAS category filters and the WS-Federation group filters, which need only offer
// a Valeurs list. The CAS limit on the number of values therefore applies to both protocols;
// changing it for one changes it for the other.
template <class TFiltres>
void VerifierFiltres(StringView AChamp, const TFiltres& AFiltres) {
  for (const auto& filtre : AFiltres) {
    // Counted before the texts are read, so an oversized list is refused without being walked.
    VerifierNombre(AChamp, filtre.Valeurs.size(), kNombreMaxValeursFiltreCas);
    for (const String& valeur : filtre.Valeurs) VerifierTexte(AChamp, valeur);
  }
}

// Stops at the first field that fails, and the message names that field. A text field added to
// TypeParamAuthCas needs its own line here, or it reaches the manager without a length check.
void VerifierParamAuthCas(const TypeParamAuthCas& AParam) {
  VerifierTexte(u"UrlServeurCas", AParam.UrlServeurCas);
  VerifierTexte(u"UrlLoginCas", AParam.UrlLoginCas);
  VerifierTexte(u"UrlValidationCas", AParam.UrlValidationCas);
  VerifierTexte(u"AdresseEMail", AParam.AdresseEMail);
  for (const String& nom : AParam.NomsAttributs) VerifierTexte(u"NomsAttributs", nom);
  VerifierFiltres(u"FiltresCategories", AParam.FiltresCategories);
}

void VerifierParamAuthWsFed(const TypeParamAuthWsFed& AParam) {
  VerifierTexte(u"FEmpreinteSHA1Chiffrement", AParam.FEmpreinteSHA1Chiffrement);
  VerifierTexte(u"FEntityId", AParam.FEntityId);
  VerifierTexte(u"URLMetadataServeur", AParam.URLMetadataServeur);
  VerifierTexte(u"UrlLogin", AParam.UrlLogin);
  for (const String& espace : AParam.NamespacesAttributs) VerifierTexte(u"NamespacesAttributs", espace);
  // The claims are counted first, then the address and the description of each one are measured
  // under the same field name, so the message does not tell which of the two was too long.
  VerifierNombre(u"Claims", AParam.Claims.size(), kNombreMaxClaimsWsFed);
  for (const TypeClaim& claim : AParam.Claims) {
    VerifierTexte(u"Claims", claim.Uri);
    VerifierTexte(u"Claims", claim.Description);
  }
  VerifierFiltres(u"FiltresGroupes", AParam.FiltresGroupes);
}

// The console-side objects of the configurations of AProtocole.
template <class TParametresAS>
std::vector<IPtr<IParametresASDelegation>> ParametresAS(IGestionDelegationDAuthentification& AGestion,
                                                         TypeDelegationAuthentification AProtocole) {
  // Each configuration gets a new TParametresAS object around it, in the manager's order. A
  // protocol without configurations gives an empty list.
  std::vector<IPtr<IParametresASDelegation>> liste;
  for (const IPtr<IParametresDelegationAuthentification>& parametres : AGestion.GetParametresDeProtocole(AProtocole))
    liste.emplace_back(IPtr<IParametresASDelegation>(Creer<TParametresAS>(InterfaceExigee<IParametresASDelegation>(parametres))));
  return liste;
}

}  // namespace

TServiceASGestionDelegationsAuthentifications::TServiceASGestionDelegationsAuthentifications(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IGestionDelegationDAuthentification> AGestionDelegation)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)), FGestionDelegation(std::move(AGestionDelegation)) {}

// Publishes the service to the administration clients. The description is altered here, so it is
// obtained with Create and not with the shared Partagee that the other console services use;
// writing to a shared one would affect its other users.
void TServiceASGestionDelegationsAuthentifications::DeclarerProxies() {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceASGestionDelegationsAuthentifications>();
  // The method is found by its position: GetInfos must stay the first method of the interface,
  // otherwise the authorisation moves to whichever method takes its place.
  if (TInfoMethodeServiceInvocable* methode = info->GetMethode(0)) methode->AutorisationsSpeciales = kAutorisationGetInfos;
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(info, kTypesClientsAdministration, false));
}

// Common gate of the create and modify operations. The right comes first, so a user without it
// gets that refusal whatever the texts contain. The name has its own limit, while the service
// address uses the default one for URLs.
void TServiceASGestionDelegationsAuthentifications::VerifierModification(StringView ANom,
                                                                         StringView AUrlDeService) const {
  VerifierCapaciteAdministration(TypeCapaciteAdministrationServeur::AdministrerServeur);
  VerifierTexte(u"Nom", ANom, kLongueurMaxNomDelegationConsole);
  VerifierTexte(u"UrlDeService", AUrlDeService);
}

// Gathers in one answer all that the console needs to show the delegations. It only reads, so it
// asks for no administration right.
void TServiceASGestionDelegationsAuthentifications::GetInfos(
    std::vector<uint8_t>& AEmpreinteCertificat, bool& AGereEntityIdForce,
    std::vector<IPtr<IDelegationAuthentificationAS>>& ADelegationsAuthentification) {
  QL_VERIFIER_SEQUENCE(FSequence);
  IGestionDelegationDAuthentification& gestion = *FGestionDelegation;
  AEmpreinteCertificat = gestion.GetEmpreinteCertificat();
  // Set before the list is built, because the WS-Federation entry below receives this same value.
  AGereEntityIdForce = gestion.GetGereEntityIdForce();
  std::vector<IPtr<IParametresASDelegation>> eduConnect =
      ParametresAS<TParametresASDelegationEduConnect>(gestion, daEduConnect);
  // The EduConnect entry carries one configuration or none: with two in the manager, for example,
  // the console receives an empty list and not an arbitrary choice between them.
  if (eduConnect.size() != 1) eduConnect.clear();
  // All four protocols are present even without any configuration, so the console still learns
  // their login modes and spaces. The EduConnect entry differs from the others in having no model
  // of public address.
  ADelegationsAuthentification = {
      IPtr<IDelegationAuthentificationAS>(Creer<TDelegationCASAS>(
          gestion.GetUrlPubliqueModele(daCAS), gestion.GetModesDeLoginSupportes(daCAS),
          gestion.GetEspacesSupportes(daCAS), ParametresAS<TParametresASDelegationCAS>(gestion, daCAS))),
      IPtr<IDelegationAuthentificationAS>(Creer<TDelegationWsFedAS>(
          gestion.GetUrlPubliqueModele(daWsFed), gestion.GetModesDeLoginSupportes(daWsFed),
          gestion.GetEspacesSupportes(daWsFed), AGereEntityIdForce,
          ParametresAS<TParametresASDelegationWsFed>(gestion, daWsFed))),
      IPtr<IDelegationAuthentificationAS>(Creer<TDelegationEduConnectAS>(gestion.GetModesDeLoginSupportes(daEduConnect),
                                                                         gestion.GetEspacesSupportes(daEduConnect),
                                                                         std::move(eduConnect))),
      IPtr<IDelegationAuthentificationAS>(Creer<TDelegationSamlAS>(
          gestion.GetUrlPubliqueModele(daSAML), gestion.GetModesDeLoginSupportes(daSAML),
          gestion.GetEspacesSupportes(daSAML), ParametresAS<TParametresASDelegationSaml>(gestion, daSAML))),
  };
}

template <class I, class F>
TGUID TServiceASGestionDelegationsAuthentifications::CreerConfiguration(TypeDelegationAuthentification AProtocole,
                                                          const TGUID& AIdSource, StringView ANom,
                                                          StringView AUrlDeService, F&& AParametrer) {
  const IPtr<IParametresDelegationAuthentification> parametres =
      FGestionDelegation->CreerParametres(AProtocole, CreerGUID(), ANom, AIdSource, AUrlDeService);
  AParametrer(*InterfaceExigee<I>(parametres));
  return FGestionDelegation->AjouterParametres(parametres, false);
}

// Changes an existing configuration: fetches it by protocol and identifier, writes the common and
// the specific settings, then gives it back to the manager. Creation passes the name and the
// service address to CreerParametres; here each is set separately.
template <class I, class F>
void TServiceASGestionDelegationsAuthentifications::ModifierConfiguration(TypeDelegationAuthentification AProtocole,
                                                            const TGUID& AIdParametres, StringView ANom,
                                                            StringView AUrlDeService, F&& AParametrer) {
  const IPtr<IParametresDelegationAuthentification> parametres =
      FGestionDelegation->GetParametres(AProtocole, AIdParametres);
  const IPtr<I> specifiques = Interroger<I>(parametres);
  // When the object found does not offer the protocol's interface, the call ends without change
  // and without error, so the console cannot tell this from a success.
  if (!specifiques) return;
  parametres->SetNom(ANom);
  // parametres and specifiques are two interfaces of the same object, so the specific settings
  // written here are part of what SetParametresDelegation receives below.
  AParametrer(*specifiques);
  DonnerUrlDeService(parametres, AUrlDeService);
  // Comes last, once the name, the specific settings and the service address are all in place, so
  // the manager is told once about the complete change.
  FGestionDelegation->SetParametresDelegation(parametres);
}

TGUID TServiceASGestionDelegationsAuthentifications::CreerParametresCas(const String& ANom,
                                                                        const String& AUrlDeService,
                                                                        const TypeParamAuthCas& AParamAuthCas) {
  QL_VERIFIER_SEQUENCE(FSequence);
  VerifierModification(ANom, AUrlDeService);
  VerifierParamAuthCas(AParamAuthCas);
  // The lambda captures by reference, which holds because CreerConfiguration calls it before
  // returning and does not keep it.
  return CreerConfiguration<IParametresDelegationAuthentificationCAS>(
      daCAS, kIdSourceIdentifiantDefautCAS, ANom, AUrlDeService,
      [&](IParametresDelegationAuthentificationCAS& ACas) { ACas.SetParamAuthCas(AParamAuthCas); });
}

void TServiceASGestionDelegationsAuthentifications::ModifierParametresCas(const TGUID& AIdParametres,
                                                                         const String& ANom,
                                                                         const String& AUrlDeService,
                                                                         const TypeParamAuthCas& AParamAuthCas) {
  QL_VERIFIER_SEQUENCE(FSequence);
  VerifierModification(ANom, AUrlDeService);
  VerifierParamAuthCas(AParamAuthCas);
  ModifierConfiguration<IParametresDelegationAuthentificationCAS>(
      daCAS, AIdParametres, ANom, AUrlDeService,
      [&](IParametresDelegationAuthentificationCAS& ACas) { ACas.SetParamAuthCas(AParamAuthCas); });
}

TGUID TServiceASGestionDelegationsAuthentifications::CreerParametresWsFed(const String& ANom,
                                                                          const String& AUrlDeService,
                                                                          const TypeParamAuthWsFed& AParamAuthWsFed) {
  QL_VERIFIER_SEQUENCE(FSequence);
  VerifierModification(ANom, AUrlDeService);
  VerifierParamAuthWsFed(AParamAuthWsFed);
  // A new configuration gets no forced entity identifier here: the operation has no parameter for
  // it, and ModifierParametresWsFed is the one that turns it on.
  return CreerConfiguration<IParametresDelegationAuthentificationWsFed>(
      daWsFed, kIdSourceIdentifiantDefautWsFed, ANom, AUrlDeService,
      [&](IParametresDelegationAuthentificationWsFed& AWsFed) { AWsFed.SetParamAuthWsFed(AParamAuthWsFed); });
}

void TServiceASGestionDelegationsAuthentifications::ModifierParametresWsFed(const TGUID& AIdParametres,
                                                                           const String& ANom,
                                                                           const String& AUrlDeService,
                                                                           const TypeParamAuthWsFed& AParamAuthWsFed,
                                                                           bool AEstEntityIdForce) {
  QL_VERIFIER_SEQUENCE(FSequence);
  VerifierModification(ANom, AUrlDeService);
  VerifierParamAuthWsFed(AParamAuthWsFed);
  ModifierConfiguration<IParametresDelegationAuthentificationWsFed>(
      daWsFed, AIdParametres, ANom, AUrlDeService, [&](IParametresDelegationAuthentificationWsFed& AWsFed) {
        AWsFed.SetParamAuthWsFed(AParamAuthWsFed);
        // An empty identifier means that forcing is off. Only a change of state acts: on request
        // with none active, a new identifier is generated; with one already active, saving again
        // leaves it alone. That matters because the partner server knows the controller by this
        // identifier, and generating another at each save would break the agreement.
        const bool actif = !AWsFed.GetEntityIdForce().empty();
        if (AEstEntityIdForce && !actif) {
          static_cast<void>(AWsFed.SetEntityIdForce(FGestionDelegation->GenererEntityId()));
        } else if (!AEstEntityIdForce && actif) {
          // Deactivates it; the stored value is kept.
          static_cast<void>(AWsFed.SetEntityIdForce(u""));
        }
      });
}

TGUID TServiceASGestionDelegationsAuthentifications::CreerParametresSaml(
    const String& ANom, const String& AUrlDeService, const String& AUrlMetadataServeur,
    const String& AIdentifiantUnique, bool ALoginDirect, bool ADirectToutLeTemps, bool ADirectPasDeReponse) {
  QL_VERIFIER_SEQUENCE(FSequence);
  VerifierModification(ANom, AUrlDeService);
  // Both texts are held to the default limit for URLs, the unique identifier included.
  VerifierTexte(u"UrlMetadataServeur", AUrlMetadataServeur);
  VerifierTexte(u"IdentifiantUnique", AIdentifiantUnique);
  return CreerConfiguration<IParametresDelegationAuthentificationSaml>(
      daSAML, kIdSourceIdentifiantDefautSAML, ANom, AUrlDeService,
      [&](IParametresDelegationAuthentificationSaml& ASaml) {
        // These five settings are the same as in ModifierParametresSaml; one added here must be
        // added there too, or it could be chosen at creation and not changed afterwards.
        ASaml.SetUrlMetadataServeur(AUrlMetadataServeur);
        ASaml.SetLoginDirect(ALoginDirect);
        ASaml.SetLoginDirectToutLeTemps(ADirectToutLeTemps);
        ASaml.SetLoginDirectPasDeReponse(ADirectPasDeReponse);
        ASaml.SetIdentifiantUnique(AIdentifiantUnique);
      });
}

void TServiceASGestionDelegationsAuthentifications::ModifierParametresSaml(
    const TGUID& AIdParametres, const String& ANom, const String& AUrlDeService, const String& AUrlMetadataServeur,
    const String& AIdentifiantUnique, bool ALoginDirect, bool ADirectToutLeTemps, bool ADirectPasDeReponse) {
  QL_VERIFIER_SEQUENCE(FSequence);
  VerifierModification(ANom, AUrlDeService);
  VerifierTexte(u"UrlMetadataServeur", AUrlMetadataServeur);
  VerifierTexte(u"IdentifiantUnique", AIdentifiantUnique);
  // The configuration's five SAML settings are all replaced, so the console must send back the
  // unchanged ones as well; an empty address or identifier is written as such.
  ModifierConfiguration<IParametresDelegationAuthentificationSaml>(
      daSAML, AIdParametres, ANom, AUrlDeService, [&](IParametresDelegationAuthentificationSaml& ASaml) {
        ASaml.SetUrlMetadataServeur(AUrlMetadataServeur);
        ASaml.SetLoginDirect(ALoginDirect);
        ASaml.SetLoginDirectToutLeTemps(ADirectToutLeTemps);
        ASaml.SetLoginDirectPasDeReponse(ADirectPasDeReponse);
        ASaml.SetIdentifiantUnique(AIdentifiantUnique);
      });
}

// The console sends only the SHA-1 fingerprint; the certificate itself is looked up on the
// controller's side and the result goes to the manager. The one certificate serves the manager as
// a whole, not a single configuration.
void TServiceASGestionDelegationsAuthentifications::AffecterEmpreinteCertificat(
    const std::vector<uint8_t>& AEmpreinteSha1) {
  QL_VERIFIER_SEQUENCE(FSequence);
  VerifierCapaciteAdministration(TypeCapaciteAdministrationServeur::AdministrerServeur);
  FGestionDelegation->SetCertificat(THlpCertificat::CertificatParEmpreinte(AEmpreinteSha1));
}

void TServiceASGestionDelegationsAuthentifications::AffecterActif(TypeDelegationAuthentification AProtocole,
                                                                 const TGUID& AIdParametres, bool AActif) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // No text travels with this call, so the right is checked directly instead of through
  // VerifierModification.
  VerifierCapaciteAdministration(TypeCapaciteAdministrationServeur::AdministrerServeur);
  FGestionDelegation->AffecterActif(AProtocole, AIdParametres, AActif);
}

// Passes the whole list in a single call, so the manager sees assignments touching several
// protocols together, for instance a space moved from one to another.
void TServiceASGestionDelegationsAuthentifications::AffecterModesDeLoginOuEspaces(
    const std::vector<TypeAffectationsProtocole>& AAffectations) {
  QL_VERIFIER_SEQUENCE(FSequence);
  VerifierCapaciteAdministration(TypeCapaciteAdministrationServeur::AdministrerServeur);
  FGestionDelegation->AffecterModesDeLoginOuEspaces(AAffectations);
}

// The identifier is passed with its protocol, as in ModifierConfiguration, since the manager looks
// configurations up by the pair.
void TServiceASGestionDelegationsAuthentifications::SupprimerConfiguration(TypeDelegationAuthentification AProtocole,
                                                                          const TGUID& AIdParametres) {
  QL_VERIFIER_SEQUENCE(FSequence);
  VerifierCapaciteAdministration(TypeCapaciteAdministrationServeur::AdministrerServeur);
  FGestionDelegation->SupprimerParametres(AProtocole, AIdParametres);
}

// Returns the federation metadata as the manager produces it. It changes nothing, so like GetInfos
// it asks for no administration right.
String TServiceASGestionDelegationsAuthentifications::GetFederationMetadata() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FGestionDelegation->GetMetadataFederation(TGUID{});
}

}  // namespace ql
