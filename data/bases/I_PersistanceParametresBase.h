// The persistence of a named parameter set of a base, as the database object
// offers it to the set: the set hands its modifications to it and asks it
// about the base. Not registered by name.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct ICustomParametre;

struct IPersistanceParametresBase : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3687E391-72A0-466A-B749-50A70439AAAD}");

  // Hands a modification of the set to the base, which makes it a command.
  virtual void EnregistrerModification(int32_t AValeur, const std::vector<IPtr<ICustomParametre>>& AParametres,
                                       bool AForcer) = 0;
  // True when the modification does not go to the journal (the base then
  // reaches the file with its next full write).
  virtual bool ModificationNonJournalisee() = 0;
  virtual int32_t GetGenreBase() = 0;
  virtual String GetNomBase() = 0;
  virtual bool BaseChargee() = 0;
};

}  // namespace ql
