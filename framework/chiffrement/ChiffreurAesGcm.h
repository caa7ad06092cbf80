// A cipher of byte arrays with one AES-256 key, in GCM: every encryption
// draws a fresh nonce, and a value that another key made or that was damaged
// does not decrypt.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/chiffrement/I_Chiffreur.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

namespace platform {
class TCleAes256Gcm;
}  // namespace platform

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
  std::vector<uint8_t> ChiffrerOctets(std::span<const uint8_t> AClair);
  // Through the platform: the caller converts its failures.
  bool DechiffrerOctets(std::span<const uint8_t> AChiffre, std::vector<uint8_t>& AClair);

  std::vector<uint8_t> FCle;
  // The key made ready once (a 32-byte key): no schedule built per message.
  std::unique_ptr<platform::TCleAes256Gcm> FCleGcm;
};

}  // namespace ql
