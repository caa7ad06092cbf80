// The verifier of the identity providers' metadata, over the files updater and
// the temporary files. It is removed first at the stop, before the auxiliaries
// that the run registers (InstallateurAuxiliairesSoap).
#pragma once

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

TPorteeEnregistrements InstallerVerificateurMetadata(TContexteInstallationControleur& AContexte);

}  // namespace ql
