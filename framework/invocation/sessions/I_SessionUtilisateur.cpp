#include "framework/invocation/sessions/I_SessionUtilisateur.h"

#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

// Declared at start-up so that the exception comes back to a remote caller
// as itself.
struct TInitialisationSessionUtilisateur {
  TInitialisationSessionUtilisateur() { QL_DECLARER_META_INFO_CLASSE(EExceptionDroitsInsuffisants); }
} const InitialisationSessionUtilisateur;

}  // namespace

}  // namespace ql
