// The controller's authentication delegations over the user base: the WS-
// Federation and SAML configurations and delegations, the WS-Federation and
// CAS heavy clients, the sources of delegated identifiers and the delegation
// manager, which writes to the single sign-on journal.
#pragma once

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

TPorteeEnregistrements InstallerDelegation(TContexteInstallationControleur& AContexte);
// What it makes for the installers after it, and what it reads of theirs.
inline constexpr TypeDeclarationInstallateur kInstallateurDelegation{
    u"InstallerDelegation", InstallerDelegation, {siDelegation}, {siSessionsHttp, siPersistance, siBaseUtilisateurs}};

}  // namespace ql
