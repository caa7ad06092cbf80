// The controller's authentication delegations over the user base: the WS-
// Federation and SAML configurations and delegations, the WS-Federation and
// CAS heavy clients, the sources of delegated identifiers and the delegation
// manager, which writes to the single sign-on journal.
#pragma once

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

TPorteeEnregistrements InstallerDelegation(TContexteInstallationControleur& AContexte);

}  // namespace ql
