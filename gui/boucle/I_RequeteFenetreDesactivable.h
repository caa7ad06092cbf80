// A form that asks to stay enabled while the others are disabled (the wait
// window). Forms are widgets, not counted objects: the deactivator finds it
// on a form by its C++ type; the identifier names the role.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

class IRequeteFenetreDesactivable {
 public:
  static constexpr TGUID IID = QL_GUID("{8C0F68B9-CDDA-4BA3-A017-61BD96EA5913}");

  [[nodiscard]] virtual bool EstExclueDeLaDesactivation() = 0;

 protected:
  ~IRequeteFenetreDesactivable() = default;
};

}  // namespace ql
