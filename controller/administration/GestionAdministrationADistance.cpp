/*
 * Lets administration consoles reach the server over a named pipe and, when the settings say so,
 * over TCP. The constructor builds the pipe's interlocutor, loads the settings and prepares the
 * TCP one; Initialiser then adds services and notifications, and Activer opens the channels,
 * registers the server in the list of administered servers and announces it to the consoles.
 * Services are created on the pipe only, and TCP reaches them through a link between the two
 * interlocutors. Setters save the settings first and then apply them. LibererTout undoes it all
 * once, and outside holders keep a relay that it cuts.
 */
#include "controller/administration/GestionAdministrationADistance.h"

#include "comm/administration/ImplNotifAS_AdministrationApplicatifServeur.h"
#include "comm/administration/ImplNotifAS_Progression.h"
#include "comm/administration/InterfaceSignalementServeursAdministrables.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/interlocuteurs/TimeoutInterlocuteur.h"
#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "comm/transport/PointDAttacheTubesNommes.h"
#include "controller/administration/AbonnesAdministrationADistance.h"
#include "controller/administration/StockageInfosAdministrationADistance.h"
#include "controller/gestionbu/DonneesAnnexesBaseUTI.h"
#include "framework/application/Type_PaysDistribution.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/interlocuteurs/Interlocuteurs.h"
#include "framework/invocation/services/DeclProxyNotification.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "framework/servicesnt/ServiceControlManager.h"
#include "framework/systeme/QLPath.h"
#include "framework/traces/JournalHttpPeriodiqueSimple.h"
#include "framework/traces/TraceSimple.h"
#include "platform/reseau/AdresseSocket.h"
#include "platform/systeme/Processus.h"
#include "platform/texte/MappageTexte.h"

namespace ql {

namespace {

// Open mode of the pipe: duplex, first instance, overlapped.
constexpr uint32_t kModeOuvertureTubeAdmin = kFileFlagOverlapped | kFileFlagFirstPipeInstance | kPipeAccessDuplex;
// Used for both the input and the output buffer of the pipe.
constexpr uint32_t kTailleTamponTubeAdmin = 65536;
constexpr uint32_t kTimeoutTubeAdminMs = 50;
// Network logons denied, everyone else allowed: the platform gives the
// socket to the service's account and group only.
constexpr char16_t kDroitsTubeAdmin[] = u"D:(D;;GA;;;NU)(A;;GA;;;WD)";
// The value of Winsock's SOMAXCONN, which leaves the length of the listen queue to the provider.
constexpr int32_t kFileAttenteTcpAdmin = 0x7FFFFFFF;
constexpr uint16_t kFamilleIPv4Admin = 2;
constexpr char16_t kDossierJournalCommunicationAdmin[] = u"CommunicationAdmin";
constexpr char16_t kCategorieJournalApplicationAdmin[] = u"APPLICATION";

// Trims both ends of every character up to and including the space, so tabs and line ends go too:
// " \tab c\r\n" gives "ab c" when \t is a tab. A text of blanks only makes the two indexes meet
// and gives an empty one.
String SansBlancsAdmin(StringView ATexte) {
  size_t debut = 0;
  size_t fin = ATexte.size();
  while (debut < fin && ATexte[debut] <= u' ') ++debut;
  while (fin > debut && ATexte[fin - 1] <= u' ') --fin;
  return String(ATexte.substr(debut, fin - debut));
}

}  // namespace

// Forwards to the manager until it is released; then every operation does
// nothing and answers empty values.
class TRenvoiGestionAdministrationADistance : public TImplemente<TObjetInterfacable, IGestionAdministrationADistance> {
 public:
  // The pointer is plain and does not keep the manager alive; that is why LibererTout, which the
  // manager's destructor also runs, has to call Couper before the manager goes.
  explicit TRenvoiGestionAdministrationADistance(TGestionAdministrationADistance* AGestion)
      : TImplemente(true), FGestion(AGestion) {}
  void Couper() { FGestion = nullptr; }

