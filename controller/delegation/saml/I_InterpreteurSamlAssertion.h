// A reader of one SAML assertion document (SAML 1.1 or 2.0): its attributes
// and the identity vector later identification searches.
#pragma once

#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"
#include "security/login/Type_ResultatsLogin.h"

namespace ql {

struct IInterpreteurSamlAssertion : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6E0B7C1A-4F53-4B8E-9D2A-3C71E5A9B410}");

  // The text of the first value of the named attribute; empty when absent.
  virtual String GetValeurAttribut(StringView ANom) = 0;
  // The texts of all its values.
  virtual std::vector<String> GetValeursAttribut(StringView ANom) = 0;
  // An authenticated result holding the identities read, owned by the caller.
  virtual std::unique_ptr<TResultatAuthentification> GetResultat() = 0;
};

}  // namespace ql
