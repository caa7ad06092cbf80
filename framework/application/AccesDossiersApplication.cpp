/*
 * Queries the dictionary afresh at each call and caches nothing, so a changed registration shows
 * at the next call.
 */
#include "framework/application/AccesDossiersApplication.h"

#include "framework/application/I_DossiersApplication.h"
#include "framework/objets/DictionnaireExtensions.h"

namespace ql {

IPtr<IDossierSpecial> GetDossierSpecial(bool AAccepterNil) {
  return TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Get<IDossierSpecial>(AAccepterNil);
}

}  // namespace ql
