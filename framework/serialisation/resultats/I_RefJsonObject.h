// A counted reference to a JSON object, as the communication and session
// layers exchange small JSON documents.
#pragma once

#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"

namespace ql {

class TValeurJson;  // framework/base/ValeurJson.h

struct IRefJsonObject : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0C9D8977-009F-4F92-AF69-8208908A81A4}");

  // The JSON object held (always a JSON object, never nil).
  virtual TValeurJson* GetJsonObject() = 0;
};

}  // namespace ql
