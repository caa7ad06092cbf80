// The network transport: the TCP server, created switched off (it listens only
// once its sessions are authenticated) with the dead clients' journal and an
// empty socket filter slot that the TCP blacklist fills; the application state
// controller; the controller's interlocutor over the server (its invoker
// factory, connector and identification record, its notification invoker),
// published to the interlocutor manager, with what sends each newly connected
// application the state of the initialisation notifiers; and the server's
// exchange trace. At the stop, the exchange trace goes before the server's
// entry, and the server, the interlocutor (its remote services first: they
// hold it) and what holds them go after it.
#pragma once

#include <cstdint>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "controller/application/ContexteInstallationControleur.h"
#include "controller/soap/SWDebogage.h"

namespace ql {

// The dead clients' journal: its name, its folder in the journals folder
// and its options.
inline constexpr char16_t kJournalDeconnexionClientsMorts[] = u"DeconnexionClientsMorts";
inline constexpr char16_t kDossierJournalClientsMorts[] = u"DetectionClientsMorts";
inline constexpr TypeOptionsJournalPeriodique kOptionsJournalClientsMorts{1, true, 1, true, 1, 0};
// The exchange trace of the TCP server: its name (the one the debugging
// service switches), which is also its folder in the journals folder, and
// its file there.
inline constexpr const auto& kTraceFormatEchanges = kTraceEchangesServeurDebogage;
inline constexpr char16_t kFichierTraceFormatEchanges[] = u"FormatEchangesControleur.traces";
// The controller's TCP port.
inline constexpr uint16_t kPortServeurControleur = 21200;
// The roles of the controller's interlocutor (bits 3, 5, 7, 21 and 23).
inline constexpr uint32_t kRolesInterlocuteurControleur = 0xa000a8;
// The kinds of client of the product's programs, the callers of the
// controller's TCP end point: every kind but the administration consoles'
// (they come through the remote administration's pipe and TCP listener) and
// the proxy-management bit.
inline constexpr uint32_t kTypesClientsProduits = ~(kTypesClientsAdministration | kTypesClientsServiceGestionProxies);

TPorteeEnregistrements InstallerTransport(TContexteInstallationControleur& AContexte);
// What it makes for the installers after it, and what it reads of theirs.
inline constexpr TypeDeclarationInstallateur kInstallateurTransport{
    u"InstallerTransport",
    InstallerTransport,
    {siFabriqueInvocateurs, siConnecteur, siIdentification},
    {siPersistance}};

}  // namespace ql