  void Activer(int32_t AOptions) override {
    if (FGestion) FGestion->Activer(AOptions);
  }
  void Desactiver() override {
    if (FGestion) FGestion->Desactiver();
  }
  void MettreAJourVersionInstallation() override {
    if (FGestion) FGestion->MettreAJourVersionInstallation();
  }
  void SetParametresTcp(bool AActif, const String& AAdresseEcoute, uint16_t APort) override {
    if (FGestion) FGestion->SetParametresTcp(AActif, AAdresseEcoute, APort);
  }
  void AffecterBlocsIpAutorisees(const std::vector<TypeBlocIp>& ABlocs) override {
    if (FGestion) FGestion->AffecterBlocsIpAutorisees(ABlocs);
  }
  // Once cut, the caller's variables keep the values they came with, so they should be initialised
  // before the call.
  void GetParametresTcp(bool& AActif, String& AAdresseEcoute, uint16_t& APort, std::vector<TypeBlocIp>& ABlocs,
                        String& ADerniereErreurTcp) override {
    if (FGestion) FGestion->GetParametresTcp(AActif, AAdresseEcoute, APort, ABlocs, ADerniereErreurTcp);
  }
  void InitialiserParametresTcp() override {
    if (FGestion) FGestion->InitialiserParametresTcp();
  }
  void SetPortTcpParDefaut(uint16_t APort) override {
    if (FGestion) FGestion->SetPortTcpParDefaut(APort);
  }
  void AffecterLibelles(const String& ANom, const String& ADescriptif) override {
    if (FGestion) FGestion->AffecterLibelles(ANom, ADescriptif);
  }
  IPtr<IInterlocuteur> GetInterlocuteurTubeNomme() override {
    return FGestion ? FGestion->GetInterlocuteurTubeNomme() : nullptr;
  }
  void Liberer() override {
    // The manager cuts this relay during the call, so FGestion is null on return and a second
    // Liberer through the relay does nothing.
    if (FGestion) FGestion->Liberer();
  }

