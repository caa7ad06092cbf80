// The application object of the hosted installation modes: installs, starts or
// removes the controller's service, configures the web administration, and
// records the installed version of its executable in the machine-wide list
// of administrable servers (TPersistanceInfosServeursAdministres). Console
// flavoured: a failure prints its line on the standard output with the exit
// status of its phase (1 to 3). Requires the machine's administrative rights.
//
// An installation first checks that the service's account will be able to
// run the executable (every folder of its path searchable by it, the file
// executable by it, no noexec mount): else it fails the run with why and what
// to do, before it writes anything (data root, settings, list of servers,
// account, units).
//
// The service's installation or removal prints what was done, one line each,
// or that there was nothing to do; a failure to install or remove it fails the
// run with the cause. An installation names the unit file and its delayed
// start's timer, says whether the system user and group were made or were
// there, names the data root (systemd makes it at the service's start), and
// whether the service started when asked to. A removal names the unit file and
// timer removed, says that the account, group and data root are kept, and
// that a running service goes on until it stops. Where the service manager
// does not run (systemd is not process 1), the unit is still installed or
// removed, the run succeeds, nothing is started, and a last line says that
// the manager could not reload its configuration and takes the change in
// when it starts.
//
// The service account's password comes with the orders and goes to the
// service manager only: systemd takes none, so it is written nowhere (unit
// files, traces, journals, error lines).
#pragma once

#include "controller/administration/I_GestionParametresServiceWebAdmin.h"
#include "controller/application/Type_ParamInstallationHebergee.h"
#include "comm/http/I_SessionsClientsHttp.h"
#include "framework/base/ChaineRessource.h"
#include "framework/boucle/I_Attente.h"
#include "framework/configuration/ListePersistanceParametresApplicatif.h"
#include "framework/programme/ApplicationQuorlane.h"
#include "framework/servicesnt/I_ParametresServiceNT.h"

