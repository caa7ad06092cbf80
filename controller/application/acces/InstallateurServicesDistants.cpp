/*
 * Creates the controller's remote services on the interlocutor's list and declares the
 * notification proxies. The services are thin in wiring terms: each gets the objects it works on
 * from the context, the components or the dictionary, so the installers that supply them,
 * InstallerLogins above all, must have run. The order inside matters in two places: the login
 * services' manager exists before the services added to it, and the notification invoker is
 * replaced partway, which separates the proxies declared before from the one declared after. The
 * returned scope holds no entry or undo of its own.
 */
#include "controller/application/acces/InstallateurServicesDistants.h"

#include "comm/blacklistage/I_BlackListageServeurTCP.h"
#include "comm/notifications/ImplNotifCP_SessionConsoleHeb.h"
#include "comm/notifications/ImplNotifSystemeDeconnexion.h"
#include "controller/messagerie/I_GestionProfilsMessagerie.h"
#include "controller/logins/I_GestionnairesLoginServeur.h"
#include "controller/logins/I_MemorisationLoginsServices.h"
#include "controller/servicesdistants/ServiceChiffrementAsymSecretChiffrementSymetrique.h"
#include "controller/servicesdistants/ServiceGestionSecurisationCompte.h"
#include "controller/servicesdistants/cas/ServiceLoginCAS.h"
#include "controller/servicesdistants/delegation/ImplServiceApp_LoginWsFed.h"
#include "controller/servicesdistants/delegation/ImplServiceApp_WsFederationAsync.h"
#include "controller/servicesdistants/delegation/ServiceLoginSaml.h"
#include "controller/servicesdistants/ServiceParametrageDelegation.h"
#include "controller/servicesdistants/ServiceRecupBaseUtilisateurs.h"
#include "controller/servicesdistants/ServiceSecuriteServeurTCP.h"
#include "controller/servicesdistants/ServiceSignalementCallbackPasserelle.h"
#include "controller/servicesdistants/ServicesApplicationsControleur.h"
#include "controller/servicesdistants/ServicesLoginControleur.h"
#include "controller/servicesdistants/ServicesLoginParTokenControleur.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "framework/invocation/services/DeclProxyNotification.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "security/ManagerServiceLogin.h"

