// The controller's application object and composition root. Its Initialiser
// takes the controller's single instance place (a second controller on the
// same data root ends there, before the service frame sends any status),
// then runs the installers of the controller's subsystems in a fixed order
// (the table in ApplicationCastellan.cpp): each creates its components,
// registers them and hands back the scope of its registrations, which the
// root keeps; Finaliser ends the scopes, the last installed first, so each
// subsystem's registrations go in the reverse order of their making. The
// main loop is reported as running before it and as stopping after it;
// "Redémarrage du contrôleur" and "Arrêt du contrôleur" frame the run in
// the operations journal. Outside the service manager the console's stop
// signals end it (SIGINT, SIGTERM); under it, the frame's.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "controller/application/ApplicationCommuneQuorlane.h"
#include "controller/application/ComposantsControleur.h"
#include "controller/application/ContexteInstallationControleur.h"
#include "controller/application/acces/InstallateurAdministrationHttp.h"
#include "framework/application/I_GestionInstancesApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/ChaineRessource.h"
#include "framework/boucle/GestionArretApp.h"
#include "framework/objets/PorteeEnregistrements.h"
#include "framework/servicesnt/I_ParametresServiceNT.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {

QL_RESOURCESTRING(ApplicationCastellan_RS_TitreApplication, u"Contrôleur VELMORA")
QL_RESOURCESTRING(ApplicationCastellan_RS_DescriptionService,
                  u"Contrôleur VELMORA. Gestion de plannings annuels pour l'enseignement supérieur et la formation.")
QL_RESOURCESTRING(ApplicationCastellan_RS_RedemarrageControleur, u"Redémarrage du contrôleur")
QL_RESOURCESTRING(ApplicationCastellan_RS_ArretControleur, u"Arrêt du contrôleur")
// The line a controller run in the console writes once its start is
// complete: the address its administration server listens on, or that it has
// none.
QL_RESOURCESTRING(ApplicationCastellan_RS_PretAdministration_S, u"Contrôleur prêt ; console d'administration sur %s")
QL_RESOURCESTRING(ApplicationCastellan_RS_PretSansAdministration, u"Contrôleur prêt ; administration HTTP désactivée")
QL_RESOURCESTRING(ApplicationCastellan_RS_ProblemeFichierProfils, u"problème fichier profils")
QL_RESOURCESTRING(ApplicationCastellan_RS_EchecActivation, u"Échec lors de l'activation : %s")
QL_RESOURCESTRING(ApplicationCastellan_RS_ControleurDejaLance_DS,
                  u"Un autre contrôleur est déjà lancé pour cet utilisateur (processus %d, dossier de données %s) : "
                  u"un seul contrôleur peut fonctionner à la fois.")
QL_RESOURCESTRING(ApplicationCastellan_RS_ValeurParametreIncorrecte_SS,
                  u"Le fichier de paramètres %s est incorrect, %s. Corrigez la valeur, ou retirez l'élément pour "
                  u"sa valeur par défaut, puis relancez.")
QL_RESOURCESTRING(ApplicationCastellan_RS_MiseEnServiceEchouee_SS,
                  u"La base n'a pas été mise en service : %s. Corrigez la cause (un port déjà utilisé : PortTCP sous "
                  u"ParametresConnexionServeur dans %s), puis remettez-la en service par l'administration "
                  u"(PublicationControleur.MettreEnService) ou relancez le contrôleur.")
QL_RESOURCESTRING(ApplicationCastellan_RS_ControleurDejaLanceInconnu_S,
                  u"Un autre contrôleur est déjà lancé pour cet utilisateur : un seul contrôleur peut fonctionner "
                  u"à la fois (ce lancement visait le dossier de données %s).")

// A controller refused because another holds the instance place.
QL_DECLARER_EXCEPTION(EControleurDejaLance, Exception)

// The exit status of a controller refused because another one holds the
// instance place: the status of the stop reason RA_TropInstancesLancees
// (service-specific code 1001, platform::StatutSortieDeCodeSpecifique).
inline constexpr int32_t kCodeSortieControleurDejaLance = 101;

// The answers of binding the user base to its file that the run accepts;
// any other stops the start.
inline constexpr int32_t kOuvertureBaseReussie = 1;
inline constexpr int32_t kOuvertureBaseCreee = 4;
// The remote administration's start-up steps: the early ones, then those
// once the HTTP administration runs.
inline constexpr int32_t kActivationAdministrationInitiale = 1;
inline constexpr int32_t kActivationAdministrationHttp = 6;
// The test hook file's section that switches the TCP server on at start.
inline constexpr char16_t kSectionServeurTcpDeTest[] = u"ServeurTcp";

// The service parameters of the controller: named with
// kPrefixeIdentifiantServiceControleur and kPrefixeTitreServiceControleur,
// described by ApplicationCastellan_RS_DescriptionService, without
// dependency, run by the service account ALogin/AMotDePasse. The
// composition root and the installation mode build them here.
IPtr<IParametresServicesNT> CreerParametresServiceControleur(IInformationApplication& AInformation,
                                                             IPtr<IGestionArretApp> AGestionArret, String AExecutable,
                                                             TypeLoginOffusque ALogin,
                                                             TypeMotDePasseOffusque AMotDePasse);

