// The notifier of the server's messages, then the sent-mail base's
// configuration (over the directory manager and the main settings file) and
// the sent-mail base.
#pragma once

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

TPorteeEnregistrements InstallerBaseBBEE(TContexteInstallationControleur& AContexte);

}  // namespace ql
