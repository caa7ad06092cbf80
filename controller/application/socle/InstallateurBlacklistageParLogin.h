// The blacklist by login identifier: an identifier is blocked at its 3rd
// failed login; its failures are forgotten 15 minutes after the last one; a
// block lasts 15 minutes.
#pragma once

#include <cstdint>

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

inline constexpr int32_t kEchecsAvantBlocageLogin = 3;
inline constexpr uint32_t kDelaiAmnistieLoginMs = 900000;
inline constexpr uint32_t kDureeBlocageLoginMs = 900000;

TPorteeEnregistrements InstallerBlacklistageParLogin(TContexteInstallationControleur& AContexte);
// What it makes for the installers after it, and what it reads of theirs.
inline constexpr TypeDeclarationInstallateur kInstallateurBlacklistageParLogin{
    u"InstallerBlacklistageParLogin", InstallerBlacklistageParLogin, {}, {}};

}  // namespace ql
