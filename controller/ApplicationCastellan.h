// The controller's application object and composition root. Its Initialiser
// takes the controller's single instance place (a second controller on the
// same data root ends there, before the service frame sends any status),
// starts the service frame with a stop estimate of 30000 ms, then creates
// each long-lived component in a fixed order and registers it under its
// interface: the settings files and nodes, the TCP server (created switched
// off) and the controller's interlocutor over it, the mail machinery, the
// deferred work queue, the update client, the error reports, the
// disconnection watcher, the statistics-log providers, the login events and
// the TCP blacklist that filters the TCP server's connections; it also sets
// up the process's per-user registry store and fills the delegation
// factory. Finaliser removes them in a fixed order. The main loop is reported as running before it and as
// stopping after it; "Redémarrage du contrôleur" and "Arrêt du contrôleur"
// frame the run in the operations journal. Outside the service manager the
// console's stop signals end it (SIGINT, SIGTERM); under it, the frame's.
#pragma once

#include <memory>

#include "comm/AbonneurInterlocuteurPourNotifieurInitialisation.h"
#include "comm/InterlocuteurServiceCommunication.h"
#include "comm/InvocateursInterlocuteur.h"
#include "comm/VclServeur.h"
#include "controller/AbonneGestionCachesSessions.h"
#include "controller/AdministrationHttpCastellan.h"
#include "controller/ApplicationCommuneQuorlane.h"
#include "controller/DiffuseurMajProgrammee.h"
#include "controller/ImplClientSvcMajNonGraphique.h"
#include "controller/ListeFournisseurLogStatistiques.h"
#include "data/I_FournisseurFichierTemporaireApplicatif.h"
#include "framework/base/ChaineRessource.h"
#include "framework/application/I_GestionInstancesApplication.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/invocation/InvocateurMultiple.h"
#include "framework/traces/I_Journal.h"
#include "security/GestionCallbackPasserellesLogin.h"
#include "security/GestionDonneesLogin.h"
#include "security/GestionEvenementsLogin.h"
#include "security/I_GestionChiffrementAsymCertificatBasNiveau.h"

