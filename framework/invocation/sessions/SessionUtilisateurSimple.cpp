/*
 * Builds the session directly from default creation values, without going through Creer.
 */
#include "framework/invocation/sessions/SessionUtilisateurSimple.h"

namespace ql {

TSessionUtilisateurSimple::TSessionUtilisateurSimple() : TSessionUtilisateur(TCreationSessionUtilisateur{}) {}

}  // namespace ql
