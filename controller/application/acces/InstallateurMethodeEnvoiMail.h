// Run by the run once the start is complete: the mail settings' sending
// method, SMTP over the standard converter and the sending protection. Mail
// leaves from then on; the run takes the method away before the mail base
// closes (ending this scope), and the scope's end takes it away otherwise.
#pragma once

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

TPorteeEnregistrements InstallerMethodeEnvoiMail(TContexteInstallationControleur& AContexte);
// What it makes for the installers after it, and what it reads of theirs.
inline constexpr TypeDeclarationInstallateur kInstallateurMethodeEnvoiMail{
    u"InstallerMethodeEnvoiMail", InstallerMethodeEnvoiMail, {}, {}};

}  // namespace ql
