// The controller's remote services, on the interlocutor's service list (they
// register nothing in the dictionary: the list holds them until the stop
// empties it): each with the current session, but the login services' manager,
// which gets the delegated login services; then the notification proxies of
// refused or dismissed clients and of sessions opened and closed. From the WS-
// Federation service on, notifications go to every client kind.
#pragma once

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

TPorteeEnregistrements InstallerServicesDistants(TContexteInstallationControleur& AContexte);
// What it makes for the installers after it, and what it reads of theirs.
inline constexpr TypeDeclarationInstallateur kInstallateurServicesDistants{
    u"InstallerServicesDistants",
    InstallerServicesDistants,
    {},
    {siFabriqueInvocateurs, siSessionCourante, siChiffrementSecrets, siBaseUtilisateurs, siDelegation}};

}  // namespace ql
