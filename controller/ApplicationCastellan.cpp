/*
 * Builds, runs and dismantles the controller application. Initialiser creates the services in
 * dependency order and registers them as extensions, with helper methods for the login managers,
 * the TCP blacklisting and the remote services. AvantBouclePrincipale then opens the user base,
 * starts what needs it and reports the service as started; ApresBouclePrincipale stops the
 * activity while the objects still exist, and Finaliser releases them. These phases share the
 * extension registry and the F members, some of which are still null when a start was cut short.
 */
#include "controller/ApplicationCastellan.h"

#include "comm/I_GestionnaireInterlocuteurs.h"
#include "comm/InterlocuteurServiceCommunication.h"
#include "comm/InvocateursInterlocuteur.h"
#include "comm/ServiceCommVclCS.h"
#include "comm/SessionsClientsHttp.h"
#include "comm/TimeoutInterlocuteur.h"
#include "comm/GestionDeconnexions.h"
#include "comm/JournalGestionDeconnexions.h"
#include "comm/ParamSignalementUdp.h"
#include "comm/BlackListageServeurTCP.h"
#include "comm/GestionLogBlackListage.h"
#include "comm/StockageParametresSecurite.h"
#include "framework/invocation/InfoServiceInvocableAuto.h"
#include "framework/invocation/ProxyGeneriqueServiceInvocable.h"
#include "security/I_NotifCSDeconnexion.h"
#include "controller/ActivationFonctionnaliteServeur.h"
#include "controller/AuxSWGestionDelegations.h"
#include "controller/AuxSWUrlTelechargement.h"
#include "controller/FabriqueDelegationAuthentification.h"
#include "controller/GestionDelegationDAuthentificationMaitre.h"
#include "controller/GestionnairesLoginServeur.h"
#include "controller/LogueursCompletsControleur.h"
#include "controller/ServiceChiffrementAsymSecretChiffrementSymetrique.h"
#include "controller/ServicesApplicationsControleur.h"
#include "controller/ServicesDelegationControleur.h"
#include "controller/ServicesLoginControleur.h"
#include "comm/ImplNotifCP_SessionConsoleHeb.h"
#include "comm/ImplNotifSystemeDeconnexion.h"
#include "security/ManagerServiceLogin.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "controller/GestionSourcesIdentifiantsDelegation.h"
#include "controller/InstanciateursDelegationControleur.h"
#include "security/ModesDeLoginDelegationKX.h"
#include "security/NotifActivationFonctionnalite.h"
#include "controller/ConfigurationGestionBaseBBEE.h"
#include "controller/GestionAdministrationADistanceCastellan.h"
#include "controller/GestionBaseBBEE.h"
#include "controller/GestionDroitsFonctionnelsAdmin.h"
#include "controller/InfosSurveillanceCastellan.h"
#include "controller/JournalChangementsMdP.h"
#include "controller/MemorisationLoginsServices.h"
#include "controller/NotifieurMessagesServeur.h"
#include "controller/ParametresConnexionClientRiche.h"
#include "controller/TraceurEvenementsTcp.h"
#include "controller/UtilitaireCP_EMailUtilisateurs.h"
#include "controller/VerificateurMetadata.h"
#include "framework/configuration/PileGestionMessageSimple.h"
#include "controller/GestionMessageJournalAdmin.h"
#include "controller/AdminControleurPublication.h"
#include "controller/ControleurUtilisateursAvantMiseEnService.h"
#include "controller/TablesUtilisateursBU.h"
#include "framework/base/Format.h"
#include "controller/GestionEnvoiMailControleur.h"
#include "controller/GestionProfilsMessagerie.h"
#include "controller/GestionnaireMethodeEnvoiEMail.h"
#include "controller/GestionnaireEnvoiCourriersHtmlAsync.h"
#include "controller/GestionnaireMiseAJourFichiers.h"
#include "controller/GestionBaseUtilisateurs.h"
#include "controller/InfosHebergementServeur.h"
#include "controller/InstanciateurBaseUTIKXControleur.h"
#include "controller/InstanciateurQuiAdministratif.h"
#include "controller/InstanciateurQuiApplication.h"
#include "controller/RemplisseurSessionApplicative.h"
#include "controller/RemplisseursSessionConsole.h"
#include "data/GestionDonneesAnnexesPreferencesLinguistiques.h"
#include "data/GestionDonneesAnnexesSession.h"
#include "data/GestionSessionsUtilisateurs.h"
#include "framework/invocation/GestionDonneesAnnexesComposee.h"
#include "data/NotifieursSession.h"
#include "framework/invocation/GestionSessionCourante.h"
#include "security/GestionChiffrementAsymSecretChiffrementSymetriqueServeur.h"
#include "controller/StockageParametresInternet.h"
#include "security/BlacklistageParLogin.h"
#include "controller/GestionnaireRepertoire.h"
#include "controller/Offuscateur.h"
#include "controller/PersistanceEmpreinteCertificats.h"
#include "controller/RecuperateurConfiguration.h"
#include "controller/StockageParametresConnexionServeur.h"
#include "data/ImplFournisseurFichierTemporaireApplicatif.h"
#include "framework/boucle/I_Attente.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/traces/TraceSimple.h"
#include "security/GestionChiffrementAsymCertificatBasNiveauServeur.h"
#include "security/UtilitaireInfoProtection.h"
#include "controller/ControleurEtatApplication.h"
#include "data/I_GestionDeconnexions.h"
#include "data/I_GestionSessionsUtilisateurs.h"
#include "controller/GestionRapportErreur.h"
#include "controller/JournalException.h"
#include "controller/ParametresServiceWebAdmin.h"
#include "controller/ServiceNTQuorlane.h"
#include "controller/StockagePolitiqueRapportErreur.h"
#include "controller/SWGestionUtilisateurs.h"
#include "framework/application/GestionInstancesApplication.h"
#include "framework/application/ObjRegistre.h"
#include "framework/base/Exception.h"
#include "framework/boucle/GestionArretApp.h"
#include "framework/boucle/GestionTraitementDiffere.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/configuration/ListePersistanceParametresApplicatif.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "framework/servicesnt/ImplParametresServiceNT.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/systeme/QLFormatSettings.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/ConversionChaine.h"
#include "framework/texte/FichierIni.h"
#include "framework/traces/JournalHttpPeriodiqueSimple.h"

