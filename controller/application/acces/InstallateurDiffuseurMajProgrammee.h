// The broadcaster of scheduled updates to the connected applications, over the
// update client and the interlocutor: the last component made. It registers
// nothing; the stop frees it first.
#pragma once

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

TPorteeEnregistrements InstallerDiffuseurMajProgrammee(TContexteInstallationControleur& AContexte);
// What it makes for the installers after it, and what it reads of theirs.
inline constexpr TypeDeclarationInstallateur kInstallateurDiffuseurMajProgrammee{
    u"InstallerDiffuseurMajProgrammee", InstallerDiffuseurMajProgrammee, {}, {}};

}  // namespace ql
