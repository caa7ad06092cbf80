// The remote service through which the console stops the controller, sets
// the labels under which consoles show it, reads and sets whether error
// reports leave on their own, and raises a test exception to try the error
// report. An administration surface: offered to the administration clients
// only.
#pragma once

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IServiceAdministrationApplicatifServeur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{EF2EE8A0-D10A-40F0-AE0D-D54BA4587B49}");

  // Answers, then the controller stops.
  virtual void StopperApplication() = 0;
  virtual void AffecterLibelles(const String& ANom, const String& ADescriptif) = 0;
  // Whether error reports are sent without asking.
  virtual bool GetConfigRapportErreur() = 0;
  virtual void SetConfigRapportErreur(bool ActiveAuto) = 0;
  // Answers, then the main loop raises the test exception.
  virtual void GenererException() = 0;
};
QL_SERVICE_INVOCABLE(IServiceAdministrationApplicatifServeur, (StopperApplication),
                     (AffecterLibelles, "ANom, ADescriptif"), (GetConfigRapportErreur),
                     (SetConfigRapportErreur, "ActiveAuto"), (GenererException))
// The right each operation needs (controller/servicesdistants/droits/NiveauAccesControleur.h), checked
// by the serving list before the call runs; an operation missing here is
// refused. Stopping needs the right to stop the controller; reading the error
// report setting is any console session's; the rest is the server
// administrator's.
QL_DROITS_SERVICE_INVOCABLE(IServiceAdministrationApplicatifServeur,
    (StopperApplication, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::ArreterServeur)),
    (AffecterLibelles, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (GetConfigRapportErreur, DroitNiveau(nasSession)),
    (SetConfigRapportErreur, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (GenererException, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)))

}  // namespace ql
