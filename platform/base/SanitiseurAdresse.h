// Whether this build runs under the address sanitizer: code that would keep
// freed blocks for reuse hands them back to the heap there, so that a use
// after free is still caught.
#pragma once

namespace ql::platform {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSousSanitiseurAdresse = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSousSanitiseurAdresse = true;
#else
inline constexpr bool kSousSanitiseurAdresse = false;
#endif
#else
inline constexpr bool kSousSanitiseurAdresse = false;
#endif

}  // namespace ql::platform
