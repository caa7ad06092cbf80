// The features switched on on this controller, by identifier.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IActivationFonctionnalite : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{30B9CA3C-00DD-408A-8963-B0209B694116}");

  // Switches the feature on (AActif) or off.
  virtual void SetActivation(StringView AIdentifiant, bool AActif) = 0;
  virtual bool GetActivation(StringView AIdentifiant) = 0;
};

}  // namespace ql
