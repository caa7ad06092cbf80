// Service declarations the invocation machinery refuses at compile time, in
// the unit that defines the declaration (QL_SERVICE_INVOCABLE_DECLARATION,
// as an interface's own .cpp does). tests/framework's CMakeLists checks this
// file once per case
// (-DQL_CAS_<case>), each run expected to fail with the case's own message,
// and once without a case, expected to compile: that witness shows that each
// case fails by its fault alone. Not part of tests_framework (its name does
// not end in .cpp).
#include <cstdint>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"

namespace ql {

// What a callee may hand back: a T& of a carried type, or an object whose
// content comes back through its pointer.
struct IServiceTemoin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3B7E1A90-5C2D-4E8F-A1B2-C3D4E5F60718}");
  virtual void Verifier(std::vector<uint8_t>& AException, Exception* AObjet) = 0;
};
QL_SERVICE_INVOCABLE(IServiceTemoin, (Verifier, "AException, AObjet"))
QL_SERVICE_INVOCABLE_DECLARATION(IServiceTemoin)

#if defined(QL_CAS_PointeurParReference)
// The call carries the pointer's value: what the callee sets would be lost.
struct IServicePointeurParReference : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3B7E1A90-5C2D-4E8F-A1B2-C3D4E5F60719}");
  virtual void Verifier(Exception*& AException) = 0;
};
QL_SERVICE_INVOCABLE(IServicePointeurParReference, (Verifier, "AException"))
QL_SERVICE_INVOCABLE_DECLARATION(IServicePointeurParReference)
#endif

}  // namespace ql
