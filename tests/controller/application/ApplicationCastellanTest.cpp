#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "comm/administration/I_GestionAdministrationADistance.h"
#include "framework/invocation/services/DroitsServiceInvocable.h"
#include "comm/administration/I_InfosSurveillanceServeur.h"
#include "comm/administration/I_MessagesServeur.h"
#include "comm/blacklistage/BlackListageServeurTCP.h"
#include "comm/blacklistage/GestionLogBlackListage.h"
#include "comm/http/I_SessionsClientsHttp.h"
#include "comm/interlocuteurs/I_GestionnaireInterlocuteurs.h"
#include "comm/interlocuteurs/I_JournalGestionDeconnexions.h"
#include "comm/notifications/ImplNotifCP_SessionConsoleHeb.h"
#include "comm/tcp/I_Serveur.h"
#include "controller/administration/AdminControleurPublication.h"
#include "controller/administration/AuxSWGestionDelegations.h"
#include "controller/administration/GestionAdministrationADistance.h"
#include "controller/administration/GestionAdministrationADistanceCastellan.h"
#include "controller/administration/I_AuxSWUrlTelechargement.h"
#include "controller/administration/I_ControleurEtatApplication.h"
#include "controller/administration/I_GestionParametresServiceWebAdmin.h"
#include "controller/parametres/I_GestionStatistiquesHebergement.h"
#include "controller/soap/utilisateurs/SWGestionUtilisateurs.h"
#include "controller/application/ApplicationCastellan.h"
#include "controller/application/ContexteInstallationControleur.h"
#include "controller/application/acces/InstallateurAdministrationHttp.h"
#include "controller/application/acces/InstallateurAuxiliairesSoap.h"
#include "controller/application/acces/InstallateurMethodeEnvoiMail.h"
#include "controller/application/ServiceNTQuorlane.h"
#include "controller/application/acces/InstallateurDiffuseurMajProgrammee.h"
#include "controller/application/acces/InstallateurLogins.h"
#include "controller/application/acces/InstallateurPublication.h"
#include "controller/application/acces/InstallateurSessions.h"
#include "controller/application/socle/InstallateurParametres.h"
#include "controller/application/socle/InstallateurTransport.h"
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/delegation/GestionDelegationDAuthentificationMaitre.h"
#include "controller/delegation/I_VerificateurMetadata.h"
#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/gestionbu/ControleurUtilisateursAvantMiseEnService.h"
#include "controller/gestionbu/GestionBaseUtilisateurs.h"
#include "tests/commun/ClientCurlDeTest.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/administration/ParticipantsPublicationDeTest.h"
#include "controller/journaux/I_GestionRapportErreur.h"
#include "controller/journaux/I_JournalException.h"
#include "controller/journaux/I_TraceurEvenementsTcp.h"
#include "controller/journaux/JournalChangementsMdP.h"
#include "controller/logins/GestionnairesIdentificationQuorlane.h"
#include "controller/logins/GestionnairesLoginServeur.h"
#include "controller/logins/I_GestionDroitsFonctionnelsAdmin.h"
#include "controller/logins/I_MemorisationLoginsServices.h"
#include "controller/messagerie/GestionBaseBBEE.h"
#include "controller/messagerie/I_GestionEnvoiMail.h"
#include "controller/messagerie/I_GestionProfilsMessagerie.h"
#include "controller/messagerie/I_GestionnaireEnvoiCourriersHtmlAsync.h"
#include "controller/messagerie/I_StockageParametresInternet.h"
#include "controller/messagerie/UtilitaireCP_EMailUtilisateurs.h"
#include "controller/miseajour/I_GestionnaireMiseAjourFichiers.h"
#include "controller/miseajour/ImplClientBasNiveauSvcMaj.h"
#include "controller/parametres/I_GestionnaireRepertoire.h"
#include "controller/parametres/I_InfosHebergement.h"
#include "controller/parametres/I_ParametresConnexionClientRiche.h"
#include "controller/parametres/I_StockageParametresConnexionServeur.h"
#include "controller/servicesdistants/I_ServiceSecuriteServeurTCP.h"
#include "controller/servicesdistants/I_ServiceSignalementCallbackPasserelle.h"
#include "controller/servicesdistants/ServiceGestionSecurisationCompte.h"
#include "controller/servicesdistants/ServiceRecupBaseUtilisateurs.h"
#include "controller/servicesdistants/ServicesApplicationsControleur.h"
#include "controller/servicesdistants/delegation/ImplServiceApp_LoginWsFed.h"
#include "controller/servicesdistants/ServiceParametrageDelegation.h"
#include "controller/servicesdistants/delegation/ImplServiceApp_WsFederationAsync.h"
#include "controller/servicesdistants/ServicesLoginControleur.h"
#include "controller/servicesdistants/ServicesLoginParTokenControleur.h"
#include "data/format/GestionSecretChiffrementSymetrique.h"
#include "data/format/NetDatabaseFormatter.h"
#include "data/netbase/I_PersonnalisationNetBase.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/application/GestionInstancesApplication.h"
#include "framework/application/I_ClientSvcMaj.h"
#include "framework/application/InformationApplication.h"
#include "framework/application/ObjRegistre.h"
#include "framework/base/Format.h"
#include "framework/boucle/I_GestionTraitementDiffere.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/configuration/I_PileGestionMessageSimple.h"
#include "framework/invocation/GestionDonneesAnnexesComposee.h"
#include "framework/invocation/I_ServiceChiffrementAsymSecretChiffrementSymetrique.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/servicesnt/I_ParametresServiceNT.h"
#include "framework/systeme/QLFormatSettings.h"
#include "framework/systeme/QLPath.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/traces/I_Journal.h"
#include "framework/traces/JournalHttpPeriodiqueSimple.h"
#include "framework/traces/TraceSimple.h"
#include "platform/systeme/Processus.h"
#include "security/GestionChiffrementAsymCertificatBasNiveauServeur.h"
#include "security/I_NotifCSActivationFonctionnalite.h"
#include "security/I_NotifCSDeconnexion.h"
#include "security/I_PersistanceEmpreinteCertificats.h"
#include "security/ManagerServiceLogin.h"
#include "security/NotifActivationFonctionnalite.h"
#include "security/blacklistage/I_BlacklistageParLogin.h"
#include "security/chiffrement/CertificatInstallation.h"
#include "security/secretsbase/GestionSecretChiffrementSymetrique.h"
#include "tests/controller/application/EnvironnementApplicationControleur.h"
#include "tests/controller/miseajour/ServiceSvcMajFaux.h"
#include "tests/data/netbase/InterlocuteurEnregistreur.h"
#include "tests/data/sessions/GestionDeconnexionsDeTest.h"
#include "web/http/I_ActivationFonctionnalite.h"

namespace ql::test_ApplicationCastellan {
namespace {

using test::TDictionnaireEspion;

IPtr<IInformationApplication> Information() {
  return Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({2025, 8, 9}), win64,
                                        FRANCE, seAucune, 0, 0, false);
}

// Masks every "contrôleur" of the texts it is given.
class TOffuscateurControleur : public TImplemente<TObjetInterfacable, IOffuscateur> {
 public:
  TOffuscateurControleur() : TImplemente(true) {}
  void OffusquerDocument(TNoeudDOM) override {}
  void OffusquerChaine(String& AChaine) override {
    for (size_t position; (position = AChaine.find(u"contrôleur")) != String::npos;)
      AChaine.replace(position, 10, u"***");
  }
};

// The controller whose loop ends before its first turn; it keeps the
// operations journal's file name and the failure of its start.
// Gives the user base a super administrator with a password when the base
// is about to be put into service.
class TParticipantAdministrateur : public test::TParticipantEnregistreur {
 public:
  explicit TParticipantAdministrateur(IPtr<IGestionNetBaseUtilisateurs> ABase) : FBase(std::move(ABase)) {}
  void SurPreMiseEnService() override {
    TBaseXiUTI* const base = FBase->GetBase();
    ASSERT_NE(base, nullptr);
    // A base kept from an earlier run of the test has it already.
    if (base->GetTable<TXiUtilisateur>()->ExisteSuperAdministrateurValide(true)) return;
    TypeUtilisateur administrateur = TBaseUtilisateursDeTest::UtilisateurNomme(u"Ana", {FU_SuperAdministrateur});
    administrateur.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(u"Xy7!pq"));
    static_cast<void>(base->GetTable<TXiUtilisateur>()->CreerArticle(administrateur));
  }

 private:
  IPtr<IGestionNetBaseUtilisateurs> FBase;
};

// The controller's disconnection watcher, with a step of the test's own
// just before its watches are emptied.
class TGestionDeconnexionsObservee : public TImplemente<TObjetInterfacable, IGestionDeconnexions> {
 public:
  TGestionDeconnexionsObservee(IPtr<IGestionDeconnexions> AReelle, std::function<void()> AAvantVider)
      : TImplemente(true), FReelle(std::move(AReelle)), FAvantVider(std::move(AAvantVider)) {}
  void SurveillerClient(const TGUID& AIdClient, const IPtr<IInterlocuteur>& AInterlocuteur,
                        const String& AContexte) override {
    FReelle->SurveillerClient(AIdClient, AInterlocuteur, AContexte);
  }
  void ArreterSurveillanceClient(const TGUID& AIdClient, const TGUID& AIdInterlocuteur,
                                 const String& AContexte) override {
    FReelle->ArreterSurveillanceClient(AIdClient, AIdInterlocuteur, AContexte);
  }
  void SurveillerServeur(const IPtr<IInterlocuteur>& AInterlocuteur, const String& AContexte) override {
    FReelle->SurveillerServeur(AInterlocuteur, AContexte);
  }
  void ArreterSurveillanceServeur(const IPtr<IInterlocuteur>& AInterlocuteur, const String& AContexte) override {
    FReelle->ArreterSurveillanceServeur(AInterlocuteur, AContexte);
  }
  IPtr<IInvocateurMultipleInterface> GetAbonnes() override { return FReelle->GetAbonnes(); }
  void Vider() override {
    FAvantVider();
    FReelle->Vider();
  }

 private:
  IPtr<IGestionDeconnexions> FReelle;
  std::function<void()> FAvantVider;
};

class TControleurEssai : public TApplicationCastellan {
 public:
  TControleurEssai(TDictionnaireEspion& ADictionnaire, IPtr<IInformationApplication> AInformation)
      : TApplicationCastellan(std::move(AInformation), nullptr, false, &ADictionnaire) {}

