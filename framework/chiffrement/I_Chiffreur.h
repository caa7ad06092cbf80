// The cipher of byte arrays through which every encryption of the system
// goes. The security library implements it (symmetric ciphers, certificate
// keys, the base cipher); the framework's encrypted values only call it.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/objets/Interface.h"

namespace ql {

struct IChiffreur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{AEFB2AB8-A4F1-437F-9E91-6694BBEFD430}");

  // The encrypted bytes of ALongueur bytes at ATampon.
  virtual std::vector<uint8_t> ChiffrerTampon(const void* ATampon, int32_t ALongueur) = 0;
  // ChiffrerTampon over the whole array.
  virtual std::vector<uint8_t> Chiffrer(const std::vector<uint8_t>& AClair) = 0;
  // False for a cipher that only encrypts.
  virtual bool PermetDechiffrement() = 0;
  // The plain bytes into AClair and true; false for bytes this cipher cannot
  // decrypt (wrong key, damaged value): never raises for bad data.
  [[nodiscard]]
  virtual bool EssayerDechiffrerTampon(const void* ATampon, int32_t ALongueur, std::vector<uint8_t>& AClair) = 0;
  [[nodiscard]] virtual bool EssayerDechiffrer(const std::vector<uint8_t>& AChiffre, std::vector<uint8_t>& AClair) = 0;
  // The plain bytes; raises when the cipher cannot decrypt them.
  virtual std::vector<uint8_t> DechiffrerTampon(const void* ATampon, int32_t ALongueur) = 0;
  virtual std::vector<uint8_t> Dechiffrer(const std::vector<uint8_t>& AChiffre) = 0;
  // True when AChiffre decrypts to exactly AClair.
  virtual bool EstChiffrementDe(const std::vector<uint8_t>& AClair, const std::vector<uint8_t>& AChiffre) = 0;
  // True, or raises when AChiffre is not the encryption of AClair.
  virtual bool VerifierChiffrementDe(const std::vector<uint8_t>& AClair, const std::vector<uint8_t>& AChiffre) = 0;
};

}  // namespace ql
