#include "controller/application/socle/InstallateurBlacklistageParLogin.h"

#include "security/BlacklistageParLogin.h"
#include "security/I_BlacklistageParLogin.h"

namespace ql {

TPorteeEnregistrements InstallerBlacklistageParLogin(TContexteInstallationControleur& AContexte) {
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  portee.Enregistrer(IBlacklistageParLogin::IID,
                     Creer<TBlacklistageParLogin>(AContexte.JournalAdmin, kEchecsAvantBlocageLogin,
                                                  kDelaiAmnistieLoginMs, kDureeBlocageLoginMs));
  return portee;
}

}  // namespace ql
