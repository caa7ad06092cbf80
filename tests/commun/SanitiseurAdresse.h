// Whether this test program is built with the address sanitizer: a test
// whose size measures a bound or a crowd takes a smaller size there, or
// leaves its full size to the Release run, saying so.
#pragma once

namespace ql::test {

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

}  // namespace ql::test
