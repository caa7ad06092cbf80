// IPartieProtegeeHttp: brings up to date the protected block of a source
// file of a web project's debug form. Declared here for the project
// descriptors that carry it; its implementation lives with the protected
// code's generator.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IPartieProtegeeHttp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{2786159C-51F9-45E5-A8C1-40438A0F845A}");

  // AFichier: the full path of a source file.
  virtual void GenererPartieProtegee(StringView AFichier) = 0;
};

}  // namespace ql
