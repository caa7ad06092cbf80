/*
 * Looks the skin service up in the extension dictionary at each call, keeping no reference to it
 * between calls.
 */
#include "gui/controles/I_GestionSkin.h"

#include "framework/objets/DictionnaireExtensions.h"

namespace ql {

TQLSkinData* SkinDataDuJeu(int32_t ANumeroJeu) {
  const IPtr<IGestionSkin> service =
      TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Get<IGestionSkin>(true);
  return service != nullptr ? service->GetQLSkinData(ANumeroJeu) : nullptr;
}

}  // namespace ql