namespace ql {

// The order of creation is the order of dependency: an object is built once the ones passed to its
// constructor exist, and GetExtension with false is called for interfaces registered earlier in
// the start. The user base stays unopened and the TCP server switched off until
// AvantBouclePrincipale. A service added here belongs after what it takes, with its identifier
// added to the lists in Finaliser.
void TApplicationCastellan::Initialiser() {
  // The console's stop signals from the start (a signal received before the
  // main loop runs ends it at its first turn), until the service frame, when
  // the service manager runs the program, installs its own.
  InstallerGestionArret(Creer<TGestionArretAppGraphique>());
  TApplicationCommuneQuorlane::Initialiser();
  TSWGestionUtilisateurs::SetModeControleur(true);
  VerifierIcu();
  // One controller at a time: the second one stops here, before the service
  // frame starts, so the service manager hears nothing from it. The empty
  // message is shown nowhere.
  FGestionInstancesApplication = Creer<TGestionInstancesApplication>(*GetInformationApplication(), true, 1, u"");
  // Stopping at this point leaves FServeur, FInterlocuteur and FListeFournisseursLogStatistiques
  // null, which is why Finaliser tests them before use.
  if (!FGestionInstancesApplication->PrendrePlace(1)) throw Exception(String());
  const IPtr<IInformationApplication> information = GetInformationApplication();
  const IPtr<IDossierSpecial> dossiers = GetDossierSpecial();
  const IPtr<IAdminJournalEvenement> journalAdmin = GetExtension<IAdminJournalEvenement>(false);
  const IPtr<IAttente> attente = GetExtension<IAttente>(false);
  // Set before the first journal is made: CreerJournalPeriodique, the exchange trace, the
  // blacklisting and the TCP event tracer build their paths from this folder.
  FDossierJournaux = TPath::Make(dossiers->GetDossierDonnees(), kDossierJournaux);
  const IPtr<IJournalException> journalException = Creer<TJournalException>(FDossierJournaux + u"/");
  AjouterExtension(IJournalException::IID, journalException);
  FFournisseurFichierTemporaire =
      Creer<TFournisseurFichierTemporaireApplicatif>(dossiers, kPeriodePurgeFichiersTemporaires, true);
  // The process's per-user registry store, under the product's main version.
  InitialiserRegistreProcessus(*information);
  // One HTTP session object serves the file updater, the Internet settings, the update client, the
  // error reports, the user base, the CAS client and the remote administration. It is registered
  // early for that reason, and Finaliser removes it among the last extensions.
  const IPtr<ISessionsClientsHttp> sessionsHttp = Creer<TSessionsClientsHttp>(information, dossiers, true);
  AjouterExtension(ISessionsClientsHttp::IID, sessionsHttp);
  AjouterExtension(IGestionnaireMiseAjourFichiers::IID,
                   Creer<TGestionnaireMiseAJourFichiers>(sessionsHttp, journalAdmin));
  // Dates follow the interface language the program chooses.
  TQLFormatSettings::ParametresDeduitsDeListeLangues();
  // The service manager's stop request ends the main loop.
  const IPtr<IParametresServicesNT> parametres = Creer<TParametresServicesNTMonoServeur>(
      *GetInformationApplication(), Creer<TGestionArretAppGraphique>(), kPrefixeIdentifiantServiceControleur,
      kPrefixeTitreServiceControleur, ChargerChaineRessource(ApplicationCastellan_RS_DescriptionService),
      TLigneDeCommande::ParamStr(0), std::vector<String>{}, TypeLoginOffusque(), TypeMotDePasseOffusque());
  AjouterExtension(IParametresServicesNT::IID, parametres);
  // The service state moves through three calls that must stay in this order: Demarrer here,
  // SetStatutDemarre near the end of AvantBouclePrincipale, and SetStatutArretEnCours in
  // ApresBouclePrincipale, which gives the same stop-time estimate again.
  TSingletonServiceNTQuorlane::Demarrer(parametres, kEstimationTempsArretControleur);
  // The main settings file, which the controller's settings below share;
  // a node it lacks is read from an earlier version's model.
  const IPtr<IRecuperateurConfiguration> recuperateurConfiguration =
      Creer<TRecuperateurConfiguration>(information, dossiers);
  // The settings objects built below with this variable share a single store, so a second one must
  // not be opened for the same file. The store also joins the list of persistences, where other
  // code looks stores up by level instead of receiving them.
  const IPtr<IPersistanceParametresApplicatif> persistance =
      TPersistanceParametresApplicatif::CreateConfigApplication(information, dossiers, recuperateurConfiguration);
  GetExtension<IListePersistanceParametresApplicatif>(false)->AjouterPersistance(persistance);
  // This store also carries the emergency re-encryption flag. OuvrirBaseUtilisateurs reads the
  // flag when it opens the base, and AvantBouclePrincipale clears it once the start has gone
  // through.
  const IPtr<IPersistanceEmpreinteCertificats> empreintes = Creer<TPersistanceEmpreinteCertificats>(persistance);
  AjouterExtension(IPersistanceEmpreinteCertificats::IID, empreintes);
  // Needs the fingerprint store above. The statistics export, the encryption of secrets and the
  // monitoring information all take this one object, so it has to exist before any of them.
  FGestionChiffrementAsymLocal =
      Creer<TGestionChiffrementAsymCertificatBasNiveauServeur>(empreintes, kOptionMagasinsCertificatsControleur);
  const IPtr<IGestionnaireRepertoire> repertoires = Creer<TGestionnaireRepertoire>(persistance);
  AjouterExtension(IGestionnaireRepertoire::IID, repertoires);
  // The journal's texts name configured folders by their codes.
  journalAdmin->SetOffuscateur(Creer<TOffuscateur>(repertoires));
  AjouterExtension(IStockageParametresConnexionServeur::IID, Creer<TStockageParametresConnexionServeur>(persistance));
  FJournalDeconnexionClientsMorts =
      CreerJournalPeriodique(kJournalDeconnexionClientsMorts, kDossierJournalClientsMorts, kOptionsJournalClientsMorts);
  // The TCP server is created switched off: it listens only once its
  // sessions are authenticated.
  FRefFiltreSockets = std::make_shared<TRefFiltreSocketsTcp>();
  FServeur = Creer<TQLServeurLicences>(information, kPortServeurControleur, FJournalDeconnexionClientsMorts,
                                       journalAdmin, FRefFiltreSockets);
  AjouterExtension(IServeur::IID, FServeur);
  AjouterExtension(IControleurEtatApplication::IID, Creer<TControleurEtatApplication>(persistance));
  // The controller's interlocutor over the TCP server; the interlocutor
  // manager keeps it, and with it its connector and invokers.
  const IPtr<IFabriqueInvocateursInterlocuteurs> fabriqueInvocateurs = Creer<TFabriqueInvocateursInterlocuteurs>(
      kTypeClientControleur, attente, Creer<TTimeoutInterlocuteur>());
  const IPtr<TConnecteurVclCS> connecteur = Creer<TConnecteurVclCS>(FServeur, attente, fabriqueInvocateurs);
  // The same identification object is given to the interlocutor and, further down, to the remote
  // administration, so both present the application in the same way.
  const IPtr<IRefJsonObject> identification = TUtilitaireInfoProtection::ConstruireInfoStd(information.Get());
  // The chain runs server, connector, interlocutor: the connector wraps FServeur and the
  // interlocutor is built on the connector. Publishing it to the manager below is what lets
  // ApresBouclePrincipale close it through FermerTout without naming it.
  FInterlocuteur = Creer<TInterlocuteurServiceCommunication>(kRolesInterlocuteurControleur, connecteur,
                                                             identification, true, std::nullopt, nullptr);
  // This invoker is limited to kTypeClientControleur. CreerServicesDistants later replaces the
  // member with one for kTousTypesClients, so the point at which a notification proxy is declared
  // decides which of the two it receives.
  FInvocateurNotification = Creer<TInvocateurNotificationInterlocuteur>(
      IPtr<IInterlocuteur>(FInterlocuteur), kTypeClientControleur);
  GetExtension<IGestionnaireInterlocuteurs>(false)->Publier(FInterlocuteur);
  // Collects the notifiers that have something to tell a newly connected application. The feature
  // switches and the hosting information are added to it below, and ApresBouclePrincipale
  // unsubscribes it before the interlocutors are closed.
  FAbonneurPourNotifieurInitialisation =
      Creer<TAbonneurInterlocuteurPourNotifieurInitialisation>(IPtr<IInterlocuteur>(FInterlocuteur));
  // The exchange trace starts empty, at the level the options give.
  auto traceEchanges = std::make_unique<TTraceSimple>(
      String(kTraceFormatEchanges),
      TPath::Combine({FDossierJournaux, kTraceFormatEchanges, kFichierTraceFormatEchanges}), true, 2, true);
  // The trace is emptied whether or not the option then turns it on, so entries of an earlier run
  // do not stay behind when tracing is off.
  traceEchanges->Effacer();
  traceEchanges->Activer(OptionsLibrairies().reseau.TraceFormatEchangeServeur);
  // Ownership passes to the server here. Finaliser gives the server a null trace before letting go
  // of it, which ends the trace even if something else still holds the server.
  FServeur->SetTraceFormatEchanges(std::move(traceEchanges));
  // The delegation protocols serve the administrative login mode only, in
  // no space; the CAS configurations and delegations, and the services the
  // WS-Federation and SAML configurations share.
  const IPtr<IAccesseurEspacesModesDeLogin> modesDeLogin =
      Creer<TModesDeLoginDelegationKX>(TypeModesDeLogin{ML_ModeAdministratif});
  for (const TypeDelegationAuthentification protocole : {daCAS, daWsFed, daSAML})
    TFabriqueDelegationAuthentification::AjouterEspacesModesDeLoginSupportes(protocole, modesDeLogin);
  // CAS parameters need nothing from the user base, so their instantiator can be registered at
  // once. The WS-Federation and SAML instantiators take the user base and therefore wait until it
  // has been created further down.
  TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
      daCAS, Creer<TInstanciateurParametresDelegationCas>());
  const IPtr<IGestionnaireMiseAjourFichiers> miseAJourFichiers = GetExtension<IGestionnaireMiseAjourFichiers>(false);
  // These two calls set up class-wide state and are not tied to an object's lifetime. Each is
  // matched by a Nettoyer call in Finaliser, and a protocol added here needs the same pair.
  TInstanciateurParametresDelegationWsFed::Initialiser(miseAJourFichiers, dossiers);
  TInstanciateurParametresDelegationSaml::Initialiser(miseAJourFichiers, dossiers);
  TFabriqueDelegationAuthentification::AjouterInstanciateurDelegation(
      daCAS, Creer<TInstanciateurDelegationCasControleur>(dossiers));
  FJournalDelegationAuthentification = CreerJournalPeriodique(
      u"", kDossierJournalDelegationAuthentification, kOptionsJournalDelegationAuthentification);
  // The journals created by this method are otherwise left as CreerJournalPeriodique returns them;
  // the delegation journal is the one switched on explicitly.
  FJournalDelegationAuthentification->SetActif(true);
  AjouterExtension(IGestionProfilsMessagerie::IID, Creer<TGestionProfilsMessagerie>(persistance));
  AjouterExtension(IGestionParametresServiceWebAdmin::IID, Creer<TParametresServiceWebAdmin>(persistance));
  // The asynchronous sender receives this journal just below, and DemarrerAdministrationHttp
  // passes it to the HTTP administration as well, so both write into one mail journal.
  FJournalEmail = CreerJournalPeriodique(kJournalEmail, kJournalEmail, kOptionsJournalEmail);
  const IPtr<IListePersistanceParametresApplicatif> persistances =
      GetExtension<IListePersistanceParametresApplicatif>(false);
  // Only the settings are created here. The object that decides how mail is sent is attached in
  // AvantBouclePrincipale and detached in ApresBouclePrincipale, so a mail method exists only
  // around the main loop.
  const IPtr<IStockageParametresInternet> parametresInternet = Creer<TStockageParametresInternet>(
      kOptionStockageParametresInternet, kGenreStockageParametresInternet, information, dossiers, sessionsHttp,
      attente, persistances);
  AjouterExtension(IStockageParametresInternet::IID, parametresInternet);
  // Mail is built in layers: the journal goes into the asynchronous sender, and that sender
  // together with the Internet settings goes into the mail manager. The user base and the login
  // managers created later take the last layer.
  const IPtr<IGestionnaireEnvoiCourriersHtmlAsync> envoiAsync =
      Creer<TGestionnaireEnvoiCourriersHtmlAsync>(FJournalEmail);
  AjouterExtension(IGestionnaireEnvoiCourriersHtmlAsync::IID, envoiAsync);
  const IPtr<IGestionEnvoiMail> envoiMail = Creer<TGestionEnvoiMailControleur>(envoiAsync, parametresInternet);
  AjouterExtension(IGestionEnvoiMail::IID, envoiMail);
  AjouterExtension(IGestionTraitementDiffere::IID, Creer<TGestionTraitementDiffere>());
  // The feature switches tell each newly connected application their state.
  const IPtr<TActivationFonctionnaliteServeur> activation =
      Creer<TActivationFonctionnaliteServeur>(persistance, FInterlocuteur->GetNotificationsCS());
  FAbonneurPourNotifieurInitialisation->AjouterNotifieur(activation);
  AjouterExtension(IActivationFonctionnalite::IID, activation);
  DeclarerProxiesNotification<TNotifActivationFonctionnalite>(*FInterlocuteur->GetNotificationsCS(),
                                                              IPtr<IInvocateurService>(FInvocateurNotification));
  // This store holds the level NDS_AppliVersionnee and goes to the update client. It is added to
  // the list as well, because code that asks GetPersistance for a level can find only what was
  // added beforehand.
  const IPtr<IPersistanceParametresApplicatif> persistanceVersionnee =
      TPersistanceParametresApplicatif::CreateConfig(information, dossiers, NDS_AppliVersionnee, u"", nullptr);
  persistances->AjouterPersistance(persistanceVersionnee);
  const IPtr<TClientBasNiveauSvcMajNonGraphique> clientSvcMajBasNiveau = Creer<TClientBasNiveauSvcMajNonGraphique>(
      information, attente, persistanceVersionnee, sessionsHttp, TypeParamClientSvcMaj(), parametres);
  // The wrapper is what the rest of the program holds, under two interface identifiers.
  // AvantBouclePrincipale starts it and asks it, through the second interface, whether the program
  // itself is being updated; ApresBouclePrincipale stops it.
  FClientSvcMaj = Creer<TClientSvcMajNonGraphiquePrincipal>(clientSvcMajBasNiveau);
  AjouterExtensions({IClientSvcMaj::IID, IClientSvcMajPrincipal::IID}, FClientSvcMaj);
  const IPtr<IPersistanceParametresApplicatif> persistanceProduit =
      TPersistanceParametresApplicatif::CreateConfig(information, dossiers, NDS_Produit, u"", nullptr);
  persistances->AjouterPersistance(persistanceProduit);
  // No variable keeps this store. The remote administration and the file system service fetch it
  // again with GetPersistance(NDS_Societe), so this line must come before both.
  persistances->AjouterPersistance(
      TPersistanceParametresApplicatif::CreateConfig(information, dossiers, NDS_Societe, u"", nullptr));
  // The policy is read in two places that have to agree: the error report service created next and
  // the remote administration, which receives the same object.
  const IPtr<IStockagePolitiqueRapportErreur> politique = Creer<TStockagePolitiqueRapportErreur>(persistanceProduit);
  AjouterExtension(IStockagePolitiqueRapportErreur::IID, politique);
  AjouterExtension(IGestionRapportErreur::IID,
                   Creer<TGestionRapportErreurService>(sessionsHttp, information, journalException,
                                                       GetExtension<IAdminJournalEvenement>(false), politique));
  const IPtr<IJournalGestionDeconnexions> journalDeconnexions = Creer<TJournalGestionDeconnexions>(
      CreerJournalPeriodique(kJournalGestionDeconnexions, kDossierJournalGestionDeconnexions,
                             kOptionsJournalGestionDeconnexions));
  AjouterExtension(IJournalGestionDeconnexions::IID, journalDeconnexions);
  // The sessions, the user base and the BBEE base all take this object, which is why it precedes
  // them. ApresBouclePrincipale empties it before those objects are closed.
  const IPtr<IGestionDeconnexions> deconnexions = Creer<TGestionDeconnexions>(journalDeconnexions);
  AjouterExtension(IGestionDeconnexions::IID, deconnexions);
  // This blocking works per login and is separate from the blacklisting of the TCP server, which
  // CreerBlackListageServeurTCP sets up with its own storage and report.
  AjouterExtension(IBlacklistageParLogin::IID,
                   Creer<TBlacklistageParLogin>(journalAdmin, kEchecsAvantBlocageLogin, kDelaiAmnistieLoginMs,
                                                kDureeBlocageLoginMs));
  // Added to the start-up notifiers like the feature switches, and also passed to the login
  // managers, where each authorization check is built from it and the user base.
  const IPtr<TInfosHebergementServeur> hebergement =
      Creer<TInfosHebergementServeur>(persistance, FInterlocuteur->GetNotificationsCS(), kSeuilHebergement,
                                      kSeuilHebergement);
  FAbonneurPourNotifieurInitialisation->AjouterNotifieur(hebergement);
  AjouterExtension(IInfosHebergement::IID, hebergement);
  // Created before the objects that contribute to it or read it: the password change journal, the
  // user base, the TCP event tracer and the connection report of the blacklisting. Finaliser
  // closes it explicitly instead of leaving that to the last reference.
  FListeFournisseursLogStatistiques = Creer<TListeFournisseurLogStatistiques>(
      dossiers, journalAdmin, FFournisseurFichierTemporaire, FGestionChiffrementAsymLocal,
      String(kSousDossierExportStatistiques), kProduitExportStatistiques);
  AjouterExtension(IListeFournisseurLogStatistiques::IID, FListeFournisseursLogStatistiques);
  const IPtr<TJournalChangementsMdP> journalChangementsMdP = Creer<TJournalChangementsMdP>(dossiers);
  AjouterExtension(IJournalChangementsMdP::IID, journalChangementsMdP);
  FListeFournisseursLogStatistiques->Ajouter(journalChangementsMdP);
  // Shared by the five login managers and by most of the remote login services, so one journal
  // follows a token from the manager that handles it to the service that answers the client.
  FJournalGestionJetons = CreerJournalPeriodique(kJournalGestionJetons, kJournalGestionJetons, kOptionsJournalGestionJetons);
  // The remote services receive this object only through its read interface,
  // IAccesseurLectureSessionCourante. The session manager takes it here as the full object, so
  // changes to the current session go through the manager's side.
  const IPtr<TGestionSessionCourante> sessionCourante = Creer<TGestionSessionCourante>();
  const IPtr<INotifieurChangementSession> notifieurChangement = Creer<TNotifieurChangementSession>();
  // The session manager, the instantiator of the user base and the user base itself get this same
  // notifier. Giving one of them another instance would cut it off from events raised by the other
  // two.
  const IPtr<INotifieurEventImpactantSession> notifieurEvents = Creer<TNotifieurEventImpactantSession>();
  const IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> chiffrementSecrets =
      Creer<TGestionChiffrementAsymSecretChiffrementSymetriqueServeur>(FGestionChiffrementAsymLocal);
  // Sessions and user base depend on each other. The cycle is broken by creating the session
  // manager first, passing it to the base's instantiator, and adding the parts that need the base
  // later through AjouterInstanciateurQui and AjouterRemplisseurSession.
  const IPtr<IGestionSessionsUtilisateurs> sessions = Creer<TGestionSessionsUtilisateurs>(
      information, sessionCourante, notifieurChangement, notifieurEvents, deconnexions, nullptr);
  // The user base, one object under both of its interfaces.
  const IPtr<IInstanciateurBase> instanciateurBase = Creer<TInstanciateurBaseUTIKXControleur>(
      information, sessions, notifieurEvents,
      TypeCollaborateursBaseUTIControleur{chiffrementSecrets, deconnexions, hebergement, journalChangementsMdP,
                                          FJournalGestionJetons, dossiers, envoiMail, journalException,
                                          IPtr<IListeFournisseurLogStatistiques>(FListeFournisseursLogStatistiques),
                                          sessionsHttp});
  // This creates the manager of the base, not the base: OuvrirBaseUtilisateurs instantiates it and
  // opens the file. Until then code that holds this object must expect the base to be absent, as
  // SuperAdministrateurActif does.
  const IPtr<TGestionBaseUtilisateurs> baseUtilisateurs = Creer<TGestionBaseUtilisateurs>(
      information, instanciateurBase, GetGestionGlobaleEvenements(), notifieurEvents, dossiers,
      String(kNomBaseUtilisateurs) + kExtensionBaseUtilisateurs, false);
  AjouterExtensions({IGestionBaseUtilisateurs::IID, IGestionNetBaseUtilisateurs::IID}, baseUtilisateurs);
  // The subscriber needs its session manager before GererAbonnement(true), since events can arrive
  // from then on. It is kept in the member list so that Finaliser can call GererAbonnement(false)
  // on it before destroying it.
  auto abonneCaches = std::make_unique<TAbonneGestionCachesSessionsBaseUTI>(baseUtilisateurs);
  abonneCaches->SetGestionCachesSessionsUtilisateurs(sessions);
  abonneCaches->GererAbonnement(true);
  FAbonnesGestionCachesSessions.push_back(std::move(abonneCaches));
  // The controller's instantiators of WS-Federation and SAML, and the CAS
  // client, over the user base.
  TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
      daWsFed, Creer<TInstanciateurParametresDelegationWsFedControleur>(baseUtilisateurs));
  TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
      daSAML, Creer<TInstanciateurParametresDelegationSamlControleur>(baseUtilisateurs));
  TFabriqueDelegationAuthentification::AjouterInstanciateurDelegation(
      daWsFed, Creer<TInstanciateurDelegationWsFedControleur>(dossiers, baseUtilisateurs));
  TFabriqueDelegationAuthentification::AjouterInstanciateurDelegation(
      daSAML, Creer<TInstanciateurDelegationSamlControleur>(dossiers, baseUtilisateurs));
  TFabriqueDelegationAuthentification::AjouterInstanciateurClient(
      daWsFed, dcLourd, Creer<TInstanciateurClientWsFedCastellan>(baseUtilisateurs));
  TFabriqueDelegationAuthentification::AjouterInstanciateurClient(
      daCAS, dcLourd,
      Creer<TInstanciateurClientCasCastellan>(sessionsHttp, attente, baseUtilisateurs, GetGestionGlobaleEvenements()));
  const IPtr<IGestionSourcesIdentifiantsDelegation> sourcesIdentifiants =
      Creer<TGestionSourcesIdentifiantsDelegation>(baseUtilisateurs);
  // Takes the journal activated above and the identifier sources built on the user base. The CAS,
  // WS-Federation and SAML login managers and their remote services all share this object, and
  // ApresBouclePrincipale closes it before the factory is emptied.
  const IPtr<IGestionDelegationDAuthentification> delegation = Creer<TGestionDelegationDAuthentificationMaitre>(
      persistance, FJournalDelegationAuthentification, sourcesIdentifiants);
  AjouterExtension(IGestionDelegationDAuthentification::IID, delegation);
  // Who each session stands for, and what fills it.
  sessions->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdministratif>(baseUtilisateurs));
  sessions->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdministratifBaseUTIKX>(baseUtilisateurs));
  sessions->AjouterInstanciateurQui(Creer<TInstanciateurQuiApplication>(information));
  sessions->AjouterRemplisseurSession(Creer<TRemplisseurSessionApplicative>());
  // Registration in the middle of the additions does no harm to the last pair: the registry and
  // the local variable refer to the same object, so what is added after this line is seen through
  // the extension too.
  AjouterExtension(IGestionSessionsUtilisateurs::IID, sessions);
  sessions->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdminServeurPremiereConnexion>());
  sessions->AjouterRemplisseurSession(Creer<TRemplisseurSessionAdminServeurPremiereConnexion>());
  // The annexed data of the interlocutor's calls carry the caller's
  // languages and session.
  FInterlocuteur->SetGestionDonneesAnnexes(Creer<TGestionDonneesAnnexesComposee>(std::vector<IPtr<IGestionDonneesAnnexes>>{
      Creer<TGestionDonneesAnnexesPreferencesLinguistiques>(true), Creer<TGestionDonneesAnnexesSession>(sessions, true)}));
  // Kept under its concrete type because CreerBlackListageServeurTCP needs GetAbonnes from it a
  // few lines below. The rest of the program reaches it through the extension, which
  // MettreEnServiceBaseUtilisateurs uses to put the base into service and ApresBouclePrincipale to
  // take it out.
  const IPtr<TAdminControleurPublication> publication = Creer<TAdminControleurPublication>(
      information, IPtr<IInterlocuteur>(FInterlocuteur), sessions, IPtr<IServeur>(FServeur), kPortSignalementUdpStd,
      GetExtension<IStockageParametresConnexionServeur>(false), journalAdmin,
      std::vector<IPtr<IInterface>>{Creer<TControleurUtilisateursAvantMiseEnService>(baseUtilisateurs)});
  AjouterExtension(IAdministrationGestionPublication::IID, publication);
  AjouterExtension(IMemorisationLoginsServices::IID, Creer<TMemorisationLoginsServices>(persistance));
  // One source of login events for the login managers, the blacklisting and the TCP tracer. If the
  // managers raised their events on another instance, the other two would hear nothing of them.
  const IPtr<IGestionEvenementsLogin> evenementsLogin = Creer<TGestionEvenementsLogin>();
  AjouterExtension(IGestionEvenementsLogin::IID, evenementsLogin);
  // Both members have to exist before the helpers run. The five login managers receive the
  // callback manager, which TServiceSignalementCallbackPasserelle uses as well; the login data
  // links the CAS login manager to the CAS and token services.
  FGestionCallbackPasserellesLogin =
      Creer<TGestionCallbackPasserellesLogin>(IPtr<IInterlocuteur>(FInterlocuteur));
  FGestionDonneesLogin = Creer<TGestionDonneesLogin>();
  // The three helpers depend on this order. The first registers the login managers and the second
  // the blacklisting; the third fetches them with GetExtension to build the remote services, so it
  // has to come last.
  CreerGestionnairesLogin(baseUtilisateurs, hebergement, evenementsLogin, delegation, sessions);
  CreerBlackListageServeurTCP(persistance, evenementsLogin, connecteur, publication->GetAbonnes());
  CreerServicesDistants(sessionCourante, fabriqueInvocateurs, baseUtilisateurs, delegation, chiffrementSecrets);
  const IPtr<INotifieurMessagesServeur> notifieurMessages = Creer<TNotifieurMessagesServeur>();
  AjouterExtension(INotifieurMessagesServeur::IID, notifieurMessages);
  const IPtr<IConfigurationGestionBaseBBEE> configurationBBEE =
      Creer<TConfigurationGestionBaseBBEE>(repertoires, dossiers, persistance);
  AjouterExtension(IConfigurationGestionBaseBBEE::IID, configurationBBEE);
  const IPtr<IGestionBaseBBEE> baseBBEE =
      Creer<TGestionBaseBBEE>(information, journalAdmin, journalException, deconnexions, configurationBBEE, dossiers,
                              kTypeClientControleur);
  AjouterExtension(IGestionBaseBBEE::IID, baseBBEE);
  // Built this late because it gathers most of the services made so far. It receives the user base
  // twice, once for each of its two interfaces. Nothing is activated yet: AvantBouclePrincipale
  // calls Activer twice, once before the base is opened and once after the HTTP administration has
  // started.
  const IPtr<IGestionAdministrationADistance> administration = Creer<TGestionAdministrationADistanceCastellan>(
      information, attente, dossiers, persistance, parametres, String(kIdentifiantComposantAdministration),
      sessionsHttp, identification,
      TypeCollaborateursAdministrationADistanceCastellan{
          journalAdmin, persistances->GetPersistance(NDS_Societe), IPtr<IClientSvcMaj>(FClientSvcMaj), publication,
          GetExtension<IGestionProfilsMessagerie>(false), notifieurMessages, politique,
          GetExtension<IGestionTraitementDiffere>(false), baseUtilisateurs, baseUtilisateurs,
          GetExtension<IGestionParametresServiceWebAdmin>(false), baseBBEE, configurationBBEE, delegation,
          sessionCourante, sessions, GetExtension<IGestionnaireMiseAjourFichiers>(false)});
  // The default port is set before the first Activer, so that the initial activation already finds
  // it.
  administration->SetPortTcpParDefaut(kPortAdministrationADistance);
  AjouterExtension(IGestionAdministrationADistance::IID, administration);
  AjouterExtension(IGestionDroitsFonctionnelsAdmin::IID, Creer<TGestionDroitsFonctionnelsAdmin>(baseUtilisateurs));
  // Its files go to a subfolder of FDossierJournaux. It takes the server, the interlocutor, the
  // sessions and the login events together, so it can only follow the creation of all four.
  AjouterExtension(ITraceurEvenementsTcp::IID,
                   Creer<TTraceurEvenementsTcp>(IPtr<IServeur>(FServeur), IPtr<IInterlocuteur>(FInterlocuteur),
                                                sessions, evenementsLogin, information,
                                                IPtr<IListeFournisseurLogStatistiques>(FListeFournisseursLogStatistiques),
                                                TPath::Make(FDossierJournaux, kDossierEvenementsTcp), persistance,
                                                kOptionTraceurEvenementsTcp));
  // From here on a failure of the start reaches the operations journal.
  AjouterExtension(IPileGestionMessageSimple::IID,
                   Creer<TPileGestionMessageSimple>(Creer<TGestionMessageJournalAdmin>(journalAdmin, true)));
  AjouterExtension(IInfosSurveillanceServeur::IID,
                   Creer<TInfosSurveillanceCastellan>(information, baseBBEE, baseUtilisateurs,
                                                      FGestionChiffrementAsymLocal));
  AjouterExtension(IParametresConnexionClientRiche::IID, Creer<TParametresConnexionClientRiche>(persistance));
  AjouterExtension(IAuxSWUrlTelechargement::IID, Creer<TAuxSWUrlTelechargement>());
  AjouterExtension(IVerificateurMetadata::IID,
                   Creer<TVerificateurMetadata>(dossiers, GetExtension<IGestionnaireMiseAjourFichiers>(false),
                                                FFournisseurFichierTemporaire));
  // Links the update client to the interlocutor and refers to both. Finaliser destroys it before
  // either of them for that reason.
  FDiffuseurMajProgrammee = std::make_unique<TDiffuseurMajProgrammee>(IPtr<IClientSvcMaj>(FClientSvcMaj),
                                                                      IPtr<IInterlocuteur>(FInterlocuteur));
}