  String ClasseErreur, MessageErreur, FichierJournal, DossierDonnees;
  // Name, current file and state of each journal the controller holds, in
  // the order of its fields.
  struct TypeJournalVu {
    String Nom, Fichier;
    bool Actif;
    // Lifetime mode, daily, time stamp kind, activation lines, maximum
    // size in MiB, option.
    std::vector<int> Options;
  };
  std::vector<TypeJournalVu> Journaux;
  // When set, the update client's settings ask for the start-up update
  // before the start.
  bool MajDemarrage = false;
  // When set, run just before the deconnexions' watches are emptied in the
  // ordered stop (right after the update client stops).
  std::function<void()> AvantViderDeconnexions;
  // An interlocutor published before the loop, and whether the registry
  // still finds it after the stop.
  static constexpr uint32_t kRolesPublie = 0x4000;
  bool InterlocuteurTrouveApresArret = true;
  // The TCP server and the controller's interlocutor during the run.
  bool ServeurActif = true;
  uint16_t PortServeur = 0;
  bool InterlocuteurControleurPublie = false;
  bool DonneesAnnexesInterlocuteur = false;
  // The classes of the interlocutor's annexed-data managers, in order.
  std::vector<std::string> ClassesDonneesAnnexes;
  // The mail utility's information, before the loop and after the stop.
  bool UtilitaireEMailDonne = false;
  bool UtilitaireEMailApresArret = true;
  // The mail-sending method given to the internet settings, before the loop
  // and after the stop.
  bool MethodeEnvoiDonnee = false;
  // The store's answer for the OAuth tokens: its refresh service reads the
  // settings (0 would mean no service).
  int EtatMajJetonsOAuth = -1;
  bool MethodeEnvoiApresArret = true;
  // The TCP blacklist during the run: registered, its filter in the TCP
  // server's slot, its report among the statistics-log providers; the slot
  // is kept to be read after the run.
  bool BlackListageEnregistre = false;
  std::shared_ptr<TRefFiltreSocketsTcp> EmplacementFiltre;
  bool FiltreInstalle = false;
  // The publication administration's participants during the run, and the
  // list, to be read after the run.
  size_t ParticipantsPublication = 0;
  // Whether the checks before putting into service are the users' check
  // alone, over the user base.
  bool ControleUtilisateursAvantMiseEnService = false;
  IPtr<IInvocateurMultipleInterface> ListeParticipantsPublication;
  // When set, the blacklist allows no address before the base is put into
  // service.
  bool AucuneAdresseAutorisee = false;
  size_t FournisseursLogStatistiques = 0;
  std::vector<std::string> DossiersFournisseurs;
  // The security journal's day files, as a provider gives them and as the
  // journal writes them.
  String FichierSecuriteDuJour, FichierSecuriteDeLaVeille, FichierJournalSecurite;
  bool JournalSecuriteActif = false;
  size_t FournisseursApresArret = 0;
  int32_t NiveauSecuriteBlackListage = 0;
  // The TCP server's exchange trace during the run.
  String FichierTraceEchanges;
  int32_t NiveauTraceEchanges = -1;
  // With a session manager holding the application session and a
  // disconnection watcher, registered before the loop and removed after
  // the stop: the sessions and the watches left after the stop.
  bool AvecSessionsEtDeconnexions = false;
  // Run on the user-base file's path before the base is bound to it (the
  // test damages or protects the file there); whether the run reached the
  // loop; the user base during and after the run.
  std::function<void(const std::filesystem::path&)> PreparerFichierBase;
  bool BoucleEntree = false;
  bool BaseOuverte = false;
  bool BaseApresArret = true;
  String CheminBase;
  // The certificate thumbprint a new secret of the user base's file is
  // wrapped for, when the security library's manager makes it (empty when
  // the base has no formatter registry or a sealed stand-in makes it).
  std::vector<uint8_t> EmpreinteCertificatSecretBase;
  // With the web administration enabled; the calls the HTTP administration
  // (when there is one) and the sent-mail base received.
  bool WebAdministration = false;
  // Whether the HTTP administration was made, and whether it still listened
  // once the ordered stop was done; its journals' folder.
  std::optional<bool> AdministrationHttpActiveApresArret;
  String DossierJournauxAdministrationHttp;
  std::vector<std::string> AppelsBaseBBEE;
  std::vector<std::string> AppelsDelegation;
  // The subscribers of the sessions' caches still subscribed after the stop.
  int AbonnesCachesPendantArret = 0;
  // The remote-administration manager's calls and default port.
  std::vector<std::string> AppelsAdministrationADistance;
  uint16_t PortAdministrationADistance = 0;
  // The remote-administration manager's class, and whether it was given
  // each of its components, the registered ones as registered.
  std::string ClasseAdministrationADistance;
  bool CollaborateursAdministrationADistance = false;
  // When set before the run, the stand-ins' calls from the loop on, in order.
  std::shared_ptr<std::vector<std::string>> JournalArret;
  // What putting the user base into service raises (nothing when empty;
  // a participant of the run raises it), and the calls the publication
  // administration received. With SuperAdministrateurAvecMotDePasse, the
  // user base gets a super administrator with a password just before it is
  // put into service (so that the users' check lets it in), the TCP server
  // listens on the loopback only, on a port of the system's choice, and
  // nothing is announced on the network.
  String EchecMiseEnService;
  bool SuperAdministrateurAvecMotDePasse = false;
  TAdminControleurPublication* Publication = nullptr;
  std::vector<std::string> AppelsPublication;
  // Each login manager during the run: its sequences' classes in order,
  // and whether it checks its logins.
  struct TypeGestionnaireLoginVu {
    std::vector<std::string> Logueurs;
    // Per sequence: its identification manager's class, followed by the
    // kind of servers for the automatic one; empty without one.
    std::vector<std::string> Identifications;
    bool AvecIntervention = false;
    TypeProtocoleLogin Protocole = PL_Quorlane;
    bool AvecObservateur = false;
  };
  std::vector<TypeGestionnaireLoginVu> GestionnairesLogin;
  // The controller's remote services during the run: those on the
  // interlocutor's list, in its order; those a remote client is offered; the
  // login services' manager's services; the subscribers of the disconnection
  // and session notifications; the notification invoker's client kinds.
  std::vector<std::string> ServicesDistants, ServicesOffertsADistance, ServicesDuManagerLogin;
  // The classes of the services the controller's serving lists (its
  // interlocutor's, the consoles' pipe's) serve whose interface declares no
  // rights (QL_DROITS_SERVICE_INVOCABLE), local-only proxies aside.
  std::set<std::string> ServicesSansDroitsDeclares;
  int32_t AbonnesNotifDeconnexion = 0, AbonnesNotifSessions = 0;
  uint32_t TypeClientNotifications = 0;
  size_t SessionsAvantArret = 0;
  size_t SessionsApresArret = 0;
  size_t SurveillancesApresArret = 0;
  IPtr<IGestionSessionsUtilisateurs> Sessions;
  IPtr<tests::TGestionDeconnexionsDeTest> Deconnexions;
  // The delegation factory during the run, each protocol in the
  // enumeration's order: its login modes, whether it has spaces, and the
  // class names of its instantiators (parameters, delegation, heavy and
  // light clients; "" for none). The factory after the stop.
  struct TypeProtocoleFabrique {
    TypeModesDeLogin Modes;
    bool Espaces;
    std::vector<std::string> Instanciateurs;
  };
  std::vector<TypeProtocoleFabrique> FabriqueDelegation, FabriqueApresArret;
  // The services the WS-Federation and SAML configurations share, during
  // the run; whether the delegation manager holds its identifier sources.
  bool ServicesParametresWsFed = false;
  bool ServicesParametresSaml = false;
  bool SourcesIdentifiantsDelegation = false;
  // The update client during the run: its low-level client's class,
  // whether it is linked and given the application's information; the
  // versioned settings' file; linked after the stop.
  std::string ClasseClientSvcMajBasNiveau;
  bool ClientSvcMajConnecte = false;
  bool ClientSvcMajBasNiveauInformation = false;
  String FichierParametresVersionnes;
  bool ClientSvcMajConnecteApresArret = true;
  // The notification proxy of the feature switches: its client kinds, the
  // options of its method and whether it goes through the notification
  // invoker; 0 when there is none.
  // The machine's certificate-key access during the run (the store option
  // it was given; -1 without one) and after Finaliser.
  int OptionMagasinsChiffrementLocal = -1;
  bool ChiffrementLocalApresFinaliser = true;
  size_t ProxiesActivationFonctionnalite = 0;
  uint32_t TypesClientsProxyActivation = 0;
  uint32_t OptionsProxyActivation = 0;
  bool ProxyActivationParInvocateurNotification = false;

 protected:
  void LireServicesDistants() {
    const std::vector<std::pair<TGUID, std::string>> connus = {
        {IServiceRecupBaseUtilisateurs::IID, "RecupBaseUtilisateurs"},
        {IManagerServiceLogin::IID, "ManagerServiceLogin"},
        {IServiceLoginQuorlane::IID, "LoginQuorlane"},
        {IServiceLoginQuorlaneAsync::IID, "LoginQuorlaneAsync"},
        {IServiceLoginCAS::IID, "LoginCAS"},
        {IServiceLoginWsFed::IID, "LoginWsFed"},
        {IServiceLoginSaml::IID, "LoginSaml"},
        {IServiceChiffrementAsymSecretChiffrementSymetrique::IID, "ChiffrementAsymSecret"},
        {IServiceLoginParTokenCastellan::IID, "LoginParToken"},
        {IServiceLoginParTokenCastellanAsync::IID, "LoginParTokenAsync"},
        {IServiceSignalementCallbackPasserelle::IID, "SignalementCallbackPasserelle"},
        {IServiceGestionSecurisationCompte::IID, "GestionSecurisationCompte"},
        {IServiceProfilsMessagerie::IID, "ProfilsMessagerie"},
        {IServiceFournisseurJournalEvenements::IID, "FournisseurJournalEvenements"},
        {IServiceSecuriteServeurTCP::IID, "SecuriteServeurTCP"},
        {IServiceSystemeFichiersADistance::IID, "SystemeFichiersADistance"},
        {IServiceWsFederationAsync::IID, "WsFederationAsync"},
        {IServiceParametrageDelegation::IID, "ParametrageDelegation"},
        {IServiceCapaciteEnvoiMailServeur::IID, "CapaciteEnvoiMailServeur"}};
    const auto nom = [&](const TGUID& AGuid) {
      for (const auto& [guid, texte] : connus)
        if (guid == AGuid) return texte;
      return std::string();
    };
    TListeProxiesServicesInvocables& services = *FInterlocuteur->GetServices();
    for (const IPtr<IProxyServiceInvocable>& proxy : services.TableauProxies(kTousTypesClients))
      if (const std::string texte = nom(proxy->GetGuidService()); !texte.empty()) ServicesDistants.push_back(texte);
    // Every kind of client but the local one.
    for (const IPtr<IProxyServiceInvocable>& proxy : services.TableauProxies(0x7fffffffu))
      if (const std::string texte = nom(proxy->GetGuidService()); !texte.empty())
        ServicesOffertsADistance.push_back(texte);
    const auto sansDroits = [&](TListeProxiesServicesInvocables& AServices) {
      for (const IPtr<IProxyServiceInvocable>& proxy : AServices.TableauProxies(0xffffffffu)) {
        // A local-only proxy serves nothing yet: the list refuses its
        // undeclared interface, and its own proxy any local call.
        if (DroitsServiceDeGuid(proxy->GetGuidService()) != nullptr ||
            dynamic_cast<const TProxyServiceLocal*>(proxy.Get()) != nullptr)
          continue;
        const auto* objet = dynamic_cast<const TObjetInterfacable*>(proxy->GetService().Get());
        ServicesSansDroitsDeclares.insert(objet != nullptr ? objet->ClassType()->Nom : "?");
      }
    };
    sansDroits(services);
    if (const IPtr<IGestionAdministrationADistance> administration =
            GetExtension<IGestionAdministrationADistance>(false)) {
      if (const IPtr<IInterlocuteur> tube = administration->GetInterlocuteurTubeNomme())
        sansDroits(*tube->GetServices());
    }
    const TManagerServiceLogin& manager = dynamic_cast<const TManagerServiceLogin&>(
        *services.GetProxy(IManagerServiceLogin::IID)->GetService());
    for (const IPtr<IServiceLoginConfigurable>& service : manager.GetServicesLogin()) {
      IPtr<IServiceLogin> login;
      ServicesDuManagerLogin.push_back(Supports<IServiceLoginCAS>(service)     ? "LoginCAS"
                                       : Supports<IServiceLoginWsFed>(service) ? "LoginWsFed"
                                       : Supports<IServiceLoginSaml>(service)  ? "LoginSaml"
                                                                               : "?");
    }
    TGestionnaireInvocateursMultiplesCS& notifications = *FInterlocuteur->GetNotificationsCS();
    AbonnesNotifDeconnexion = notifications.GetInvocateur<INotifCSDeconnexion>()->NombreAbonnes();
    AbonnesNotifSessions = notifications.GetInvocateur<INotifCPSessionConsoleHeb>()->NombreAbonnes();
    TypeClientNotifications = FInvocateurNotification->GetTypeClient();
  }