 private:
  TGestionAdministrationADistance* FGestion;
};

// Information is dereferenced without a test and must be set; most other dependencies are optional
// and their part is skipped when they are missing. Nothing is opened to consoles here: the pipe
// and the TCP listener are activated by Activer.
TGestionAdministrationADistance::TGestionAdministrationADistance(TypeDependancesAdministrationADistance ADependances)
    : TImplemente(true), FDependances(std::move(ADependances)) {
  FRenvoi = Creer<TRenvoiGestionAdministrationADistance>(this);
  // One identifier serves both the pipe's and the TCP interlocutor, including each TCP one created
  // later by ActiverTcp.
  FIdInterlocuteurs = CreerGUID();
  IInformationApplication& information = *FDependances.Information;
  const String identifiantService =
      FDependances.ParametresServicesNT ? FDependances.ParametresServicesNT->GetIdentifiant() : String();
  FNomTube = NomTube(information, identifiantService);
  // The same factory goes to the pipe's connector and to every TCP connector.
  FFabrique = Creer<TFabriqueInvocateursInterlocuteurs>(kTypeClientInvocateurs, FDependances.Attente,
                                                        Creer<TTimeoutInterlocuteur>());
  const IPtr<IPointDAttacheCanauxCommunication> point = Creer<TPointDAttacheServeurTubesNommes>(
      FNomTube, kModeOuvertureTubeAdmin, 0, kPipeUnlimitedInstances, kTailleTamponTubeAdmin, kTailleTamponTubeAdmin,
      kTimeoutTubeAdminMs, String(kDroitsTubeAdmin));
  const IPtr<TInterlocuteurServiceCommunication> tube = Creer<TInterlocuteurServiceCommunication>(
      kRolesTubeNomme, Creer<TConnecteurPointDAttache>(point, FDependances.Attente, FFabrique, kVersionEchanges),
      FDependances.Description, true, FIdInterlocuteurs, nullptr);
  // Whoever reaches the pipe or the TCP listener is served as an
  // administration console.
  tube->SetTypeClientCanaux(kTypesClientsAdministration);
  FInterlocuteurTube = tube;
  // ActiverTcp later takes this object from the pipe's interlocutor, so consoles on both channels
  // work with the same session data.
  if (FDependances.Sessions) tube->SetGestionDonneesAnnexes(CreerGestionDonneesAnnexesBaseUTI(false, FDependances.Sessions));

  // The pipe's communication journal goes to "Journaux" and then "CommunicationAdmin" under the
  // data folder. The subscriber is kept in a field because LibererTout needs the same object to
  // unsubscribe it.
  if (FDependances.DossierSpecial) {
    const IPtr<TJournalHttpPeriodiqueSimple> journal = Creer<TJournalHttpPeriodiqueSimple>(
        String(kDossierJournalCommunicationAdmin),
        TPath::Combine({FDependances.DossierSpecial->GetDossierDonnees(), u"Journaux",
                        String(kDossierJournalCommunicationAdmin), u".log"}),
        hjLocal, 0);
    journal->SetActif(true);
    FAbonneJournal = IPtr<IInterface>(Creer<TAbonneInterlocuteurTNServeur>(IPtr<ICustomJournal>(journal), 1));
    tube->GetAbonnes()->AjouterAbonne(FAbonneJournal);
  }

  // The watcher holds the pipe's interlocutor, never the manager.
  FSurveillance = Creer<TServiceSurveillanceTubeNommeServeur>(
      [tube] {
        if (tube->GetConnecteur()) tube->ActiverConnecteur(true);
      },
      FDependances.Horloge);
  // The application's service list now holds the watcher too, so LibererTout has to take it out
  // again.
  static_cast<void>(TServicesApplication::Ajouter(IPtr<IServiceQuorlane>(FSurveillance), dsiBouclePrincApp,
                                                  psiIndifferent, false));

  // The slot answers with the function that undoes its subscription; LibererTout calls it once and
  // forgets it.
  if (FDependances.ClientSvcMaj && FDependances.Emplacements.RelaisClientSvcMaj)
    FDesabonnerRelaisMaj = FDependances.Emplacements.RelaisClientSvcMaj(*this, FDependances.ClientSvcMaj);
  if (FDependances.NotifieurMessages) {
    // This subscriber captures the manager itself, unlike the watcher, so it must be removed from
    // the notifier before the manager is destroyed.
    FRelaisMessages = IPtr<IInterface>(
        Creer<TAbonneNotificationsMessageServeur>([this](const String& AMessage, const String& ATitre, bool AHtml) {
          NotifierConsoles<INotificationMessagesServeur>(
              false, [&](INotificationMessagesServeur& ANotif) { ANotif.SurAjoutMessage(AMessage, ATitre, AHtml); });
        }));
    FDependances.NotifieurMessages->GetInvocateur()->AjouterAbonne(FRelaisMessages);
  }

  // Defaults come before Charger, which reads into these same fields: set afterwards, they would
  // overwrite the stored values.
  FNom = information.Titre();
  FFiltre = Creer<TFiltreSocketsParAdresseIp>();
  FAdresseEcoute = u"0.0.0.0";
  Charger();
  MettreAJourDescriptionService();
  if (FTcpActif) {
    try {
      // The listener is only prepared here, with false for immediate activation. Its notifications
      // wait too: FInvocateursNotification is still empty, so Initialiser declares them.
      ActiverTcp(true, false);
    } catch (const Exception& e) {
      // A stored address that no longer reads: TCP stays off until the
      // console sets it again.
      FDerniereErreurTcp = e.Message();
    }
  }
  if (FDependances.JournalAdmin && FDependances.DossierSpecial)
    FBlacklistage = Creer<TBlacklistageAdminServeur>(
        FDependances.JournalAdmin, TPath::Combine({FDependances.DossierSpecial->GetDossierDonnees(), u""}));
}

// Calls LibererTout rather than Liberer, so neither the sequence check nor the call record takes
// part. Exceptions stop here because one leaving a destructor would terminate the process.
TGestionAdministrationADistance::~TGestionAdministrationADistance() {
  try {
    LibererTout();
  } catch (...) {
    // The process ends with what could not be closed.
  }
}

// Second step after construction: the slots receive *this, which is complete by now. Only the pipe
// gets services, while notifications are declared on each existing interlocutor. A TCP
// interlocutor created after this call gets its own from ActiverTcp.
void TGestionAdministrationADistance::Initialiser() {
  QL_VERIFIER_SEQUENCE(FSequence);
  CreerServices(*FInterlocuteurTube->GetServices());
  DeclarerNotificationsDe(FInterlocuteurTube);
  if (FInterlocuteurTcp) DeclarerNotificationsDe(FInterlocuteurTcp);
}

void TGestionAdministrationADistance::DeclarerNotificationsDe(const IPtr<IInterlocuteur>& AInterlocuteur) {
  TGestionnaireInvocateursMultiplesCS* gestionnaire = AInterlocuteur->GetNotificationsCS();
  if (gestionnaire == nullptr) return;
  const IPtr<IInvocateurService> invocateur =
      CreerInvocateurNotificationInterlocuteur(AInterlocuteur, kTypesClientsAdministration);
  // Beyond keeping the invoker, this list tells ActiverTcp by being non-empty that notifications
  // have already been declared.
  FInvocateursNotification.push_back(invocateur);
  DeclarerNotifications(*gestionnaire, invocateur);
}

// An empty slot is skipped, so a server may leave out the services it does not offer. The overload
// below does the same for notifications.
void TGestionAdministrationADistance::Lancer(const TCreationServiceConsole& AEmplacement,
                                             TListeProxiesServicesInvocables& AServices,
                                             TGestionAdministrationADistance& AGestion) {
  if (AEmplacement) AEmplacement(AServices, AGestion);
}

void TGestionAdministrationADistance::Lancer(const TDeclarationNotificationsConsoles& AEmplacement,
                                             TGestionnaireInvocateursMultiplesCS& AGestionnaire,
                                             const IPtr<IInvocateurService>& AInvocateur) {
  if (AEmplacement) AEmplacement(AGestionnaire, AInvocateur);
}

// The rights verifier is put on the list before any slot adds its services. The slots then run in
// a fixed order, each free to create what it needs from the manager it receives.
void TGestionAdministrationADistance::CreerServices(TListeProxiesServicesInvocables& AServices) {
  AServices.SetVerificateurDroits(FDependances.VerificateurDroits);
  const TEmplacementsAdministrationADistance& e = FDependances.Emplacements;
  Lancer(e.AdministrationApplicatifServeur, AServices, *this);
  Lancer(e.GestionUtilisateurs, AServices, *this);
  Lancer(e.SystemeFichiers, AServices, *this);
  Lancer(e.AdministrationDistance, AServices, *this);
}

// The update notifications depend on their slot; those of progress and of server administration
// are declared in every case.
void TGestionAdministrationADistance::DeclarerNotifications(TGestionnaireInvocateursMultiplesCS& AGestionnaire,
                                                            const IPtr<IInvocateurService>& AInvocateur) {
  Lancer(FDependances.Emplacements.NotificationsMiseAJour, AGestionnaire, AInvocateur);
  DeclarerProxiesNotification<TImplNotifieurCSProgression>(AGestionnaire, AInvocateur);
  DeclarerProxiesNotification<TImplNotifieurCSAdministrationApplicatifServeur>(AGestionnaire, AInvocateur);
}

// With product "abc", application code "S", country code "FR" and service "Svc" the name is
// "\\.\pipe\Quorlane\ABC\S\FR\Svc". Without NT service parameters the last part is empty and the
// name ends with the backslash. Changing any part changes where consoles must look, and Inscrire
// publishes this name in the server list.
String TGestionAdministrationADistance::NomTube(IInformationApplication& AInformation,
                                                StringView AIdentifiantService) {
  return Format(u"\\\\.\\pipe\\Quorlane\\%s\\%s\\%s\\%s", String(platform::MajusculesInvariantes(AInformation.NomProduit())),
                AInformation.CodeGenreApplication(), CodePaysDistribution(AInformation.Pays()),
                String(AIdentifiantService));
}

// The version is part of the name, so consoles of two versions have different pipes;
// AnnoncerDemarrage counts on this to address both.
String TGestionAdministrationADistance::NomTubeConsole(IInformationApplication& AInformation,
                                                       const TypeVersion& AVersion) {
  return Format(u"%s\\%s",
                NomTubeServeursAdministrables(String(platform::MajusculesInvariantes(AInformation.NomProduit())),
                                              String(kComposantConsole),
                                              CodePaysDistribution(AInformation.Pays()), AVersion),
                String(u"Declaration"));
}

// With title "T", name " A " and description "B" the text is "T (A - B)"; with the name alone it
// is "T (A)", and with two blank texts just "T". The dash appears only between two texts that are
// both filled.
String TGestionAdministrationADistance::DescriptionService(StringView ATitre, StringView ANom,
                                                           StringView ADescription) {
  const String nom = SansBlancsAdmin(ANom);
  const String description = SansBlancsAdmin(ADescription);
  const String separateur = !nom.empty() && !description.empty() ? String(u" - ") : String();
  String suffixe = nom + separateur + description;
  if (!suffixe.empty()) suffixe = u" (" + suffixe + u")";
  return Format(u"%s%s", String(ATitre), suffixe);
}

// Without persistence the constructor's defaults stay in force.
void TGestionAdministrationADistance::Charger() {
  if (FDependances.Persistance)
    TStockageInfosAdministrationADistance::Lire(*FDependances.Persistance, FNom, FDescriptif, FTcpActif,
                                                FAdresseEcoute, FPortTcp, FBlocsIpAutorisees);
}

// Writes the six values together, whichever one changed. A refused write is only traced: the
// values in memory stay in force for this run and the caller is not told.
void TGestionAdministrationADistance::Enregistrer() {
  if (!FDependances.Persistance) return;
  TStockageInfosAdministrationADistance::Ecrire(*FDependances.Persistance, FNom, FDescriptif, FTcpActif,
                                                FAdresseEcoute, FPortTcp, FBlocsIpAutorisees);
  if (!FDependances.Persistance->EcrireFichier())
    TracerDebug(GestionAdministrationADistance_RS_ParametresNonEcrits);
}

void TGestionAdministrationADistance::MettreAJourDescriptionService() {
  if (!FDependances.ParametresServicesNT) return;
  const String identifiant = FDependances.ParametresServicesNT->GetIdentifiant();
  // A program running outside an installed NT service has no description to change. The result of
  // the change is ignored below, as the labels are already saved.
  if (identifiant.empty() || !TServiceControlManager::ServiceNTEstInstalle(identifiant)) return;
  static_cast<void>(TServiceControlManager::ChangerDescriptionServiceNT(
      identifiant, DescriptionService(FDependances.ParametresServicesNT->GetTitre(), FNom, FDescriptif)));
}

void TGestionAdministrationADistance::FermerTcp() {
  if (!FInterlocuteurTcp) return;
  // The field is emptied before the closing starts, so code called back meanwhile finds no TCP
  // interlocutor. The local pointer keeps the object alive until the end.
  const IPtr<IInterlocuteur> tcp = std::move(FInterlocuteurTcp);
  FInterlocuteurTcp = nullptr;
  if (auto* interlocuteur = dynamic_cast<TInterlocuteurServiceCommunication*>(tcp.Get())) {
    // The connector stops first so that no new channel arrives while the notification proxies are
    // emptied and the interlocutor closes.
    interlocuteur->ActiverConnecteur(false);
    interlocuteur->GetNotificationsCS()->ViderListeProxies();
    interlocuteur->Fermer();
  }
  FDerniereErreurTcp.clear();
}

// False closes the listener. True builds a new one from the address, port and IP blocks in the
// fields, replacing the old one, and opens it only when AActiverMaintenant is set.
void TGestionAdministrationADistance::ActiverTcp(bool AActif, bool AActiverMaintenant) {
  if (!AActif) {
    FermerTcp();
    return;
  }
  const String texte = Format(u"%s:%d", FAdresseEcoute, static_cast<int32_t>(FPortTcp));
  const platform::TAdresseSocket adresse = ChaineEnSockAddr(kFamilleIPv4Admin, texte);
  FFiltre->DefinirBlocsIp(FBlocsIpAutorisees, true);
  const IPtr<IPointDAttacheCanauxCommunication> point =
      Creer<TPointDAttacheServeurSockets>(adresse, IPtr<IFiltreSockets>(FFiltre), kFileAttenteTcpAdmin);
  const IPtr<TConnecteurPointDAttache> connecteur =
      Creer<TConnecteurPointDAttache>(point, FDependances.Attente, FFabrique, kVersionEchanges);
  // The old listener is closed once the new connector exists but before it is activated, so that
  // both never compete for the same port.
  FermerTcp();
  FInterlocuteurTcp = Creer<TInterlocuteurServiceCommunication>(kRolesTcp, connecteur, FDependances.Description,
                                                                true, FIdInterlocuteurs, nullptr);
  if (auto* tcp = dynamic_cast<TInterlocuteurServiceCommunication*>(FInterlocuteurTcp.Get())) {
    tcp->SetGestionDonneesAnnexes(FInterlocuteurTube->GetGestionDonneesAnnexes());
    tcp->SetTypeClientCanaux(kTypesClientsAdministration);
  }
  // The consoles reached over TCP call the pipe's services through the link.
  RelierInterlocuteurs(FInterlocuteurTcp, FInterlocuteurTube);
  // Before Initialiser the list is empty and nothing is declared here; after it, each new listener
  // needs its own notification proxies, as FermerTcp emptied those of the previous one.
  if (!FInvocateursNotification.empty()) DeclarerNotificationsDe(FInterlocuteurTcp);
  if (AActiverMaintenant) ActiverInterlocuteurTcp();
}

// Does nothing without a TCP interlocutor, so Activer can call it whatever the settings say.
// Success clears the last error; failure stores it for GetParametresTcp and journals it.
void TGestionAdministrationADistance::ActiverInterlocuteurTcp() {
  auto* tcp = dynamic_cast<TInterlocuteurServiceCommunication*>(FInterlocuteurTcp.Get());
  if (tcp == nullptr) return;
  try {
    tcp->ActiverConnecteur(true);
    RelierInterlocuteurs(FInterlocuteurTcp, FInterlocuteurTube);
    FDerniereErreurTcp.clear();
  } catch (const Exception& e) {
    FDerniereErreurTcp = e.Message();
    Journaliser(kCategorieJournalHistorique, kStatutJournalErreur,
                Format(GestionAdministrationADistance_RS_ErreurActivationTcp_S, FDerniereErreurTcp));
    // Raised again so that SetParametresTcp fails towards the console that asked; Activer catches
    // it instead. The interlocutor is kept, so a later Activer tries again.
    throw;
  }
}

// Best effort: without a journal nothing happens, and an Exception while writing becomes a debug
// trace instead of hiding the event being reported.
void TGestionAdministrationADistance::Journaliser(StringView ACategorie, int32_t AStatut, StringView AMessage) {
  if (!FDependances.JournalAdmin) return;
  try {
    FDependances.JournalAdmin->AjouterEvenement({String(ACategorie)}, AStatut, AMessage);
  } catch (const Exception& e) {
    TracerDebug(GestionAdministrationADistance_RS_JournalImpossible_S, e.Message());
  }
}

// AOptions is a set of bits tested one by one, so the steps can be asked for together or in
// separate calls. After release the call is recorded but does nothing. A failure of a step is
// journalled and does not reach the caller, though it skips the steps after it.
void TGestionAdministrationADistance::Activer(int32_t AOptions) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FAppels.Noter("Activer(" + std::to_string(AOptions) + ")");
  if (FLibere) return;
  try {
    if ((AOptions & kActivationAdministrationInterlocuteurs) != 0) {
      if (auto* tube = dynamic_cast<TInterlocuteurServiceCommunication*>(FInterlocuteurTube.Get()))
        tube->ActiverConnecteur(true);
      // The inner catch keeps a TCP failure, such as a port already taken, from preventing the
      // watcher, the registration and the announcement.
      try {
        ActiverInterlocuteurTcp();
      } catch (const Exception&) {
        // Stored as the last TCP error and journalled already.
      }
      FSurveillance->SetActif(true);
    }
    // Registration precedes the announcement because it fills FAncienneVersion, which
    // AnnoncerDemarrage reads to choose its pipes.
    if ((AOptions & kActivationAdministrationInscription) != 0) Inscrire();
    if ((AOptions & kActivationAdministrationAnnonce) != 0) AnnoncerDemarrage();
  } catch (const std::exception& e) {
    Journaliser(kCategorieJournalApplicationAdmin, kStatutJournalErreur,
                Format(u"%s : %s", ChargerChaineRessource(GestionAdministrationADistance_RS_EchecLancement),
                       MessageException(e)));
  }
}

