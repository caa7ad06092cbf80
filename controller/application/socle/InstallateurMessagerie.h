// The mail machinery: the sending profiles, the web administration's settings
// (read before the loop to start the HTTP administration), the mail journal,
// the internet settings store, the asynchronous sender of HTML mail and the
// controller's mail sending over both.
#pragma once

#include <cstdint>

#include "controller/application/ContexteInstallationControleur.h"
#include "controller/messagerie/StockageParametresInternet.h"

namespace ql {

// The mail journal: its name, which is also its folder in the journals
// folder, and its options.
inline constexpr char16_t kJournalEmail[] = u"EMail";
inline constexpr TypeOptionsJournalPeriodique kOptionsJournalEmail{1, true, 1, false, 5, 1};
// The internet settings store: in the settings file, sending through the
// controller's own server not offered.
inline constexpr TypeGenreStockageParametresInternet kGenreStockageParametresInternet = gspiFichierParametres;
inline constexpr uint8_t kOptionsStockageParametresInternet = kOptionStockageSansEnvoiSurLeServeur;

TPorteeEnregistrements InstallerMessagerie(TContexteInstallationControleur& AContexte);
// What it makes for the installers after it, and what it reads of theirs.
inline constexpr TypeDeclarationInstallateur kInstallateurMessagerie{
    u"InstallerMessagerie", InstallerMessagerie, {siEnvoiMail}, {siSessionsHttp, siPersistance}};

}  // namespace ql