// One subsystem in the composition root's table: its installer's
// declaration and, when its registrations must outlive those of a
// subsystem installed before it, that subsystem's installer (its scope then
// ends just after the other's).
struct TypeSousSystemeControleur {
  constexpr TypeSousSystemeControleur(const TypeDeclarationInstallateur& ADeclaration,
                                      TInstallateurControleur ASurvit = nullptr)
      : Declaration(&ADeclaration), Installer(ADeclaration.Installer), Survit(ASurvit) {}

  const TypeDeclarationInstallateur* Declaration;
  TInstallateurControleur Installer;
  TInstallateurControleur Survit;
};

class TApplicationCastellan : public TApplicationCommuneQuorlane, protected TComposantsControleur {
 public:
  using TApplicationCommuneQuorlane::TApplicationCommuneQuorlane;
  // Scopes a stop left behind (a failure halfway) end here, in their order.
  ~TApplicationCastellan() override;

  String TitreApplication() override { return ChargerChaineRessource(ApplicationCastellan_RS_TitreApplication); }

 protected:
  // The console's stop manager, the start-up checks (the cryptography's
  // self-tests, run by the common layer's steps), those steps, the instance place
  // (taken: this process's id and data root written in it; refused:
  // EControleurDejaLance naming the holder's process id and data root when
  // it wrote them), then the subsystems' installers in the table's order
  // (the service frame starts with the first one).
  void Initialiser() override;
  // The common report; a refused instance place then exits with
  // kCodeSortieControleurDejaLance.
  void SurErreurInitialisation(const String& AClasse, const String& AMessage) override;
  // Ends the subsystems' scopes (the last installed first, unless one
  // outlives an earlier one; each releases what its installer made for the
  // root's fields), then the rest of the components, the instance place,
  // the common layer's steps and the stop signals.
  void Finaliser() override;
  // Starts the update client; unless it is applying an update, creates the
  // application's session, binds the user base to its file (see
  // OuvrirBaseUtilisateurs), installs the SOAP services' auxiliaries and the
  // HTTP administration (started when enabled), marks the certificate
  // settings' start-up complete, reports the service running, journals
  // "Redémarrage du contrôleur" and installs the mail sending method.
  void AvantBouclePrincipale() override;
  // Stops the update client and every disconnection watch, unsubscribes the
  // initialisation notifiers, reports stop pending (30000 ms), closes every
  // interlocutor, lets the user base go, closes every session, frees
  // the instance place, journals "Arrêt du contrôleur" and clears the
  // operations journal's path converter, closes the delegations and empties
  // the delegation factory, then stops the deferred work queue.
  void ApresBouclePrincipale() override;

  // Runs one subsystem's installer and keeps its scope.
  virtual void Installer(const TypeSousSystemeControleur& ASousSysteme, TContexteInstallationControleur& AContexte);
  // Ends the scope of the subsystem AInstaller installed, ahead of the
  // others, at the place of the stop that needs it; nothing when it is not
  // installed.
  void RetirerSousSysteme(TInstallateurControleur AInstaller);

  // Each installed subsystem's installer and scope; Finaliser ends the last
  // one first.
  std::vector<std::pair<TInstallateurControleur, TPorteeEnregistrements>> FPortees;

 private:
  // A context of the installers with the common layer's services and the
  // journals folder filled in.
  void RemplirContexteCommun(TContexteInstallationControleur& AContexte);
  // Instantiates the user base and binds it to its file; an answer other
  // than opened, repaired (journalled) or created raises "problème fichier
  // profils".
  void OuvrirBaseUtilisateurs();
  // Once the user base's putting into service was tried: an administration
  // server that did not start is written on the standard error when the
  // base is in service (the run goes on), else it stops the start
  // (EAdministrationHttpImpossible): nothing would serve.
  void SignalerEchecAdministrationHttp();
  // With the library option "debug" or an active super-administrator, asks
  // the publication administration to put the user base into service; a
  // failure is journalled and, unless it is the missing password of a super
  // administrator, written on the standard error; the run goes on.
  void MettreEnServiceBaseUtilisateurs();
  // The controller's settings file, nil before its installer ran.
  IPtr<IPersistanceParametresApplicatif> GetPersistanceParametres();
  // A copy of the program under test may ask, in its test hook file
  // (section kSectionServeurTcpDeTest: "Actif", "Adresse", "Port"), for its
  // TCP server listening at once on a place of its own; the server is
  // otherwise switched on only once its sessions are authenticated. A
  // failure to listen is journalled and the run goes on.
  void ActiverServeurTcpDeTest();
  bool SuperAdministrateurActif();
  // The operations journal's "HIST" entry of level 0.
  void JournaliserHistorique(StringView AMessage);

  IPtr<IGestionInstancesApplication> FGestionInstancesApplication;
  bool FPlaceRefusee = false;
};

}  // namespace ql