void TGestionAdministrationADistance::Desactiver() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The watcher stops before the pipe, since its callback would activate the connector again.
  FSurveillance->SetActif(false);
  if (auto* tube = dynamic_cast<TInterlocuteurServiceCommunication*>(FInterlocuteurTube.Get()))
    tube->ActiverConnecteur(false);
}

// Takes a fresh picture of the names, paths and versions at each call, so a registration after
// AffecterLibelles carries the new labels.
TypeInfosServeurAdministre TGestionAdministrationADistance::InfosServeurCourant() {
  TypeInfosServeurAdministre infos;
  infos.NomTubeNomme = FNomTube;
  infos.Nom = FNom;
  infos.Descriptif = FDescriptif;
  if (FDependances.ParametresServicesNT)
    infos.IdentifiantServiceWindows = FDependances.ParametresServicesNT->GetIdentifiant();
  infos.CheminCompletExe = Utf8VersString(platform::CheminExecutable());
  infos.Version = FDependances.Information->GetVersion();
  infos.Plateforme = FDependances.Information->Plateforme();
  infos.PaysDistribution = FDependances.Information->Pays();
  return infos;
}

// Registers the current description and keeps the version that AjouterInfosServeur gives back, for
// the announcement. It runs again after each change of labels.
void TGestionAdministrationADistance::Inscrire() {
  TypeVersion ancienne;
  // False: the list already held this server as it is.
  static_cast<void>(ListeServeursAdministres().AjouterInfosServeur(InfosServeurCourant(), ancienne));
  FAncienneVersion = ancienne;
  ListeServeursAdministres().MettreAJourVersionInstallation(Utf8VersString(platform::CheminExecutable()),
                                                            FDependances.Information->GetVersion());
}

