// What the controller's services tell about it: its monitoring information
// (the sent-mail base, the user base, the machine's certificate keys), the
// rich clients' connection settings and the download address of the update
// service's files.
#pragma once

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

TPorteeEnregistrements InstallerInfosServeur(TContexteInstallationControleur& AContexte);
// What it makes for the installers after it, and what it reads of theirs.
inline constexpr TypeDeclarationInstallateur kInstallateurInfosServeur{
    u"InstallerInfosServeur", InstallerInfosServeur, {}, {siPersistance, siBaseUtilisateurs, siBaseBBEE}};

}  // namespace ql