  void AvantBouclePrincipale() override {
    if (MajDemarrage) {
      TypeParamClientSvcMaj parametres = FClientSvcMaj->GetParam();
      parametres.MajDemarrage = true;
      FClientSvcMaj->SetParam(parametres);
    }
    if (AvantViderDeconnexions) {
      FDeconnexionsControleur = GetExtension<IGestionDeconnexions>(false);
      SupprimerExtension(IGestionDeconnexions::IID);
      AjouterExtension(IGestionDeconnexions::IID,
                       Creer<TGestionDeconnexionsObservee>(FDeconnexionsControleur, AvantViderDeconnexions));
    }
    GetExtension<IGestionnaireInterlocuteurs>(false)->Publier(Creer<TInterlocuteurEnregistreur>(
        "publie", kRolesPublie, std::make_shared<TJournalInterlocuteurs>()));
    if (PreparerFichierBase)
      PreparerFichierBase(
          std::filesystem::path(StringVersUtf8(GetExtension<IGestionNetBaseUtilisateurs>(false)->GetCheminFichier())));
    Publication =
        dynamic_cast<TAdminControleurPublication*>(GetExtension<IAdministrationGestionPublication>(false).Get());
    if (!EchecMiseEnService.empty())
      Publication->GetAbonnes()->AjouterAbonne(Creer<test::TParticipantRefus>(EchecMiseEnService));
    if (WebAdministration) GetExtension<IGestionParametresServiceWebAdmin>(false)->SetAdministrable(1);
    if (AucuneAdresseAutorisee) GetExtension<IBlackListageServeurTCP>(false)->SetFiltrage(false, false);
    ListeParticipantsPublication = Publication->GetAbonnes();
    if (Publication->GetParticipants().size() == 1)
      if (const auto* controle =
              dynamic_cast<TControleurUtilisateursAvantMiseEnService*>(Publication->GetParticipants()[0].Get()))
        ControleUtilisateursAvantMiseEnService =
            controle->GetGestionBase() ==
            IPtr<IGestionBaseUtilisateurs>(GetExtension<IGestionNetBaseUtilisateurs>(false));
    ParticipantsPublication = static_cast<size_t>(ListeParticipantsPublication->NombreAbonnes());
    if (AvecSessionsEtDeconnexions) {
      GetExtension<IAdminJournalEvenement>(false)->SetOffuscateur(Creer<TOffuscateurControleur>());
      Deconnexions = Creer<tests::TGestionDeconnexionsDeTest>();
      Deconnexions->SurveillerClient(TGUID{1}, nullptr, u"essai");
      // The test's watcher stands in for the controller's.
      SupprimerExtension(IGestionDeconnexions::IID);
      AjouterExtension(IGestionDeconnexions::IID, Deconnexions);
    }
    IPtr<IInterface> administrateur;
    if (SuperAdministrateurAvecMotDePasse) {
      Publication->SetActiverUDP(false);
      Publication->SetAdresseEcoute(u"127.0.0.1");
      Publication->SetPortTCP(0);
      administrateur = Creer<TParticipantAdministrateur>(GetExtension<IGestionNetBaseUtilisateurs>(false));
      Publication->GetAbonnes()->AjouterAbonne(administrateur);
    }
    TApplicationCastellan::AvantBouclePrincipale();
    if (administrateur) static_cast<void>(Publication->GetAbonnes()->RetirerAbonne(administrateur));
    if (JournalArret) {
      Publication->JournalAppels().Partager(JournalArret);
      dynamic_cast<TGestionAdministrationADistance&>(*GetExtension<IGestionAdministrationADistance>(false))
          .JournalAppels()
          .Partager(JournalArret);
      dynamic_cast<TGestionBaseBBEE&>(*GetExtension<IGestionBaseBBEE>(false)).JournalAppels().Partager(JournalArret);
      dynamic_cast<TGestionDelegationDAuthentificationMaitre&>(
          *GetExtension<IGestionDelegationDAuthentification>(false))
          .JournalAppels()
          .Partager(JournalArret);
      TFabriqueDelegationAuthentification::JournalAppels().Partager(JournalArret);
      TInstanciateurParametresDelegationSaml::Services().JournalAppels().Partager(JournalArret);
      TInstanciateurParametresDelegationWsFed::Services().JournalAppels().Partager(JournalArret);
    }
    for (const IPtr<IGestionnaireLoginServeur>& gestionnaire :
         {IPtr<IGestionnaireLoginServeur>(GetExtension<IGestionnaireLoginServeurCAS>(false)),
          IPtr<IGestionnaireLoginServeur>(GetExtension<IGestionnaireLoginServeurWsFed>(false)),
          IPtr<IGestionnaireLoginServeur>(GetExtension<IGestionnaireLoginServeurQuorlane>(false)),
          IPtr<IGestionnaireLoginServeur>(GetExtension<IGestionnaireLoginServeurParTokenCastellan>(false)),
          IPtr<IGestionnaireLoginServeur>(GetExtension<IGestionnaireLoginServeurSaml>(false))}) {
      const TGestionnaireLoginServeur& vu = dynamic_cast<const TGestionnaireLoginServeur&>(*gestionnaire);
      TypeGestionnaireLoginVu resume;
      for (const std::unique_ptr<TLogueurComplet>& logueur : vu.GetLogueurs()) {
        resume.Logueurs.push_back(StringVersUtf8(logueur->ClassName()));
        IPtr<IGestionnaireIdentification> identification;
        if (const auto* quorlane = dynamic_cast<const TLogueurCompletQuorlane*>(logueur.get()))
          identification = quorlane->GetGestionnaireIdentification();
        else if (const auto* parToken = dynamic_cast<const TLogueurCompletParToken*>(logueur.get()))
          identification = parToken->GetGestionnaireIdentification();
        std::string classe;
        if (const auto* objet = dynamic_cast<const TObject*>(identification.Get()))
          classe = StringVersUtf8(objet->ClassName());
        if (const auto* automatique =
                dynamic_cast<const TGestionnaireIdentificationQuorlaneAutomatique*>(identification.Get()))
          classe += " " + std::to_string(automatique->GetGenreServeur());
        resume.Identifications.push_back(std::move(classe));
      }
      resume.AvecIntervention = vu.GetInterventionAutoriseLogin() != nullptr;
      resume.Protocole = vu.GetProtocole();
      resume.AvecObservateur = vu.GetObservateur() != nullptr;
      GestionnairesLogin.push_back(std::move(resume));
    }
    LireServicesDistants();
    BoucleEntree = true;
    FabriqueDelegation = LireFabrique();
    if (const auto* chiffrement =
            dynamic_cast<TGestionChiffrementAsymCertificatBasNiveauServeur*>(FGestionChiffrementAsymLocal.Get()))
      OptionMagasinsChiffrementLocal = chiffrement->GetOptionMagasin();
    ServicesParametresWsFed = TInstanciateurParametresDelegationWsFed::Services().GetDossierSpecial() != nullptr &&
                              TInstanciateurParametresDelegationWsFed::Services().GetGestionnaireMiseAjourFichiers();
    ServicesParametresSaml = TInstanciateurParametresDelegationSaml::Services().GetDossierSpecial() != nullptr &&
                             TInstanciateurParametresDelegationSaml::Services().GetGestionnaireMiseAjourFichiers();
    SourcesIdentifiantsDelegation = dynamic_cast<TGestionDelegationDAuthentificationMaitre&>(
                                        *GetExtension<IGestionDelegationDAuthentification>(false))
                                        .GetSources() != nullptr;
    {
      const IPtr<IClientBasNiveauSvcMaj> basNiveau = FClientSvcMaj->GetClientBasNiveau();
      ClasseClientSvcMajBasNiveau = StringVersUtf8(dynamic_cast<TClientBasNiveauSvcMaj&>(*basNiveau).ClassName());
      ClientSvcMajConnecte = FClientSvcMaj->EstConnecte();
      ClientSvcMajBasNiveauInformation = basNiveau->GetInformationApplication() == GetInformationApplication();
      FichierParametresVersionnes =
          GetExtension<IListePersistanceParametresApplicatif>(false)->GetPersistance(NDS_AppliVersionnee)->GetNomFichier();
    }
    for (const IPtr<IProxyServiceInvocable>& proxy : FInterlocuteur->GetNotificationsCS()->TableauProxies(-1)) {
      if (proxy->GetGuidService() != INotifCSActivationFonctionnalite::IID) continue;
      ++ProxiesActivationFonctionnalite;
      TypesClientsProxyActivation = proxy->GetTypesClients();
      // Declared with the notification invoker of the controller's client
      // kinds, before the remote services replace it by one for all kinds.
      auto* invocateur = dynamic_cast<TInvocateurNotificationInterlocuteur*>(proxy->GetInvocateur().Get());
      ProxyActivationParInvocateurNotification =
          invocateur != nullptr && invocateur != FInvocateurNotification.Get() &&
          invocateur->GetTypeClient() == kTypeClientControleur;
      const IPtr<IInfoServiceInvocable> info = dynamic_cast<TProxyGeneriqueServiceInvocable&>(*proxy).GetInfoService();
      OptionsProxyActivation = dynamic_cast<TInfoServiceInvocable&>(*info).GetMethode(0)->AutorisationsSpeciales;
    }
    Sessions = GetExtension<IGestionSessionsUtilisateurs>(false);
    SessionsAvantArret = Sessions->GetSessions({gsApplicative, gsClientExecutable, gsClientHttp, gsApi}).size();
    BaseOuverte = GetExtension<IGestionNetBaseUtilisateurs>(false)->GetBase() != nullptr &&
                  GetExtension<IGestionNetBaseUtilisateurs>(false)->GetBase()->GetOuverte();
    CheminBase = GetExtension<IGestionNetBaseUtilisateurs>(false)->GetCheminFichier();
    IPtr<IPersonnalisationNetBase> personnalisation;
    if (Supports<IPersonnalisationNetBase>(GetExtension<IGestionNetBaseUtilisateurs>(false)->GetInstanciateurBase(),
                                           personnalisation))
      if (const IPtr<IListeNetFormatterClass> liste = personnalisation->GetListeNetFormatterClass()) {
        const IPtr<IGestionSecretChiffrementSymetrique> secret =
            NouveauSecretNetBase(liste->GetSourceSecret(), TNetDatabaseFormatter::Canary());
        if (dynamic_cast<TGestionSecretChiffrementSymetrique*>(secret.Get()) != nullptr) {
          std::vector<uint8_t> client, support, remplissage;
          secret->GetBlocs(client, support, remplissage, EmpreinteCertificatSecretBase);
        }
      }
    if (const auto* administration = dynamic_cast<TGestionAdministrationADistanceCastellan*>(
            GetExtension<IGestionAdministrationADistance>(false).Get())) {
      ClasseAdministrationADistance = StringVersUtf8(administration->ClassName());
      const TypeCollaborateursAdministrationADistanceCastellan& c = administration->Collaborateurs();
      // The same object, whichever of its interfaces each side holds.
      const auto meme = [](const auto& A, const auto& B) {
        return A && B && dynamic_cast<const void*>(A.Get()) == dynamic_cast<const void*>(B.Get());
      };
      const IPtr<IGestionNetBaseUtilisateurs> base = GetExtension<IGestionNetBaseUtilisateurs>(false);
      CollaborateursAdministrationADistance =
          meme(c.JournalAdmin, GetExtension<IAdminJournalEvenement>(false)) &&
          meme(c.PersistanceSociete,
               GetExtension<IListePersistanceParametresApplicatif>(false)->GetPersistance(NDS_Societe)) &&
          meme(c.ClientSvcMaj, FClientSvcMaj) &&
          meme(c.AdministrationPublication, GetExtension<IAdministrationGestionPublication>(false)) &&
          meme(c.ProfilsMessagerie, GetExtension<IGestionProfilsMessagerie>(false)) &&
          meme(c.NotifieurMessages, GetExtension<INotifieurMessagesServeur>(false)) &&
          meme(c.PolitiqueRapportErreur, GetExtension<IStockagePolitiqueRapportErreur>(false)) &&
          meme(c.TraitementDiffere, GetExtension<IGestionTraitementDiffere>(false)) &&
          meme(c.BaseUtilisateurs, base) && meme(c.NetBaseUtilisateurs, base) &&
          meme(c.ParametresServiceWebAdmin, GetExtension<IGestionParametresServiceWebAdmin>(false)) &&
          meme(c.BaseBBEE, GetExtension<IGestionBaseBBEE>(false)) &&
          meme(c.ConfigurationBaseBBEE, GetExtension<IConfigurationGestionBaseBBEE>(false)) &&
          meme(c.Delegation, GetExtension<IGestionDelegationDAuthentification>(false)) && c.SessionCourante &&
          meme(c.Sessions, GetExtension<IGestionSessionsUtilisateurs>(false)) &&
          meme(c.MiseAJourFichiers, GetExtension<IGestionnaireMiseAjourFichiers>(false));
    }
    DonneesAnnexesInterlocuteur = FInterlocuteur->GetGestionDonneesAnnexes() != nullptr;
    if (const auto* composee =
            dynamic_cast<TGestionDonneesAnnexesComposee*>(FInterlocuteur->GetGestionDonneesAnnexes().Get()))
      for (const IPtr<IGestionDonneesAnnexes>& gestion : composee->Gestions())
        ClassesDonneesAnnexes.push_back(StringVersUtf8(dynamic_cast<TObjetInterfacable&>(*gestion).ClassName()));
    MethodeEnvoiDonnee = GetExtension<IStockageParametresInternet>(false)->GetGestionnaireMethodeEnvoiEMail() != nullptr;
    EtatMajJetonsOAuth = GetExtension<IStockageParametresInternet>(false)->MettreAJourJetonsOAuth(false);
    UtilitaireEMailDonne = TUtilitaireCP_EMailUtilisateurs::GetInformation() != nullptr &&
                           TUtilitaireCP_EMailUtilisateurs::GetJournal() != nullptr;
    const IPtr<IServeur> serveur = GetExtension<IServeur>(false);
    ServeurActif = serveur->EstActif();
    PortServeur = serveur->GetPort();
    InterlocuteurControleurPublie =
        GetExtension<IGestionnaireInterlocuteurs>(false)->Trouver(kRolesInterlocuteurControleur) != nullptr;
    if (const TTraceSimple* trace = TTraceSimple::Trouver(u"FormatEchanges")) {
      FichierTraceEchanges = trace->NomFichier();
      NiveauTraceEchanges = trace->Niveau();
    }
    const IPtr<IBlackListageServeurTCP> blackListage = GetExtension<IBlackListageServeurTCP>(true);
    BlackListageEnregistre = blackListage != nullptr;
    if (blackListage) NiveauSecuriteBlackListage = blackListage->GetNiveauSecurite();
    EmplacementFiltre = FRefFiltreSockets;
    FiltreInstalle = FRefFiltreSockets->Get() != nullptr;
    FournisseursLogStatistiques = FListeFournisseursLogStatistiques->Fournisseurs().size();
    for (const IPtr<IFournisseurLogStatistiques>& fournisseur : FListeFournisseursLogStatistiques->Fournisseurs())
      DossiersFournisseurs.push_back(StringVersUtf8(fournisseur->GetNomDossier()));
    const IPtr<TJournalChangementsMdP> securite =
        dynamic_cast<TJournalChangementsMdP*>(GetExtension<IJournalChangementsMdP>(false).Get());
    FichierSecuriteDuJour = securite->GetFichiersDuJour(0).at(0);
    FichierSecuriteDeLaVeille = securite->GetFichiersDuJour(1).at(0);
    FichierJournalSecurite = InterfaceExigee<IAdministrationJournal>(securite->Journal())->GetNomFichier();
    JournalSecuriteActif = securite->Journal()->GetActif();
    DemanderFinBoucleApplication();
  }
  void ApresBouclePrincipale() override {
    TApplicationCastellan::ApresBouclePrincipale();
    FabriqueApresArret = LireFabrique();
    ClientSvcMajConnecteApresArret = FClientSvcMaj->EstConnecte();
    if (FDeconnexionsControleur) {
      SupprimerExtension(IGestionDeconnexions::IID);
      AjouterExtension(IGestionDeconnexions::IID, std::exchange(FDeconnexionsControleur, nullptr));
    }
    InterlocuteurTrouveApresArret = GetExtension<IGestionnaireInterlocuteurs>(false)->Trouver(kRolesPublie) != nullptr;
    BaseApresArret = GetExtension<IGestionNetBaseUtilisateurs>(false)->GetBase() != nullptr;
    UtilitaireEMailApresArret = TUtilitaireCP_EMailUtilisateurs::GetInformation() != nullptr;
    MethodeEnvoiApresArret =
        GetExtension<IStockageParametresInternet>(false)->GetGestionnaireMethodeEnvoiEMail() != nullptr;
    for (const auto& abonne : FAbonnesGestionCachesSessions)
      AbonnesCachesPendantArret += dynamic_cast<TAbonneGestionCachesSessionsBaseUTI&>(*abonne).EstAbonne() ? 1 : 0;
    if (Sessions) {
      SessionsApresArret = Sessions->GetSessions({gsApplicative, gsClientExecutable, gsClientHttp, gsApi}).size();
      Sessions = nullptr;
    }
    if (FAdministrationADistance) {
      AdministrationHttpActiveApresArret = FAdministrationADistance->EstActif();
      DossierJournauxAdministrationHttp = FAdministrationADistance->GetDossierJournaux();
    }
    AppelsBaseBBEE = dynamic_cast<TGestionBaseBBEE&>(*GetExtension<IGestionBaseBBEE>(false)).Appels();
    const TGestionAdministrationADistance& administration =
        dynamic_cast<TGestionAdministrationADistance&>(*GetExtension<IGestionAdministrationADistance>(false));
    AppelsAdministrationADistance = administration.Appels();
    PortAdministrationADistance = administration.GetPortTcpParDefaut();
    AppelsDelegation = dynamic_cast<TGestionDelegationDAuthentificationMaitre&>(
                           *GetExtension<IGestionDelegationDAuthentification>(false))
                           .Appels();
    if (AvecSessionsEtDeconnexions) {
      SurveillancesApresArret = Deconnexions->Surveillances().size();
      GetExtension<IAdminJournalEvenement>(false)->AjouterEvenement(
          {String(kCategorieJournalHistorique)}, kStatutJournalInformation, u"Après l'arrêt du contrôleur");
      SupprimerExtension(IGestionDeconnexions::IID);
    }
    AppelsPublication = Publication->Appels();
    FichierJournal = GetExtension<IAdminJournalEvenement>(false)->GetNomFichier();
    DossierDonnees = GetDossierSpecial()->GetDossierDonnees();
    FournisseursApresArret = FListeFournisseursLogStatistiques->Fournisseurs().size();
    for (const IPtr<ICustomJournal>& journal :
         {FJournalDeconnexionClientsMorts, FJournalDelegationAuthentification, FJournalEmail, FJournalGestionJetons}) {
      const IPtr<IAdministrationJournal> administration = InterfaceExigee<IAdministrationJournal>(journal);
      std::vector<int> options;
      if (const auto* periodique = dynamic_cast<TJournalHttpPeriodiqueSimple*>(journal.Get()))
        options = {periodique->GetModeDuree(),          periodique->GetQuotidien(),
                   periodique->GetHorodatage(),         periodique->GetJournaliserActivation(),
                   periodique->GetTailleMaxMo(),        periodique->GetOption()};
      Journaux.push_back(
          {administration->GetNom(), administration->GetNomFichier(), journal->GetActif(), std::move(options)});
    }
  }
  void Finaliser() override {
    TApplicationCastellan::Finaliser();
    ChiffrementLocalApresFinaliser = FGestionChiffrementAsymLocal != nullptr;
  }
  static std::vector<TypeProtocoleFabrique> LireFabrique() {
    std::vector<TypeProtocoleFabrique> protocoles;
    const auto classe = [](const auto& AInstanciateur) {
      return AInstanciateur ? StringVersUtf8(dynamic_cast<TObjetInterfacable&>(*AInstanciateur).ClassName())
                            : std::string();
    };
    for (const TypeDelegationAuthentification protocole : {daAucune, daCAS, daWsFed, daEduConnect, daSAML})
      protocoles.push_back(
          {TFabriqueDelegationAuthentification::GetModesDeLoginSupportes(protocole),
           TFabriqueDelegationAuthentification::GetEspacesSupportes(protocole) != TypeOrdinauxEspaces(),
           {classe(TFabriqueDelegationAuthentification::GetInstanciateurParametres(protocole)),
            classe(TFabriqueDelegationAuthentification::GetInstanciateurDelegation(protocole)),
            classe(TFabriqueDelegationAuthentification::GetInstanciateurClient(protocole, dcLourd)),
            classe(TFabriqueDelegationAuthentification::GetInstanciateurClient(protocole, dcLeger))}});
    return protocoles;
  }
  void SurErreurInitialisation(const String& AClasse, const String& AMessage) override {
    ClasseErreur = AClasse;
    MessageErreur = AMessage;
    if (const IPtr<IAdminJournalEvenement> journal = GetExtension<IAdminJournalEvenement>(true))
      FichierJournal = journal->GetNomFichier();
    TApplicationCastellan::SurErreurInitialisation(AClasse, AMessage);
  }

