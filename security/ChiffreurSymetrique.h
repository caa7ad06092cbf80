// The symmetric ciphers: AES in CBC mode with PKCS#7 padding, one fixed IV
// (all zero when none is given), so that the same clear bytes always give
// the same encrypted bytes; and the system's random bytes.
//
//   IPtr<IChiffreur> canal = ChiffreurAESDepuisSecret(cleCanal);   // key material
//   std::vector<uint8_t> bloc = canal->Chiffrer(clair);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "security/Chiffreur.h"

namespace ql {

QL_RESOURCESTRING(ChiffreurSymetrique_RS_TailleHachageIncorrecte, u"La valeur de hachage n'a pas la taille attendue")

// The algorithm identifier of AES-CBC.
inline constexpr uint32_t kAlgorithmeAesCbc = 0x1A1;
inline constexpr size_t kTailleEmpreinteSecretAes = 48;

class TChiffreurSymetriqueCng : public TChiffreur {
  QL_CLASSE(TChiffreurSymetriqueCng, TChiffreur)

 public:
  // AAlgorithme kAlgorithmeAesCbc with a 16-, 24- or 32-byte key and an IV
  // of one block (16 bytes) or none; anything else raises
  // EExceptionChiffrement "Échec de l'opération de chiffrement".
  TChiffreurSymetriqueCng(uint32_t AAlgorithme, std::vector<uint8_t> ACle, std::optional<std::vector<uint8_t>> AIv);
  // Wipes its key and IV.
  ~TChiffreurSymetriqueCng() override;

  std::vector<uint8_t> ChiffrerTampon(const void* ATampon, int32_t ALongueur) override;
  bool PermetDechiffrement() override { return true; }
  [[nodiscard]]
  bool EssayerDechiffrerTampon(const void* ATampon, int32_t ALongueur, std::vector<uint8_t>& AClair) override;

 private:
  std::vector<uint8_t> FCle;
  std::vector<uint8_t> FIv;  // empty: all zero
};

// An AES-CBC cipher of the key, with or without IV.
IPtr<IChiffreur> CreerChiffreurAES(std::vector<uint8_t> ACle, std::optional<std::vector<uint8_t>> AIv = std::nullopt);
// The cipher of key material: the SHA-384 digest of ASecret gives the
// AES-256 key (its first 32 bytes) and the IV (its last 16). The copies of
// the digest, key and IV are wiped once the cipher holds them.
IPtr<IChiffreur> ChiffreurAESDepuisSecret(const std::vector<uint8_t>& ASecret);
// The same from the digest itself, which is wiped; a digest that is not 48
// bytes raises Exception "La valeur de hachage n'a pas la taille attendue".
IPtr<IChiffreur> ChiffreurAESDepuisEmpreinte(std::vector<uint8_t>& AEmpreinte);

// Fills the buffer from the system's cryptographic generator.
void GenererAleatoire(void* ATampon, size_t ALongueur);
// That many random bytes; empty for 0.
std::vector<uint8_t> OctetsAleatoires(size_t ALongueur);

// Overwrites the bytes with zeros in a way the compiler keeps.
void EffacerOctets(std::span<uint8_t> AOctets);

}  // namespace ql
