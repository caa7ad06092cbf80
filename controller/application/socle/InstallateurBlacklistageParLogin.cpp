/*
 * Registers one blacklist by login identifier, built over the administration journal with the
 * header's three limits.
 */
#include "controller/application/socle/InstallateurBlacklistageParLogin.h"

#include "security/blacklistage/BlacklistageParLogin.h"
#include "security/blacklistage/I_BlacklistageParLogin.h"

namespace ql {

TPorteeEnregistrements InstallerBlacklistageParLogin(TContexteInstallationControleur& AContexte) {
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  // The two delays have the same type and value (15 x 60 x 1000 = 900000 ms), so swapping them
  // would show only once one changes.
  portee.Enregistrer(IBlacklistageParLogin::IID,
                     Creer<TBlacklistageParLogin>(AContexte.JournalAdmin, kEchecsAvantBlocageLogin,
                                                  kDelaiAmnistieLoginMs, kDureeBlocageLoginMs));
  return portee;
}

}  // namespace ql