namespace ql {

QL_RESOURCESTRING(ApplicationInstallationHebergee_RS_DoitEtreAdministrateur,
                  u"Vous devez être un administrateur pour lancer l'application en mode installation hébergée")
QL_RESOURCESTRING(ApplicationInstallationHebergee_RS_ServiceInstalle_SS, u"Le service %s est installé (%s).")
QL_RESOURCESTRING(ApplicationInstallationHebergee_RS_ServiceDejaInstalle_S, u"Le service %s est déjà installé.")
QL_RESOURCESTRING(ApplicationInstallationHebergee_RS_EchecInstallation_SS,
                  u"L'installation du service %s a échoué : %s")
QL_RESOURCESTRING(ApplicationInstallationHebergee_RS_MinuterieInstallee_S,
                  u"La minuterie de son démarrage différé (deux minutes après celui de la machine) est installée "
                  u"(%s).")
QL_RESOURCESTRING(ApplicationInstallationHebergee_RS_UtilisateurCree_S, u"L'utilisateur système %s est créé.")
QL_RESOURCESTRING(ApplicationInstallationHebergee_RS_UtilisateurExistant_S, u"L'utilisateur système %s existe déjà.")
QL_RESOURCESTRING(ApplicationInstallationHebergee_RS_UtilisateurAbsent_S,
                  u"L'utilisateur système %s n'existe pas : le service ne démarrera qu'une fois ce compte créé.")
QL_RESOURCESTRING(ApplicationInstallationHebergee_RS_GroupeCree_S, u"Le groupe système %s est créé.")
QL_RESOURCESTRING(ApplicationInstallationHebergee_RS_GroupeExistant_S, u"Le groupe système %s existe déjà.")
QL_RESOURCESTRING(ApplicationInstallationHebergee_RS_RacineDonnees_S,
                  u"La racine des données du service est %s (systemd la crée au démarrage du service).")
QL_RESOURCESTRING(ApplicationInstallationHebergee_RS_ServiceDemarre_S, u"Le service %s est démarré.")
QL_RESOURCESTRING(ApplicationInstallationHebergee_RS_ServiceNonDemarre_SSS,
                  u"Le service %s n'a pas démarré : %s (voir journalctl -u %s).")
QL_RESOURCESTRING(ApplicationInstallationHebergee_RS_EtatService_S, u"il est dans l'état « %s »")
QL_RESOURCESTRING(ApplicationInstallationHebergee_RS_EtatServiceIllisible, u"son état ne peut pas être lu")
QL_RESOURCESTRING(ApplicationInstallationHebergee_RS_ServiceDesinstalle_SS, u"Le service %s est désinstallé (%s).")
QL_RESOURCESTRING(ApplicationInstallationHebergee_RS_MinuterieDesinstallee_S,
                  u"La minuterie de son démarrage différé est désinstallée (%s).")
QL_RESOURCESTRING(ApplicationInstallationHebergee_RS_ComptesConserves_SSS,
                  u"L'utilisateur système %s, le groupe système %s et la racine des données %s sont conservés.")
QL_RESOURCESTRING(ApplicationInstallationHebergee_RS_ServiceEncoreActif_SS,
                  u"Le service %s fonctionne encore jusqu'à son arrêt (systemctl stop %s) : la désinstallation ne "
                  u"l'arrête pas.")
QL_RESOURCESTRING(ApplicationInstallationHebergee_RS_ServiceAbsent_S,
                  u"Le service %s n'est pas installé : rien à désinstaller.")
QL_RESOURCESTRING(ApplicationInstallationHebergee_RS_EchecDesinstallation_SS,
                  u"La désinstallation du service %s a échoué : %s")
QL_RESOURCESTRING(ApplicationInstallationHebergee_RS_PriseEnCompteDifferee,
                  u"Le gestionnaire de services systemd ne fonctionne pas sur cette machine : il n'a pas pu recharger "
                  u"sa configuration (systemctl daemon-reload) et prendra la modification en compte à son prochain "
                  u"démarrage.")

class TApplicationInstallationHebergee : public TApplicationQuorlaneConsole {
 public:
  // An empty AParam stands for an installation with the web administration
  // on port 8081. A SurchargeProgramData of the orders becomes the common data
  // folder of the programs of the executable's folder.
  TApplicationInstallationHebergee(StringView AParam, IPtr<IInformationApplication> AInformationApplication,
                                   IPtr<IParametresServicesNT> AParametresServicesNT,
                                   IPtr<IContexteExecution> AContexteExecution, String AIDComposant,
                                   TypeActionsInstallationHebergee AActions,
                                   TDictionnaireExtensions* ADictionnaire = nullptr);

  const TypeParamInstallationHebergee& Param() const { return FParam; }
  TypeActionsInstallationHebergee Actions() const { return FActions; }
  const String& IDComposant() const { return FIDComposant; }

  IPtr<IListePersistanceParametresApplicatif> GetListePersistanceParametresApplicatif();
  IPtr<IGestionParametresServiceWebAdmin> GetGestionParametresServiceWebAdmin();
  IPtr<IParametresServicesNT> GetParametresServicesNT();
  IPtr<ISessionsClientsHttp> GetSessionsClientsHttp();
  IPtr<IAttente> GetAttente();

 protected:
  // The console steps; registers the service parameters, then, unless the
  // installation is refused (RefusInstallation), the application settings
  // file, the web administration's settings and the HTTP sessions.
  void Initialiser() override;
  // Refuses without administrative rights, then a refused installation; the
  // web administration's settings when a port is given; the installed
  // version recorded when asked; then the service installed (and started
  // when asked) or removed.
  void Executer() override;
  void Finaliser() override;

 private:
  void SignalerPresenceAppAdmin();
  // The failure's message of an installation whose executable the service's
  // account could not run; empty otherwise, and for a service installed
  // already (left as it is).
  String RefusInstallation();
  void InstallerService();
  // Starts the service and says whether it runs.
  void DemarrerService(const String& AIdentifiant);
  void DesinstallerService();

  TypeParamInstallationHebergee FParam;
  IPtr<IParametresServicesNT> FParametresServicesNT;
  String FRefusInstallation;
  const TypeActionsInstallationHebergee FActions;
  const String FIDComposant;
};

}  // namespace ql
