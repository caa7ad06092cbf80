// The symmetric-secret manager of a base: the keys its values are
// enciphered with, and the rotation from the keys the file was stored with
// to the current ones, and the secret block a base file's header carries.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/objets/Interface.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

struct IGestionSecretChiffrementSymetrique : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6E3761ED-F75D-447E-80AA-0B34C8B151A7}");

  // The values are being moved from the stored keys to the current ones.
  virtual bool RotationEnCours() = 0;
  // Forgets the stored keys: every value now uses the current ones.
  virtual void TerminerRotation() = 0;

  // The enciphered secret block for a header.
  virtual std::vector<uint8_t> BlocSecret(TDateTime ADateLimite, uint8_t AModeEcriture, uint8_t AOptions) = 0;
  // The secret's bytes.
  virtual std::vector<uint8_t> GetSecret() = 0;
  // The date limit the block was read with (0 for a manager not read from a
  // block).
  virtual TDateTime GetDateLimite() = 0;
};

}  // namespace ql
