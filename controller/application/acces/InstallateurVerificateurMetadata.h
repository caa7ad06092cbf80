// The verifier of the identity providers' metadata, over the files updater and
// the temporary files. It is removed first at the stop, before the auxiliaries
// that the run registers (InstallateurAuxiliairesSoap).
#pragma once

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

TPorteeEnregistrements InstallerVerificateurMetadata(TContexteInstallationControleur& AContexte);
// What it makes for the installers after it, and what it reads of theirs.
inline constexpr TypeDeclarationInstallateur kInstallateurVerificateurMetadata{
    u"InstallerVerificateurMetadata", InstallerVerificateurMetadata, {}, {}};

}  // namespace ql