void TGestionAdministrationADistance::AnnoncerDemarrage() {
  // Once per run, whatever asks again.
  if (FAnnonce) return;
  std::vector<String> tubes;
  // With a former version 1.0 and a current 2.0, the pipes of both consoles are tried, the former
  // first; with an empty former version only the current one is.
  if (!FAncienneVersion.EstVide()) tubes.push_back(NomTubeConsole(*FDependances.Information, FAncienneVersion));
  tubes.push_back(NomTubeConsole(*FDependances.Information, FDependances.Information->GetVersion()));
  // FAnnonce is set before Demarrer and serves as the once-only mark, so a start that fails is not
  // attempted again either. The object stays until LibererTout stops it.
  FAnnonce = Creer<TAnnonceDemarrageConsoles>(
      std::move(tubes), TypeLiensConsoles{FDependances.Attente, FDependances.Description, FDependances.TraitementDiffere});
  FAnnonce->Demarrer();
}

void TGestionAdministrationADistance::MettreAJourVersionInstallation() {
  QL_VERIFIER_SEQUENCE(FSequence);
  MettreAJourVersionInstallation(Utf8VersString(platform::CheminExecutable()),
                                 FDependances.Information->GetVersion());
}

void TGestionAdministrationADistance::MettreAJourVersionInstallation(const String& AExecutable,
                                                                     const TypeVersion& AVersion) {
  ListeServeursAdministres().MettreAJourVersionInstallation(AExecutable, AVersion);
}

