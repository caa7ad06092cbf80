/*
 * Builds the remote administration of the controller and puts it in the extension dictionary. A
 * helper first gathers the subsystems' interfaces from the installation context and wraps them in
 * slots, lambdas for later use that create console services, declare notification proxies or relay
 * the update client. The installer hands these slots, with the other collaborators, to a new
 * manager, sets its default port and registers it, then registers the functional rights of
 * administrators. The context must therefore already hold the subsystems taken here. The scope
 * returned to the caller carries both registrations and the release of the manager.
 */
#include "controller/application/acces/InstallateurAdministrationADistance.h"

#include "comm/administration/I_GestionAdministrationADistance.h"
#include "comm/interlocuteurs/I_GestionnaireInterlocuteurs.h"
#include "controller/administration/AbonneClientSvcMajAdminADistance.h"
#include "controller/administration/GestionAdministrationADistanceCastellan.h"
#include "controller/delegation/ImplNotifASIntegrationWsFed.h"
#include "controller/logins/GestionDroitsFonctionnelsAdmin.h"
#include "controller/logins/I_GestionDroitsFonctionnelsAdmin.h"
#include "controller/administration/I_GestionParametresServiceWebAdmin.h"
#include "controller/application/ServiceNTQuorlane.h"
#include "controller/messagerie/I_GestionProfilsMessagerie.h"
#include "controller/miseajour/I_GestionnaireMiseAjourFichiers.h"
#include "controller/miseajour/ImplNotifCS_MiseAJour.h"
#include "controller/servicesdistants/ServiceASAuthentification.h"
#include "controller/servicesdistants/ServiceASGestionUtilisateurs.h"
#include "controller/servicesdistants/ServiceASOptionsDynamiquesServeur.h"
#include "controller/servicesdistants/ServicesApplicationsControleur.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "controller/servicesdistants/console/ServiceASAdministrationDistance.h"
#include "controller/servicesdistants/console/ServiceASConfigBEECastellan.h"
#include "controller/servicesdistants/console/ServiceASConfigMaj.h"
#include "controller/servicesdistants/console/ServiceASGestionDelegationsAuthentifications.h"
#include "controller/servicesdistants/console/ServiceASIntegrationSaml.h"
#include "controller/servicesdistants/console/ServiceASIntegrationWsFed.h"
#include "controller/servicesdistants/console/ServiceASImportUtilisateurs.h"
#include "controller/servicesdistants/console/ServiceAdministrationApplicatifServeurAS.h"
#include "controller/servicesdistants/console/ServiceASPublicationServeurLicences.h"
#include "framework/boucle/I_GestionTraitementDiffere.h"
#include "framework/options/OptionsWrapperCommunProduits.h"
#include "framework/options/OptionsWrapperLibrairies.h"

