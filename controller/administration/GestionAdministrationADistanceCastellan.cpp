/*
 * Adapts the general remote-administration manager to the controller by repacking the
 * constructor's inputs into the base's dependency record and extending its two virtual steps.
 * Construction runs in a fixed order: the base is built from that record, the main interlocutor is
 * checked and linked with the pipe's, then Initialiser triggers the overrides. Each override calls
 * the base version first, then reads the controller's slots from the dependencies the base keeps.
 */
#include "controller/administration/GestionAdministrationADistanceCastellan.h"

#include "comm/administration/ImplNotifAS_MessagesServeur.h"
#include "comm/interlocuteurs/I_GestionnaireInterlocuteurs.h"
#include "controller/delegation/ImplNotifASIntegrationSaml.h"
#include "framework/base/Exception.h"
#include "framework/invocation/interlocuteurs/Interlocuteurs.h"
#include "framework/invocation/services/DeclProxyNotification.h"

namespace ql {

namespace {

// The first inputs are taken by value and moved into the record. The collaborators come by const
// reference and are copied, because the constructor moves the same object into its own field
// afterwards.
TypeDependancesAdministrationADistance DependancesCastellan(
    IPtr<IInformationApplication> AInformation, IPtr<IAttente> AAttente, IPtr<IDossierSpecial> ADossierSpecial,
    IPtr<IPersistanceParametresApplicatif> APersistance, IPtr<IParametresServicesNT> AParametresServicesNT,
    String AIDComposant, IPtr<IRefJsonObject> AInfoProtection,
    const TypeCollaborateursAdministrationADistanceCastellan& ACollaborateurs) {
  TypeDependancesAdministrationADistance dependances;
  dependances.Information = std::move(AInformation);
  dependances.Attente = std::move(AAttente);
  dependances.DossierSpecial = std::move(ADossierSpecial);
  dependances.Persistance = std::move(APersistance);
  dependances.ParametresServicesNT = std::move(AParametresServicesNT);
  dependances.IDComposant = std::move(AIDComposant);
  dependances.Description = std::move(AInfoProtection);
  dependances.JournalAdmin = ACollaborateurs.JournalAdmin;
  dependances.Sessions = ACollaborateurs.Sessions;
  dependances.VerificateurDroits = ACollaborateurs.VerificateurDroits;
  dependances.TraitementDiffere = ACollaborateurs.TraitementDiffere;
  dependances.ClientSvcMaj = ACollaborateurs.ClientSvcMaj;
  dependances.NotifieurMessages = ACollaborateurs.NotifieurMessages;
  dependances.Horloge = ACollaborateurs.Horloge;
  dependances.Emplacements = ACollaborateurs.Emplacements;
  return dependances;
}

}  // namespace

TGestionAdministrationADistanceCastellan::TGestionAdministrationADistanceCastellan(
    IPtr<IInformationApplication> AInformation, IPtr<IAttente> AAttente, IPtr<IDossierSpecial> ADossierSpecial,
    IPtr<IPersistanceParametresApplicatif> APersistance, IPtr<IParametresServicesNT> AParametresServicesNT,
    String AIDComposant, IPtr<ISessionsClientsHttp> ASessionsHttp, IPtr<IRefJsonObject> AInfoProtection,
    TypeCollaborateursAdministrationADistanceCastellan ACollaborateurs)
    : TGestionAdministrationADistance(DependancesCastellan(std::move(AInformation), std::move(AAttente),
                                                           std::move(ADossierSpecial), std::move(APersistance),
                                                           std::move(AParametresServicesNT), std::move(AIDComposant),
                                                           std::move(AInfoProtection), ACollaborateurs)),
      FCollaborateurs(std::move(ACollaborateurs)),
      FSessionsHttp(std::move(ASessionsHttp)) {
  // Tests the field, since the parameter has already been moved from. The role is a bit test:
  // roles 9 pass (9 & 8 = 8), roles 256 give 0 and raise. The base is complete by now, so its
  // destructor runs when this throws.
  if (!FCollaborateurs.InterlocuteurPrincipal ||
      (FCollaborateurs.InterlocuteurPrincipal->GetRoles() & kRolesInterlocuteurPrincipal) == 0)
    throw Exception(ChargerChaineRessource(I_GestionnaireInterlocuteurs_RS_InterlocuteurNonTrouve));
  RelierInterlocuteurs(FCollaborateurs.InterlocuteurPrincipal, GetInterlocuteurTubeNomme());
  // Must stay in this body: during the base's constructor, virtual calls would reach only the base
  // versions and the controller's services would be missing. For the same reason, overrides of a
  // class derived from this one would not run here.
  Initialiser();
}

void TGestionAdministrationADistanceCastellan::CreerServices(TListeProxiesServicesInvocables& AServices) {
  TGestionAdministrationADistance::CreerServices(AServices);
  const TEmplacementsAdministrationADistance& e = Dependances().Emplacements;
  // The list order is the creation order. Pointers are used so that the std::function slots are
  // not copied.
  for (const TCreationServiceConsole* emplacement :
       {&e.Authentification, &e.AuthentificationAsync, &e.PublicationServeurLicences,
        &e.GestionDelegationsAuthentifications, &e.IntegrationWsFed, &e.IntegrationSaml, &e.ImportUtilisateurs,
        &e.ConfigMaj, &e.ConfigBEE, &e.OptionsDynamiquesServeur})
    Lancer(*emplacement, AServices, *this);
}

void TGestionAdministrationADistanceCastellan::DeclarerNotifications(
    TGestionnaireInvocateursMultiplesCS& AGestionnaire, const IPtr<IInvocateurService>& AInvocateur) {
  TGestionAdministrationADistance::DeclarerNotifications(AGestionnaire, AInvocateur);
  // Declared whatever the slots hold, as is the SAML declaration below; only the WS-Fed one
  // depends on a slot. NotifierConsoles reaches nobody for an interface left undeclared.
  DeclarerProxiesNotification<TImplNotifieurCSMessagesServeur>(AGestionnaire, AInvocateur);
  Lancer(Dependances().Emplacements.NotificationsIntegrationWsFed, AGestionnaire, AInvocateur);
  DeclarerProxiesNotification<TImplNotifieurASIntegrationSaml>(AGestionnaire, AInvocateur);
}

}  // namespace ql
