#include "framework/systeme/Type_RestrictionsApiWindows.h"

namespace ql {

TypeRestrictionsApiWindows& RestrictionsApiWindows() {
  static TypeRestrictionsApiWindows restrictions;
  return restrictions;
}

}  // namespace ql
