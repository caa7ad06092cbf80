// How the user of a login authenticated, which decides part of what the
// account-securing manager asks: the product's own login method, a delegated
// authentication, a support token, the HTTP demonstration, a cookie.
#pragma once

#include "framework/base/TypeInfo.h"

namespace ql {

QL_ENUMERATION(TypeContexteAuthSecurisationCompte, CSC_Quorlane, CSC_DelegationAuthentification,
               CSC_ConnexionViaToken, CSC_DemoHttp, CSC_ConnexionParCookie)

}  // namespace ql
