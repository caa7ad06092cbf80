// The login and password fingerprint under which the service of a data
// server or of a secondary server connects to the controller, both kept
// obfuscated.
#pragma once

#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {

struct TypeInfosLoginService {
  TypeLoginOffusque Login;
  TypeMotDePasseOffusque Empreinte;
};

}  // namespace ql
