// The login services' interfaces that the security layer names: what every
// login service answers, the CAS login service (the login service manager
// answers the first one's configuration) and the asynchronous own-method
// login service. The services themselves are the controller's.
#pragma once

#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"

namespace ql {

// What every login service answers.
struct IServiceLogin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{08386836-BA94-465C-AEA5-0CEC4170B363}");
};

struct IServiceLoginCAS : virtual IServiceLogin {
  static constexpr TGUID IID = QL_GUID("{F39E0878-9651-4D37-821C-3892A1837CAC}");
};

struct IServiceLoginQuorlaneAsync : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C6D0B607-418D-4EFF-8AB8-FA225CFE8854}");
};

}  // namespace ql