// Creates one login manager per method and gives each the same treatment: shared collaborators in
// the constructor, an authorization check except for the token login, one or more handlers, then
// registration. CreerServicesDistants later finds the managers through their interfaces, so a
// manager that is not registered here cannot be offered to clients.
void TApplicationCastellan::CreerGestionnairesLogin(const IPtr<IGestionBaseUtilisateurs>& ABase,
                                                    const IPtr<IInfosHebergement>& AHebergement,
                                                    const IPtr<IGestionEvenementsLogin>& AEvenementsLogin,
                                                    const IPtr<IGestionDelegationDAuthentification>& ADelegation,
                                                    const IPtr<IGestionSessionsUtilisateurs>& ASessions) {
  const IPtr<IGestionEnvoiMail> envoiMail = GetExtension<IGestionEnvoiMail>(false);
  const IPtr<IMemorisationLoginsServices> memorisation = GetExtension<IMemorisationLoginsServices>(false);
  // The demo mode of the HTTP server changes this flag, and it reaches just two handlers: the
  // administrative ones for CAS and for Quorlane. The WS-Federation, SAML and token handlers are
  // built without it.
  const bool autoriserSPRSeul = OptionsCommunProduits().ModeDemoServeurHTTP;
  // Each call makes a new check, so the managers do not share one. The lambda captures by
  // reference and must not be kept beyond this method, since it refers to the parameters.
  const auto intervention = [&] { return Creer<TInterventionAutoriseLoginKX>(ABase, AHebergement); };
  const IPtr<TGestionnaireLoginServeurCAS> cas = Creer<TGestionnaireLoginServeurCAS>(
      IPtr<IInterlocuteur>(FInterlocuteur), FGestionCallbackPasserellesLogin, ABase, AEvenementsLogin,
      FJournalGestionJetons, ADelegation, ASessions, FGestionDonneesLogin);
  cas->SetInterventionAutoriseLogin(intervention());
  cas->AjouterLogueur(
      std::make_unique<TLogueurCompletClientModeAdministratifCas>(ABase, autoriserSPRSeul, envoiMail));
  AjouterExtension(IGestionnaireLoginServeurCAS::IID, cas);
  const IPtr<TGestionnaireLoginServeurWsFed> wsFed = Creer<TGestionnaireLoginServeurWsFed>(
      FGestionCallbackPasserellesLogin, ABase, AEvenementsLogin, FJournalGestionJetons, ADelegation, ASessions);
  wsFed->SetInterventionAutoriseLogin(intervention());
  wsFed->AjouterLogueur(std::make_unique<TLogueurCompletClientModeAdministratifWsFed>(ABase, envoiMail));
  AjouterExtension(IGestionnaireLoginServeurWsFed::IID, wsFed);
  // This manager carries six handlers where the others have one: administrative client, server and
  // secondary server each by the standard and the automatic method, and the controller's
  // administration client. Only the two automatic ones receive the memorized logins, from which a
  // login can be made without someone typing it.
  const IPtr<TGestionnaireLoginServeurQuorlane> quorlane = Creer<TGestionnaireLoginServeurQuorlane>(
      FGestionCallbackPasserellesLogin, ABase, AEvenementsLogin, FJournalGestionJetons, ASessions);
  quorlane->SetInterventionAutoriseLogin(intervention());
  quorlane->AjouterLogueur(std::make_unique<TLogueurCompletClientModeAdministratifQuorlane>(
      ABase, nullptr, autoriserSPRSeul, envoiMail));
  quorlane->AjouterLogueur(std::make_unique<TLogueurCompletServeurMethodeStandardQuorlane>(ABase, nullptr));
  quorlane->AjouterLogueur(
      std::make_unique<TLogueurCompletServeurMethodeAutomatiqueQuorlane>(ABase, nullptr, memorisation));
  quorlane->AjouterLogueur(std::make_unique<TLogueurCompletServeurSecondaireMethodeStandardQuorlane>(ABase, nullptr));
  quorlane->AjouterLogueur(
      std::make_unique<TLogueurCompletServeurSecondaireMethodeAutomatiqueQuorlane>(ABase, nullptr, memorisation));
  quorlane->AjouterLogueur(std::make_unique<TLogueurCompletAdminClientControleurQuorlane>(ABase, nullptr));
  AjouterExtension(IGestionnaireLoginServeurQuorlane::IID, quorlane);
  // The login by token has no check of its own: the identity was checked
  // by whoever issued the token.
  const IPtr<TGestionnaireLoginServeurParTokenCastellan> parToken = Creer<TGestionnaireLoginServeurParTokenCastellan>(
      FGestionCallbackPasserellesLogin, ABase, AEvenementsLogin, FJournalGestionJetons, ASessions);
  parToken->AjouterLogueur(std::make_unique<TLogueurCompletParTokenClientModeAdministratif>(ABase, nullptr));
  AjouterExtension(IGestionnaireLoginServeurParTokenCastellan::IID, parToken);
  // SAML follows the WS-Federation pattern: same collaborators, the delegation included, a check
  // of its own and a single administrative handler that can send mail.
  const IPtr<TGestionnaireLoginServeurSaml> saml = Creer<TGestionnaireLoginServeurSaml>(
      FGestionCallbackPasserellesLogin, ABase, AEvenementsLogin, FJournalGestionJetons, ADelegation, ASessions);
  saml->SetInterventionAutoriseLogin(intervention());
  saml->AjouterLogueur(std::make_unique<TLogueurCompletClientModeAdministratifSaml>(ABase, envoiMail));
  AjouterExtension(IGestionnaireLoginServeurSaml::IID, saml);
}

