/*
 * Hashes a byte range with OpenSSL's EVP_Digest and writes the 16-byte result out as text, two
 * digits per byte.
 */
#include "platform/Md5.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace ql::platform {

TEmpreinteMd5 EmpreinteMd5(const void* ADonnees, size_t ATaille) {
  TEmpreinteMd5 resultat{};
  unsigned int taille = 0;
  // A digest of another length is refused as well, so resultat is always filled whole.
  if (EVP_Digest(ADonnees, ATaille, resultat.data(), &taille, EVP_md5(), nullptr) != 1 || taille != resultat.size())
    throw std::runtime_error("EVP_Digest(MD5) failed");
  return resultat;
}

std::string EmpreinteMd5Hexa(std::string_view AOctets) {
  static constexpr char kChiffres[] = "0123456789ABCDEF";
  const TEmpreinteMd5 empreinte = EmpreinteMd5(AOctets);
  std::string texte;
  texte.reserve(32);
  for (uint8_t octet : empreinte) {
    // High half first: 0x3F gives "3", then "F".
    texte += kChiffres[octet >> 4];
    texte += kChiffres[octet & 0xF];
  }
  return texte;
}

}  // namespace ql::platform
