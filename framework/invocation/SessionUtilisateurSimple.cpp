/*
 * Holds the out-of-line constructor of the simple session, which takes no arguments.
 */
#include "framework/invocation/SessionUtilisateurSimple.h"

namespace ql {

TSessionUtilisateurSimple::TSessionUtilisateurSimple() : TSessionUtilisateur(TCreationSessionUtilisateur{}) {}

}  // namespace ql