// Gathers what the blacklisting needs into one parameter block, creates the service and subscribes
// it to its sources. FInterlocuteur, FRefFiltreSockets and the statistics list must already exist,
// which is the case because Initialiser calls this after creating them.
void TApplicationCastellan::CreerBlackListageServeurTCP(const IPtr<IPersistanceParametresApplicatif>& APersistance,
                                                         const IPtr<IGestionEvenementsLogin>& AGestionEvenementsLogin,
                                                         const IPtr<TConnecteurVclCS>& AConnecteur,
                                                         const IPtr<IInvocateurMultipleInterface>& AAbonnesGestionPublication) {
  TParametresBlackListageServeurTCP parametres;
  // The same slot the server was created with: what the blacklisting puts there is what the server
  // consults, without either knowing the other.
  parametres.EmplacementFiltre = FRefFiltreSockets;
  parametres.InfoApplication = GetInformationApplication();
  parametres.GestionEvenementsLogin = AGestionEvenementsLogin;
  parametres.AbonnesGestionPublication = AAbonnesGestionPublication;
  // The web server is controlled as a server too.
  parametres.ServeursControles = (1u << KAP_ServeurDonnees) | (1u << KAP_ServeurHttp);
  // KAP_ServeurHttp appears in this mask and in the one above, so the web server is controlled in
  // both roles. Removing it from one mask leaves the other check in force.
  parametres.ClientsControles =
      (1u << KAP_Client) | (1u << KAP_ServeurHttp) | (1u << KAP_ServiceWeb) | (1u << KAP_ClientEchangeData);
  parametres.RepertoireJournaux = FDossierJournaux;
  parametres.SousRepertoireRapport = String(kSousRepertoireRapportConnexions);
  // Storage and report are passed as creators and not as finished objects, so the service decides
  // when they are made. The storage creator is bound to the main settings store, the report
  // creator to the statistics list.
  parametres.CreerStockage = CreateurStockageParametresSecurite(APersistance);
  parametres.CreerRapport =
      CreateurRapportConnexionsServeurTCP(IPtr<IListeFournisseurLogStatistiques>(FListeFournisseursLogStatistiques));
  const IPtr<TBlackListageServeurTCP> service = Creer<TBlackListageServeurTCP>(std::move(parametres));
  // The block is moved into the service just above and must not be read afterwards. Registration
  // makes the service available to TServiceSecuriteServeurTCP in CreerServicesDistants.
  AjouterExtensions({IBlackListageServeurTCP::IID}, service);
  // Two subscriptions feed the service: the communication service under the connector, and the
  // interlocutor above it. The connector is a parameter of this method for the first one alone.
  service->AbonnerServiceCommunication(AConnecteur->GetService()->GetAbonnes());
  service->AbonnerInterlocuteur(IPtr<IInterlocuteur>(FInterlocuteur));
}

