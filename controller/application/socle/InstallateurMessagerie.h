// The mail machinery: the sending profiles, the web administration's settings
// (read before the loop to start the HTTP administration), the mail journal,
// the internet settings store, the asynchronous sender of HTML mail and the
// controller's mail sending over both.
#pragma once

#include <cstdint>

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

// The mail journal: its name, which is also its folder in the journals
// folder, and its options.
inline constexpr char16_t kJournalEmail[] = u"EMail";
inline constexpr TypeOptionsJournalPeriodique kOptionsJournalEmail{1, true, 1, false, 5, 1};
// The options of the internet settings store.
inline constexpr int32_t kOptionStockageParametresInternet = 0;
inline constexpr int32_t kGenreStockageParametresInternet = 4;

TPorteeEnregistrements InstallerMessagerie(TContexteInstallationControleur& AContexte);
// What it makes for the installers after it, and what it reads of theirs.
inline constexpr TypeDeclarationInstallateur kInstallateurMessagerie{
    u"InstallerMessagerie", InstallerMessagerie, {siEnvoiMail}, {siSessionsHttp, siPersistance}};

}  // namespace ql
