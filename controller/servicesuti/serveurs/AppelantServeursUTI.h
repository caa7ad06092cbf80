// Who asks the user base to change a server's state: the interlocutor of the
// caller's session (the process the server is recorded as used by), the
// interlocutor that made the call being served (the one the launch watcher
// follows), and the caller's user in the users table.
#pragma once

#include <cstdint>

#include "framework/base/GUID.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/objets/Interface.h"

namespace ql {

class TBaseXi;
class TBaseXiUTI;

// The empty GUID without a session.
TGUID IdInterlocuteurAppelant(const IPtr<ISessionUtilisateur>& ASession);
// The caller of the request the base's interlocutor is running; outside a
// remote request (a call made inside the controller), the interlocutor of
// ASession.
TGUID IdInterlocuteurCourant(const TBaseXi& ABase, const IPtr<ISessionUtilisateur>& ASession);
// False when the acting party of ASession (nil allowed) is not a user of the
// user base; else true and ANumero its number in ABase's users table (0 when
// the table no longer holds it).
[[nodiscard]] bool TryGetUtilisateurAppelant(const IPtr<ISessionUtilisateur>& ASession, const TBaseXiUTI& ABase,
                                             uint32_t& ANumero);

}  // namespace ql
