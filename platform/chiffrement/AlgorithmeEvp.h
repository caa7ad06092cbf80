// The algorithms of OpenSSL's EVP layer by the names the system gives them
// ("MD5", "SHA1", "SHA256", "SHA384", "3DES", "AES"), fetched once from the
// default provider and kept by their holder, who frees them with the object:
// the per-thread algorithm caches hold one of each. A digest is one EVP
// digest; "3DES" is DES-EDE3-CBC; "AES" is AES-CBC with the three key sizes
// (16, 24, 32 bytes), chosen by the key. The digest and cipher layers
// (Md5.h, ChiffrementAesGcm.h) compute with them.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

struct evp_md_st;
struct evp_cipher_st;

namespace ql::platform {

class TAlgorithmeEvp {
 public:
  // Fetches the algorithm named ANom. Raises ErreurPlateforme
  // ("EVP_MD_fetch" or "EVP_CIPHER_fetch", ERROR_NOT_SUPPORTED) for a name
  // outside the list above or an algorithm the provider lacks.
  explicit TAlgorithmeEvp(std::string_view ANom);
  ~TAlgorithmeEvp();
  TAlgorithmeEvp(const TAlgorithmeEvp&) = delete;
  TAlgorithmeEvp& operator=(const TAlgorithmeEvp&) = delete;

  const std::string& Nom() const { return FNom; }
  bool EstEmpreinte() const { return FEmpreinte != nullptr; }
  // The digest's length in bytes; 0 for a cipher.
  size_t TailleEmpreinte() const;
  // The cipher's block length in bytes; 0 for a digest.
  size_t TailleBloc() const;

  // The digest; nullptr for a cipher.
  const evp_md_st* Empreinte() const { return FEmpreinte; }
  // The cipher for a key of ATailleCle bytes; nullptr for a digest or a key
  // length the algorithm does not take.
  const evp_cipher_st* ChiffrePourCle(size_t ATailleCle) const;

 private:
  std::string FNom;
  evp_md_st* FEmpreinte = nullptr;
  // AES: the 16-, 24- and 32-byte keys; 3DES: the first only (24 bytes).
  std::array<evp_cipher_st*, 3> FChiffres{};
};

}  // namespace ql::platform
