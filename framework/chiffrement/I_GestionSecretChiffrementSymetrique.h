// The symmetric-secret manager of a base: the keys its values are
// enciphered with, and the rotation from the keys the file was stored with
// to the current ones. Only the rotation side is declared so far; building
// and rewriting the secret block come with the base secret itself.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IGestionSecretChiffrementSymetrique : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6E3761ED-F75D-447E-80AA-0B34C8B151A7}");

  // The values are being moved from the stored keys to the current ones.
  virtual bool RotationEnCours() = 0;
  // Forgets the stored keys: every value now uses the current ones.
  virtual void TerminerRotation() = 0;
};

}  // namespace ql
