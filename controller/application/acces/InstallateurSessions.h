// The sessions: who each session stands for and what fills it (the
// administrative users of the user base, the applications, then the console's
// first connection), registered in between; and the annexed data of the
// interlocutor's calls, which carry the caller's languages and session. At the
// stop their entry outlives the user base's and the delegations'.
#pragma once

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

TPorteeEnregistrements InstallerSessions(TContexteInstallationControleur& AContexte);
// What it makes for the installers after it, and what it reads of theirs.
inline constexpr TypeDeclarationInstallateur kInstallateurSessions{
    u"InstallerSessions", InstallerSessions, {}, {siSessions, siBaseUtilisateurs}};

}  // namespace ql
