// The features of the web client switched on, by identifier (identifiers
// chosen by the administration clients).
#pragma once

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IActivationFonctionnalite : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{30B9CA3C-00DD-408A-8963-B0209B694116}");

  // Switches the feature on (AActif) or off; true when that changed its
  // state (switched on while off, or off while on).
  virtual bool SetActivation(StringView AIdentifiant, bool AActif) = 0;
  [[nodiscard]] virtual bool GetActivation(StringView AIdentifiant) = 0;
};

}  // namespace ql
