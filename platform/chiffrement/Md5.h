// Message digests computed by OpenSSL's EVP layer.
// - MD5 (RFC 1321): a checksum to derive short fixed names (lock files) and
//   to tell two file contents apart; not for security.
// - SHA-256 (FIPS 180-4): control values that a peer checks with a shared
//   secret.
// - SHA-384 (FIPS 180-4): the key and IV of a channel cipher from its key
//   material.
// - SHA-1 (FIPS 180-4): certificate thumbprints and the digests older peers
//   compute.
// - Any digest fetched once (AlgorithmeEvp.h), in one call or fed piece by
//   piece (a stream read in chunks).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/chiffrement/AlgorithmeEvp.h"

struct evp_md_ctx_st;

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

using TEmpreinteSha1 = std::array<uint8_t, 20>;
TEmpreinteSha1 EmpreinteSha1(const void* ADonnees, size_t ATaille);
// The digest as 40 upper-case hexadecimal digits.
std::string EmpreinteSha1Hexa(std::string_view AOctets);

// The digest of ATaille bytes by the fetched digest AAlgorithme; raises
// ErreurPlateforme ("EVP_Digest", ERROR_INVALID_PARAMETER) when AAlgorithme
// is a cipher.
std::vector<uint8_t> Empreinte(const TAlgorithmeEvp& AAlgorithme, const void* ADonnees, size_t ATaille);

// A digest fed piece by piece: Ajouter as often as needed, then Terminer
// once. Raises ErreurPlateforme (the EVP function's name) when OpenSSL
// fails, ERROR_INVALID_PARAMETER for a cipher or a call after Terminer.
class TEmpreinteIncrementale {
 public:
  explicit TEmpreinteIncrementale(const TAlgorithmeEvp& AAlgorithme);
  ~TEmpreinteIncrementale();
  TEmpreinteIncrementale(const TEmpreinteIncrementale&) = delete;
  TEmpreinteIncrementale& operator=(const TEmpreinteIncrementale&) = delete;

  void Ajouter(const void* ADonnees, size_t ATaille);
  std::vector<uint8_t> Terminer();

 private:
  ::evp_md_ctx_st* FContexte = nullptr;
  bool FTerminee = false;
};

}  // namespace ql::platform