namespace ql {

class TConnecteurVclCS;
struct IAccesseurLectureSessionCourante;
struct IFabriqueInvocateursInterlocuteurs;
struct IGestionBaseUtilisateurs;
struct IGestionChiffrementAsymSecretChiffrementSymetrique;
struct IGestionDelegationDAuthentification;
struct IGestionSessionsUtilisateurs;
struct IInfosHebergement;

QL_RESOURCESTRING(ApplicationCastellan_RS_TitreApplication, u"Contrôleur VELMORA")
QL_RESOURCESTRING(ApplicationCastellan_RS_DescriptionService,
                  u"Contrôleur VELMORA. Gestion de plannings annuels pour l'enseignement supérieur et la formation.")
QL_RESOURCESTRING(ApplicationCastellan_RS_RedemarrageControleur, u"Redémarrage du contrôleur")
QL_RESOURCESTRING(ApplicationCastellan_RS_ArretControleur, u"Arrêt du contrôleur")
QL_RESOURCESTRING(ApplicationCastellan_RS_ErreurChargementUtilisateurs, u"Erreur de chargement des utilisateurs")
QL_RESOURCESTRING(ApplicationCastellan_RS_UtilisateursAdministratifsSupprimes,
                  u"Suite à une erreur, vos utilisateurs administratifs ont dû être supprimés.")
QL_RESOURCESTRING(ApplicationCastellan_RS_ProblemeFichierProfils, u"problème fichier profils")
QL_RESOURCESTRING(ApplicationCastellan_RS_EchecActivation, u"Échec lors de l'activation : %s")

// The service frame's stop estimate, and the hint of the ordered stop.
inline constexpr uint32_t kEstimationTempsArretControleur = 30000;
// The data folder's folder of the controller's journals.
inline constexpr char16_t kDossierJournaux[] = u"Journaux";
// The periodic journals the controller creates in its journals folder: each
// writes a file a day in the folder of its own name.
inline constexpr char16_t kJournalDeconnexionClientsMorts[] = u"DeconnexionClientsMorts";
inline constexpr char16_t kDossierJournalClientsMorts[] = u"DetectionClientsMorts";
inline constexpr char16_t kDossierJournalDelegationAuthentification[] = u"SSO";
inline constexpr char16_t kJournalEmail[] = u"EMail";
inline constexpr char16_t kJournalGestionJetons[] = u"GestionJetons";
inline constexpr char16_t kExtensionJournaux[] = u".log";
// The options of the periodic journals, in the journal constructor's
// order: lifetime mode, daily, time stamp kind, activation lines, maximum
// size in MiB, option.
struct TypeOptionsJournalPeriodique {
  uint8_t ModeDuree;
  bool Quotidien;
  uint8_t Horodatage;
  bool JournaliserActivation;
  int32_t TailleMaxMo;
  uint8_t Option;
};
inline constexpr TypeOptionsJournalPeriodique kOptionsJournalClientsMorts{1, true, 1, true, 1, 0};
inline constexpr TypeOptionsJournalPeriodique kOptionsJournalDelegationAuthentification{1, true, 1, false, 5, 1};
inline constexpr TypeOptionsJournalPeriodique kOptionsJournalEmail{1, true, 1, false, 5, 1};
inline constexpr TypeOptionsJournalPeriodique kOptionsJournalGestionJetons{1, true, 1, true, 1, 1};
// The disconnection watcher's journal: time-stamped lines, one file a day,
// no size limit.
inline constexpr TypeOptionsJournalPeriodique kOptionsJournalGestionDeconnexions{1, true, 1, false, 0, 0};
// The debugging journal of the disconnection watcher.
inline constexpr char16_t kJournalGestionDeconnexions[] = u"DebugDeconnexions";
inline constexpr char16_t kDossierJournalGestionDeconnexions[] = u"GestionDeconnexions";
// The options of the internet settings store.
inline constexpr int32_t kOptionStockageParametresInternet = 0;
inline constexpr int32_t kGenreStockageParametresInternet = 4;
// A login identifier is blocked at its 3rd failed login; its failures are
// forgotten 15 minutes after the last one; a block lasts 15 minutes.
inline constexpr int32_t kEchecsAvantBlocageLogin = 3;
inline constexpr uint32_t kDelaiAmnistieLoginMs = 900000;
inline constexpr uint32_t kDureeBlocageLoginMs = 900000;
// The thresholds of the hosting information.
inline constexpr int32_t kSeuilHebergement = 30;
// The user base's file in the data folder.
inline constexpr char16_t kNomBaseUtilisateurs[] = u"Planning";
inline constexpr char16_t kExtensionBaseUtilisateurs[] = u".profils";
// The answers of binding the user base to its file that the run accepts.
inline constexpr int32_t kOuvertureBaseReussie = 1;
inline constexpr int32_t kOuvertureBaseReparee = 2;
inline constexpr int32_t kOuvertureBaseCreee = 4;
// The remote-administration manager's component identifier.
inline constexpr char16_t kIdentifiantComposantAdministration[] = u"ADMINCONTROLEUR";
// The remote administration's default TCP port, and its start-up steps:
// the early ones, then those once the HTTP administration runs.
inline constexpr uint16_t kPortAdministrationADistance = 8295;
inline constexpr int32_t kActivationAdministrationInitiale = 1;
inline constexpr int32_t kActivationAdministrationHttp = 6;
// The TCP events tracer's folder in the journals folder, and its option.
inline constexpr char16_t kDossierEvenementsTcp[] = u"EvenementsTCP";
inline constexpr int32_t kOptionTraceurEvenementsTcp = 16;
// The exchange trace of the TCP server: its name, which is also its folder
// in the journals folder, and its file there.
inline constexpr char16_t kTraceFormatEchanges[] = u"FormatEchanges";
inline constexpr char16_t kFichierTraceFormatEchanges[] = u"FormatEchangesControleur.traces";
// The controller's TCP port.
inline constexpr uint16_t kPortServeurControleur = 21200;
// The test hook file's section that switches the TCP server on at start.
inline constexpr char16_t kSectionServeurTcpDeTest[] = u"ServeurTcp";
// The roles of the controller's interlocutor (bits 3, 5, 7, 21 and 23).
inline constexpr uint32_t kRolesInterlocuteurControleur = 0xa000a8;
// The purge period of the temporary files, in seconds.
inline constexpr int32_t kPeriodePurgeFichiersTemporaires = 60;
// The statistics-log providers' export: its sub-folder and the writer
// product (PQL_KX).
inline constexpr char16_t kSousDossierExportStatistiques[] = u"Controller";
inline constexpr uint8_t kProduitExportStatistiques = 4;
// The TCP blacklist's connection report, in the journals folder.
inline constexpr char16_t kSousRepertoireRapportConnexions[] = u"connexions_controleur";
// The certificate stores searched: the user's, then the machine's.
inline constexpr uint8_t kOptionMagasinsCertificatsControleur = 2;
// The operations journal's category of the controller's life events.
inline constexpr char16_t kCategorieJournalHistorique[] = u"HIST";

class TApplicationCastellan : public TApplicationCommuneQuorlane {
 public:
  using TApplicationCommuneQuorlane::TApplicationCommuneQuorlane;