// Works from its arguments alone, through a temporary list, and so needs nothing from a running
// manager.
void TGestionAdministrationADistance::MettreAJourVersionInstallation(const IPtr<IInformationApplication>& AInformation,
                                                                     const IPtr<IDossierSpecial>& ADossierSpecial,
                                                                     StringView AIDComposant,
                                                                     const String& AExecutable,
                                                                     const TypeVersion& AVersion) {
  TPersistanceInfosServeursAdministres(AInformation, ADossierSpecial, AIDComposant)
      .MettreAJourVersionInstallation(AExecutable, AVersion);
}

// Created at the first use and then kept, so a manager that never registers or updates a version
// does not build the list.
TPersistanceInfosServeursAdministres& TGestionAdministrationADistance::ListeServeursAdministres() {
  if (!FListeServeurs)
    FListeServeurs = std::make_unique<TPersistanceInfosServeursAdministres>(
        FDependances.Information, FDependances.DossierSpecial, FDependances.IDComposant);
  return *FListeServeurs;
}

void TGestionAdministrationADistance::SetParametresTcp(bool AActif, const String& AAdresseEcoute, uint16_t APort) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FTcpActif = AActif;
  FAdresseEcoute = AAdresseEcoute;
  FPortTcp = APort;
  // Saved before being applied: if the activation below raises, the caller gets the exception but
  // the settings keep the new values, and the next start tries them again.
  Enregistrer();
  ActiverTcp(AActif, true);
}