// Fills the interlocutor's list with the services that clients can call, and declares the proxies
// through which the server notifies them. The login managers and the blacklisting are fetched as
// extensions, so both creating helpers must have run before.
void TApplicationCastellan::CreerServicesDistants(const IPtr<IAccesseurLectureSessionCourante>& ASessionCourante,
                                                  const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabriqueInvocateurs,
                                                  const IPtr<IGestionBaseUtilisateurs>& ABase,
                                                  const IPtr<IGestionDelegationDAuthentification>& ADelegation,
                                                  const IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique>& ASecrets) {
  // A borrowed pointer: the list belongs to the interlocutor. Many services put into it hold the
  // interlocutor in turn, which makes a cycle of references; Finaliser breaks it by emptying the
  // list before it drops FInterlocuteur.
  TListeProxiesServicesInvocables* const services = FInterlocuteur->GetServices();
  TGestionnaireInvocateursMultiplesCS& notificationsCS = *FInterlocuteur->GetNotificationsCS();
  const IPtr<IInterlocuteur> interlocuteur(FInterlocuteur);
  const IPtr<IGestionEnvoiMail> envoiMail = GetExtension<IGestionEnvoiMail>(false);
  CreerService<TServiceRecupBaseUtilisateurs>(services, ASessionCourante, ABase, AFabriqueInvocateurs);
  // Created before the delegated login services because they are added to it one by one. CAS,
  // WS-Federation and SAML go through this manager; the Quorlane and token logins are published as
  // services but not added to it.
  const IPtr<TManagerServiceLogin> managerLogin = CreerService<TManagerServiceLogin>(services);
  // Kept in a variable because the asynchronous version created next is built over this same
  // service instead of repeating its work.
  const IPtr<TServiceLoginQuorlane> loginQuorlane = CreerService<TServiceLoginQuorlane>(
      services, ASessionCourante, interlocuteur, GetExtension<IGestionnaireLoginServeurQuorlane>(false),
      FJournalGestionJetons, GetExtension<IMemorisationLoginsServices>(false));
  CreerService<TServiceLoginQuorlaneAsyncCastellan>(services, ASessionCourante, AFabriqueInvocateurs, loginQuorlane,
                                                    &notificationsCS);
  managerLogin->AjouterServiceLogin(IPtr<IServiceLoginConfigurable>(CreerService<TServiceLoginCAS>(
      services, ASessionCourante, interlocuteur, GetExtension<IGestionnaireLoginServeurCAS>(false),
      FJournalGestionJetons, ADelegation, FGestionDonneesLogin)));
  managerLogin->AjouterServiceLogin(IPtr<IServiceLoginConfigurable>(CreerService<TServiceLoginWsFed>(
      services, ASessionCourante, interlocuteur, GetExtension<IGestionnaireLoginServeurWsFed>(false),
      FJournalGestionJetons, ADelegation)));
  // The last two arguments stand in the opposite order to the WS-Federation service: the
  // delegation first, then the token journal.
  managerLogin->AjouterServiceLogin(IPtr<IServiceLoginConfigurable>(CreerService<TServiceLoginSaml>(
      services, ASessionCourante, interlocuteur, GetExtension<IGestionnaireLoginServeurSaml>(false), ADelegation,
      FJournalGestionJetons)));
  CreerService<TServiceChiffrementAsymSecretChiffrementSymetrique>(services, ASessionCourante, ASecrets);
  // The synchronous and the asynchronous token services share FGestionDonneesLogin with the CAS
  // login, so login data stored through one of them can be found through another.
  CreerService<TServiceLoginParTokenCastellan>(services, ASessionCourante, interlocuteur,
                                               GetExtension<IGestionnaireLoginServeurParTokenCastellan>(false),
                                               FJournalGestionJetons, FGestionDonneesLogin);
  CreerService<TServiceLoginParTokenCastellanAsync>(services, ASessionCourante, AFabriqueInvocateurs,
                                                    FGestionDonneesLogin);
  CreerService<TServiceSignalementCallbackPasserelle>(services, ASessionCourante, AFabriqueInvocateurs,
                                                      FGestionCallbackPasserellesLogin);
  CreerService<TServiceGestionSecurisationCompte>(services, ASessionCourante, GetExtension<IAttente>(false));
  CreerService<TServiceProfilsMessagerie>(services, ASessionCourante, GetExtension<IGestionProfilsMessagerie>(false));
  CreerService<TServiceFournisseurJournalEvenements>(services, ASessionCourante);
  // Requires the blacklisting that CreerBlackListageServeurTCP registered; calling the helpers in
  // the other order would leave nothing to fetch here.
  CreerService<TServiceSecuriteServeurTCP>(services, ASessionCourante, GetExtension<IBlackListageServeurTCP>(false),
                                           GetExtension<IAdminJournalEvenement>(false));
  CreerService<TServiceSystemeFichiersADistance>(
      services, ASessionCourante, AFabriqueInvocateurs,
      GetExtension<IListePersistanceParametresApplicatif>(false)->GetPersistance(NDS_Societe));
  // A refused or dismissed client is told why; sessions opened and closed
  // reach every application.
  DeclarerProxiesNotification<TImplNotifSystemeDeconnexion>(notificationsCS,
                                                            IPtr<IInvocateurService>(FInvocateurNotification));
  DeclarerProxiesNotification<TNotifCPSessionConsoleHeb>(notificationsCS,
                                                         IPtr<IInvocateurService>(FInvocateurNotification));
  CreerService<TServiceWsFederationAsync>(services, ASessionCourante, AFabriqueInvocateurs, ADelegation);
  // From here on notifications go to every client kind.
  FInvocateurNotification = Creer<TInvocateurNotificationInterlocuteur>(interlocuteur, kTousTypesClients);
  CreerService<TServiceParametrageDelegation>(services, ASessionCourante, ADelegation);
  DeclarerProxiesNotification<TNotifieurParametrageDelegation>(notificationsCS,
                                                               IPtr<IInvocateurService>(FInvocateurNotification));
  CreerService<TServiceCapaciteEnvoiMailServeur>(services, ASessionCourante, envoiMail);
}

