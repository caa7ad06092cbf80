/*
 * Maps a system algorithm name to OpenSSL objects fetched in the constructor; the queries
 * afterwards only read them. An object holds either one digest or one to three ciphers, and the
 * side it does not use stays null. The size queries rely on that null to answer 0.
 */
#include "platform/chiffrement/AlgorithmeEvp.h"

#include <openssl/evp.h>

#include "platform/base/ErreurPlateforme.h"

namespace ql::platform {

TAlgorithmeEvp::TAlgorithmeEvp(std::string_view ANom) : FNom(ANom) {
  const char* empreinte = ANom == "MD5"      ? "MD5"
                          : ANom == "SHA1"   ? "SHA1"
                          : ANom == "SHA256" ? "SHA2-256"
                          : ANom == "SHA384" ? "SHA2-384"
                                             : nullptr;
  if (empreinte) {
    FEmpreinte = EVP_MD_fetch(nullptr, empreinte, nullptr);
    if (!FEmpreinte) throw ErreurPlateforme("EVP_MD_fetch", ERROR_NOT_SUPPORTED);
    return;
  }
  std::array<const char*, 3> chiffres{};
  if (ANom == "AES") {
    chiffres = {"AES-128-CBC", "AES-192-CBC", "AES-256-CBC"};
  } else if (ANom == "3DES") {
    chiffres = {"DES-EDE3-CBC", nullptr, nullptr};
  } else {
    throw ErreurPlateforme("EVP_CIPHER_fetch", ERROR_NOT_SUPPORTED);
  }
  // Names fill the array from the front, so the first null ends the loop: one fetch for 3DES,
  // three for AES.
  for (size_t i = 0; i < chiffres.size() && chiffres[i]; ++i) {
    FChiffres[i] = EVP_CIPHER_fetch(nullptr, chiffres[i], nullptr);
    if (!FChiffres[i]) {
      // A throwing constructor never reaches the destructor, so ciphers already fetched are freed
      // here; the remaining slots are null, which EVP_CIPHER_free ignores.
      for (evp_cipher_st* chiffre : FChiffres) EVP_CIPHER_free(chiffre);
      throw ErreurPlateforme("EVP_CIPHER_fetch", ERROR_NOT_SUPPORTED);
    }
  }
}

TAlgorithmeEvp::~TAlgorithmeEvp() {
  EVP_MD_free(FEmpreinte);
  for (evp_cipher_st* chiffre : FChiffres) EVP_CIPHER_free(chiffre);
}

size_t TAlgorithmeEvp::TailleEmpreinte() const {
  return FEmpreinte ? static_cast<size_t>(EVP_MD_get_size(FEmpreinte)) : 0;
}

size_t TAlgorithmeEvp::TailleBloc() const {
  return FChiffres[0] ? static_cast<size_t>(EVP_CIPHER_get_block_size(FChiffres[0])) : 0;
}

const evp_cipher_st* TAlgorithmeEvp::ChiffrePourCle(size_t ATailleCle) const {
  for (const evp_cipher_st* chiffre : FChiffres) {
    // The length comes from the cipher itself: 24 bytes selects AES-192-CBC under "AES" but
    // DES-EDE3-CBC under "3DES".
    if (chiffre && static_cast<size_t>(EVP_CIPHER_get_key_length(chiffre)) == ATailleCle) return chiffre;
  }
  return nullptr;
}

}  // namespace ql::platform
