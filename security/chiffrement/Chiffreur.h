// The base of the ciphers of the security library: each one encrypts a
// buffer, says whether it can decrypt and tries to decrypt a buffer; the
// other operations of IChiffreur are built on those three here, once.
//
// And what the ciphers and digests share:
// - the checked calls into the platform's cryptography, each failure an
//   exception with its own message (AppelerPlateformeChiffrement, with
//   EExceptionChiffrement, in framework/chiffrement/ExceptionChiffrement.h);
// - the algorithms, named by their pseudo-handle values (0x21 MD5, 0x31
//   SHA-1, 0x41 SHA-256, 0x51 SHA-384, 0x141 Triple DES CBC, 0x1A1 AES CBC).
//   Each thread fetches each algorithm once from the platform and keeps it
//   in its cache (TCacheHandlesBCrypt, held by TSingletonFournisseurCryptoMS)
//   until it ends. Where the system is marked as lacking pseudo-handles
//   (RestrictionsApiWindows().SansSupportPseudoHandlesBCrypt, which tests
//   set), SubstituerPseudoHandleBCrypt replaces a value whose low four bits
//   are 1 by the handle of the thread's fetched algorithm, and refuses a
//   value it does not know.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/chiffrement/ExceptionChiffrement.h"
#include "framework/chiffrement/I_Chiffreur.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/chiffrement/AlgorithmeEvp.h"

namespace ql {

QL_RESOURCESTRING(Chiffreur_RS_EchecOperationChiffrement, u"Échec de l'opération de chiffrement")
QL_RESOURCESTRING(Chiffreur_RS_DechiffrementNonPermis, u"Ce chiffreur ne permet pas le déchiffrement.")

QL_RESOURCESTRING(Chiffreur_RS_EchecHachage_DSS, u"Échec de l'opération de hachage (%2:s, 0x%0:.8x) : %1:s")
QL_RESOURCESTRING(Chiffreur_RS_PseudoHandleNonGere_X,
                  u"Le pseudo-handle cryptographique %x n'est pas géré sur ce système")

// The pseudo-handle values of the symmetric ciphers; those of the digests
// are the thumbprint algorithms (framework/chiffrement/I_Certificat.h).
inline constexpr uint32_t kAlgorithmeTripleDesCbc = 0x141;
inline constexpr uint32_t kAlgorithmeAesCbc = 0x1A1;

// An algorithm: a pseudo-handle value, or the handle of a fetched algorithm
// SubstituerPseudoHandleBCrypt gave.
using THandleAlgorithme = uintptr_t;

// The algorithms this thread fetched, one field each, fetched on first use
// and freed with the cache.
class TCacheHandlesBCrypt {
 public:
  // The algorithm of a pseudo-handle value, fetched on first use; raises
  // Exception "Le pseudo-handle cryptographique %x n'est pas géré sur ce
  // système" for another value.
  const platform::TAlgorithmeEvp& Substituer(THandleAlgorithme AValeur);
  // The same; nullptr for a value that names no algorithm.
  const platform::TAlgorithmeEvp* Algorithme(THandleAlgorithme AValeur);
  // The fetched algorithm whose handle Substituer gave; nullptr for any
  // other handle.
  const platform::TAlgorithmeEvp* ParHandle(THandleAlgorithme AHandle) const;

 private:
  std::unique_ptr<platform::TAlgorithmeEvp> FMd5, FSha1, FSha256, FSha384, FAesCbc, F3DesCbc;
};

// The holder of each thread's algorithm cache.
class TSingletonFournisseurCryptoMS {
 public:
  // The calling thread's cache, made on first use and freed when the thread
  // ends.
  static TCacheHandlesBCrypt& GetContexte();
};

// AHandle unchanged, unless the system lacks pseudo-handles and its low four
// bits are 1: then the handle of the calling thread's fetched algorithm
// (raises as TCacheHandlesBCrypt::Substituer for a value it does not know).
[[nodiscard]] THandleAlgorithme SubstituerPseudoHandleBCrypt(THandleAlgorithme AHandle);
// The fetched algorithm an algorithm stands for, in the calling thread's
// cache (substituted first when needed). Raises Exception "Erreur interne"
// (ERROR_INVALID_HANDLE) for a handle that names no algorithm.
const platform::TAlgorithmeEvp& AlgorithmeDuHandle(THandleAlgorithme AHandle);

// Raises EExceptionChiffrement "Échec de l'opération de chiffrement".
[[noreturn]] void LeverEchecChiffrement();

class TChiffreur : public TImplemente<TObjetInterfacable, IChiffreur> {
  QL_CLASSE(TChiffreur, TObjetInterfacable)

 public:
  TChiffreur() : TImplemente(true) {}

  std::vector<uint8_t> Chiffrer(const std::vector<uint8_t>& AClair) override;
  [[nodiscard]] bool EssayerDechiffrer(const std::vector<uint8_t>& AChiffre, std::vector<uint8_t>& AClair) override;
  // Raises Exception "Ce chiffreur ne permet pas le déchiffrement." for an
  // encrypt-only cipher, EExceptionChiffrement when decryption fails.
  std::vector<uint8_t> DechiffrerTampon(const void* ATampon, int32_t ALongueur) override;
  std::vector<uint8_t> Dechiffrer(const std::vector<uint8_t>& AChiffre) override;
  bool EstChiffrementDe(const std::vector<uint8_t>& AClair, const std::vector<uint8_t>& AChiffre) override;
  bool VerifierChiffrementDe(const std::vector<uint8_t>& AClair, const std::vector<uint8_t>& AChiffre) override;
};

}  // namespace ql
