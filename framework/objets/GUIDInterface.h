// The identifier an interface type is declared with.
#pragma once

#include "framework/base/GUID.h"

namespace ql {

template <class I>
constexpr TGUID GUIDInterface() {
  return I::IID;
}

}  // namespace ql
