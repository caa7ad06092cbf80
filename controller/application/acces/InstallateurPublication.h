// The publication administration: the user base's putting into and out of
// service, announced on the UDP port, with the users' check before it. Once it
// and every subsystem made after it are gone at the stop (the remote
// administration, which stops the controller through the service frame, among
// them), the service frame lets the service parameters go.
#pragma once

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

TPorteeEnregistrements InstallerPublication(TContexteInstallationControleur& AContexte);
// What it makes for the installers after it, and what it reads of theirs.
inline constexpr TypeDeclarationInstallateur kInstallateurPublication{
    u"InstallerPublication", InstallerPublication, {siPublication}, {siSessions, siBaseUtilisateurs, siDelegation}};

}  // namespace ql