// Undoes Initialiser roughly in reverse: objects that use others go first, the ones they use
// follow. Releasing a member is often not enough, because the registry may hold the same object;
// the last reference goes when both have been cleared. It also has to work after a start that
// stopped halfway, hence the tests on members.
void TApplicationCastellan::Finaliser() {
  // The journals go first as members only. Objects that still hold one, such as the login managers
  // or the asynchronous mail sender, keep it alive until they are removed below.
  FJournalGestionJetons = nullptr;
  FJournalEmail = nullptr;
  FJournalDelegationAuthentification = nullptr;
  FJournalDeconnexionClientsMorts = nullptr;
  FGestionChiffrementAsymLocal = nullptr;
  // Each subscriber is unsubscribed before the list destroys it, so no event can reach a
  // subscriber that is gone. The user base it listens to is still registered at this point.
  for (const std::unique_ptr<TAbonneGestionCachesSessions>& abonne : FAbonnesGestionCachesSessions)
    abonne->GererAbonnement(false);
  FAbonnesGestionCachesSessions.clear();
  // Dropped ahead of the update client and the interlocutor, which it refers to. The HTTP
  // administration below was already stopped in ApresBouclePrincipale when the loop ran.
  FDiffuseurMajProgrammee = nullptr;
  FAdministrationADistance = nullptr;
  // Apart from IVerificateurMetadata, the list runs backwards through the registrations of
  // EnregistrerAuxiliairesSoap and then of Initialiser, down to the publication. The user base is
  // not in it, since nearly everything listed here was built on it and has to go before it.
  for (const TGUID& interface :
       {IVerificateurMetadata::IID, IGestionStatistiquesHebergement::IID,
        IAuxSWGestionDelegationsAuthentification::IID, IAuxSWGestionSaml::IID, IAuxSWGestionWsFed::IID,
        IAuxSWGestionCAS::IID, IAuxSWUrlTelechargement::IID, IParametresConnexionClientRiche::IID,
        IInfosSurveillanceServeur::IID, IPileGestionMessageSimple::IID, ITraceurEvenementsTcp::IID,
        IGestionDroitsFonctionnelsAdmin::IID, IGestionAdministrationADistance::IID, IGestionBaseBBEE::IID,
        IConfigurationGestionBaseBBEE::IID, INotifieurMessagesServeur::IID, IBlackListageServeurTCP::IID,
        IGestionnaireLoginServeurSaml::IID, IGestionnaireLoginServeurParTokenCastellan::IID,
        IGestionnaireLoginServeurQuorlane::IID, IGestionnaireLoginServeurWsFed::IID,
        IGestionnaireLoginServeurCAS::IID, IGestionEvenementsLogin::IID, IMemorisationLoginsServices::IID, IAdministrationGestionPublication::IID})
    SupprimerExtension(interface);
  // The service frame lets go of its parameters here, although their extension is removed only
  // later; without this call the frame would still refer to them after the registry had dropped
  // them.
  TSingletonServiceNTQuorlane::ResetParametresServiceNT();
  // Delegation precedes the user base because its identifier sources hold that base. The base is
  // registered under two identifiers, and both must go before the registry releases it; the
  // sessions follow.
  for (const TGUID& interface : {IGestionDelegationDAuthentification::IID, IGestionBaseUtilisateurs::IID,
                                 IGestionNetBaseUtilisateurs::IID, IGestionSessionsUtilisateurs::IID})
    SupprimerExtension(interface);
  // Every provider has left the list by now.
  if (FListeFournisseursLogStatistiques) {
    // Closing is explicit and comes before the member is cleared, since the registry still holds
    // the list until the loop below and clearing the member alone would not end it.
    FListeFournisseursLogStatistiques->Fermer();
    FListeFournisseursLogStatistiques = nullptr;
  }
  // These services were created before the user base and passed to it or to the objects around it,
  // so they can leave only now. Within the list the order is again close to the reverse of
  // registration: the mail manager, for instance, goes before the asynchronous sender and the
  // Internet settings it was built on.
  for (const TGUID& interface :
       {IJournalChangementsMdP::IID, IListeFournisseurLogStatistiques::IID, IBlacklistageParLogin::IID, IInfosHebergement::IID, IGestionDeconnexions::IID,
        IJournalGestionDeconnexions::IID, IGestionRapportErreur::IID, IStockagePolitiqueRapportErreur::IID,
        IClientSvcMaj::IID, IActivationFonctionnalite::IID, IGestionTraitementDiffere::IID, IGestionEnvoiMail::IID,
        IGestionnaireEnvoiCourriersHtmlAsync::IID, IStockageParametresInternet::IID,
        IGestionParametresServiceWebAdmin::IID, IGestionProfilsMessagerie::IID})
    SupprimerExtension(interface);
  // The configurations' class-wide services; the factory is emptied too,
  // for a start that failed before the loop.
  TInstanciateurParametresDelegationSaml::Nettoyer();
  TInstanciateurParametresDelegationWsFed::Nettoyer();
  TFabriqueDelegationAuthentification::Nettoyer();
  SupprimerExtension(IControleurEtatApplication::IID);
  // The trace is taken from the server while the member still refers to it. After that the
  // registry and the member each drop their reference.
  if (FServeur) FServeur->SetTraceFormatEchanges(nullptr);
  SupprimerExtension(IServeur::IID);
  FServeur = nullptr;
  FAbonneurPourNotifieurInitialisation = nullptr;
  FInvocateurNotification = nullptr;
  FGestionDonneesLogin = nullptr;
  FGestionCallbackPasserellesLogin = nullptr;
  // The remote services hold the interlocutor: they leave its list first
  // (the stop already emptied it unless the run never started).
  if (FInterlocuteur) FInterlocuteur->GetServices()->Vider();
  FInterlocuteur = nullptr;
  // Released after the server and the interlocutor. As a shared pointer it ends with its last
  // holder, whatever the order, but here the start's order is simply mirrored.
  FRefFiltreSockets = nullptr;
  for (const TGUID& interface : {IStockageParametresConnexionServeur::IID, IGestionnaireRepertoire::IID,
                                 IPersistanceEmpreinteCertificats::IID, IParametresServicesNT::IID})
    SupprimerExtension(interface);
  // The file updater, the HTTP sessions and the exception journal were among the first objects
  // made and were handed to many later ones, so they leave after those.
  for (const TGUID& interface :
       {IGestionnaireMiseAjourFichiers::IID, ISessionsClientsHttp::IID, IJournalException::IID})
    SupprimerExtension(interface);
  FFournisseurFichierTemporaire = nullptr;
  // IClientSvcMajPrincipal stays registered until the dictionary goes.
  FClientSvcMaj = nullptr;
  FGestionInstancesApplication = nullptr;
  // The base class finishes after the controller's own objects, as it was initialized before them.
  // The stop handler is removed last of all, which mirrors its installation ahead of the base
  // class: a stop signal finds a handler during the whole clean-up.
  TApplicationCommuneQuorlane::Finaliser();
  InstallerGestionArret(nullptr);
}

