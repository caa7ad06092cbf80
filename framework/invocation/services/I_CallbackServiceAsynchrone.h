// What an asynchronous service's callback is told when the connection ends
// its subscription before the operation reported its end.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"

namespace ql {

struct ICallbackServiceAsynchrone : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{61F0A9C4-8D3B-4E27-9A56-2C7B1E08D4F3}");

  // AEchec is passed on from the connection; AMessage explains the end.
  virtual void Interrompre(bool AEchec, const String& AMessage) = 0;
};

}  // namespace ql
