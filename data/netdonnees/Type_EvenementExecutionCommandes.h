// The subscribers told around each block of modification commands that a
// process plays on its copy of a base, with whether that process made them.
#pragma once

#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IAbonneExecutionCommandesSurClient : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B38C1CAD-FBC3-4393-B243-D9046B2B2EE1}");

  virtual void SurAvantExecutionCommandes(bool AEstEmetteur) = 0;
  virtual void SurApresExecutionCommandes(bool AEstEmetteur) = 0;
};
QL_SERVICE_INVOCABLE(IAbonneExecutionCommandesSurClient,
                     (SurAvantExecutionCommandes, "AEstEmetteur"),
                     (SurApresExecutionCommandes, "AEstEmetteur"))

}  // namespace ql