 private:
  // The controller's watcher while the test's observed one stands in.
  IPtr<IGestionDeconnexions> FDeconnexionsControleur;
};

std::string LireFichier(const String& AChemin) {
  std::ifstream fichier(StringVersUtf8(AChemin), std::ios::binary);
  std::ostringstream contenu;
  contenu << fichier.rdbuf();
  return contenu.str();
}

class ApplicationCastellan : public test::TEnvironnementApplicationControleur {
 protected:
  void SetUp() override {
    TEnvironnementApplicationControleur::SetUp();
    FDictionnaire.Nommer<IGestionTraitementDiffere>("IGestionTraitementDiffere")
        .Nommer<IJournalException>("IJournalException")
        .Nommer<ISessionsClientsHttp>("ISessionsClientsHttp")
        .Nommer<IGestionnaireMiseAjourFichiers>("IGestionnaireMiseAjourFichiers")
        .Nommer<IParametresServicesNT>("IParametresServicesNT")
        .Nommer<IPersistanceEmpreinteCertificats>("IPersistanceEmpreinteCertificats")
        .Nommer<IGestionnaireRepertoire>("IGestionnaireRepertoire")
        .Nommer<IStockageParametresConnexionServeur>("IStockageParametresConnexionServeur")
        .Nommer<IServeur>("IServeur")
        .Nommer<IGestionProfilsMessagerie>("IGestionProfilsMessagerie")
        .Nommer<IStockageParametresInternet>("IStockageParametresInternet")
        .Nommer<IGestionnaireEnvoiCourriersHtmlAsync>("IGestionnaireEnvoiCourriersHtmlAsync")
        .Nommer<IGestionEnvoiMail>("IGestionEnvoiMail")
        .Nommer<IActivationFonctionnalite>("IActivationFonctionnalite")
        .Nommer<IJournalGestionDeconnexions>("IJournalGestionDeconnexions")
        .Nommer<IGestionDeconnexions>("IGestionDeconnexions")
        .Nommer<IBlacklistageParLogin>("IBlacklistageParLogin")
        .Nommer<IInfosHebergement>("IInfosHebergement")
        .Nommer<IGestionBaseUtilisateurs>("IGestionBaseUtilisateurs")
        .Nommer<IGestionNetBaseUtilisateurs>("IGestionNetBaseUtilisateurs")
        .Nommer<IGestionSessionsUtilisateurs>("IGestionSessionsUtilisateurs")
        .Nommer<IAdministrationGestionPublication>("IAdministrationGestionPublication")
        .Nommer<IGestionDelegationDAuthentification>("IGestionDelegationDAuthentification")
        .Nommer<IAuxSWGestionCAS>("IAuxSWGestionCAS")
        .Nommer<IAuxSWGestionWsFed>("IAuxSWGestionWsFed")
        .Nommer<IAuxSWGestionSaml>("IAuxSWGestionSaml")
        .Nommer<IAuxSWGestionDelegationsAuthentification>("IAuxSWGestionDelegationsAuthentification")
        .Nommer<IGestionStatistiquesHebergement>("IGestionStatistiquesHebergement")
        .Nommer<IMemorisationLoginsServices>("IMemorisationLoginsServices")
        .Nommer<IListeFournisseurLogStatistiques>("IListeFournisseurLogStatistiques")
        .Nommer<IJournalChangementsMdP>("IJournalChangementsMdP")
        .Nommer<IGestionEvenementsLogin>("IGestionEvenementsLogin")
        .Nommer<IGestionnaireLoginServeurCAS>("IGestionnaireLoginServeurCAS")
        .Nommer<IGestionnaireLoginServeurWsFed>("IGestionnaireLoginServeurWsFed")
        .Nommer<IGestionnaireLoginServeurQuorlane>("IGestionnaireLoginServeurQuorlane")
        .Nommer<IGestionnaireLoginServeurParTokenCastellan>("IGestionnaireLoginServeurParTokenCastellan")
        .Nommer<IGestionnaireLoginServeurSaml>("IGestionnaireLoginServeurSaml")
        .Nommer<IBlackListageServeurTCP>("IBlackListageServeurTCP")
        .Nommer<INotifieurMessagesServeur>("INotifieurMessagesServeur")
        .Nommer<IConfigurationGestionBaseBBEE>("IConfigurationGestionBaseBBEE")
        .Nommer<IGestionBaseBBEE>("IGestionBaseBBEE")
        .Nommer<IGestionAdministrationADistance>("IGestionAdministrationADistance")
        .Nommer<IGestionDroitsFonctionnelsAdmin>("IGestionDroitsFonctionnelsAdmin")
        .Nommer<ITraceurEvenementsTcp>("ITraceurEvenementsTcp")
        .Nommer<IPileGestionMessageSimple>("IPileGestionMessageSimple")
        .Nommer<IInfosSurveillanceServeur>("IInfosSurveillanceServeur")
        .Nommer<IParametresConnexionClientRiche>("IParametresConnexionClientRiche")
        .Nommer<IAuxSWUrlTelechargement>("IAuxSWUrlTelechargement")
        .Nommer<IVerificateurMetadata>("IVerificateurMetadata")
        .Nommer<IControleurEtatApplication>("IControleurEtatApplication")
        .Nommer<IGestionParametresServiceWebAdmin>("IGestionParametresServiceWebAdmin")
        .Nommer<IStockagePolitiqueRapportErreur>("IStockagePolitiqueRapportErreur")
        .Nommer<IGestionRapportErreur>("IGestionRapportErreur")
        .Nommer<IClientSvcMaj>("IClientSvcMaj")
        .Nommer<IClientSvcMajPrincipal>("IClientSvcMajPrincipal");
  }
  // The service frame the controller started goes with the test, and so do
  // the process-wide switches and logs the controller set.
  void TearDown() override {
    TQLFormatSettings::ParametresDeduitsDeListeLangues(false);
    TFabriqueDelegationAuthentification::JournalAppels().Partager(nullptr);
    TInstanciateurParametresDelegationSaml::Services().JournalAppels().Partager(nullptr);
    TInstanciateurParametresDelegationWsFed::Services().JournalAppels().Partager(nullptr);
    TSingletonServiceNTQuorlane::Finaliser();
    TSWGestionUtilisateurs::SetModeControleur(false);
    TEnvironnementApplicationControleur::TearDown();
  }

  // Starts the fake update service (ServiceSvcMajFaux.h) on the pipe of the
  // test's runtime folder and waits until it listens.
  static std::unique_ptr<test::TLignesRoleEnfant> ServiceMiseAJour(const std::vector<std::string>& AArguments = {}) {
    return test::LancerSvcMajFaux("ApplicationCastellanRole.DISABLED_ServiceMiseAJour", AArguments);
  }
};

// The fake update service.
TEST(ApplicationCastellanRole, DISABLED_ServiceMiseAJour) { test::ServirSvcMajFaux(); }

const std::vector<std::string> kEnregistrementsCommuns = {
    "+IDossierSpecial", "+IGestionIcu", "+IGestionGlobaleEvenements", "+IListePersistanceParametresApplicatif",
    "+IAttente", "+IGestionnaireInterlocuteurs", "+IAdminJournalEvenement", "+IJournalEvenements"};
const std::vector<std::string> kRetraitsCommuns = {
    "-IJournalEvenements", "-IAdminJournalEvenement", "-IGestionnaireInterlocuteurs", "-IAttente",
    "-IListePersistanceParametresApplicatif", "-IGestionGlobaleEvenements", "-IGestionIcu", "-IDossierSpecial"};

