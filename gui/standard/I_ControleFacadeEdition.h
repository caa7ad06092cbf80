// A control drawn like an input field: the in-place cell editors of the
// input lists ask it where its text zone lies, to sit over it. Controls are
// widgets: an editor finds the interface on one by its C++ type.
#pragma once

#include "framework/base/GUID.h"
#include "framework/valeurs/Type_Rect.h"

namespace ql {

class IControleFacadeEdition {
 public:
  static constexpr TGUID IID = QL_GUID("{331FC059-5A73-43ED-A37E-DB928F064646}");

  // The text zone in the control's client coordinates.
  [[nodiscard]] virtual TRect GetZoneTexte() const = 0;

 protected:
  ~IControleFacadeEdition() = default;
};

}  // namespace ql
