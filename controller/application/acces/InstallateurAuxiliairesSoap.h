// Run by the run once the user base is open, before the HTTP administration
// starts: the SOAP services' auxiliaries of the authentication delegations,
// each over the delegation manager, then the hosting statistics. At the stop
// they go after the metadata verifier and before what the subsystems made
// before it registered.
#pragma once

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

TPorteeEnregistrements InstallerAuxiliairesSoap(TContexteInstallationControleur& AContexte);
// What it makes for the installers after it, and what it reads of theirs.
inline constexpr TypeDeclarationInstallateur kInstallateurAuxiliairesSoap{
    u"InstallerAuxiliairesSoap", InstallerAuxiliairesSoap, {}, {}};

}  // namespace ql
