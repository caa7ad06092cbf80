/*
 * Encrypts and decrypts byte arrays in one call each, with the nonce and tag travelling in the
 * same array as the encrypted bytes. Both directions check the key and length first, then run a
 * context that is freed on every exit, exceptions included. Decryption works in a private buffer
 * and hands it over only once the tag has been verified.
 */
#include "platform/ChiffrementAesGcm.h"

#include <openssl/evp.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "platform/Aleatoire.h"
#include "platform/ErreurPlateforme.h"

namespace ql::platform {
namespace {

using TContexteAesGcm = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

TContexteAesGcm NouveauContexteAesGcm() {
  TContexteAesGcm contexte(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!contexte) throw ErreurPlateforme("EVP_CIPHER_CTX_new", ERROR_NOT_ENOUGH_MEMORY);
  return contexte;
}

// EVP takes lengths as int, so larger data is refused here, before the casts made by the callers.
void VerifierCleAes256(std::span<const uint8_t> ACle, size_t ATailleDonnees) {
  if (ACle.size() != kTailleCleAes256 || ATailleDonnees > static_cast<size_t>(std::numeric_limits<int>::max())) {
    throw ErreurPlateforme("AES-256-GCM", ERROR_INVALID_PARAMETER);
  }
}

}  // namespace

std::vector<uint8_t> NouvelleCleAes256() {
  std::vector<uint8_t> cle(kTailleCleAes256);
  RemplirAleatoire(cle.data(), cle.size());
  return cle;
}

std::vector<uint8_t> ChiffrerAes256Gcm(std::span<const uint8_t> ACle, std::span<const uint8_t> AClair) {
  VerifierCleAes256(ACle, AClair.size());
  // 5 plain bytes give 12 + 5 + 16 = 33 bytes; an empty text still gives 28.
  std::vector<uint8_t> chiffre(kTailleNonceAesGcm + AClair.size() + kTailleTagAesGcm);
  // GCM loses its protection if a nonce serves twice under one key, so each call draws a new one.
  RemplirAleatoire(chiffre.data(), kTailleNonceAesGcm);
  TContexteAesGcm contexte = NouveauContexteAesGcm();
  int taille = 0;
  int fin = 0;
  // No nonce length is set because 12 bytes is OpenSSL's default for GCM. The tag exists only
  // after the final step, so it is fetched last.
  if (EVP_EncryptInit_ex(contexte.get(), EVP_aes_256_gcm(), nullptr, ACle.data(), chiffre.data()) != 1 ||
      EVP_EncryptUpdate(contexte.get(), chiffre.data() + kTailleNonceAesGcm, &taille, AClair.data(),
                        static_cast<int>(AClair.size())) != 1 ||
      EVP_EncryptFinal_ex(contexte.get(), chiffre.data() + kTailleNonceAesGcm + taille, &fin) != 1 ||
      EVP_CIPHER_CTX_ctrl(contexte.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTailleTagAesGcm),
                          chiffre.data() + kTailleNonceAesGcm + AClair.size()) != 1) {
    throw ErreurPlateforme("EVP_EncryptUpdate", ERROR_INVALID_PARAMETER);
  }
  return chiffre;
}

bool DechiffrerAes256Gcm(std::span<const uint8_t> ACle, std::span<const uint8_t> AChiffre, std::vector<uint8_t>& AClair) {
  VerifierCleAes256(ACle, AChiffre.size());
  // Guards the subtraction below from wrapping around; exactly 28 bytes is an empty text and goes
  // on.
  if (AChiffre.size() < kTailleNonceAesGcm + kTailleTagAesGcm) return false;
  const size_t tailleClair = AChiffre.size() - kTailleNonceAesGcm - kTailleTagAesGcm;
  std::vector<uint8_t> clair(tailleClair + 1);  // never an empty buffer for OpenSSL
  // The tag is handed to OpenSSL through a non-const pointer.
  uint8_t tag[kTailleTagAesGcm];
  std::copy(AChiffre.end() - kTailleTagAesGcm, AChiffre.end(), tag);
  TContexteAesGcm contexte = NouveauContexteAesGcm();
  int taille = 0;
  int fin = 0;
  // The tag must be set before EVP_DecryptFinal_ex, which does the comparison. Until it succeeds,
  // clair holds unverified bytes, so a failure returns with AClair untouched.
  const bool authentique =
      EVP_DecryptInit_ex(contexte.get(), EVP_aes_256_gcm(), nullptr, ACle.data(), AChiffre.data()) == 1 &&
      EVP_DecryptUpdate(contexte.get(), clair.data(), &taille, AChiffre.data() + kTailleNonceAesGcm,
                        static_cast<int>(tailleClair)) == 1 &&
      EVP_CIPHER_CTX_ctrl(contexte.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTailleTagAesGcm), tag) == 1 &&
      EVP_DecryptFinal_ex(contexte.get(), clair.data() + taille, &fin) == 1;
  if (!authentique) return false;
  // Drops the spare byte added at allocation.
  clair.resize(tailleClair);
  AClair = std::move(clair);
  return true;
}

}  // namespace ql::platform
