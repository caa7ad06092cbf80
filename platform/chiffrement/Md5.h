// Message digests computed by OpenSSL's EVP layer.
// - MD5 (RFC 1321): a checksum to derive short fixed names (lock files) and
//   to tell two file contents apart; not for security.
// - SHA-256 (FIPS 180-4): control values that a peer checks with a shared
//   secret.
// - SHA-384 (FIPS 180-4): the key and IV of a channel cipher from its key
//   material.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ql::platform {

using TEmpreinteMd5 = std::array<uint8_t, 16>;
using TEmpreinteSha256 = std::array<uint8_t, 32>;

TEmpreinteMd5 EmpreinteMd5(const void* ADonnees, size_t ATaille);
inline TEmpreinteMd5 EmpreinteMd5(std::string_view AOctets) { return EmpreinteMd5(AOctets.data(), AOctets.size()); }

// The digest as 32 upper-case hexadecimal digits.
std::string EmpreinteMd5Hexa(std::string_view AOctets);

TEmpreinteSha256 EmpreinteSha256(const void* ADonnees, size_t ATaille);
inline TEmpreinteSha256 EmpreinteSha256(std::string_view AOctets) {
  return EmpreinteSha256(AOctets.data(), AOctets.size());
}

// The digest as 64 upper-case hexadecimal digits.
std::string EmpreinteSha256Hexa(std::string_view AOctets);

using TEmpreinteSha384 = std::array<uint8_t, 48>;
TEmpreinteSha384 EmpreinteSha384(const void* ADonnees, size_t ATaille);
// The digest as 96 upper-case hexadecimal digits.
std::string EmpreinteSha384Hexa(std::string_view AOctets);

}  // namespace ql::platform
