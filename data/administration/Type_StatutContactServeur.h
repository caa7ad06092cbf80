// The state of the contact with a remotely administered server.
#pragma once

#include "framework/base/TypeInfo.h"

namespace ql {

QL_ENUMERATION(TypeStatutContactServeur, scs_Inconnu, scs_Contacte, scs_EnCours, scs_Erreur)

}  // namespace ql
