// The callback through which an asynchronous operation reports its end. Its
// identifier is the one the console finds its callbacks by.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"

namespace ql {

struct ICallbackStatutOperation : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C438C2A5-8DCD-4178-A0A9-3812DA9AC11D}");

  virtual void SignalerSucces() = 0;
  // A failure with code 1.
  virtual void SignalerEchec(const String& AMessage) = 0;
  virtual void SignalerEchecCode(int32_t ACode, const String& AMessage) = 0;
};
// Passed to remote services, whose calls come back to the caller.
QL_SERVICE_INVOCABLE(ICallbackStatutOperation,
                     (SignalerSucces),
                     (SignalerEchec, "AMessage"),
                     (SignalerEchecCode, "ACode, AMessage"))

}  // namespace ql
