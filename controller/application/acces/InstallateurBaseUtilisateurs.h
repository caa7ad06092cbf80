// The user base: the token journal (which the user base and the logins write
// to), the current session's holder, the sessions' notifiers, the secrets'
// encryption over the base-key certificates (the configured one, else this
// installation's own, made at its first start), the session manager
// (registered once its creators and fillers are in, by InstallateurSessions),
// then the user base itself, one object under IGestionBaseUtilisateurs and
// IGestionNetBaseUtilisateurs, with what keeps the sessions' caches in step
// with it.
#pragma once

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

// The token journal: its name, which is also its folder in the journals
// folder, and its options.
inline constexpr char16_t kJournalGestionJetons[] = u"GestionJetons";
inline constexpr TypeOptionsJournalPeriodique kOptionsJournalGestionJetons{1, true, 1, true, 1, 1};
// The user base's file in the data folder.
inline constexpr char16_t kNomBaseUtilisateurs[] = u"Planning";
inline constexpr char16_t kExtensionBaseUtilisateurs[] = u".profils";

TPorteeEnregistrements InstallerBaseUtilisateurs(TContexteInstallationControleur& AContexte);
// What it makes for the installers after it, and what it reads of theirs.
inline constexpr TypeDeclarationInstallateur kInstallateurBaseUtilisateurs{
    u"InstallerBaseUtilisateurs",
    InstallerBaseUtilisateurs,
    {siSessionCourante, siNotifieurEvents, siChiffrementSecrets, siSessions, siBaseUtilisateurs},
    {siJournalException, siSessionsHttp, siEnvoiMail, siDeconnexions, siHebergement, siJournalChangementsMdP}};

}  // namespace ql
