// A message box that may go through the pending-message stack rather than
// show at once. Forms are widgets, not counted objects: it is found on the
// box by its C++ type; the identifier names the role.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

class IGestionEmpilable {
 public:
  static constexpr TGUID IID = QL_GUID("{026E9895-F86C-4C04-83E3-C974CDAEFD62}");

  virtual void SetViaPileMessages(bool AViaPile) = 0;

 protected:
  ~IGestionEmpilable() = default;
};

}  // namespace ql
