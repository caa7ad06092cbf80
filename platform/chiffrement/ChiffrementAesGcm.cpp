#include "platform/chiffrement/ChiffrementAesGcm.h"

#include <openssl/evp.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "platform/base/Aleatoire.h"
#include "platform/base/ErreurPlateforme.h"

namespace ql::platform {
namespace {

using TContexteAesGcm = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

TContexteAesGcm NouveauContexteAesGcm() {
  TContexteAesGcm contexte(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!contexte) throw ErreurPlateforme("EVP_CIPHER_CTX_new", ERROR_NOT_ENOUGH_MEMORY);
  return contexte;
}

void VerifierCleAes256(std::span<const uint8_t> ACle, size_t ATailleDonnees) {
  if (ACle.size() != kTailleCleAes256 || ATailleDonnees > static_cast<size_t>(std::numeric_limits<int>::max())) {
    throw ErreurPlateforme("AES-256-GCM", ERROR_INVALID_PARAMETER);
  }
}

const EVP_CIPHER* AlgorithmeAesCbc(std::span<const uint8_t> ACle, std::span<const uint8_t> AIv, size_t ATaille) {
  if ((!AIv.empty() && AIv.size() != kTailleBlocAes) ||
      ATaille > static_cast<size_t>(std::numeric_limits<int>::max()) - kTailleBlocAes) {
    throw ErreurPlateforme("AES-CBC", ERROR_INVALID_PARAMETER);
  }
  switch (ACle.size()) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: throw ErreurPlateforme("AES-CBC", ERROR_INVALID_PARAMETER);
  }
}

const uint8_t* IvAesCbc(std::span<const uint8_t> AIv) {
  static constexpr uint8_t kIvNul[kTailleBlocAes] = {};
  return AIv.empty() ? kIvNul : AIv.data();
}

}  // namespace

std::vector<uint8_t> NouvelleCleAes256() {
  std::vector<uint8_t> cle(kTailleCleAes256);
  RemplirAleatoire(cle.data(), cle.size());
  return cle;
}

std::vector<uint8_t> ChiffrerAes256Gcm(std::span<const uint8_t> ACle, std::span<const uint8_t> AClair) {
  VerifierCleAes256(ACle, AClair.size());
  std::vector<uint8_t> chiffre(kTailleNonceAesGcm + AClair.size() + kTailleTagAesGcm);
  RemplirAleatoire(chiffre.data(), kTailleNonceAesGcm);
  TContexteAesGcm contexte = NouveauContexteAesGcm();
  int taille = 0;
  int fin = 0;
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
  if (AChiffre.size() < kTailleNonceAesGcm + kTailleTagAesGcm) return false;
  const size_t tailleClair = AChiffre.size() - kTailleNonceAesGcm - kTailleTagAesGcm;
  std::vector<uint8_t> clair(tailleClair + 1);  // never an empty buffer for OpenSSL
  // The tag is handed to OpenSSL through a non-const pointer.
  uint8_t tag[kTailleTagAesGcm];
  std::copy(AChiffre.end() - kTailleTagAesGcm, AChiffre.end(), tag);
  TContexteAesGcm contexte = NouveauContexteAesGcm();
  int taille = 0;
  int fin = 0;
  const bool authentique =
      EVP_DecryptInit_ex(contexte.get(), EVP_aes_256_gcm(), nullptr, ACle.data(), AChiffre.data()) == 1 &&
      EVP_DecryptUpdate(contexte.get(), clair.data(), &taille, AChiffre.data() + kTailleNonceAesGcm,
                        static_cast<int>(tailleClair)) == 1 &&
      EVP_CIPHER_CTX_ctrl(contexte.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTailleTagAesGcm), tag) == 1 &&
      EVP_DecryptFinal_ex(contexte.get(), clair.data() + taille, &fin) == 1;
  if (!authentique) return false;
  clair.resize(tailleClair);
  AClair = std::move(clair);
  return true;
}

std::vector<uint8_t> ChiffrerAesCbc(std::span<const uint8_t> ACle, std::span<const uint8_t> AIv,
                                    std::span<const uint8_t> AClair) {
  const EVP_CIPHER* algorithme = AlgorithmeAesCbc(ACle, AIv, AClair.size());
  std::vector<uint8_t> chiffre(kTailleBlocAes * (AClair.size() / kTailleBlocAes + 1));
  TContexteAesGcm contexte = NouveauContexteAesGcm();
  int taille = 0;
  int fin = 0;
  if (EVP_EncryptInit_ex(contexte.get(), algorithme, nullptr, ACle.data(), IvAesCbc(AIv)) != 1 ||
      EVP_EncryptUpdate(contexte.get(), chiffre.data(), &taille, AClair.data(), static_cast<int>(AClair.size())) != 1 ||
      EVP_EncryptFinal_ex(contexte.get(), chiffre.data() + taille, &fin) != 1 ||
      static_cast<size_t>(taille) + static_cast<size_t>(fin) != chiffre.size()) {
    throw ErreurPlateforme("EVP_EncryptUpdate", ERROR_INVALID_PARAMETER);
  }
  return chiffre;
}

bool DechiffrerAesCbc(std::span<const uint8_t> ACle, std::span<const uint8_t> AIv, std::span<const uint8_t> AChiffre,
                      std::vector<uint8_t>& AClair) {
  const EVP_CIPHER* algorithme = AlgorithmeAesCbc(ACle, AIv, AChiffre.size());
  if (AChiffre.empty() || AChiffre.size() % kTailleBlocAes != 0) return false;
  std::vector<uint8_t> clair(AChiffre.size() + kTailleBlocAes);
  TContexteAesGcm contexte = NouveauContexteAesGcm();
  int taille = 0;
  int fin = 0;
  const bool dechiffre =
      EVP_DecryptInit_ex(contexte.get(), algorithme, nullptr, ACle.data(), IvAesCbc(AIv)) == 1 &&
      EVP_DecryptUpdate(contexte.get(), clair.data(), &taille, AChiffre.data(), static_cast<int>(AChiffre.size())) ==
          1 &&
      EVP_DecryptFinal_ex(contexte.get(), clair.data() + taille, &fin) == 1;
  if (!dechiffre) return false;
  clair.resize(static_cast<size_t>(taille) + static_cast<size_t>(fin));
  AClair = std::move(clair);
  return true;
}

}  // namespace ql::platform
