/*
 * Looks the session manager up by its interface in the process's extension dictionary, anew at
 * each call.
 */
#include "data/sessions/I_GestionSessionsUtilisateurs.h"

#include "framework/objets/DictionnaireExtensions.h"

namespace ql {

IPtr<IGestionSessionsUtilisateurs> GetGestionSessionsUtilisateurs(bool AAutoriserNil) {
  return TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Get<IGestionSessionsUtilisateurs>(AAutoriserNil);
}

}  // namespace ql