void TGestionAdministrationADistance::AffecterBlocsIpAutorisees(const std::vector<TypeBlocIp>& ABlocs) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FBlocsIpAutorisees = ABlocs;
  Enregistrer();
  // The listener holds this same filter object, so new blocks reach it without closing and
  // creating it again.
  FFiltre->DefinirBlocsIp(FBlocsIpAutorisees, true);
}

void TGestionAdministrationADistance::GetParametresTcp(bool& AActif, String& AAdresseEcoute, uint16_t& APort,
                                                       std::vector<TypeBlocIp>& ABlocs, String& ADerniereErreurTcp) {
  QL_VERIFIER_SEQUENCE(FSequence);
  AActif = FTcpActif;
  AAdresseEcoute = FAdresseEcoute;
  APort = FPortTcp;
  ABlocs = FBlocsIpAutorisees;
  ADerniereErreurTcp = FDerniereErreurTcp;
}

// Stores TCP as off with the default port; the listening address and the IP blocks keep their
// values.
void TGestionAdministrationADistance::InitialiserParametresTcp() {
  QL_VERIFIER_SEQUENCE(FSequence);
  FTcpActif = false;
  FPortTcp = FPortTcpParDefaut;
  Enregistrer();
}

void TGestionAdministrationADistance::SetPortTcpParDefaut(uint16_t APort) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FPortTcpParDefaut = APort;
  // Port 0 means that none was chosen: with default 8080, a stored 0 becomes 8080 and is saved,
  // while a stored 9000 stays. The default is remembered in both cases for
  // InitialiserParametresTcp.
  if (FPortTcp != 0) return;
  FPortTcp = APort;
  Enregistrer();
}

