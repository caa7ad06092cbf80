// The contract of the SOAP port Debogage: stopping the controller and
// switching its diagnostic traces and invocation journals.
#pragma once

#include <cstdint>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct ISWDebogage : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{57E1CE7A-6DEF-4E69-A275-94BA757E1AFD}");

  // Stops the controller once the answer has left.
  virtual void ArreterServeur() = 0;
  // Sets the activation level of the TCP exchange trace AGenreTrace names
  // (a value of TypeGenreTraceDebogageTCP, any case); another text changes
  // nothing.
  virtual void ActiverTracesDebugTCP(const String& AGenreTrace, uint32_t ANiveau) = 0;
  // Switches the journal of the application services' invocations.
  virtual void ActiverJournalInvocationServicesApp(bool AActif) = 0;
  // Switches the journal of the sent-mail base services' invocations.
  virtual void ActiverJournalInvocationServicesBEE(bool AActif) = 0;
};
QL_SERVICE_INVOCABLE(ISWDebogage, (ArreterServeur), (ActiverTracesDebugTCP, "AGenreTrace, ANiveau"),
                     (ActiverJournalInvocationServicesApp, "AActif"), (ActiverJournalInvocationServicesBEE, "AActif"))

// The level each operation needs (controller/servicesdistants/droits/NiveauAccesControleur.h); an operation missing
// here is refused.
QL_DROITS_SERVICE_INVOCABLE(ISWDebogage,
    (ArreterServeur, DroitNiveau(nasSuperAdministrateur, TypeCapaciteAdministrationServeur::ArreterServeur)),
    (ActiverTracesDebugTCP, DroitNiveau(nasSuperAdministrateur)),
    (ActiverJournalInvocationServicesApp, DroitNiveau(nasSuperAdministrateur)),
    (ActiverJournalInvocationServicesBEE, DroitNiveau(nasSuperAdministrateur)))

}  // namespace ql
