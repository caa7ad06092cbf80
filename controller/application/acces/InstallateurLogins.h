// The logins: the remembered logins of the services, the login events, the
// login gateways' callbacks and the login data the login managers and services
// share, the login managers in turn, each with its check of a login (none for
// the login by token: whoever issued the token checked the identity) and its
// login sequences; then the limitation of connection requests, the TCP
// blacklist: the TCP server's socket filter, over the login events and the
// publication administration's participants, watching the channels of the
// interlocutor's connector and the controller's interlocutor (refused clients
// are told why through the disconnection notification), its connection report
// among the statistics-log providers.
#pragma once

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

// The TCP blacklist's connection report, in the journals folder.
inline constexpr char16_t kSousRepertoireRapportConnexions[] = u"connexions_controleur";

TPorteeEnregistrements InstallerLogins(TContexteInstallationControleur& AContexte);
// What it makes for the installers after it, and what it reads of theirs.
inline constexpr TypeDeclarationInstallateur kInstallateurLogins{
    u"InstallerLogins",
    InstallerLogins,
    {siEvenementsLogin},
    {siPersistance, siConnecteur, siEnvoiMail, siHebergement, siSessions, siBaseUtilisateurs, siDelegation,
     siPublication}};

}  // namespace ql