// The labels are saved before they are spread to the service description, the server list and the
// connected consoles, so an error on the way does not lose them.
void TGestionAdministrationADistance::AffecterLibelles(const String& ANom, const String& ADescriptif) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FNom = ANom;
  FDescriptif = ADescriptif;
  Enregistrer();
  MettreAJourDescriptionService();
  Inscrire();
  NotifierConsoles<INotifieurCSAdministrationApplicatifServeur>(
      false, [&](INotifieurCSAdministrationApplicatifServeur& ANotif) { ANotif.SurChangementsLibelles(ANom, ADescriptif); });
}

IPtr<IInterlocuteur> TGestionAdministrationADistance::GetInterlocuteurTubeNomme() { return FInterlocuteurTube; }

IPtr<IInterlocuteur> TGestionAdministrationADistance::GetInterlocuteurTcp() const { return FInterlocuteurTcp; }

// Hands out the relay and not the manager, so a holder that outlives the manager reaches an object
// that does nothing.
IPtr<IGestionAdministrationADistance> TGestionAdministrationADistance::GetRenvoi() const {
  return IPtr<IGestionAdministrationADistance>(FRenvoi);
}

IPtr<IFabriqueInvocateursInterlocuteurs> TGestionAdministrationADistance::GetFabriqueInvocateurs() const {
  return FFabrique;
}

// Goes from the interlocutor to its connector and then to its attachment point, which knows the
// address in use. If a link is missing, as when TCP is off, the answer is an empty address.
platform::TAdresseSocket TGestionAdministrationADistance::AdresseEcouteTcp() const {
  if (auto* tcp = dynamic_cast<TInterlocuteurServiceCommunication*>(FInterlocuteurTcp.Get()))
    if (const auto connecteur = Interroger<IConnecteurPointDAttache>(IPtr<IInterface>(tcp->GetConnecteurServiceCommunication())))
      if (auto* point = dynamic_cast<TPointDAttacheServeurSockets*>(connecteur->GetPointDAttache().Get()))
        return point->AdresseEcoute();
  return {};
}

// The public release, checked against the sequence and recorded once: a second call returns before
// the record.
void TGestionAdministrationADistance::Liberer() {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FLibere) return;
  FAppels.Noter("Liberer");
  LibererTout();
}

void TGestionAdministrationADistance::LibererTout() {
  if (FLibere) return;
  // Set before anything is undone, so a call to release that comes back during the closing returns
  // at once.
  FLibere = true;
  // Cut first, so that outside holders no longer reach a manager that is being taken apart.
  if (FRenvoi) FRenvoi->Couper();
  FFabrique = nullptr;
  if (FRelaisMessages && FDependances.NotifieurMessages)
    FDependances.NotifieurMessages->GetInvocateur()->RetirerAbonne(FRelaisMessages);
  FRelaisMessages = nullptr;
  // The watcher leaves before the pipe is turned off, or it could turn it on again.
  if (FSurveillance) static_cast<void>(TServicesApplication::Enlever(IPtr<IServiceQuorlane>(FSurveillance)));
  auto* tube = dynamic_cast<TInterlocuteurServiceCommunication*>(FInterlocuteurTube.Get());
  if (tube && FAbonneJournal) tube->GetAbonnes()->RetirerAbonne(FAbonneJournal);
  FAbonneJournal = nullptr;
  if (FDesabonnerRelaisMaj) FDesabonnerRelaisMaj();
  FDesabonnerRelaisMaj = nullptr;
  if (FAnnonce) FAnnonce->Arreter();
  // TCP closes while the pipe is still whole, because its consoles are served by the pipe's
  // services through the link.
  FermerTcp();
  FInvocateursNotification.clear();
  if (tube) {
    // No new channel may arrive before the services and proxies are emptied, so the connector
    // stops first and Fermer comes last.
    tube->ActiverConnecteur(false);
    tube->GetServices()->Vider();
    tube->GetNotificationsCS()->ViderListeProxies();
    tube->SetGestionDonneesAnnexes(nullptr);
    tube->Fermer();
  }
}

}  // namespace ql
