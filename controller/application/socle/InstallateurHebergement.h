// The hosting information: its settings, its thresholds, and the notifications
// that tell each newly connected application (through the initialisation
// notifiers). At the stop its entry outlives the blacklist by login's, though
// made after it.
#pragma once

#include <cstdint>

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

// The thresholds of the hosting information.
inline constexpr int32_t kSeuilHebergement = 30;

TPorteeEnregistrements InstallerHebergement(TContexteInstallationControleur& AContexte);
// What it makes for the installers after it, and what it reads of theirs.
inline constexpr TypeDeclarationInstallateur kInstallateurHebergement{
    u"InstallerHebergement", InstallerHebergement, {siHebergement}, {siPersistance}};

}  // namespace ql