  String TitreApplication() override { return ChargerChaineRessource(ApplicationCastellan_RS_TitreApplication); }

 protected:
  // The console's stop manager, the common layer's steps, the instance place
  // (refused: an exception with an empty message, shown nowhere), the service
  // frame started with the controller's service parameters (under the
  // service manager, its stop manager replaces the console's), then each
  // long-lived component registered under its interface.
  void Initialiser() override;
  // The frame's parameters released, the registrations removed in the
  // reverse order of their use, the common layer's steps, then the stop
  // signals given back.
  void Finaliser() override;
  // Starts the update client; unless it is applying an update, creates the
  // application's session, binds the user base to its file (see
  // OuvrirBaseUtilisateurs), marks the certificate settings' start-up
  // complete, reports the service running and journals "Redémarrage du
  // contrôleur".
  void AvantBouclePrincipale() override;
  // Stops the update client and every disconnection watch, unsubscribes the
  // initialisation notifiers, reports stop pending (30000 ms), closes every
  // interlocutor, lets the user base go, closes every session, frees
  // the instance place, journals "Arrêt du contrôleur" and clears the
  // operations journal's path converter, closes the delegations and empties
  // the delegation factory, then stops the deferred work queue.
  void ApresBouclePrincipale() override;

 protected:
  // The journals held for the components that write to them (the dead
  // clients' one is the TCP server's).
  IPtr<ICustomJournal> FJournalDeconnexionClientsMorts;
  IPtr<ICustomJournal> FJournalDelegationAuthentification;
  IPtr<ICustomJournal> FJournalEmail;
  IPtr<ICustomJournal> FJournalGestionJetons;
  // The update client, also registered under IClientSvcMaj and
  // IClientSvcMajPrincipal: its connection is started and stopped here.
  IPtr<TClientSvcMajNonGraphiquePrincipal> FClientSvcMaj;
  // The TCP server, also registered under IServeur; it owns the exchange
  // trace. Its socket filter is set by the TCP blacklist.
  IPtr<TQLServeurLicences> FServeur;
  std::shared_ptr<TRefFiltreSocketsTcp> FRefFiltreSockets;
  // The controller's interlocutor over the TCP server, its notification
  // invoker, and what sends each newly connected application the state of
  // the initialisation notifiers.
  IPtr<TInterlocuteurServiceCommunication> FInterlocuteur;
  IPtr<TInvocateurNotificationInterlocuteur> FInvocateurNotification;
  IPtr<IAbonneurInterlocuteurPourNotifieurInitialisation> FAbonneurPourNotifieurInitialisation;
  // The login gateways' callbacks and the login data the login managers
  // and services share.
  IPtr<IGestionCallbackPasserellesLogin> FGestionCallbackPasserellesLogin;
  IPtr<IGestionDonneesLogin> FGestionDonneesLogin;
  // The statistics-log providers, closed by Finaliser once the components
  // that add to it are gone.
  IPtr<TListeFournisseurLogStatistiques> FListeFournisseursLogStatistiques;
  // The machine's certificate-key access.
  IPtr<IGestionChiffrementAsymCertificatBasNiveauLocal> FGestionChiffrementAsymLocal;
  IPtr<IFournisseurFichierTemporaireApplicatif> FFournisseurFichierTemporaire;
  // What keeps the sessions' caches in step with the bases.
  std::vector<std::unique_ptr<TAbonneGestionCachesSessions>> FAbonnesGestionCachesSessions;
  // The broadcaster of scheduled updates.
  std::unique_ptr<TDiffuseurMajProgrammee> FDiffuseurMajProgrammee;
  // The HTTP administration: absent unless the web administration is
  // enabled.
  std::unique_ptr<TAdministrationHttpCastellan> FAdministrationADistance;

