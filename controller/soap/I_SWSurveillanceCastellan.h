// The contract of the SOAP port SurveillanceCastellan: what a supervision
// tool reads of the controller's health.
#pragma once

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct ISWSurveillanceCastellan : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3A7F09F7-A3D5-4AB9-AC8D-82C191766A5B}");

  // An XML document whose root "ROOT" holds the monitoring information.
  virtual String GetInformations() = 0;
  // Writes the groups of remote-invocation proxies into the file
  // ANomFichierCompletLocal of the proxies' journal folder; answers "".
  virtual String GetInfosToutProxies(const String& ANomFichierCompletLocal) = 0;
};
QL_SERVICE_INVOCABLE(ISWSurveillanceCastellan, (GetInformations), (GetInfosToutProxies, "ANomFichierCompletLocal"))

// The level each operation needs (controller/servicesdistants/droits/NiveauAccesControleur.h); an operation missing
// here is refused.
QL_DROITS_SERVICE_INVOCABLE(ISWSurveillanceCastellan,
    (GetInformations, DroitNiveau(nasSuperAdministrateur)),
    (GetInfosToutProxies, DroitNiveau(nasSuperAdministrateur)))

}  // namespace ql
