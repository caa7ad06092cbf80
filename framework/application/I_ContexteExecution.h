// The context in which the program runs: an identifier that tells apart
// copies of one program working on different data.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IContexteExecution : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{E6DCE300-4977-43EE-B67C-2FAC5A354AB8}");

  virtual String GetIdentifiant() = 0;
  virtual String GetLibelle() = 0;
  virtual void SetLibelle(StringView ALibelle) = 0;
  virtual uint8_t GetGenre() = 0;
};

}  // namespace ql
