// What a caller may ask of any form of the library without knowing its
// class: the forced-close flag, under which the form closes without asking
// its OnCloseQuery handler, and whether it is shown modally. The form's
// handle (TQLCustomForm::QLForm) answers nothing once the form is gone.
#pragma once

#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IQLForm : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{03E9A891-8013-42E0-913E-59E69AA3D2CE}");

  virtual void SetFermetureForcee(bool AForcee) = 0;
  [[nodiscard]] virtual bool GetFermetureForcee() = 0;
  [[nodiscard]] virtual bool EstModale() = 0;
};

}  // namespace ql
