#include "platform/chiffrement/Md5.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace ql::platform {

namespace {

// One digest of the EVP layer into AResultat, whose size is the digest's.
template <size_t N>
void CalculerEmpreinteEvp(const EVP_MD* AAlgorithme, const char* ANom, const void* ADonnees, size_t ATaille,
                          std::array<uint8_t, N>& AResultat) {
  unsigned int taille = 0;
  if (EVP_Digest(ADonnees, ATaille, AResultat.data(), &taille, AAlgorithme, nullptr) != 1 || taille != N)
    throw std::runtime_error(std::string("EVP_Digest(") + ANom + ") failed");
}

template <size_t N>
std::string EmpreinteEnHexa(const std::array<uint8_t, N>& AEmpreinte) {
  static constexpr char kChiffres[] = "0123456789ABCDEF";
  std::string texte;
  texte.reserve(2 * N);
  for (uint8_t octet : AEmpreinte) {
    texte += kChiffres[octet >> 4];
    texte += kChiffres[octet & 0xF];
  }
  return texte;
}

}  // namespace

TEmpreinteMd5 EmpreinteMd5(const void* ADonnees, size_t ATaille) {
  TEmpreinteMd5 resultat{};
  CalculerEmpreinteEvp(EVP_md5(), "MD5", ADonnees, ATaille, resultat);
  return resultat;
}

std::string EmpreinteMd5Hexa(std::string_view AOctets) { return EmpreinteEnHexa(EmpreinteMd5(AOctets)); }

TEmpreinteSha256 EmpreinteSha256(const void* ADonnees, size_t ATaille) {
  TEmpreinteSha256 resultat{};
  CalculerEmpreinteEvp(EVP_sha256(), "SHA-256", ADonnees, ATaille, resultat);
  return resultat;
}

std::string EmpreinteSha256Hexa(std::string_view AOctets) { return EmpreinteEnHexa(EmpreinteSha256(AOctets)); }

TEmpreinteSha384 EmpreinteSha384(const void* ADonnees, size_t ATaille) {
  TEmpreinteSha384 resultat{};
  CalculerEmpreinteEvp(EVP_sha384(), "SHA-384", ADonnees, ATaille, resultat);
  return resultat;
}

std::string EmpreinteSha384Hexa(std::string_view AOctets) {
  return EmpreinteEnHexa(EmpreinteSha384(AOctets.data(), AOctets.size()));
}

}  // namespace ql::platform
