/*
 * Registers the session manager under the name by which the annex session data look it up when
 * deserialized.
 */
#include "data/sessions/ContexteSerialisationSessionUtilisateur.h"

namespace ql {

TContexteSerialisationSessionUtilisateur::TContexteSerialisationSessionUtilisateur(
    const IPtr<IGestionSessionsUtilisateurs>& AGestion)
    : TContexteSerialisation(nullptr) {
  SetInterface(kNomGestionSessionsUtilisateursContexte, AGestion);
}

}  // namespace ql
