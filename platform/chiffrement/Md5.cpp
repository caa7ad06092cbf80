/*
 * Computes message digests through OpenSSL's EVP layer, in one call or piece by piece. The
 * functions for a fixed algorithm share one template that fills an array of the digest's exact
 * size, and their hexadecimal forms print that array. The variants that take a fetched algorithm
 * learn the size at run time and return a vector. The incremental class keeps one context from
 * construction to destruction and accepts data until it is finished. Failures raise
 * std::runtime_error in the fixed functions and ErreurPlateforme in the others.
 */
#include "platform/chiffrement/Md5.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "platform/base/ErreurPlateforme.h"

namespace ql::platform {

namespace {

// One digest of the EVP layer into AResultat, whose size is the digest's.
template <size_t N>
void CalculerEmpreinteEvp(const EVP_MD* AAlgorithme, const char* ANom, const void* ADonnees, size_t ATaille,
                          std::array<uint8_t, N>& AResultat) {
  // EVP_Digest is not told how large the buffer is, so the caller must pair the algorithm with an
  // array of its digest size: 32 bytes for SHA-256, 20 for SHA-1.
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
    // The high half comes first: 0x3F gives "3", then "F".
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

TEmpreinteSha1 EmpreinteSha1(const void* ADonnees, size_t ATaille) {
  TEmpreinteSha1 resultat{};
  CalculerEmpreinteEvp(EVP_sha1(), "SHA-1", ADonnees, ATaille, resultat);
  return resultat;
}

std::string EmpreinteSha1Hexa(std::string_view AOctets) {
  return EmpreinteEnHexa(EmpreinteSha1(AOctets.data(), AOctets.size()));
}

std::vector<uint8_t> Empreinte(const TAlgorithmeEvp& AAlgorithme, const void* ADonnees, size_t ATaille) {
  if (!AAlgorithme.EstEmpreinte()) throw ErreurPlateforme("EVP_Digest", ERROR_INVALID_PARAMETER);
  std::vector<uint8_t> resultat(AAlgorithme.TailleEmpreinte());
  unsigned int taille = 0;
  if (EVP_Digest(ADonnees, ATaille, resultat.data(), &taille, AAlgorithme.Empreinte(), nullptr) != 1 ||
      taille != resultat.size()) {
    throw ErreurPlateforme("EVP_Digest", ERROR_INVALID_PARAMETER);
  }
  return resultat;
}

TEmpreinteIncrementale::TEmpreinteIncrementale(const TAlgorithmeEvp& AAlgorithme) {
  // Tested before the context is allocated, so this throw has nothing to free.
  if (!AAlgorithme.EstEmpreinte()) throw ErreurPlateforme("EVP_DigestInit_ex", ERROR_INVALID_PARAMETER);
  FContexte = EVP_MD_CTX_new();
  if (!FContexte) throw ErreurPlateforme("EVP_MD_CTX_new", ERROR_NOT_ENOUGH_MEMORY);
  if (EVP_DigestInit_ex(FContexte, AAlgorithme.Empreinte(), nullptr) != 1) {
    // The destructor does not run for an object whose constructor throws, so the context is freed
    // here.
    EVP_MD_CTX_free(FContexte);
    throw ErreurPlateforme("EVP_DigestInit_ex", ERROR_INVALID_PARAMETER);
  }
}

TEmpreinteIncrementale::~TEmpreinteIncrementale() { EVP_MD_CTX_free(FContexte); }

void TEmpreinteIncrementale::Ajouter(const void* ADonnees, size_t ATaille) {
  // The flag is tested first, so a finished context is not handed to OpenSSL again.
  if (FTerminee || EVP_DigestUpdate(FContexte, ADonnees, ATaille) != 1)
    throw ErreurPlateforme("EVP_DigestUpdate", ERROR_INVALID_PARAMETER);
}

std::vector<uint8_t> TEmpreinteIncrementale::Terminer() {
  if (FTerminee) throw ErreurPlateforme("EVP_DigestFinal_ex", ERROR_INVALID_PARAMETER);
  // Set before the digest is finalised: even when that fails, a later Ajouter or Terminer is
  // refused.
  FTerminee = true;
  std::vector<uint8_t> resultat(static_cast<size_t>(EVP_MD_CTX_get_size(FContexte)));
  unsigned int taille = 0;
  if (EVP_DigestFinal_ex(FContexte, resultat.data(), &taille) != 1 || taille != resultat.size())
    throw ErreurPlateforme("EVP_DigestFinal_ex", ERROR_INVALID_PARAMETER);
  return resultat;
}

}  // namespace ql::platform