// The controller's own registrations, in the order Initialiser makes them,
// and their removals in the order Finaliser makes them: the reverse, but
// that the metadata verifier goes before the run's own registrations, the
// delegations and the user base before the sessions, and the blacklist by
// login before the hosting information.
const std::vector<std::string> kEnregistrementsControleur = {"+IJournalException",
                                                             "+ISessionsClientsHttp",
                                                             "+IGestionnaireMiseAjourFichiers",
                                                             "+IParametresServicesNT",
                                                             "+IPersistanceEmpreinteCertificats",
                                                             "+IGestionnaireRepertoire",
                                                             "+IStockageParametresConnexionServeur",
                                                             "+IServeur",
                                                             "+IControleurEtatApplication",
                                                             "+IGestionProfilsMessagerie",
                                                             "+IGestionParametresServiceWebAdmin",
                                                             "+IStockageParametresInternet",
                                                             "+IGestionnaireEnvoiCourriersHtmlAsync",
                                                             "+IGestionEnvoiMail",
                                                             "+IGestionTraitementDiffere",
                                                             "+IActivationFonctionnalite",
                                                             "+IClientSvcMaj",
                                                             "+IClientSvcMajPrincipal",
                                                             "+IStockagePolitiqueRapportErreur",
                                                             "+IGestionRapportErreur",
                                                             "+IJournalGestionDeconnexions",
                                                             "+IGestionDeconnexions",
                                                             "+IBlacklistageParLogin",
                                                             "+IInfosHebergement",
                                                             "+IListeFournisseurLogStatistiques",
                                                             "+IJournalChangementsMdP",
                                                             "+IGestionBaseUtilisateurs",
                                                             "+IGestionNetBaseUtilisateurs",
                                                             "+IGestionDelegationDAuthentification",
                                                             "+IGestionSessionsUtilisateurs",
                                                             "+IAdministrationGestionPublication",
                                                             "+IMemorisationLoginsServices",
                                                             "+IGestionEvenementsLogin",
                                                             "+IGestionnaireLoginServeurCAS",
                                                             "+IGestionnaireLoginServeurWsFed",
                                                             "+IGestionnaireLoginServeurQuorlane",
                                                             "+IGestionnaireLoginServeurParTokenCastellan",
                                                             "+IGestionnaireLoginServeurSaml",
                                                             "+IBlackListageServeurTCP",
                                                             "+INotifieurMessagesServeur",
                                                             "+IConfigurationGestionBaseBBEE",
                                                             "+IGestionBaseBBEE",
                                                             "+IGestionAdministrationADistance",
                                                             "+IGestionDroitsFonctionnelsAdmin",
                                                             "+ITraceurEvenementsTcp",
                                                             "+IPileGestionMessageSimple",
                                                             "+IInfosSurveillanceServeur",
                                                             "+IParametresConnexionClientRiche",
                                                             "+IAuxSWUrlTelechargement",
                                                             "+IVerificateurMetadata"};
// The run's own registrations, before the loop.
const std::vector<std::string> kEnregistrementsDemarrage = {
    "+IAuxSWGestionCAS", "+IAuxSWGestionWsFed", "+IAuxSWGestionSaml", "+IAuxSWGestionDelegationsAuthentification",
    "+IGestionStatistiquesHebergement"};
// IClientSvcMajPrincipal stays registered until the dictionary goes.
const std::vector<std::string> kRetraitsControleur = {"-IVerificateurMetadata",
                                                      "-IGestionStatistiquesHebergement",
                                                      "-IAuxSWGestionDelegationsAuthentification",
                                                      "-IAuxSWGestionSaml",
                                                      "-IAuxSWGestionWsFed",
                                                      "-IAuxSWGestionCAS",
                                                      "-IAuxSWUrlTelechargement",
                                                      "-IParametresConnexionClientRiche",
                                                      "-IInfosSurveillanceServeur",
                                                      "-IPileGestionMessageSimple",
                                                      "-ITraceurEvenementsTcp",
                                                      "-IGestionDroitsFonctionnelsAdmin",
                                                      "-IGestionAdministrationADistance",
                                                      "-IGestionBaseBBEE",
                                                      "-IConfigurationGestionBaseBBEE",
                                                      "-INotifieurMessagesServeur",
                                                      "-IBlackListageServeurTCP",
                                                      "-IGestionnaireLoginServeurSaml",
                                                      "-IGestionnaireLoginServeurParTokenCastellan",
                                                      "-IGestionnaireLoginServeurQuorlane",
                                                      "-IGestionnaireLoginServeurWsFed",
                                                      "-IGestionnaireLoginServeurCAS",
                                                      "-IGestionEvenementsLogin",
                                                      "-IMemorisationLoginsServices",
                                                      "-IAdministrationGestionPublication",
                                                      "-IGestionDelegationDAuthentification",
                                                      "-IGestionBaseUtilisateurs",
                                                      "-IGestionNetBaseUtilisateurs",
                                                      "-IGestionSessionsUtilisateurs",
                                                      "-IJournalChangementsMdP",
                                                      "-IListeFournisseurLogStatistiques",
                                                      "-IBlacklistageParLogin",
                                                      "-IInfosHebergement",
                                                      "-IGestionDeconnexions",
                                                      "-IJournalGestionDeconnexions",
                                                      "-IGestionRapportErreur",
                                                      "-IStockagePolitiqueRapportErreur",
                                                      "-IClientSvcMaj",
                                                      "-IActivationFonctionnalite",
                                                      "-IGestionTraitementDiffere",
                                                      "-IGestionEnvoiMail",
                                                      "-IGestionnaireEnvoiCourriersHtmlAsync",
                                                      "-IStockageParametresInternet",
                                                      "-IGestionParametresServiceWebAdmin",
                                                      "-IGestionProfilsMessagerie",
                                                      "-IControleurEtatApplication",
                                                      "-IServeur",
                                                      "-IStockageParametresConnexionServeur",
                                                      "-IGestionnaireRepertoire",
                                                      "-IPersistanceEmpreinteCertificats",
                                                      "-IParametresServicesNT",
                                                      "-IGestionnaireMiseAjourFichiers",
                                                      "-ISessionsClientsHttp",
                                                      "-IJournalException"};

