// Whether this test program is built with the address sanitizer: a test
// whose size measures a bound or a crowd takes a smaller size there, or
// leaves its full size to the Release run, saying so.
#pragma once

#include "platform/base/SanitiseurAdresse.h"

namespace ql::test {

inline constexpr bool kSousSanitiseurAdresse = platform::kSousSanitiseurAdresse;

}  // namespace ql::test
