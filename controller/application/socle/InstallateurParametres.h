// The controller's settings: the main settings file (a node it lacks is read
// from an earlier version's model), which the settings of the later subsystems
// share, the certificates' fingerprints and the machine's certificate-key
// access over them, the directory manager (the operations journal's texts then
// name configured folders by their codes) and the server's connection
// settings.
#pragma once

#include <cstdint>

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

// The certificate stores searched: the user's, then the machine's.
inline constexpr uint8_t kOptionMagasinsCertificatsControleur = 2;

TPorteeEnregistrements InstallerParametres(TContexteInstallationControleur& AContexte);
// What it makes for the installers after it, and what it reads of theirs.
inline constexpr TypeDeclarationInstallateur kInstallateurParametres{
    u"InstallerParametres", InstallerParametres, {siPersistance, siRepertoires}, {}};

}  // namespace ql
