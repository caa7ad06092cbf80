// The disconnection watcher, over its debugging journal. Copy this one for a
// new subsystem: its settings as constants here, its components made in their
// order, each registered in the scope it returns.
#pragma once

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

// The folder of the disconnection watcher's debugging journal in the
// journals folder (the journal sets its own options).
inline constexpr char16_t kDossierJournalGestionDeconnexions[] = u"GestionDeconnexions";

TPorteeEnregistrements InstallerDeconnexions(TContexteInstallationControleur& AContexte);
// What it makes for the installers after it, and what it reads of theirs.
inline constexpr TypeDeclarationInstallateur kInstallateurDeconnexions{
    u"InstallerDeconnexions", InstallerDeconnexions, {siDeconnexions}, {}};

}  // namespace ql
