// The base of the ciphers of the security library: each one encrypts a
// buffer, says whether it can decrypt and tries to decrypt a buffer; the
// other operations of IChiffreur are built on those three here, once.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/chiffrement/I_Chiffreur.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(Chiffreur_RS_EchecOperationChiffrement, u"Échec de l'opération de chiffrement")
QL_RESOURCESTRING(Chiffreur_RS_DechiffrementNonPermis, u"Ce chiffreur ne permet pas le déchiffrement.")

// A cryptographic operation failed (wrong key, bad padding, refused key).
QL_DECLARER_EXCEPTION(EExceptionChiffrement, Exception)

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
