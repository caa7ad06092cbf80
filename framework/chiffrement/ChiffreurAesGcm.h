// A cipher of byte arrays with one AES-256 key, in GCM: every encryption
// draws a fresh nonce, and a value that another key made or that was damaged
// does not decrypt.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/chiffrement/I_Chiffreur.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(ChiffreurAesGcm_RS_DechiffrementImpossible, u"Déchiffrement impossible")

class TChiffreurAesGcm : public TImplemente<TObjetInterfacable, IChiffreur> {
  QL_CLASSE(TChiffreurAesGcm, TObjetInterfacable)

 public:
  // A cipher of a new random key.
  TChiffreurAesGcm();
  // A cipher of the 32-byte key ACle.
  explicit TChiffreurAesGcm(std::vector<uint8_t> ACle);
  ~TChiffreurAesGcm() override;

  std::vector<uint8_t> ChiffrerTampon(const void* ATampon, int32_t ALongueur) override;
  std::vector<uint8_t> Chiffrer(const std::vector<uint8_t>& AClair) override;
  bool PermetDechiffrement() override { return true; }
  [[nodiscard]]
  bool EssayerDechiffrerTampon(const void* ATampon, int32_t ALongueur, std::vector<uint8_t>& AClair) override;
  [[nodiscard]] bool EssayerDechiffrer(const std::vector<uint8_t>& AChiffre, std::vector<uint8_t>& AClair) override;
  // Raises Exception "Déchiffrement impossible".
  std::vector<uint8_t> DechiffrerTampon(const void* ATampon, int32_t ALongueur) override;
  std::vector<uint8_t> Dechiffrer(const std::vector<uint8_t>& AChiffre) override;
  bool EstChiffrementDe(const std::vector<uint8_t>& AClair, const std::vector<uint8_t>& AChiffre) override;
  bool VerifierChiffrementDe(const std::vector<uint8_t>& AClair, const std::vector<uint8_t>& AChiffre) override;

 private:
  std::vector<uint8_t> FCle;
};

}  // namespace ql
