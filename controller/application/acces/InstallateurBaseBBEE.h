// The notifier of the server's messages, then the sent-mail base's
// configuration (over the directory manager and the main settings file) and
// the sent-mail base.
#pragma once

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

TPorteeEnregistrements InstallerBaseBBEE(TContexteInstallationControleur& AContexte);
// What it makes for the installers after it, and what it reads of theirs.
inline constexpr TypeDeclarationInstallateur kInstallateurBaseBBEE{
    u"InstallerBaseBBEE",
    InstallerBaseBBEE,
    {siNotifieurMessages, siConfigurationBBEE, siBaseBBEE},
    {siJournalException, siPersistance, siRepertoires, siDeconnexions}};

}  // namespace ql
