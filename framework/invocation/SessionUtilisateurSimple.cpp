#include "framework/invocation/SessionUtilisateurSimple.h"

namespace ql {

TSessionUtilisateurSimple::TSessionUtilisateurSimple() : TImplemente(true) {}

}  // namespace ql
