// The remote service through which the console reads and changes the
// controller's dynamic option sets, exchanged as one XML document (see
// FluxOptionsDynamiques.h). An administration surface: the controller
// serves it to its super-administrator's session only.
#pragma once

#include <span>

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IServiceASOptionsDynamiquesServeur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{787A9E66-82BF-4BC9-B753-2897DE526B1C}");

  // The document of every option set, with their current values.
  virtual String GetFluxXML() = 0;
  // Applies the document to the sets it names; then each set named in
  // AOptionsASauvegarder saves its options file, and each other one named
  // in AFichiersOptionsASupprimer has its options file deleted.
  virtual void SetFluxXML(const String& AFluxXML, std::span<const String> AOptionsASauvegarder,
                          std::span<const String> AFichiersOptionsASupprimer) = 0;
};
QL_SERVICE_INVOCABLE(IServiceASOptionsDynamiquesServeur, (GetFluxXML),
                     (SetFluxXML, "AFluxXML, AOptionsASauvegarder, AFichiersOptionsASupprimer"))

}  // namespace ql
