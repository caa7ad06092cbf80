// The skin service as the controls see it: the skin data of a colour set.
// The console shell implements it and registers it in the process-wide
// extension dictionary (framework/objets/DictionnaireExtensions.h); the
// skin data objects it gives out live for the whole run.
#pragma once

#include <cstdint>

#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"
#include "gui/controles/QLSkinData.h"

namespace ql {

struct IGestionSkin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{963E875E-9014-4F46-8E76-BC030FBE1F9A}");

  // The skin data of the colour set ANumeroJeu.
  virtual TQLSkinData* GetQLSkinData(int32_t ANumeroJeu) = 0;
};

// The registered skin service's skin data of ANumeroJeu; nil without a
// service. Main thread only.
[[nodiscard]] TQLSkinData* SkinDataDuJeu(int32_t ANumeroJeu);

}  // namespace ql
