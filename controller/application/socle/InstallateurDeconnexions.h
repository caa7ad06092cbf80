// The disconnection watcher, over its debugging journal. Copy this one for a
// new subsystem: its settings as constants here, its components made in their
// order, each registered in the scope it returns.
#pragma once

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

// The debugging journal of the disconnection watcher: its name, its folder
// in the journals folder, and its options (time-stamped lines, one file a
// day, no size limit).
inline constexpr char16_t kJournalGestionDeconnexions[] = u"DebugDeconnexions";
inline constexpr char16_t kDossierJournalGestionDeconnexions[] = u"GestionDeconnexions";
inline constexpr TypeOptionsJournalPeriodique kOptionsJournalGestionDeconnexions{1, true, 1, false, 0, 0};

TPorteeEnregistrements InstallerDeconnexions(TContexteInstallationControleur& AContexte);

}  // namespace ql
