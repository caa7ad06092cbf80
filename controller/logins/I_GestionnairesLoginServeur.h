// The controller's login managers, one per login method, each registered
// under its own interface, and what decides whether a login may go on.
#pragma once

#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"

namespace ql {

// What every login manager does for the login services.
struct IGestionnaireLoginServeur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6A48CC07-7ED4-4C4E-84D8-AB1FCC1947B2}");
};

// The managers of the delegated methods (CAS, WS-Federation, SAML), of the
// product's own method and of the login by token.
struct IGestionnaireLoginServeurCAS : virtual IGestionnaireLoginServeur {
  static constexpr TGUID IID = QL_GUID("{F11E7D9E-FFFB-4FDD-B778-2A3E73A804DD}");
};
struct IGestionnaireLoginServeurWsFed : virtual IGestionnaireLoginServeur {
  static constexpr TGUID IID = QL_GUID("{10EB1C39-10D8-4CB9-A635-1B7E4D26DE8D}");
};
struct IGestionnaireLoginServeurQuorlane : virtual IGestionnaireLoginServeur {
  static constexpr TGUID IID = QL_GUID("{A204FDC8-93D9-4041-B1F7-6E634A5570CD}");
};
struct IGestionnaireLoginServeurParTokenCastellan : virtual IGestionnaireLoginServeur {
  static constexpr TGUID IID = QL_GUID("{76ABAC9C-552E-4BD9-A674-BB165A4D994C}");
};
struct IGestionnaireLoginServeurSaml : virtual IGestionnaireLoginServeur {
  static constexpr TGUID IID = QL_GUID("{CFF9D765-BB11-4BAE-8AF9-7EF9252C62C3}");
};

// Asked by a login manager whether a user's login may go on (the hosting
// limits, the user's state in the user base).
struct IInterventionAutoriseLogin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{80E25B8D-C8AF-4FD5-95DE-48C2619EDFBC}");
};

}  // namespace ql
