// The cipher of a base as its database object drives it: it holds the
// base's secret manager, which the database object gives it once the header
// is read, asks it before a load whether a rotation of keys is under way (the
// base then marks itself modified, so that the next write stores the values
// under the current keys) and has it end the rotation after the load.
#pragma once

#include "framework/chiffrement/I_GestionSecretChiffrementSymetrique.h"

namespace ql {

struct IChiffreurBase : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{7A03F32B-2A39-4D84-8131-69D7181C6A79}");

  // None forgets the manager.
  virtual void SetGestionSecret(IPtr<IGestionSecretChiffrementSymetrique> AGestion) = 0;
  virtual IPtr<IGestionSecretChiffrementSymetrique> GetGestionSecret() = 0;
  // The manager's answer; false without manager.
  virtual bool RotationEnCours() = 0;
  // Forwarded to the manager; nothing without manager.
  virtual void TerminerRotation() = 0;
};

}  // namespace ql