// Runs once the services exist and before the loop turns. The order matters: the user base is
// opened before anything that reads it, and the service is reported as started only after the
// steps that can make the start fail. Most extensions are fetched with true and tested, so an
// absent one skips its step.
void TApplicationCastellan::AvantBouclePrincipale() {
  // An update of the program being applied at start: the service is not
  // reported running, and the loop runs until the service is stopped.
  if (FClientSvcMaj) {
    FClientSvcMaj->Demarrer();
    // When the answer is true, nothing below runs: the base stays closed, no session is created
    // and the emergency flag keeps its value. ApresBouclePrincipale is written for that case too
    // and stops only what it finds.
    if (GetExtension<IClientSvcMajPrincipal>(false)->MettreAJourPrincipal(true)) return;
  }
  const IPtr<IGestionAdministrationADistance> administration = GetExtension<IGestionAdministrationADistance>(true);
  if (administration) administration->Activer(kActivationAdministrationInitiale);
  // The application's own session comes before the base is opened. It relies on the application
  // pair that Initialiser added to the session manager, not on a user account.
  if (const IPtr<IGestionSessionsUtilisateurs> sessions = GetExtension<IGestionSessionsUtilisateurs>(true))
    sessions->CreerSessionApplicative();
  // An exception from here ends the start before the service is reported as running. The steps
  // below need the open base: putting it into service looks for an active super administrator in
  // its tables.
  OuvrirBaseUtilisateurs();
  EnregistrerAuxiliairesSoap();
  DemarrerAdministrationHttp();
  // The second activation follows DemarrerAdministrationHttp, so the HTTP part is running, when
  // its settings ask for it, before the remote administration is told about it.
  if (administration) administration->Activer(kActivationAdministrationHttp);
  MettreEnServiceBaseUtilisateurs();
  ActiverServeurTcpDeTest();
  // The start-up is complete: no emergency re-encryption is pending.
  if (const IPtr<IPersistanceEmpreinteCertificats> empreintes = GetExtension<IPersistanceEmpreinteCertificats>(true))
    empreintes->SetRechiffrementUrgence(false);
  TSingletonServiceNTQuorlane::SetStatutDemarre();
  JournaliserHistorique(ChargerChaineRessource(ApplicationCastellan_RS_RedemarrageControleur));
  if (const IPtr<IStockageParametresInternet> parametresInternet = GetExtension<IStockageParametresInternet>(true)) {
    // The method manager receives two instantiators, one for converters and one for protection,
    // and then the synchronous SMTP builder. It is attached to the Internet settings last, already
    // complete, so that a mail never meets a manager without a method.
    const IPtr<TGestionnaireMethodeEnvoiEMail> methode = Creer<TGestionnaireMethodeEnvoiEMail>(
        Creer<TInstanciateurConvertisseurStandard>(), Creer<TInstanciateurProtectionEnvoi>());
    methode->SetConstructeurMethode(Creer<TConstructeurMethodeSmtpSync>());
    parametresInternet->SetGestionnaireMethodeEnvoi(methode);
  }
  // The base is opened before its sending starts, as the sending works from it. Both come after
  // the service status, so a slow opening does not delay the report to the service manager.
  if (const IPtr<IGestionBaseBBEE> baseBBEE = GetExtension<IGestionBaseBBEE>(true)) {
    baseBBEE->Ouvrir();
    baseBBEE->DemarrerEnvoi();
  }
  // The mail utility works through class-wide state. ApresBouclePrincipale calls the same function
  // with two nulls so that it does not keep the journal after the loop.
  TUtilitaireCP_EMailUtilisateurs::Initialiser(GetInformationApplication(), GetExtension<IAdminJournalEvenement>(true));
}

// Registers the helpers that the administration uses over the delegation service. Without that
// service the four delegation helpers are left out and the hosting statistics are still
// registered, so callers must test for the former.
void TApplicationCastellan::EnregistrerAuxiliairesSoap() {
  if (const IPtr<IGestionDelegationDAuthentification> delegation =
          GetExtension<IGestionDelegationDAuthentification>(true)) {
    AjouterExtension(IAuxSWGestionCAS::IID, Creer<TAuxSWGestionCASCastellan>(delegation));
    AjouterExtension(IAuxSWGestionWsFed::IID, Creer<TAuxSWGestionWsFedCastellan>(delegation));
    AjouterExtension(IAuxSWGestionSaml::IID, Creer<TAuxSWGestionSamlCastellan>(delegation));
    AjouterExtension(IAuxSWGestionDelegationsAuthentification::IID,
                     Creer<TAuxSWGestionDelegationsAuthentification>(delegation));
  }
  // The store is looked up by its level in the list filled during Initialiser. The statistics list
  // may be null here, because it is fetched with true.
  AjouterExtension(IGestionStatistiquesHebergement::IID,
                   Creer<TGestionStatistiquesHebergement>(
                       GetExtension<IListePersistanceParametresApplicatif>(false)->GetPersistance(NDS_Application),
                       GetExtension<IListeFournisseurLogStatistiques>(true), false));
}

// Starts the HTTP administration when its settings exist and are active. Otherwise
// FAdministrationADistance stays null, which ApresBouclePrincipale tests before it stops it.
void TApplicationCastellan::DemarrerAdministrationHttp() {
  const IPtr<IGestionParametresServiceWebAdmin> parametres = GetExtension<IGestionParametresServiceWebAdmin>(true);
  if (!parametres || !parametres->GetActive()) return;
  const String dossierDonnees = GetDossierSpecial()->GetDossierDonnees();
  // The first path is the console's log folder: with a data folder D, it is D, then
  // kDossierJournaux, Controleur and Console, closed by a slash because a folder is expected. The
  // second is an XML file under the program's own folder, not under the data.
  FAdministrationADistance = std::make_unique<TAdministrationHttpCastellan>(
      GetInformationApplication(), TPath::Combine({dossierDonnees, kDossierJournaux, u"Controleur", u"Console"}) + u"/",
      TPath::Combine({DossierBinaire(true), u"wwwroot", u"AdministrationControleur", u"Declaration",
                      u"testsMochaControleur.xml"}),
      FJournalEmail);
  FAdministrationADistance->Demarrer();
}

// Puts the user base into service by itself in two cases: debugging, or a base that already has an
// active super administrator. With debugging off and a newly created base without such an
// administrator, the method returns and the base waits.
void TApplicationCastellan::MettreEnServiceBaseUtilisateurs() {
  const IPtr<IAdministrationGestionPublication> publication = GetExtension<IAdministrationGestionPublication>(true);
  if (!publication || !(OptionsLibrairies().debug || SuperAdministrateurActif())) return;
  // A failure derived from Exception becomes an error entry in the history journal. Other
  // exception types are not caught and would end the start.
  try {
    publication->MettreEnService(TypeContexteActivation{});
  } catch (const Exception& e) {
    // The controller runs on; an administrator puts the base into service
    // later.
    if (const IPtr<IAdminJournalEvenement> journal = GetExtension<IAdminJournalEvenement>(true))
      journal->AjouterEvenement({String(kCategorieJournalHistorique)}, kStatutJournalErreur,
                                Format(ApplicationCastellan_RS_EchecActivation, e.Message()));
  }
}