 private:
  // Instantiates the user base and binds it to its file; an answer other
  // than opened, repaired (journalled) or created raises "problème fichier
  // profils".
  void OuvrirBaseUtilisateurs();
  // The TCP blacklist: the TCP server's socket filter, the channels of its
  // connector and the controller's interlocutor, the login events; refused
  // clients are told through the interlocutor's disconnection notification.
  void CreerBlackListageServeurTCP(const IPtr<IPersistanceParametresApplicatif>& APersistance,
                                   const IPtr<IGestionEvenementsLogin>& AGestionEvenementsLogin,
                                   const IPtr<TConnecteurVclCS>& AConnecteur,
                                   const IPtr<IInvocateurMultipleInterface>& AAbonnesGestionPublication);
  // The login managers, each with its check of a login (none for the login
  // by token) and its login sequences, registered in turn.
  void CreerGestionnairesLogin(const IPtr<IGestionBaseUtilisateurs>& ABase, const IPtr<IInfosHebergement>& AHebergement,
                               const IPtr<IGestionEvenementsLogin>& AEvenementsLogin,
                               const IPtr<IGestionDelegationDAuthentification>& ADelegation,
                               const IPtr<IGestionSessionsUtilisateurs>& ASessions);
  // The remote services on the interlocutor's service list, each with the
  // current session (but the login services' manager, which gets the
  // delegated login services), and the notification proxies; the
  // notification invoker is then replaced by one to every client kind.
  void CreerServicesDistants(const IPtr<IAccesseurLectureSessionCourante>& ASessionCourante,
                             const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabriqueInvocateurs,
                             const IPtr<IGestionBaseUtilisateurs>& ABase,
                             const IPtr<IGestionDelegationDAuthentification>& ADelegation,
                             const IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique>& ASecrets);
  // Registers the SOAP services' auxiliaries of the authentication
  // delegations and the hosting statistics.
  void EnregistrerAuxiliairesSoap();
  // When the web administration is enabled, creates the HTTP administration
  // and starts it.
  void DemarrerAdministrationHttp();
  // With the library option "debug" or an active super-administrator, asks
  // the publication administration to put the user base into service; a
  // failure is journalled and the run goes on.
  void MettreEnServiceBaseUtilisateurs();
  // A copy of the program under test may ask, in its test hook file
  // (section kSectionServeurTcpDeTest: "Actif", "Adresse", "Port"), for its
  // TCP server listening at once on a place of its own; the server is
  // otherwise switched on only once its sessions are authenticated. A
  // failure to listen is journalled and the run goes on.
  void ActiverServeurTcpDeTest();
  bool SuperAdministrateurActif();
  // The operations journal's "HIST" entry of level 0.
  void JournaliserHistorique(StringView AMessage);
  // A periodic journal of the journals folder: its files are those of the
  // folder ADossier with the journals' extension.
  IPtr<ICustomJournal> CreerJournalPeriodique(StringView ANom, StringView ADossier,
                                              const TypeOptionsJournalPeriodique& AOptions);

  IPtr<IGestionInstancesApplication> FGestionInstancesApplication;
  String FDossierJournaux;
};

}  // namespace ql
