/*
 * Builds the convenience operations of a cipher on the three primitives its subclasses supply, so
 * a subclass only has to encrypt a buffer, say whether it can decrypt and try to decrypt. The
 * second half resolves algorithm values to fetched platform algorithms through a cache private to
 * each thread. AlgorithmeDuHandle is the entry point there: it substitutes the value when needed,
 * then searches the cache by address and last by value.
 */
#include "security/chiffrement/Chiffreur.h"

#include "framework/base/Format.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/systeme/Type_RestrictionsApiWindows.h"

namespace ql {

void LeverEchecChiffrement() {
  throw EExceptionChiffrement(ChargerChaineRessource(Chiffreur_RS_EchecOperationChiffrement));
}

std::vector<uint8_t> TChiffreur::Chiffrer(const std::vector<uint8_t>& AClair) {
  return ChiffrerTampon(AClair.data(), static_cast<int32_t>(AClair.size()));
}

bool TChiffreur::EssayerDechiffrer(const std::vector<uint8_t>& AChiffre, std::vector<uint8_t>& AClair) {
  return EssayerDechiffrerTampon(AChiffre.data(), static_cast<int32_t>(AChiffre.size()), AClair);
}

// The permission is tested first so that an encrypt-only cipher raises a plain Exception, distinct
// from the EExceptionChiffrement raised for data that does not decrypt.
std::vector<uint8_t> TChiffreur::DechiffrerTampon(const void* ATampon, int32_t ALongueur) {
  if (!PermetDechiffrement()) throw Exception(ChargerChaineRessource(Chiffreur_RS_DechiffrementNonPermis));
  std::vector<uint8_t> clair;
  if (!EssayerDechiffrerTampon(ATampon, ALongueur, clair)) LeverEchecChiffrement();
  return clair;
}

std::vector<uint8_t> TChiffreur::Dechiffrer(const std::vector<uint8_t>& AChiffre) {
  return DechiffrerTampon(AChiffre.data(), static_cast<int32_t>(AChiffre.size()));
}

// Decrypts and compares instead of encrypting AClair again, since a randomised padding gives
// different bytes each time. The cipher must therefore be able to decrypt; a failed decryption
// answers false.
bool TChiffreur::EstChiffrementDe(const std::vector<uint8_t>& AClair, const std::vector<uint8_t>& AChiffre) {
  std::vector<uint8_t> clair;
  return EssayerDechiffrer(AChiffre, clair) && clair == AClair;
}

// A mismatch raises, so the result is never false.
bool TChiffreur::VerifierChiffrementDe(const std::vector<uint8_t>& AClair, const std::vector<uint8_t>& AChiffre) {
  if (!EstChiffrementDe(AClair, AChiffre)) LeverEchecChiffrement();
  return true;
}

const platform::TAlgorithmeEvp* TCacheHandlesBCrypt::Algorithme(THandleAlgorithme AValeur) {
  std::unique_ptr<platform::TAlgorithmeEvp>* champ = nullptr;
  const char* nom = nullptr;
  switch (AValeur) {
    case kAlgorithmeEmpreinteMD5: champ = &FMd5, nom = "MD5"; break;
    case kAlgorithmeEmpreinteSHA1: champ = &FSha1, nom = "SHA1"; break;
    case kAlgorithmeEmpreinteSHA256: champ = &FSha256, nom = "SHA256"; break;
    case kAlgorithmeEmpreinteSHA384: champ = &FSha384, nom = "SHA384"; break;
    case kAlgorithmeTripleDesCbc: champ = &F3DesCbc, nom = "3DES"; break;
    case kAlgorithmeAesCbc: champ = &FAesCbc, nom = "AES"; break;
    default: return nullptr;
  }
  // The field is assigned only once the fetch has succeeded, so a failed fetch leaves it empty and
  // the next call tries again.
  if (!*champ) {
    *champ = AppelerPlateformeChiffrement<Exception>(ExceptionSysteme_RS_ErreurInterne_DSS,
                                                     [&] { return std::make_unique<platform::TAlgorithmeEvp>(nom); });
  }
  return champ->get();
}

const platform::TAlgorithmeEvp& TCacheHandlesBCrypt::Substituer(THandleAlgorithme AValeur) {
  const platform::TAlgorithmeEvp* algorithme = Algorithme(AValeur);
  if (!algorithme) throw Exception(Format(Chiffreur_RS_PseudoHandleNonGere_X, static_cast<uint64_t>(AValeur)));
  return *algorithme;
}

// Compares addresses and fetches nothing. A handle obtained in another thread points into that
// thread's cache and is not found here.
const platform::TAlgorithmeEvp* TCacheHandlesBCrypt::ParHandle(THandleAlgorithme AHandle) const {
  for (const auto* champ : {&FMd5, &FSha1, &FSha256, &FSha384, &FAesCbc, &F3DesCbc}) {
    if (*champ && reinterpret_cast<THandleAlgorithme>(champ->get()) == AHandle) return champ->get();
  }
  return nullptr;
}

TCacheHandlesBCrypt& TSingletonFournisseurCryptoMS::GetContexte() {
  thread_local TCacheHandlesBCrypt cache;
  return cache;
}

THandleAlgorithme SubstituerPseudoHandleBCrypt(THandleAlgorithme AHandle) {
  // For example 0x1A1 & 0xF is 1, so AES CBC is substituted under the restriction, while a value
  // ending in 0 or 8 passes unchanged.
  if (!RestrictionsApiWindows().SansSupportPseudoHandlesBCrypt || (AHandle & 0xF) != 1) return AHandle;
  return reinterpret_cast<THandleAlgorithme>(&TSingletonFournisseurCryptoMS::GetContexte().Substituer(AHandle));
}

const platform::TAlgorithmeEvp& AlgorithmeDuHandle(THandleAlgorithme AHandle) {
  TCacheHandlesBCrypt& cache = TSingletonFournisseurCryptoMS::GetContexte();
  const THandleAlgorithme handle = SubstituerPseudoHandleBCrypt(AHandle);
  // Without the restriction 0x41 matches no address, and the second lookup fetches SHA-256 by
  // value; with it, the handle is already an address and the first lookup succeeds.
  if (const platform::TAlgorithmeEvp* algorithme = cache.ParHandle(handle)) return *algorithme;
  if (const platform::TAlgorithmeEvp* algorithme = cache.Algorithme(handle)) return *algorithme;
  throw CreerExceptionErreurWindowsRes(ExceptionSysteme_RS_ErreurInterne_DSS, platform::ERROR_INVALID_HANDLE,
                                       u"EVP_CIPHER_fetch");
}

}  // namespace ql
