#include "data/sessions/NotifieursSession.h"

namespace ql {

// A subscriber's exception reaches the notifier's caller (the session
// manager's operation that notified), the others being skipped.
TNotifieurChangementSession::TNotifieurChangementSession()
    : TImplemente(true), FInvocateur(TInvocateurMultiple::CreerInvocateur<INotifSession>(geiAbandonner)) {}

TNotifieurEventImpactantSession::TNotifieurEventImpactantSession()
    : TImplemente(true),
      FInvocateur(TInvocateurMultiple::CreerInvocateur<INotifImpactSessionsUtilisateur>(geiAbandonner)) {}

}  // namespace ql
