// The exception journal: where the handler of unexpected exceptions records
// each one with the place it came from, and components record free messages.
#pragma once

#include <exception>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IJournalException : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{71F8420D-1C4E-4990-B3E7-74EDAF9925D0}");

  // Records AException with the text naming where it was caught; never
  // raises.
  virtual void JournaliserException(const std::exception& AException, StringView AOrigine) = 0;
  // Records "[ACategorie] AMessage"; never raises.
  virtual void JournaliserMessage(StringView ACategorie, StringView AMessage) = 0;
};

}  // namespace ql
