// The application object of the hosted installation modes: installs, starts or
// removes the controller's service, configures the web administration, and
// records the installed version of its executable in the machine-wide list
// of administrable servers (TPersistanceInfosServeursAdministres). Console
// flavoured: a failure prints its line on the standard output with the exit
// status of its phase (1 to 3). Requires the machine's administrative rights.
//
// The service's installation or removal prints one line on the standard
// output: what was done and where, or that there was nothing to do; a failure
// to install or remove it fails the run with the cause. Where the service
// manager does not run (systemd is not process 1), the unit is still
// installed or removed, the run succeeds, and a second line says that the
// manager could not reload its configuration and takes the change in when it
// starts.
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
QL_RESOURCESTRING(ApplicationInstallationHebergee_RS_ServiceDesinstalle_SS, u"Le service %s est désinstallé (%s).")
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
  // The console steps; registers the service parameters, the application
  // settings file, the web administration's settings and the HTTP sessions.
  void Initialiser() override;
  // Refuses without administrative rights; the web administration's
  // settings when a port is given; the installed version recorded when
  // asked; then the service installed (and started when asked) or removed.
  void Executer() override;
  void Finaliser() override;

 private:
  void SignalerPresenceAppAdmin();
  void InstallerService();
  void DesinstallerService();

  TypeParamInstallationHebergee FParam;
  IPtr<IParametresServicesNT> FParametresServicesNT;
  const TypeActionsInstallationHebergee FActions;
  const String FIDComposant;
};

}  // namespace ql