namespace ql {

TPorteeEnregistrements InstallerServicesDistants(TContexteInstallationControleur& AContexte) {
  TComposantsControleur& composants = AContexte.Composants;
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  const TDictionnaireExtensions& dictionnaire = AContexte.Dictionnaire;
  // A plain pointer to the interlocutor's own list, valid only while the interlocutor lives. Each
  // CreerService call below receives it as its first argument.
  TListeProxiesServicesInvocables* const services = composants.FInterlocuteur->GetServices();
  TGestionnaireInvocateursMultiplesCS& notificationsCS = *composants.FInterlocuteur->GetNotificationsCS();
  const IPtr<IInterlocuteur> interlocuteur(composants.FInterlocuteur);
  const IPtr<IAccesseurLectureSessionCourante> session(AContexte.Prendre<siSessionCourante>());
  const IPtr<IFabriqueInvocateursInterlocuteurs>& fabrique = AContexte.Prendre<siFabriqueInvocateurs>();
  const IPtr<IGestionDelegationDAuthentification>& delegation = AContexte.Prendre<siDelegation>();
  const IPtr<ICustomJournal>& jetons = composants.FJournalGestionJetons;
  // Looked up here but used only by the last service created.
  const IPtr<IGestionEnvoiMail> envoiMail = dictionnaire.Get<IGestionEnvoiMail>(false);
  // The rights the services below declare, checked before each call.
  services->SetVerificateurDroits(Creer<TVerificateurDroitsControleur>(session));
  CreerService<TServiceRecupBaseUtilisateurs>(services, session, AContexte.Prendre<siBaseUtilisateurs>(), fabrique);
  // Made before the login services because three of them, CAS, WS-Federation and SAML, are added
  // to it as they are created. The Quorlane and token services are not added.
  const IPtr<TManagerServiceLogin> managerLogin = CreerService<TManagerServiceLogin>(services);
  // Kept in a local because the asynchronous variant created next takes it: both entry points rest
  // on the same service object.
  const IPtr<TServiceLoginQuorlane> loginQuorlane = CreerService<TServiceLoginQuorlane>(
      services, session, interlocuteur, dictionnaire.Get<IGestionnaireLoginServeurQuorlane>(false), jetons,
      dictionnaire.Get<IMemorisationLoginsServices>(false));
  CreerService<TServiceLoginQuorlaneAsyncCastellan>(services, session, fabrique, loginQuorlane, &notificationsCS);
  // The manager asked for here and the login data passed with it both come from InstallerLogins,
  // which gave that same login data to the CAS manager. Unlike the two services added after it,
  // this one also takes the invoker factory.
  managerLogin->AjouterServiceLogin(IPtr<IServiceLoginConfigurable>(CreerService<TServiceLoginCAS>(
      services, session, interlocuteur, dictionnaire.Get<IGestionnaireLoginServeurCAS>(false), jetons, delegation,
      composants.FGestionDonneesLogin, fabrique)));
  managerLogin->AjouterServiceLogin(IPtr<IServiceLoginConfigurable>(CreerService<TServiceLoginWsFed>(
      services, session, interlocuteur, dictionnaire.Get<IGestionnaireLoginServeurWsFed>(false), jetons, delegation,
      composants.FGestionDonneesLogin)));
  // SAML gets the same set of arguments as WS-Federation, with its own login manager: a change to
  // what one of them needs is worth checking against the other.
  managerLogin->AjouterServiceLogin(IPtr<IServiceLoginConfigurable>(CreerService<TServiceLoginSaml>(
      services, session, interlocuteur, dictionnaire.Get<IGestionnaireLoginServeurSaml>(false), jetons, delegation,
      composants.FGestionDonneesLogin)));
  CreerService<TServiceChiffrementAsymSecretChiffrementSymetrique>(services, session,
                                                                   AContexte.Prendre<siChiffrementSecrets>());
  // The login data of the login by token reads in its two services only.
  const IPtr<IGestionDonneesLogin> donneesParToken = Creer<TGestionDonneesLogin>();
  // Takes donneesParToken where the delegated login services take FGestionDonneesLogin. The
  // asynchronous service below must receive the same object, or the two would no longer share
  // their login data.
  CreerService<TServiceLoginParTokenCastellan>(services, session, interlocuteur,
                                               dictionnaire.Get<IGestionnaireLoginServeurParTokenCastellan>(false),
                                               jetons, donneesParToken);
  CreerService<TServiceLoginParTokenCastellanAsync>(services, session, fabrique, donneesParToken);
  // This is the callback store that InstallerLogins handed to the login managers, so a callback
  // signalled through this service concerns the store they use. The field must be filled before
  // this line.
  CreerService<TServiceSignalementCallbackPasserelle>(services, session, fabrique,
                                                      composants.FGestionCallbackPasserellesLogin);
  CreerService<TServiceGestionSecurisationCompte>(services, session, dictionnaire.Get<IAttente>(false));
  CreerService<TServiceProfilsMessagerie>(services, session, dictionnaire.Get<IGestionProfilsMessagerie>(false));
  CreerService<TServiceFournisseurJournalEvenements>(services, session,
                                                     dictionnaire.Get<IAdminJournalEvenement>(false),
                                                     dictionnaire.Get<IListePersistanceParametresApplicatif>(false));
  // The blacklist is registered by InstallerLogins, another reason for that installer to come
  // first.
  CreerService<TServiceSecuriteServeurTCP>(services, session, dictionnaire.Get<IBlackListageServeurTCP>(false),
                                           dictionnaire.Get<IAdminJournalEvenement>(false));
  // The parameters' persistence list is used at once to get the NDS_Societe persistence, so it
  // must be registered before this installer runs.
  CreerService<TServiceSystemeFichiersADistance>(
      services, session, fabrique,
      dictionnaire.Get<IListePersistanceParametresApplicatif>(false)->GetPersistance(NDS_Societe));
  // FInvocateurNotification is read at the moment of the call. This declaration and the next one
  // therefore receive the invoker set before this installer, not the one created further down.
  DeclarerProxiesNotification<TImplNotifSystemeDeconnexion>(
      notificationsCS, IPtr<IInvocateurService>(composants.FInvocateurNotification));
  DeclarerProxiesNotification<TNotifCPSessionConsoleHeb>(notificationsCS,
                                                         IPtr<IInvocateurService>(composants.FInvocateurNotification));
  CreerService<TServiceWsFederationAsync>(services, session, fabrique, delegation);
  // Replaces the invoker for whatever reads the field from now on, beginning with the delegation
  // settings proxy below. Moving this line above the first two proxy declarations would hand them
  // this invoker too, and so change which clients they are meant for.
  composants.FInvocateurNotification = Creer<TInvocateurNotificationInterlocuteur>(interlocuteur, kTousTypesClients);
  // Takes the delegations and their own journal, FJournalDelegationAuthentification, where the
  // login services above take the token journal.
  CreerService<TServiceParametrageDelegation>(services, session, delegation,
                                              composants.FJournalDelegationAuthentification);
  // Has to stay after the replacement of the invoker: the same expression as in the two earlier
  // declarations yields a different object here.
  DeclarerProxiesNotification<TNotifieurParametrageDelegation>(
      notificationsCS, IPtr<IInvocateurService>(composants.FInvocateurNotification));
  CreerService<TServiceCapaciteEnvoiMailServeur>(services, session, envoiMail);
  return portee;
}

}  // namespace ql
