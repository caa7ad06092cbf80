// The application frame, the controller's first subsystem: the exception
// journal, the temporary files, the process's per-user registry store, the
// HTTP client sessions and the files updater that later subsystems use; then
// dates in the interface language, the service parameters and the service
// frame, started with a stop estimate of 30000 ms (under the service manager
// its stop manager replaces the console's). The temporary files go last, after
// the exception journal.
#pragma once

#include <cstdint>

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

// The purge period of the temporary files, in seconds.
inline constexpr int32_t kPeriodePurgeFichiersTemporaires = 60;

TPorteeEnregistrements InstallerCadreApplication(TContexteInstallationControleur& AContexte);
// What it makes for the installers after it, and what it reads of theirs.
inline constexpr TypeDeclarationInstallateur kInstallateurCadreApplication{
    u"InstallerCadreApplication",
    InstallerCadreApplication,
    {siJournalException, siSessionsHttp, siParametresServices},
    {}};

}  // namespace ql
