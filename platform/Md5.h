// MD5 digest (RFC 1321, computed by OpenSSL). Used as a checksum to derive short fixed names
// (lock files) and to tell two file contents apart; not for security.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ql::platform {

using TEmpreinteMd5 = std::array<uint8_t, 16>;

TEmpreinteMd5 EmpreinteMd5(const void* ADonnees, size_t ATaille);
inline TEmpreinteMd5 EmpreinteMd5(std::string_view AOctets) { return EmpreinteMd5(AOctets.data(), AOctets.size()); }

// The digest as 32 upper-case hexadecimal digits.
std::string EmpreinteMd5Hexa(std::string_view AOctets);

}  // namespace ql::platform