// Opens the TCP server from the launch test file, and does nothing when the server or the file is
// absent. Address and port come from that file and replace what the server was created with, even
// when the port falls back to 0.
void TApplicationCastellan::ActiverServeurTcpDeTest() {
  const String chemin = TSingletonServiceNTQuorlane::CheminFichierTestsLancement();
  if (!FServeur || !TPath::Exists(chemin)) return;
  const TMemIniFile fichier(chemin);
  bool actif = false;
  // Three cases end here: no Actif entry, which reads as False; an entry that is not a boolean;
  // and an explicit false. A badly written file therefore leaves the server off.
  if (!TryChaineEnBooleen(fichier.ReadString(kSectionServeurTcpDeTest, u"Actif", u"False"), actif) || !actif) return;
  int32_t port = 0;
  // The value is read as 32 bits and checked before the cast to 16. Text such as abc, a value of
  // -1 and a value of 70000 all become 0; without the check 70000 would wrap to 4464 and open an
  // unintended port.
  if (!TryChaineEnEntier(fichier.ReadString(kSectionServeurTcpDeTest, u"Port", u"0"), port) || port < 0 ||
      port > UINT16_MAX)
    port = 0;
  // The default address is the loopback, so a file that gives none keeps the server reachable from
  // this machine only. Address and port must be set before SetActif, which starts the listening.
  FServeur->SetAdresseLocale(fichier.ReadString(kSectionServeurTcpDeTest, u"Adresse", u"127.0.0.1"));
  FServeur->SetPort(static_cast<uint16_t>(port));
  try {
    // A port already in use, for example, must not end the start: the failure is written to the
    // history journal and the controller goes on without this server.
    FServeur->SetActif(true);
  } catch (const Exception& e) {
    if (const IPtr<IAdminJournalEvenement> journal = GetExtension<IAdminJournalEvenement>(true))
      journal->AjouterEvenement({String(kCategorieJournalHistorique)}, kStatutJournalErreur,
                                Format(ApplicationCastellan_RS_EchecActivation, e.Message()));
  }
}

// Answers false when the base manager, the base or its user table is missing, so a caller cannot
// tell an absent base from one without an active super administrator. The raw pointers are
// borrowed and are used only while the local reference keeps the manager alive.
bool TApplicationCastellan::SuperAdministrateurActif() {
  const IPtr<IGestionNetBaseUtilisateurs> base = GetExtension<IGestionNetBaseUtilisateurs>(true);
  TBaseXiUTI* const baseUTI = base ? base->GetBase() : nullptr;
  const TXiUtilisateur* const utilisateurs = baseUTI != nullptr ? baseUTI->GetTable<TXiUtilisateur>() : nullptr;
  return utilisateurs != nullptr && !utilisateurs->ListerSuperAdministrateursActifs().empty();
}

// Instantiates the base and then opens its file, in that order, because OuvrirFichier works on the
// instance. Without a base manager it returns quietly; with one, an unknown result stops the
// start.
void TApplicationCastellan::OuvrirBaseUtilisateurs() {
  const IPtr<IGestionNetBaseUtilisateurs> base = GetExtension<IGestionNetBaseUtilisateurs>(true);
  if (!base) return;
  const IPtr<IPersistanceEmpreinteCertificats> empreintes = GetExtension<IPersistanceEmpreinteCertificats>(true);
  base->InstancierBase();
  // The last argument asks for emergency re-encryption. It is true only when the fingerprint store
  // exists and its flag is set; without the store the base is opened normally.
  switch (base->OuvrirFichier(true, false, empreintes && empreintes->GetRechiffrementUrgence())) {
    case kOuvertureBaseReussie:
    case kOuvertureBaseCreee:
      break;
    case kOuvertureBaseReparee:
      // The base was rebuilt: the administrators have to be made again.
      JournaliserHistorique(ChargerChaineRessource(ApplicationCastellan_RS_ErreurChargementUtilisateurs) + u" - " +
                            ChargerChaineRessource(ApplicationCastellan_RS_UtilisateursAdministratifsSupprimes));
      break;
    // A result that is not listed above counts as a failure, including any value added to the
    // enumeration later. The exception leaves AvantBouclePrincipale before the service is reported
    // as started.
    default:
      throw Exception(ChargerChaineRessource(ApplicationCastellan_RS_ProblemeFichierProfils));
  }
}

// Stops activity in the order clients would notice it: the publication first, then administration,
// updates and mail, then connections, base and sessions. Objects are mostly stopped here and
// released in Finaliser, since they still need one another while stopping. Extensions are tested
// because the start may have been cut short.
void TApplicationCastellan::ApresBouclePrincipale() {
  // The base goes out of service when nothing holds it there.
  if (const IPtr<IAdministrationGestionPublication> publication =
          GetExtension<IAdministrationGestionPublication>(true)) {
    // The same reason is used for the question and for the stop. When AccepteArretMiseEnService
    // refuses, the base is not taken out of service here and the rest of the stop goes on.
    const TypeContexteDesactivation arret = TypeContexteDesactivation::Create(MDA_ArretFonctionServeur, false);
    if (publication->AccepteArretMiseEnService(arret.Motif, 0)) publication->ArreterMiseEnService(arret);
  }
  if (const IPtr<IGestionAdministrationADistance> administration = GetExtension<IGestionAdministrationADistance>(true))
    administration->Liberer();
  if (FClientSvcMaj) FClientSvcMaj->Arreter();
  if (const IPtr<IGestionDeconnexions> deconnexions = GetExtension<IGestionDeconnexions>(true)) deconnexions->Vider();
  TUtilitaireCP_EMailUtilisateurs::Initialiser(nullptr, nullptr);
  // Unsubscribed while the interlocutor is still open, and released at once, so that an
  // application connecting during the stop gets no initial notifications from half-stopped
  // services.
  if (FAbonneurPourNotifieurInitialisation) {
    FAbonneurPourNotifieurInitialisation->Desabonner();
    FAbonneurPourNotifieurInitialisation = nullptr;
  }
  if (const IPtr<IStockageParametresInternet> parametresInternet = GetExtension<IStockageParametresInternet>(true))
    parametresInternet->SetGestionnaireMethodeEnvoi(nullptr);
  if (const IPtr<IGestionBaseBBEE> baseBBEE = GetExtension<IGestionBaseBBEE>(true)) baseBBEE->Fermer();
  // Announced before the steps that can take time, the closing of connections and of the base, so
  // that the service manager waits for the estimated duration.
  TSingletonServiceNTQuorlane::SetStatutArretEnCours(kEstimationTempsArretControleur);
  // No interlocutor outlives the run: each one is closed and the registry
  // emptied, then every session is closed.
  if (const IPtr<IGestionnaireInterlocuteurs> interlocuteurs = GetExtension<IGestionnaireInterlocuteurs>(true))
    interlocuteurs->FermerTout();
  // The base is released once FermerTout has closed the interlocutors, which could otherwise still
  // bring in calls that read it. The sessions are closed after it.
  if (const IPtr<IGestionNetBaseUtilisateurs> base = GetExtension<IGestionNetBaseUtilisateurs>(true))
    base->LibererBase();
  if (const IPtr<IGestionSessionsUtilisateurs> sessions = GetExtension<IGestionSessionsUtilisateurs>(true))
    sessions->FermerToutesSessions();
  // The member is not cleared here; Finaliser destroys the object later. It is null when the HTTP
  // administration was not started.
  if (FAdministrationADistance) FAdministrationADistance->Arreter();
  // The instance manager is dropped before the final journal entry and well before Finaliser. The
  // same line in Finaliser covers a start that never reached the loop.
  FGestionInstancesApplication = nullptr;
  JournaliserHistorique(ChargerChaineRessource(ApplicationCastellan_RS_ArretControleur));
  // The last entry written with the path converter: later ones go as they are.
  if (const IPtr<IAdminJournalEvenement> journal = GetExtension<IAdminJournalEvenement>(true))
    journal->SetOffuscateur(nullptr);
  // The delegation service is closed before the factory is emptied, so the instantiators are still
  // registered while it closes.
  if (const IPtr<IGestionDelegationDAuthentification> delegation =
          GetExtension<IGestionDelegationDAuthentification>(true))
    delegation->Fermer(false);
  TFabriqueDelegationAuthentification::Nettoyer();
  // Deferred processing stops last, since the steps above may still hand work to it.
  if (const IPtr<IGestionTraitementDiffere> differe = GetExtension<IGestionTraitementDiffere>(true)) differe->Arreter();
}

// Writes an information entry in the history category, and does nothing when there is no journal,
// so it can be called at any stage of start or stop. Failures use the same category but go
// directly to the journal with the error status.
void TApplicationCastellan::JournaliserHistorique(StringView AMessage) {
  if (const IPtr<IAdminJournalEvenement> journal = GetExtension<IAdminJournalEvenement>(true))
    journal->AjouterEvenement({String(kCategorieJournalHistorique)}, kStatutJournalInformation, AMessage);
}

// Makes a journal from a table of options, so the callers differ only in name, folder and options.
// FDossierJournaux must be set beforehand, because the folder given is placed under it.
IPtr<ICustomJournal> TApplicationCastellan::CreerJournalPeriodique(StringView ANom, StringView ADossier,
                                                                  const TypeOptionsJournalPeriodique& AOptions) {
  // The name and the folder arrive as views and are copied into strings, so the journal does not
  // depend on the caller's buffers. The time stamp kind is stored in the options under another
  // type, hence the cast; its value must be one that TypeHorodatageJournal defines.
  return Creer<TJournalHttpPeriodiqueSimple>(
      String(ANom), TPath::Combine({FDossierJournaux, String(ADossier), kExtensionJournaux}), AOptions.ModeDuree,
      AOptions.Quotidien, static_cast<TypeHorodatageJournal>(AOptions.Horodatage), AOptions.JournaliserActivation,
      AOptions.TailleMaxMo, AOptions.Option);
}

}  // namespace ql
