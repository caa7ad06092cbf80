// AES-256-GCM over OpenSSL's EVP: authenticated encryption of byte arrays
// with a fresh random nonce per message. The encrypted form is the 12-byte
// nonce, the encrypted bytes, then the 16-byte tag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ql::platform {

inline constexpr size_t kTailleCleAes256 = 32;
inline constexpr size_t kTailleNonceAesGcm = 12;
inline constexpr size_t kTailleTagAesGcm = 16;

// A new random key.
std::vector<uint8_t> NouvelleCleAes256();
// Raises ErreurPlateforme ERROR_INVALID_PARAMETER for a key that is not 32
// bytes.
std::vector<uint8_t> ChiffrerAes256Gcm(std::span<const uint8_t> ACle, std::span<const uint8_t> AClair);
// The plain bytes into AClair and true; false for bytes the key does not
// authenticate (another key, a damaged or cut value). Raises only for a key
// that is not 32 bytes.
bool DechiffrerAes256Gcm(std::span<const uint8_t> ACle, std::span<const uint8_t> AChiffre, std::vector<uint8_t>& AClair);

}  // namespace ql::platform
