// The application's own services: the deferred work queue (stopped by the
// run's end); the server's feature switches, which each newly connected
// application is told through the initialisation notifiers, and their changes
// through a notification to every client kind, declared with the notification
// invoker of the controller's client kinds; then the update service's client
// (registered under IClientSvcMaj and IClientSvcMajPrincipal) over the
// versioned settings file, the product's and the company's settings files, the
// error-report policy (in the product's file) and the error-report handler.
#pragma once

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

TPorteeEnregistrements InstallerServicesApplication(TContexteInstallationControleur& AContexte);
// What it makes for the installers after it, and what it reads of theirs.
inline constexpr TypeDeclarationInstallateur kInstallateurServicesApplication{
    u"InstallerServicesApplication",
    InstallerServicesApplication,
    {siPolitiqueRapportErreur},
    {siJournalException, siSessionsHttp, siParametresServices, siPersistance}};

}  // namespace ql