namespace ql {

namespace {

// The console services of the controller's subsystems, each in its slot of
// the manager's order.
TEmplacementsAdministrationADistance EmplacementsAdministrationADistance(TContexteInstallationControleur& AContexte) {
  // These handles are fetched once, now, and the lambdas below copy the ones they name. No lambda
  // body touches AContexte, so the slots can run after the installation context is gone.
  const IPtr<IAccesseurLectureSessionCourante> courante(AContexte.Prendre<siSessionCourante>());
  const IPtr<IGestionBaseUtilisateurs> base(AContexte.Prendre<siBaseUtilisateurs>());
  // The user base is taken a second time under another interface: base serves user management,
  // login and publication, netBase serves the import of users.
  const IPtr<IGestionNetBaseUtilisateurs> netBase(AContexte.Prendre<siBaseUtilisateurs>());
  const IPtr<IAdministrationGestionPublication> publication(AContexte.Prendre<siPublication>());
  const IPtr<IAdminJournalEvenement> journal = AContexte.JournalAdmin;
  const IPtr<IInformationApplication> information = AContexte.Information;
  const IPtr<IGestionSessionsUtilisateurs> sessions = AContexte.Prendre<siSessions>();
  const IPtr<IPersistanceParametresApplicatif> persistance = AContexte.Prendre<siPersistance>();
  const IPtr<IStockagePolitiqueRapportErreur> politique = AContexte.Prendre<siPolitiqueRapportErreur>();
  // This one and the file updater further down are looked up in the dictionary by interface,
  // whereas the subsystems around them come from the context's own slots.
  const IPtr<IGestionTraitementDiffere> traitementDiffere =
      AContexte.Dictionnaire.Get<IGestionTraitementDiffere>(false);
  const IPtr<IGestionDelegationDAuthentification> delegation = AContexte.Prendre<siDelegation>();
  const IPtr<IGestionnaireMiseAjourFichiers> miseAJourFichiers =
      AContexte.Dictionnaire.Get<IGestionnaireMiseAjourFichiers>(false);
  const IPtr<IDossierSpecial> dossiers = AContexte.Dossiers;
  TEmplacementsAdministrationADistance e;
  // The capture has to be by value: the handles are locals of this function and the slots run
  // after it has returned, so a capture by reference would dangle. The manager does not exist yet
  // either, since the slots are among the arguments of its creation; that is why it arrives as the
  // parameter AGestion.
  e.AdministrationApplicatifServeur = [=](TListeProxiesServicesInvocables& AServices,
                                          TGestionAdministrationADistance& AGestion) {
    // The cast to void drops the result of CreerService on purpose; nothing in this function keeps
    // the service.
    static_cast<void>(CreerService<TServiceAdministrationApplicatifServeurAS>(
        &AServices, courante, AGestion.GetRenvoi(), politique, traitementDiffere));
  };
  e.GestionUtilisateurs = [=](TListeProxiesServicesInvocables& AServices, TGestionAdministrationADistance&) {
    static_cast<void>(CreerService<TServiceASGestionUtilisateurs>(&AServices, courante, base, journal));
  };
  e.SystemeFichiers = [=](TListeProxiesServicesInvocables& AServices, TGestionAdministrationADistance& AGestion) {
    // The factory of invokers belongs to the manager and is asked for when the slot runs; the
    // persistence was captured beforehand.
    static_cast<void>(
        CreerService<TServiceSystemeFichiersADistance>(&AServices, courante, AGestion.GetFabriqueInvocateurs(), persistance));
  };
  e.AdministrationDistance = [=](TListeProxiesServicesInvocables& AServices,
                                 TGestionAdministrationADistance& AGestion) {
    static_cast<void>(CreerService<TServiceASAdministrationDistance>(&AServices, courante, AGestion.GetRenvoi()));
  };
  e.ConfigMaj = [=](TListeProxiesServicesInvocables& AServices, TGestionAdministrationADistance& AGestion) {
    // The update client is read from the manager's dependencies when the slot runs, not captured
    // from the context.
    static_cast<void>(CreerService<TServiceASConfigMaj>(&AServices, courante, AGestion.Dependances().ClientSvcMaj));
  };
  // The two interfaces needed by this slot alone are converted in the capture itself, so AContexte
  // is read while the slot is being filled and not when it runs.
  e.ConfigBEE = [=, configuration = IPtr<IConfigurationGestionBaseBBEE>(AContexte.Prendre<siConfigurationBBEE>()),
                 gestion = IPtr<IGestionBaseBBEE>(AContexte.Prendre<siBaseBBEE>())](
                    TListeProxiesServicesInvocables& AServices, TGestionAdministrationADistance&) {
    static_cast<void>(CreerService<TServiceASConfigBEECastellan>(&AServices, courante, configuration, gestion));
  };
  // No first-connection administrator here: the console login is reached
  // through the products' TCP port and the console's TCP listener as well
  // as the pipe. The first super administrator is made on the administration
  // HTTP server alone, from the server's machine; a console admitted
  // without a password is refused at SeLoguer.
  e.Authentification = [=](TListeProxiesServicesInvocables& AServices, TGestionAdministrationADistance& AGestion) {
    // The arguments go by position, three of them null, so a parameter added to the constructor
    // must be matched here with care. The interlocutor of the pipe and the blacklist come from the
    // manager, while the user base and the sessions were captured.
    static_cast<void>(CreerService<TServiceASAuthentification>(
        &AServices, courante, AGestion.GetInterlocuteurTubeNomme(), IPtr<IBlacklistageAdminServeur>(AGestion.GetBlacklistage()),
        nullptr, information, sessions, nullptr, base, nullptr, kModeConsoleAdministrateursBase, false));
  };
  e.AuthentificationAsync = [=](TListeProxiesServicesInvocables& AServices,
                                TGestionAdministrationADistance& AGestion) {
    // Given the same sessions and the same pipe interlocutor as the synchronous login above, so
    // that both services work on one set of sessions.
    static_cast<void>(
        CreerService<TServiceASAuthentificationAsync>(&AServices, courante, AGestion.GetInterlocuteurTubeNomme(), sessions));
  };
  e.PublicationServeurLicences = [=](TListeProxiesServicesInvocables& AServices, TGestionAdministrationADistance&) {
    static_cast<void>(CreerService<TServiceASPublicationServeurLicences>(&AServices, courante, publication, base));
  };
  e.GestionDelegationsAuthentifications = [=](TListeProxiesServicesInvocables& AServices,
                                              TGestionAdministrationADistance&) {
    // This is the same delegation object that the WS-Federation slot below receives, so both
    // services act on the same delegations.
    static_cast<void>(CreerService<TServiceASGestionDelegationsAuthentifications>(&AServices, courante, delegation));
  };
  // The metadata checks answer the consoles of the manager, which holds the
  // services.
  e.IntegrationWsFed = [=](TListeProxiesServicesInvocables& AServices, TGestionAdministrationADistance& AGestion) {
    // The service gets a callback in place of the manager: it passes in what to call on
    // INotifASIntegrationWsFed, and the callback hands that to the manager's consoles. The
    // callback holds the plain address of AGestion, which keeps nothing alive, so the manager must
    // outlive any call the service makes through it.
    static_cast<void>(CreerService<TServiceASIntegrationWsFed>(
        &AServices, courante, delegation, miseAJourFichiers, dossiers,
        [gestion = &AGestion](const std::function<void(INotifASIntegrationWsFed&)>& AAppel) {
          gestion->NotifierConsoles<INotifASIntegrationWsFed>(true, AAppel);
        }));
  };
  e.IntegrationSaml = [=](TListeProxiesServicesInvocables& AServices, TGestionAdministrationADistance& AGestion) {
    // Follows the WS-Federation slot with its own notification interface, and takes no delegation.
    // The same lifetime rule holds for the address of the manager in the callback.
    static_cast<void>(CreerService<TServiceASIntegrationSaml>(
        &AServices, courante, miseAJourFichiers, dossiers,
        [gestion = &AGestion](const std::function<void(INotifASIntegrationSaml&)>& AAppel) {
          gestion->NotifierConsoles<INotifASIntegrationSaml>(true, AAppel);
        }));
  };
  // Creates no service: it declares notification proxies for the invoker it is given. Both parties
  // arrive as arguments, hence the empty capture.
  e.NotificationsIntegrationWsFed = [](TGestionnaireInvocateursMultiplesCS& AGestionnaire,
                                       const IPtr<IInvocateurService>& AInvocateur) {
    DeclarerProxiesNotification<TImplNotifieurASIntegrationWsFed>(AGestionnaire, AInvocateur);
  };
  e.ImportUtilisateurs = [=](TListeProxiesServicesInvocables& AServices, TGestionAdministrationADistance&) {
    static_cast<void>(CreerService<TServiceASImportUtilisateurs>(&AServices, courante, publication, netBase));
  };
  e.OptionsDynamiquesServeur = [=](TListeProxiesServicesInvocables& AServices, TGestionAdministrationADistance&) {
    // The list is built inside the lambda because its unique_ptr elements cannot be copied into a
    // capture. It also gives each run fresh wrappers; a shared list would be empty after the first
    // std::move.
    std::vector<std::unique_ptr<TOptionsWrapper>> options;
    options.push_back(std::make_unique<TOptionsWrapperCommunProduits>());
    options.push_back(std::make_unique<TOptionsWrapperCommunProduitsFichiersInternet>());
    options.push_back(std::make_unique<TOptionsWrapperLibrairies>());
    static_cast<void>(CreerService<TServiceASOptionsDynamiquesServeur>(&AServices, courante, std::move(options)));
  };
  // The update client's announcements and stop, to the consoles.
  e.NotificationsMiseAJour = [](TGestionnaireInvocateursMultiplesCS& AGestionnaire,
                                const IPtr<IInvocateurService>& AInvocateur) {
    DeclarerProxiesNotification<TImplNotifCSMiseAJour>(AGestionnaire, AInvocateur);
  };
  // The stop for an update becomes the service's stop reason.
  e.RelaisClientSvcMaj = [](TGestionAdministrationADistance& AGestion, const IPtr<IClientSvcMaj>& AClient) {
    // The inner lambda needs no capture, as SignalerRaisonArret is a static method of the
    // process's one frame. For RA_MiseAJour the service-specific exit code is 1000, which tells a
    // stop for an update from an ordinary stop, 0.
    return TAbonneClientSvcMajAdminADistance::Relier(
        AGestion, AClient, [] { TSingletonServiceNTQuorlane::SignalerRaisonArret(RA_MiseAJour); });
  };
  return e;
}

}  // namespace

// The subsystems must be in place before this runs: the list of persistences and the manager of
// interlocutors are dereferenced as soon as the dictionary returns them. The collaborators are
// given in braces, so their order must follow the members of the structure; the user base fills
// two neighbouring places.
TPorteeEnregistrements InstallerAdministrationADistance(TContexteInstallationControleur& AContexte) {
  TComposantsControleur& composants = AContexte.Composants;
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  const TDictionnaireExtensions& dictionnaire = AContexte.Dictionnaire;
  // The call to EmplacementsAdministrationADistance among these arguments only prepares the slots;
  // creating the services is left to whoever calls them.
  const IPtr<IGestionAdministrationADistance> administration = Creer<TGestionAdministrationADistanceCastellan>(
      AContexte.Information, AContexte.Attente, AContexte.Dossiers, AContexte.Prendre<siPersistance>(),
      AContexte.Prendre<siParametresServices>(), String(kIdentifiantComposantAdministration),
      AContexte.Prendre<siSessionsHttp>(), AContexte.Prendre<siIdentification>(),
      TypeCollaborateursAdministrationADistanceCastellan{
          AContexte.JournalAdmin,
          dictionnaire.Get<IListePersistanceParametresApplicatif>(false)->GetPersistance(NDS_Societe),
          IPtr<IClientSvcMaj>(composants.FClientSvcMaj),
          AContexte.Prendre<siPublication>(),
          dictionnaire.Get<IGestionProfilsMessagerie>(false),
          AContexte.Prendre<siNotifieurMessages>(),
          AContexte.Prendre<siPolitiqueRapportErreur>(),
          dictionnaire.Get<IGestionTraitementDiffere>(false),
          AContexte.Prendre<siBaseUtilisateurs>(),
          AContexte.Prendre<siBaseUtilisateurs>(),
          dictionnaire.Get<IGestionParametresServiceWebAdmin>(false),
          AContexte.Prendre<siBaseBBEE>(),
          AContexte.Prendre<siConfigurationBBEE>(),
          AContexte.Prendre<siDelegation>(),
          AContexte.Prendre<siSessionCourante>(),
          AContexte.Prendre<siSessions>(),
          dictionnaire.Get<IGestionnaireMiseAjourFichiers>(false),
          EmplacementsAdministrationADistance(AContexte),
          nullptr,
          dictionnaire.Get<IGestionnaireInterlocuteurs>(false)->Trouver(
              TGestionAdministrationADistanceCastellan::kRolesInterlocuteurPrincipal),
          Creer<TVerificateurDroitsControleur>(AContexte.Prendre<siSessionCourante>())});
  // Set before the registration below, so that code finding the manager in the dictionary sees it
  // with its default port.
  administration->SetPortTcpParDefaut(kPortAdministrationADistance);
  portee.Enregistrer(IGestionAdministrationADistance::IID, administration);
  // The console services on the pipe's list go with the manager, whether or
  // not the run released it.
  portee.AuRetrait([administration] { administration->Liberer(); });
  // Built on the user base alone, without the manager, so it does not depend on the registration
  // above.
  portee.Enregistrer(IGestionDroitsFonctionnelsAdmin::IID,
                     Creer<TGestionDroitsFonctionnelsAdmin>(AContexte.Prendre<siBaseUtilisateurs>()));
  // Handing the scope to the caller keeps the registrations and the Liberer action from being tied
  // to the end of this function.
  return portee;
}

}  // namespace ql
