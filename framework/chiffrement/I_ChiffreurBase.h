// The cipher of a base: it holds the base's secret manager, which the
// database object gives it once the header is read, tells whether a
// rotation of keys is under way (the base then marks itself modified, so
// that the next write stores the values under the current keys), has it end
// the rotation after the load, and enciphers and deciphers values with the
// manager's ciphers.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/chiffrement/I_Chiffreur.h"
#include "framework/chiffrement/I_GestionSecretChiffrementSymetrique.h"

namespace ql {

// Which cipher of a slot GetChiffreur gives.
inline constexpr int32_t kChiffreurBaseStocke = 0;
inline constexpr int32_t kChiffreurBaseCourant = 1;
// Preferences of Dechiffrer: the stored cipher when there is one, else the
// current one; or the current one only.
inline constexpr int32_t kDechiffrerStockeDabord = 0;
inline constexpr int32_t kDechiffrerCourantSeul = 1;

struct IChiffreurBase : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{7A03F32B-2A39-4D84-8131-69D7181C6A79}");

  // None forgets the manager.
  virtual void SetGestionSecret(IPtr<IGestionSecretChiffrementSymetrique> AGestion) = 0;
  virtual IPtr<IGestionSecretChiffrementSymetrique> GetGestionSecret() = 0;
  // The manager's answer; false without manager.
  virtual bool RotationEnCours() = 0;
  // The stored (kChiffreurBaseStocke) or current (kChiffreurBaseCourant)
  // cipher of a slot; none without manager.
  virtual IPtr<IChiffreur> GetChiffreur(int32_t AQuel, int32_t AIndice) = 0;
  // Forwarded to the manager; nothing without manager.
  virtual void TerminerRotation() = 0;
  // Raises "Chiffreur non assigné" when the preference finds no cipher.
  virtual std::vector<uint8_t> Dechiffrer(const std::vector<uint8_t>& AChiffre, int32_t APreference,
                                          int32_t AIndice) = 0;
  // With the current cipher of the slot; "Chiffreur non assigné" without.
  virtual std::vector<uint8_t> Chiffrer(const std::vector<uint8_t>& AClair, int32_t AIndice) = 0;
};

}  // namespace ql