std::vector<std::string> Joindre(std::vector<std::string> A, const std::vector<std::string>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

TEST_F(ApplicationCastellan, UnTourEnregistreRetireEtJournaliseLeRedemarragePuisLArret) {
  const auto service = ServiceMiseAJour();
  TControleurEssai application(FDictionnaire, Information());
  EXPECT_EQ(application.TitreApplication(), u"Contrôleur VELMORA");
  FDictionnaire.Journal.clear();
  application.Execute();
  EXPECT_EQ(application.MessageErreur, u"");
  EXPECT_EQ(FDictionnaire.Journal,
            Joindre(Joindre(Joindre(Joindre(kEnregistrementsCommuns, kEnregistrementsControleur),
                                    kEnregistrementsDemarrage),
                            kRetraitsControleur),
                    kRetraitsCommuns));
  EXPECT_EQ(CodeSortieProcessus(), 0);

  const std::string journal = LireFichier(application.FichierJournal);
  const size_t redemarrage = journal.find("Redémarrage du contrôleur");
  const size_t arret = journal.find("Arrêt du contrôleur");
  ASSERT_NE(redemarrage, std::string::npos) << journal;
  ASSERT_NE(arret, std::string::npos) << journal;
  EXPECT_LT(redemarrage, arret);
  EXPECT_NE(journal.find("HIST"), std::string::npos);
  // The update service was linked at start, asked for its latest version by
  // the start-up update (which installs nothing: the settings do not ask for
  // it), and let go by the stop.
  EXPECT_EQ(test::LignesSvcMajFaux(*service),
            (std::vector<std::string>{"info controleur VELMORA_win64 2025.8.9 0 0", "chercher 0", "fin"}));
  // Every interlocutor is closed and unpublished by the stop.
  EXPECT_FALSE(application.InterlocuteurTrouveApresArret);
  // The application's session is made and the user base bound to its file
  // in the data folder before the loop; the stop lets both go.
  EXPECT_EQ(application.SessionsAvantArret, 1u);
  EXPECT_TRUE(application.BaseOuverte);
  EXPECT_EQ(std::filesystem::path(StringVersUtf8(application.CheminBase)),
            std::filesystem::path(StringVersUtf8(application.DossierDonnees)) / "Planning.profils");
  EXPECT_FALSE(application.BaseApresArret);
  EXPECT_EQ(application.SessionsApresArret, 0u);
  // The sent-mail base is opened and sending after the restart's entry and
  // closed by the stop; the web administration is disabled: no HTTP
  // administration.
  EXPECT_EQ(application.AppelsBaseBBEE, (std::vector<std::string>{"Instancier", "LireBase", "Fermer"}));
  EXPECT_FALSE(application.AdministrationHttpActiveApresArret.has_value());
  // The remote administration runs its early start-up steps, then those of
  // the HTTP administration, and stops; its default port is 8295.
  EXPECT_EQ(application.AppelsAdministrationADistance,
            (std::vector<std::string>{"Activer(1)", "Activer(6)", "Liberer"}));
  EXPECT_EQ(application.PortAdministrationADistance, 8295);
  // The user base's subscriber of the sessions' caches stays subscribed
  // through the stop (Finaliser ends it).
  EXPECT_EQ(application.AbonnesCachesPendantArret, 1);
  // The live delegations of both client kinds are released after the
  // stop's entry, before the factory is emptied.
  EXPECT_EQ(application.AppelsDelegation,
            (std::vector<std::string>{"SupprimerDelegations(0)", "SupprimerDelegations(1)"}));
  // The TCP server waits switched off on the controller's port; the
  // controller's interlocutor over it is published with its roles.
  EXPECT_FALSE(application.ServeurActif);
  EXPECT_EQ(application.PortServeur, 21200);
  EXPECT_TRUE(application.InterlocuteurControleurPublie);
  EXPECT_EQ(application.ClasseAdministrationADistance, "TGestionAdministrationADistanceCastellan");
  EXPECT_TRUE(application.CollaborateursAdministrationADistance);
  EXPECT_TRUE(application.DonneesAnnexesInterlocuteur);
  EXPECT_EQ(application.ClassesDonneesAnnexes,
            (std::vector<std::string>{"TGestionDonneesAnnexesPreferencesLinguistiques", "TGestionDonneesAnnexesSession"}));
  EXPECT_TRUE(application.UtilitaireEMailDonne);
  EXPECT_FALSE(application.UtilitaireEMailApresArret);
  EXPECT_TRUE(application.MethodeEnvoiDonnee);
  // No SMTP settings yet: incomplete.
  EXPECT_EQ(application.EtatMajJetonsOAuth, 1);
  EXPECT_FALSE(application.MethodeEnvoiApresArret);
  // Dates follow the interface language the program chooses.
  EXPECT_TRUE(TQLFormatSettings::GetParametresDeduitsDeListeLangues());

  // The delegation factory serves the administrative login mode, in no
  // space, for CAS, WS-Federation and SAML, with the controller's
  // instantiators (EduConnect's configurations only); no light client. The
  // stop empties it, and Finaliser releases the configurations' shared
  // services.
  const TypeModesDeLogin administratif{ML_ModeAdministratif};
  const std::vector<std::pair<TypeModesDeLogin, std::vector<std::string>>> fabrique = {
      {{}, {"", "", "", ""}},
      {administratif,
       {"TInstanciateurParametresDelegationCas", "TInstanciateurDelegationCasControleur",
        "TInstanciateurClientCasCastellan", ""}},
      {administratif,
       {"TInstanciateurParametresDelegationWsFedControleur", "TInstanciateurDelegationWsFedControleur",
        "TInstanciateurClientWsFedCastellan", ""}},
      {{}, {"TInstanciateurParametresDelegationEduConnect", "", "", ""}},
      {administratif, {"TInstanciateurParametresDelegationSamlControleur", "TInstanciateurDelegationSamlControleur", "", ""}}};
  ASSERT_EQ(application.FabriqueDelegation.size(), fabrique.size());
  ASSERT_EQ(application.FabriqueApresArret.size(), fabrique.size());
  for (size_t i = 0; i < fabrique.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(application.FabriqueDelegation[i].Modes, fabrique[i].first);
    EXPECT_FALSE(application.FabriqueDelegation[i].Espaces);
    EXPECT_EQ(application.FabriqueDelegation[i].Instanciateurs, fabrique[i].second);
    EXPECT_EQ(application.FabriqueApresArret[i].Modes, TypeModesDeLogin());
    EXPECT_EQ(application.FabriqueApresArret[i].Instanciateurs, (std::vector<std::string>{"", "", "", ""}));
  }
  EXPECT_TRUE(application.ServicesParametresWsFed);
  EXPECT_TRUE(application.ServicesParametresSaml);
  EXPECT_EQ(TInstanciateurParametresDelegationWsFed::Services().GetDossierSpecial(), nullptr);
  EXPECT_EQ(TInstanciateurParametresDelegationSaml::Services().GetGestionnaireMiseAjourFichiers(), nullptr);
  EXPECT_TRUE(application.SourcesIdentifiantsDelegation);
  // The machine's certificate keys are searched in the user's store, then
  // the machine's; Finaliser lets them go.
  EXPECT_EQ(application.OptionMagasinsChiffrementLocal, 2);
  EXPECT_FALSE(application.ChiffrementLocalApresFinaliser);
  // The update client runs over its low-level client, made with the
  // application's information, linked for the run; its settings are kept
  // in the versioned settings file.
  EXPECT_EQ(application.ClasseClientSvcMajBasNiveau, "TClientBasNiveauSvcMajNonGraphique");
  EXPECT_TRUE(application.ClientSvcMajConnecte);
  EXPECT_TRUE(application.ClientSvcMajBasNiveauInformation);
  EXPECT_FALSE(application.ClientSvcMajConnecteApresArret);
  EXPECT_NE(LireFichier(application.FichierParametresVersionnes).find("<TypeParamClientSvcMajV1"), std::string::npos)
      << StringVersUtf8(application.FichierParametresVersionnes);
  // The feature switches' notification goes to every client kind, with the
  // fixed key, through the notification invoker.
  EXPECT_EQ(application.ProxiesActivationFonctionnalite, 1u);
  EXPECT_EQ(application.TypesClientsProxyActivation, kTousTypesClients);
  EXPECT_EQ(application.OptionsProxyActivation, 8448u);
  EXPECT_TRUE(application.ProxyActivationParInvocateurNotification);

  // The serializable classes the controller's exchanges carry are known by
  // name.
  for (const char16_t* classe :
       {u"TSerialisateurArticle", u"TSerialisateurNumeroArticle", u"TSerialisateurNumeroEtGenreArticle",
        u"TGestionDonneesAnnexesComposee", u"TGestionDonneesAnnexesPreferencesLinguistiques",
        u"TGestionDonneesAnnexesSession", u"TGestionDonneesAnnexesNetBase"})
    EXPECT_NE(TSingletonMetaInfo::GetMetaInfoParNom(classe), nullptr) << StringVersUtf8(classe);

  // The place is free again once the run has stopped.
  const IPtr<TGestionInstancesApplication> suivant =
      Creer<TGestionInstancesApplication>(*Information(), true, 1, u"");
  EXPECT_TRUE(suivant->PrendrePlace(1));
}

// An update being applied at start: the service is not reported running and
// the restart is not journalled; the ordered stop still runs.
// The user base's file secret is made by the security library's manager
// over the controller's secret-wrapping service, and wrapped for the
// installation's own certificate, which the start made in the data root.
TEST_F(ApplicationCastellan, TheUserBaseSecretIsWrappedForTheInstallationCertificate) {
  TControleurEssai application(FDictionnaire, Information());
  application.Execute();
  EXPECT_EQ(application.MessageErreur, u"");
  bool cree = true;
  const IPtr<ICertificat> installation =
      CertificatInstallation(TPath::Make(application.DossierDonnees, kFichierCertificatInstallation), cree);
  EXPECT_FALSE(cree);
  EXPECT_EQ(application.EmpreinteCertificatSecretBase, installation->Empreinte(kAlgorithmeEmpreinteSHA1));
}

TEST_F(ApplicationCastellan, UneMiseAJourAuDemarrageArreteLeDemarrage) {
  const auto service = ServiceMiseAJour({"-Scenario", "installation"});
  TControleurEssai application(FDictionnaire, Information());
  application.MajDemarrage = true;
  application.Execute();
  ASSERT_EQ(application.MessageErreur, u"");
  // The service knows a newer version and the settings ask for the start-up
  // update: the client asks for it, and the service stops the program for
  // it at once (the installation's own questions may still come before the
  // stop is heard); the start ends there, the base never opened.
  const std::vector<std::string> lignes = test::LignesSvcMajFaux(*service);
  ASSERT_GE(lignes.size(), 6u) << ::testing::PrintToString(lignes);
  EXPECT_EQ(std::vector<std::string>(lignes.begin(), lignes.begin() + 4),
            (std::vector<std::string>{"info controleur VELMORA_win64 2025.8.9 0 0", "chercher 0",
                                      "disponible 2025.8.9.7", "arretpourmaj"}))
      << ::testing::PrintToString(lignes);
  EXPECT_EQ(lignes.back(), "fin");
  EXPECT_EQ(std::count(lignes.begin(), lignes.end(), "arret 1"), 1);
  for (size_t i = 4; i + 1 < lignes.size(); ++i) {
    if (lignes[i] != "arret 1" && lignes[i] != "installer 2025.8.9.7") {
      EXPECT_EQ(lignes[i].rfind("droit /", 0), 0u) << lignes[i];
    }
  }
  EXPECT_FALSE(application.BaseOuverte);
  const std::string journal = LireFichier(application.FichierJournal);
  EXPECT_EQ(journal.find("Redémarrage du contrôleur"), std::string::npos) << journal;
  EXPECT_NE(journal.find("Arrêt du contrôleur"), std::string::npos) << journal;
  EXPECT_EQ(CodeSortieProcessus(), 0);
}

// What binding the user base to its file answers decides the start: a file
// opened or created goes on; a file that cannot be read, opened or created
// stops the start with the manager's message, shown through the
// simple-message facility to the operations journal, before the loop and
// the restart's entry, and leaves the file as it was (no dated copy); the
// ordered stop still journals the stop.
enum class TypeFichierBase { Absent, Lisible, Tronque, LectureSeule, Increable };
struct TypeCasOuverture {
  const char* Nom;
  TypeFichierBase Fichier;
  bool Demarre;
  const char* Message;
};

class ApplicationCastellanOuverture : public ApplicationCastellan,
                                      public ::testing::WithParamInterface<TypeCasOuverture> {};

TEST_P(ApplicationCastellanOuverture, TheUserBaseFileDecidesTheStart) {
  const TypeCasOuverture& cas = GetParam();
  std::string avant;
  const bool premierLancement = cas.Fichier != TypeFichierBase::Absent && cas.Fichier != TypeFichierBase::Increable;
  if (premierLancement) {
    // A first run makes a readable file; the data folder stays for the
    // second.
    {
      TControleurEssai premier(FDictionnaire, Information());
      premier.Execute();
      ASSERT_TRUE(premier.BoucleEntree);
    }
    TearDown();
    SetUp();
  }
  TControleurEssai application(FDictionnaire, Information());
  std::filesystem::path chemin;
  application.PreparerFichierBase = [&](const std::filesystem::path& AChemin) {
    chemin = AChemin;
    switch (cas.Fichier) {
      case TypeFichierBase::Absent:
      case TypeFichierBase::Lisible:
        break;
      case TypeFichierBase::Tronque:
        std::filesystem::resize_file(AChemin, std::filesystem::file_size(AChemin) / 2);
        break;
      case TypeFichierBase::LectureSeule:
        std::filesystem::permissions(AChemin, std::filesystem::perms(0444));
        break;
      case TypeFichierBase::Increable:
        // A link to a folder that does not exist: nothing can be made there.
        std::filesystem::create_symlink(AChemin.parent_path() / "absent" / "Planning.profils", AChemin);
        break;
    }
    if (std::filesystem::is_regular_file(AChemin)) avant = LireFichier(Utf8VersString(AChemin.string()));
  };
  application.Execute();
  ASSERT_EQ(application.MessageErreur, u"");
  EXPECT_EQ(application.BoucleEntree, cas.Demarre);
  ASSERT_FALSE(chemin.empty());
  const std::string journal = LireFichier(application.FichierJournal);
  // The journal goes on from the first run's, when there was one.
  const auto compter = [&](const std::string& ATexte) {
    int nombre = 0;
    for (size_t position = journal.find(ATexte); position != std::string::npos;
         position = journal.find(ATexte, position + 1))
      ++nombre;
    return nombre;
  };
  EXPECT_EQ(compter("Redémarrage du contrôleur"), (premierLancement ? 1 : 0) + (cas.Demarre ? 1 : 0)) << journal;
  EXPECT_EQ(compter("Arrêt du contrôleur"), premierLancement ? 2 : 1) << journal;
  if (cas.Message[0] != 0) {
    EXPECT_NE(journal.find(cas.Message), std::string::npos) << journal;
  }
  EXPECT_EQ(CodeSortieProcessus() == 0, cas.Demarre);
  if (!cas.Demarre && !avant.empty()) {
    EXPECT_EQ(LireFichier(Utf8VersString(chemin.string())), avant);
  }
  if (cas.Fichier == TypeFichierBase::Absent) {
    EXPECT_TRUE(std::filesystem::is_regular_file(chemin));
  }
  for (const auto& entree : std::filesystem::directory_iterator(chemin.parent_path())) {
    EXPECT_NE(entree.path().extension(), ".xprofils") << entree.path();
  }
  // The base is let go in every case.
  EXPECT_FALSE(application.BaseApresArret);
}

INSTANTIATE_TEST_SUITE_P(
    Fichiers, ApplicationCastellanOuverture,
    ::testing::Values(
        TypeCasOuverture{"NoFile", TypeFichierBase::Absent, true, ""},
        TypeCasOuverture{"ReadableFile", TypeFichierBase::Lisible, true, ""},
        TypeCasOuverture{"TruncatedFile", TypeFichierBase::Tronque, false,
                         "Lecture de la base utilisateurs Planning.profils impossible ("},
        TypeCasOuverture{"ReadOnlyFile", TypeFichierBase::LectureSeule, false,
                         "Le fichier Planning.profils est en lecture seule."},
        TypeCasOuverture{"UncreatableFile", TypeFichierBase::Increable, false,
                         "Vous ne possédez pas les droits permettant d'écrire le fichier Planning.profils"}),
    [](const ::testing::TestParamInfo<TypeCasOuverture>& AInfo) { return std::string(AInfo.param.Nom); });

// The user base is put into service with the library option "debug" or an
// active super-administrator: the initial base's supervisor holds the flag,
// so it is asked without "debug" too (the check before service then wants a
// super administrator with a password); a failure is journalled as an error
// and the run goes on; the stop takes the base out of service when the
// publication administration accepts it.
TEST_F(ApplicationCastellan, LaMiseEnServiceDemandeeAvecDebugOuUnSuperAdministrateurActif) {
  const bool debug = OptionsLibrairies().debug;
  struct TypeCas {
    bool Debug;
    String Echec;
    std::vector<std::string> Appels;
    std::string Journalise;
  };
  const std::vector<TypeCas> cas = {
      {false, u"", {"MettreEnService", "AccepteArretMiseEnService(3,0)", "ArreterMiseEnService(3,0)"}, ""},
      {true, u"", {"MettreEnService", "AccepteArretMiseEnService(3,0)", "ArreterMiseEnService(3,0)"}, ""},
      {true,
       u"Aucun super administrateur",
       {"MettreEnService", "AccepteArretMiseEnService(3,0)"},
       "Échec lors de l'activation : Aucun super administrateur"}};
  for (const TypeCas& c : cas) {
    SCOPED_TRACE(c.Debug);
    TearDown();
    SetUp();
    OptionsLibrairies().debug = c.Debug;
    TControleurEssai application(FDictionnaire, Information());
    application.EchecMiseEnService = c.Echec;
    application.SuperAdministrateurAvecMotDePasse = true;
    application.Execute();
    OptionsLibrairies().debug = debug;
    ASSERT_EQ(application.MessageErreur, u"");
    EXPECT_EQ(application.AppelsPublication, c.Appels);
    const std::string journal = LireFichier(application.FichierJournal);
    EXPECT_EQ(journal.find("Échec lors de l'activation") != std::string::npos, !c.Journalise.empty()) << journal;
    if (!c.Journalise.empty()) {
      EXPECT_NE(journal.find(c.Journalise), std::string::npos) << journal;
    }
    EXPECT_NE(journal.find("Redémarrage du contrôleur"), std::string::npos) << journal;
    EXPECT_EQ(CodeSortieProcessus(), 0);
  }
}

// The blacklist's check runs before the user base is put into service: with
// no address allowed, putting into service fails, is journalled and the run
// goes on.
TEST_F(ApplicationCastellan, LeBlackListageVerifieSesParametresAvantLaMiseEnService) {
  const bool debug = OptionsLibrairies().debug;
  OptionsLibrairies().debug = true;
  TControleurEssai application(FDictionnaire, Information());
  application.AucuneAdresseAutorisee = true;
  application.Execute();
  OptionsLibrairies().debug = debug;
  ASSERT_EQ(application.MessageErreur, u"");
  EXPECT_TRUE(application.BoucleEntree);
  EXPECT_EQ(application.AppelsPublication,
            (std::vector<std::string>{"MettreEnService", "AccepteArretMiseEnService(3,0)"}));
  const std::string journal = LireFichier(application.FichierJournal);
  EXPECT_NE(journal.find("Échec lors de l'activation : Aucune adresse n'est autorisée. Vérifier les paramètres de "
                         "sécurité."),
            std::string::npos)
      << journal;
}

// With the web administration enabled, the HTTP administration is created
// over the console's journals folder, started before the loop and stopped by
// the ordered stop.
TEST_F(ApplicationCastellan, AvecLAdministrationWebActiveLAdministrationHttpDemarreEtSArrete) {
  // The HTTP server serves from the process's wait.
  const test::TAttenteServicesEnregistreeDeTest attente;
  TControleurEssai application(FDictionnaire, Information());
  application.WebAdministration = true;
  application.Execute();
  ASSERT_EQ(application.MessageErreur, u"");
  ASSERT_TRUE(application.AdministrationHttpActiveApresArret.has_value());
  EXPECT_FALSE(*application.AdministrationHttpActiveApresArret);
  EXPECT_EQ(std::filesystem::path(StringVersUtf8(application.DossierJournauxAdministrationHttp)),
            std::filesystem::path(StringVersUtf8(application.DossierDonnees)) / "Journaux" / "Controleur" / "Console" / "");
}

// The ordered stop, seen through the stand-ins and the update service: the
// base goes out of service first, then the remote administration stops and
// the update client lets go of its service, the sent-mail base closes and
// the delegations end last.
TEST_F(ApplicationCastellan, LArretOrdonneSuitLOrdreDesEtapes) {
  const bool debug = OptionsLibrairies().debug;
  OptionsLibrairies().debug = true;
  const test::TAttenteServicesEnregistreeDeTest attente;
  TControleurEssai application(FDictionnaire, Information());
  application.WebAdministration = true;
  application.SuperAdministrateurAvecMotDePasse = true;
  application.JournalArret = std::make_shared<std::vector<std::string>>();
  const auto service = ServiceMiseAJour();
  // Once the update client has stopped, its service has seen it let go.
  application.AvantViderDeconnexions = [&] {
    std::vector<std::string> lignes = test::LignesSvcMajFaux(*service, 10);
    application.JournalArret->push_back("ServiceSvcMaj." + lignes.back());
  };
  application.Execute();
  OptionsLibrairies().debug = debug;
  ASSERT_EQ(application.MessageErreur, u"");
  // Finaliser then releases the SAML and WS-Federation configurations'
  // shared services, and empties the delegation factory again.
  EXPECT_EQ(*application.JournalArret,
            (std::vector<std::string>{"Publication.AccepteArretMiseEnService(3,0)",
                                      "Publication.ArreterMiseEnService(3,0)",
                                      // going out of service ends the heavy clients' delegations
                                      "Delegation.SupprimerDelegations(0)", "AdministrationADistance.Liberer",
                                      "ServiceSvcMaj.fin",
                                      "BaseBBEE.Fermer", "Delegation.SupprimerDelegations(0)",
                                      "Delegation.SupprimerDelegations(1)", "FabriqueDelegation.Nettoyer",
                                      // and so does the publication's release
                                      "Delegation.SupprimerDelegations(0)", "ParametresDelegationSaml.Nettoyer",
                                      "ParametresDelegationWsFed.Nettoyer", "FabriqueDelegation.Nettoyer"}));
}

// The process's per-user registry store carries the key of the product's
// main version: a value written under it is read back by another store.
TEST_F(ApplicationCastellan, LeRegistreDuProcessusAPourCleLaVersionPrincipale) {
  const TVariableEnvironnementTemporaire configuration("XDG_CONFIG_HOME", nullptr);
  TControleurEssai application(FDictionnaire, Information());
  application.Execute();
  ASSERT_EQ(application.MessageErreur, u"");
  TRegistre* const registre = RegistreProcessus();
  ASSERT_NE(registre, nullptr);
  EXPECT_EQ(registre->CleApplication(), u"Software\\Quorlane\\VELMORA\\2025.0\\");
  registre->EcrireValeurApplication(u"Essai", u"écrit par le contrôleur");
  ASSERT_FALSE(registre->WasError()) << StringVersUtf8(registre->ErrorMessage());
  TRegistre second;
  EXPECT_EQ(second.LireUserClef(u"Software\\Quorlane\\VELMORA\\2025.0", u"Essai"), u"écrit par le contrôleur");
  EXPECT_TRUE(std::filesystem::exists(FDossier.Chemin() / ".config" / "Quorlane" / "Registre.json"));
}

// The stop ends every disconnection watch, closes every session, the
// application's included, and clears the journal's path converter after
// journalling the stop.
TEST_F(ApplicationCastellan, LArretVideLesSurveillancesEtFermeLesSessions) {
  TControleurEssai application(FDictionnaire, Information());
  application.AvecSessionsEtDeconnexions = true;
  application.Execute();
  ASSERT_EQ(application.MessageErreur, u"");
  EXPECT_EQ(application.SurveillancesApresArret, 0u);
  // The path converter masks up to "Arrêt du contrôleur" and no further.
  const std::string journal = LireFichier(application.FichierJournal);
  EXPECT_NE(journal.find("Redémarrage du ***"), std::string::npos) << journal;
  EXPECT_NE(journal.find("Arrêt du ***"), std::string::npos) << journal;
  EXPECT_NE(journal.find("Après l'arrêt du contrôleur"), std::string::npos) << journal;
  EXPECT_EQ(application.SessionsApresArret, 0u);
}

// The periodic journals write a file a day in a folder of their own below
// the data folder's "Journaux"; the single sign-on one starts active, and
// the dead clients' one is switched on by the TCP server that writes to it.
TEST_F(ApplicationCastellan, LesJournauxPeriodiquesSontDansLeDossierJournaux) {
  TControleurEssai application(FDictionnaire, Information());
  application.Execute();
  ASSERT_EQ(application.MessageErreur, u"");
  const std::filesystem::path journaux = std::filesystem::path(StringVersUtf8(application.DossierDonnees)) / "Journaux";
  struct TypeAttendu {
    std::string Nom, Dossier;
    bool Actif;
    std::vector<int> Options;
  };
  const std::vector<TypeAttendu> attendus = {
      {"DeconnexionClientsMorts", "DetectionClientsMorts", true, {1, 1, 1, 1, 1, 0}},
      {"", "SSO", true, {1, 1, 1, 0, 5, 1}},
      {"EMail", "EMail", true, {1, 1, 1, 0, 5, 1}},
      {"GestionJetons", "GestionJetons", false, {1, 1, 1, 1, 1, 1}}};
  ASSERT_EQ(application.Journaux.size(), attendus.size());
  for (size_t i = 0; i < attendus.size(); ++i) {
    SCOPED_TRACE(attendus[i].Dossier);
    const std::string fichier = StringVersUtf8(application.Journaux[i].Fichier);
    EXPECT_EQ(StringVersUtf8(application.Journaux[i].Nom), attendus[i].Nom);
    EXPECT_EQ(application.Journaux[i].Actif, attendus[i].Actif);
    EXPECT_EQ(application.Journaux[i].Options, attendus[i].Options);
    // ".../Journaux/<folder>/yyyy-mm-dd.log"
    const std::string prefixe = (journaux / attendus[i].Dossier).string() + "/";
    ASSERT_EQ(fichier.rfind(prefixe, 0), 0u) << fichier;
    EXPECT_EQ(fichier.size(), prefixe.size() + std::string("yyyy-mm-dd.log").size()) << fichier;
    EXPECT_TRUE(fichier.ends_with(".log")) << fichier;
  }
  // The TCP server's exchange trace, at the options' level (0 by default),
  // goes with the server.
  EXPECT_EQ(StringVersUtf8(application.FichierTraceEchanges),
            (journaux / "FormatEchanges" / "FormatEchangesControleur.traces").string());
  EXPECT_EQ(application.NiveauTraceEchanges, 0);
  EXPECT_EQ(TTraceSimple::Trouver(u"FormatEchanges"), nullptr);
  // The security journal, active from its creation, writes today's file in
  // "Journaux/Securite"; as a statistics-log provider it gives that file, and the day
  // before's in the same folder.
  const std::string securite = StringVersUtf8(application.FichierJournalSecurite);
  EXPECT_EQ(securite, StringVersUtf8(application.FichierSecuriteDuJour));
  EXPECT_EQ(std::filesystem::path(securite).parent_path(), journaux / "Securite");
  EXPECT_TRUE(application.JournalSecuriteActif);
  const std::filesystem::path veille = StringVersUtf8(application.FichierSecuriteDeLaVeille);
  EXPECT_EQ(veille.parent_path(), journaux / "Securite");
  EXPECT_NE(veille.string(), securite);
}

// The TCP blacklist filters the TCP server's connections from the start
// (level 3 by default), its connection report is a statistics-log provider,
// and the shutdown takes both away: the slot is empty, so a TCP server left
// behind would accept no connection, and the list has no provider left.
TEST_F(ApplicationCastellan, LeBlackListageFiltreLeServeurTcpJusquALArret) {
  TControleurEssai application(FDictionnaire, Information());
  application.Execute();
  ASSERT_EQ(application.MessageErreur, u"");
  EXPECT_TRUE(application.BlackListageEnregistre);
  EXPECT_EQ(application.NiveauSecuriteBlackListage, 3);
  // The user base's invocation journal and the TCP event trace are providers too.
  EXPECT_EQ(application.FournisseursLogStatistiques, 4u);
  EXPECT_EQ(application.DossiersFournisseurs,
            (std::vector<std::string>{"Securite", "InvocationsServicesBaseUTI",
                                      StringVersUtf8(String(TGestionLogBlackListage::kNomLog)), "EvenementsTcp"}));
  EXPECT_EQ(application.FournisseursApresArret, 4u);
  EXPECT_TRUE(application.FiltreInstalle);
  // It is a participant of the publication administration until the end,
  // beside the users' check.
  EXPECT_EQ(application.ParticipantsPublication, 2u);
  EXPECT_TRUE(application.ControleUtilisateursAvantMiseEnService);
  EXPECT_EQ(application.ListeParticipantsPublication->NombreAbonnes(), 0);
  ASSERT_NE(application.EmplacementFiltre, nullptr);
  EXPECT_EQ(application.EmplacementFiltre->Get(), nullptr);
}

// Each login manager holds its login sequences in order, stands for its
// protocol and has no login observer; all but the login by token check
// their logins. The own method's sequences identify people by their login
// and the automatic method's servers by the logins memorised for data
// servers (0) or secondary servers (1); the token's identification is not
// given yet, the delegated sequences have none.
TEST_F(ApplicationCastellan, ChaqueGestionnaireDeLoginRecoitSesLogueursDansLOrdre) {
  TControleurEssai application(FDictionnaire, Information());
  application.Execute();
  ASSERT_EQ(application.MessageErreur, u"");
  const std::vector<std::vector<std::string>> logueurs = {
      {"TLogueurCompletClientModeAdministratifCas"},
      {"TLogueurCompletClientModeAdministratifWsFed"},
      {"TLogueurCompletClientModeAdministratifQuorlane", "TLogueurCompletServeurMethodeStandardQuorlane",
       "TLogueurCompletServeurMethodeAutomatiqueQuorlane", "TLogueurCompletServeurSecondaireMethodeStandardQuorlane",
       "TLogueurCompletServeurSecondaireMethodeAutomatiqueQuorlane", "TLogueurCompletAdminClientControleurQuorlane"},
      {"TLogueurCompletParTokenClientModeAdministratif"},
      {"TLogueurCompletClientModeAdministratifSaml"}};
  const std::string personnes = "TGestionnaireIdentificationQuorlane";
  const std::string automatique = "TGestionnaireIdentificationQuorlaneAutomatique ";
  const std::vector<std::vector<std::string>> identifications = {
      {""}, {""}, {personnes, personnes, automatique + "0", personnes, automatique + "1", personnes}, {""}, {""}};
  const std::vector<TypeProtocoleLogin> protocoles = {PL_CAS, PL_WsFed, PL_Quorlane, PL_QuorlaneJetonSAV, PL_SAML};
  ASSERT_EQ(application.GestionnairesLogin.size(), logueurs.size());
  for (size_t i = 0; i < logueurs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(application.GestionnairesLogin[i].Logueurs, logueurs[i]);
    EXPECT_EQ(application.GestionnairesLogin[i].Identifications, identifications[i]);
    EXPECT_EQ(application.GestionnairesLogin[i].AvecIntervention, i != 3);
    EXPECT_EQ(application.GestionnairesLogin[i].Protocole, protocoles[i]);
    EXPECT_FALSE(application.GestionnairesLogin[i].AvecObservateur);
  }
}

// The remote services are on the interlocutor's list in their order; until
// they serve their operations only the user base's retrieval, the secrets'
// service, the own-method login services and the account-securing service
// are offered to remote clients. The login services' manager holds the
// delegated logins.
TEST_F(ApplicationCastellan, LesServicesDistantsSontPubliesDansLOrdre) {
  TControleurEssai application(FDictionnaire, Information());
  application.Execute();
  ASSERT_EQ(application.MessageErreur, u"");
  EXPECT_EQ(application.ServicesDistants,
            (std::vector<std::string>{"RecupBaseUtilisateurs", "ManagerServiceLogin", "LoginQuorlane",
                                      "LoginQuorlaneAsync", "LoginCAS", "LoginWsFed", "LoginSaml",
                                      "ChiffrementAsymSecret", "LoginParToken", "LoginParTokenAsync",
                                      "SignalementCallbackPasserelle", "GestionSecurisationCompte",
                                      "ProfilsMessagerie", "FournisseurJournalEvenements", "SecuriteServeurTCP",
                                      "SystemeFichiersADistance", "WsFederationAsync", "ParametrageDelegation",
                                      "CapaciteEnvoiMailServeur"}));
  EXPECT_EQ(application.ServicesOffertsADistance,
            (std::vector<std::string>{"RecupBaseUtilisateurs", "ManagerServiceLogin", "LoginQuorlane",
                                      "LoginQuorlaneAsync", "LoginCAS", "LoginWsFed", "LoginSaml",
                                      "ChiffrementAsymSecret", "LoginParToken", "LoginParTokenAsync",
                                      "SignalementCallbackPasserelle", "GestionSecurisationCompte",
                                      "ProfilsMessagerie", "FournisseurJournalEvenements", "SecuriteServeurTCP",
                                      "SystemeFichiersADistance", "WsFederationAsync", "ParametrageDelegation",
                                      "CapaciteEnvoiMailServeur"}));
  EXPECT_EQ(application.ServicesDuManagerLogin, (std::vector<std::string>{"LoginCAS", "LoginWsFed", "LoginSaml"}));
  // Every service the serving lists offer to remote clients, the proxies'
  // own service included, declares its operations' rights, which the lists
  // check before each call (an interface without a declaration is refused).
  EXPECT_EQ(application.ServicesSansDroitsDeclares, std::set<std::string>{});
  EXPECT_EQ(application.AbonnesNotifDeconnexion, 1);
  EXPECT_EQ(application.AbonnesNotifSessions, 1);
  EXPECT_EQ(application.TypeClientNotifications, kTousTypesClients);
}

// A second controller stops in Initialiser, before the service frame and the
// queue, writes nothing to the operations journal and exits with its own
// status; its message names the holder's process id and data root when the
// holder wrote them in the place, else the data root it was started on.
TEST_F(ApplicationCastellan, UnSecondControleurSArreteSansRienEcrire) {
  const IPtr<TGestionInstancesApplication> premier = Creer<TGestionInstancesApplication>(*Information(), true, 1, u"");
  ASSERT_TRUE(premier->PrendrePlace(1));
  const String inconnu = u"Un autre contrôleur est déjà lancé pour cet utilisateur : un seul contrôleur peut "
                         u"fonctionner à la fois (ce lancement visait le dossier de données ";
  const String connu = u"Un autre contrôleur est déjà lancé pour cet utilisateur (processus " +
                       Format(u"%d", static_cast<int32_t>(platform::IdentifiantProcessusCourant())) +
                       u", dossier de données /srv/premier) : un seul contrôleur peut fonctionner à la fois.";
  for (const bool inscrit : {false, true}) {
    if (inscrit) premier->InscrireDetenteur(u"/srv/premier");
    SetCodeSortieProcessus(0);
    TControleurEssai application(FDictionnaire, Information());
    FDictionnaire.Journal.clear();
    application.Execute();
    EXPECT_EQ(application.ClasseErreur, u"EControleurDejaLance");
    if (inscrit) {
      EXPECT_EQ(application.MessageErreur, connu);
    } else {
      EXPECT_TRUE(application.MessageErreur.starts_with(inconnu)) << StringVersUtf8(application.MessageErreur);
    }
    EXPECT_EQ(CodeSortieProcessus(), kCodeSortieControleurDejaLance);
    // No subsystem was installed: the stop removes only the common layer's.
    EXPECT_EQ(FDictionnaire.Journal, Joindre(kEnregistrementsCommuns, kRetraitsCommuns));
    const std::string journal = LireFichier(application.FichierJournal);
    EXPECT_EQ(journal.find("contrôleur"), std::string::npos) << journal;
  }
  SetCodeSortieProcessus(0);
}

// The SOAP user management is put in controller mode first; then, without
// ICU, the start stops with the ICU message before the controller takes its
// place or registers anything.
TEST_F(ApplicationCastellan, SansIcuLeDemarrageSArreteApresLeModeControleur) {
  const bool icu = OptionsLibrairies().ComparaisonsParIcu;
  OptionsLibrairies().ComparaisonsParIcu = false;
  TControleurEssai application(FDictionnaire, Information());
  FDictionnaire.Journal.clear();
  application.Execute();
  OptionsLibrairies().ComparaisonsParIcu = icu;
  EXPECT_TRUE(TSWGestionUtilisateurs::GetModeControleur());
  EXPECT_EQ(application.MessageErreur, ChargerChaineRessource(ApplicationCommuneQuorlane_RS_IcuNonChargee));
  EXPECT_EQ(FDictionnaire.Journal, Joindre(kEnregistrementsCommuns, kRetraitsCommuns));
  // No place was taken: another controller may start.
  const IPtr<TGestionInstancesApplication> suivant = Creer<TGestionInstancesApplication>(*Information(), true, 1, u"");
  EXPECT_TRUE(suivant->PrendrePlace(1));
}


// The controller whose subsystems are watched: the spy's operations while
// each installer runs; then, with PorteesUneAUne, once the run is over,
// each subsystem's scope ended alone, in the order of installation (not the
// stop's), with the operations its end made and what it had registered that
// is still known. AEchecAvant, when set, fails the start just before that
// installer.
class TControleurInstallateurs : public TApplicationCastellan {
 public:
  TControleurInstallateurs(TDictionnaireEspion& ADictionnaire, IPtr<IInformationApplication> AInformation,
                           TInstallateurControleur AEchecAvant = nullptr)
      : TApplicationCastellan(std::move(AInformation), nullptr, false, &ADictionnaire),
        FEspion(ADictionnaire),
        FEchecAvant(AEchecAvant) {}

  using TOperations = std::vector<TDictionnaireEspion::TypeOperation>;
  struct TypeSousSystemeVu {
    TInstallateurControleur Installer;
    TOperations Enregistrements, Retraits;
    std::vector<TGUID> Restants;
  };
  std::vector<TypeSousSystemeVu> SousSystemes;
  // The spy's operations made while an installer ran, by their place.
  std::vector<bool> ParUnInstallateur;
  bool PorteesUneAUne = false;
  String MessageErreur;

 protected:
  void Installer(const TypeSousSystemeControleur& ASousSysteme, TContexteInstallationControleur& AContexte) override {
    if (ASousSysteme.Installer == FEchecAvant) throw Exception(u"échec");
    const size_t debut = FEspion.Operations.size();
    TApplicationCastellan::Installer(ASousSysteme, AContexte);
    SousSystemes.push_back({ASousSysteme.Installer,
                            TOperations(FEspion.Operations.begin() + debut, FEspion.Operations.end()),
                            {},
                            {}});
    ParUnInstallateur.resize(FEspion.Operations.size(), false);
    std::fill(ParUnInstallateur.begin() + debut, ParUnInstallateur.end(), true);
  }
  void AvantBouclePrincipale() override {
    TApplicationCastellan::AvantBouclePrincipale();
    DemanderFinBoucleApplication();
  }
  void Finaliser() override {
    for (TypeSousSystemeVu& vu : SousSystemes) {
      if (!PorteesUneAUne) break;
      const auto portee = std::find_if(FPortees.begin(), FPortees.end(),
                                       [&](const auto& AEntree) { return AEntree.first == vu.Installer; });
      if (portee == FPortees.end()) continue;
      const size_t debut = FEspion.Operations.size();
      portee->second.Retirer();
      vu.Retraits.assign(FEspion.Operations.begin() + debut, FEspion.Operations.end());
      for (const TDictionnaireEspion::TypeOperation& enregistrement : vu.Enregistrements)
        if (DictionnaireExtensions().Connait(enregistrement.Guid)) vu.Restants.push_back(enregistrement.Guid);
    }
    TApplicationCastellan::Finaliser();
  }
  void SurErreurInitialisation(const String& AClasse, const String& AMessage) override {
    MessageErreur = AMessage;
    TApplicationCastellan::SurErreurInitialisation(AClasse, AMessage);
  }

 private:
  TDictionnaireEspion& FEspion;
  TInstallateurControleur FEchecAvant;
};

// Checks that the removals undo the registrations: each removal names an
// identifier registered there, none twice; the registrations of one object
// in a row are one entry, and the entries go the last first, each by at
// least one of its identifiers (the dictionary takes an object away under
// all its identifiers with the first).
void VerifierRetraitsInverses(const TControleurInstallateurs::TOperations& AEnregistrements,
                              const TControleurInstallateurs::TOperations& ARetraits) {
  std::map<TGUID, size_t> entreeDe;
  size_t entrees = 0;
  for (size_t i = 0; i < AEnregistrements.size(); ++i) {
    if (i == 0 || AEnregistrements[i].Objet != AEnregistrements[i - 1].Objet) ++entrees;
    entreeDe[AEnregistrements[i].Guid] = entrees - 1;
  }
  std::set<TGUID> retires;
  std::set<size_t> entreesRetirees;
  size_t precedente = entrees;
  for (const TDictionnaireEspion::TypeOperation& retrait : ARetraits) {
    ASSERT_FALSE(retrait.Ajout) << StringVersUtf8(retrait.Guid.EnTexte());
    const auto entree = entreeDe.find(retrait.Guid);
    ASSERT_NE(entree, entreeDe.end()) << "not registered there: " << StringVersUtf8(retrait.Guid.EnTexte());
    EXPECT_TRUE(retires.insert(retrait.Guid).second) << "removed twice: " << StringVersUtf8(retrait.Guid.EnTexte());
    EXPECT_LE(entree->second, precedente) << "out of order: " << StringVersUtf8(retrait.Guid.EnTexte());
    precedente = entree->second;
    entreesRetirees.insert(entree->second);
  }
  EXPECT_EQ(entreesRetirees.size(), entrees);
}

// Every subsystem's scope undoes what its installer registered, the last
// first, and nothing of it is left once it ends, whatever the order the
// scopes end in; an installer that registers nothing removes nothing, and
// the root registers nothing outside an installer.
TEST_F(ApplicationCastellan, ChaquePorteeDeSousSystemeDefaitSesEnregistrementsEnOrdreInverse) {
  TControleurInstallateurs application(FDictionnaire, Information());
  application.PorteesUneAUne = true;
  const size_t debut = FDictionnaire.Operations.size();
  application.Execute();
  ASSERT_EQ(application.MessageErreur, u"");
  ASSERT_FALSE(application.SousSystemes.empty());
  // The subsystems the run installs are among them.
  for (const TInstallateurControleur installateur :
       {InstallerAuxiliairesSoap, InstallerAdministrationHttp, InstallerMethodeEnvoiMail}) {
    EXPECT_TRUE(std::any_of(application.SousSystemes.begin(), application.SousSystemes.end(),
                            [&](const auto& AVu) { return AVu.Installer == installateur; }));
  }
  for (size_t i = 0; i < application.SousSystemes.size(); ++i) {
    const TControleurInstallateurs::TypeSousSystemeVu& vu = application.SousSystemes[i];
    SCOPED_TRACE(i);
    EXPECT_TRUE(std::all_of(vu.Enregistrements.begin(), vu.Enregistrements.end(),
                            [](const auto& AOperation) { return AOperation.Ajout; }));
    VerifierRetraitsInverses(vu.Enregistrements, vu.Retraits);
    EXPECT_TRUE(vu.Restants.empty()) << StringVersUtf8(vu.Restants.front().EnTexte());
  }
  // Outside the installers, only the common layer registers.
  std::vector<std::string> horsInstallateurs;
  for (size_t i = debut; i < FDictionnaire.Operations.size(); ++i)
    if (FDictionnaire.Operations[i].Ajout &&
        (i >= application.ParUnInstallateur.size() || !application.ParUnInstallateur[i]))
      horsInstallateurs.push_back(FDictionnaire.Journal[i]);
  EXPECT_EQ(horsInstallateurs, kEnregistrementsCommuns);
}

// A start that fails between two installers: the stop removes what was
// registered and nothing else, and nothing is left. Before the settings,
// and before the sessions (whose scope would outlive the user base's); after
// the sessions, whose fillers hold the user base that holds them: the leak
// checker of the sanitized build finds that cycle when the stop leaves it.
TEST_F(ApplicationCastellan, UnDemarrageInterrompuNeRetireQueCeQuiEstEnregistre) {
  const std::vector<std::pair<TInstallateurControleur, std::string>> cas = {
      {InstallerParametres, "InstallerParametres"}, {InstallerSessions, "InstallerSessions"},
      {InstallerPublication, "InstallerPublication"}, {InstallerLogins, "InstallerLogins"},
      {InstallerDiffuseurMajProgrammee, "InstallerDiffuseurMajProgrammee"}};
  for (const auto& [echecAvant, nom] : cas) {
    SCOPED_TRACE(nom);
    TearDown();
    SetUp();
    TControleurInstallateurs application(FDictionnaire, Information(), echecAvant);
    const size_t debut = FDictionnaire.Operations.size();
    application.Execute();
    EXPECT_EQ(application.MessageErreur, u"échec");
    std::set<TGUID> enregistres;
    for (size_t i = debut; i < FDictionnaire.Operations.size(); ++i) {
      const TDictionnaireEspion::TypeOperation& operation = FDictionnaire.Operations[i];
      if (operation.Ajout) {
        enregistres.insert(operation.Guid);
        EXPECT_FALSE(FDictionnaire.Connait(operation.Guid)) << FDictionnaire.Journal[i];
      } else {
        EXPECT_TRUE(enregistres.contains(operation.Guid)) << FDictionnaire.Journal[i];
      }
    }
    EXPECT_GT(enregistres.size(), kEnregistrementsCommuns.size());
  }
}

}  // namespace
}  // namespace ql::test_ApplicationCastellan
