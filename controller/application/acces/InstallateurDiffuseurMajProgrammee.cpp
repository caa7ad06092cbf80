#include "controller/application/acces/InstallateurDiffuseurMajProgrammee.h"

#include "controller/miseajour/DiffuseurMajProgrammee.h"
#include "framework/application/I_ClientSvcMaj.h"

namespace ql {

TPorteeEnregistrements InstallerDiffuseurMajProgrammee(TContexteInstallationControleur& AContexte) {
  TComposantsControleur& composants = AContexte.Composants;
  composants.FDiffuseurMajProgrammee = std::make_unique<TDiffuseurMajProgrammee>(
      IPtr<IClientSvcMaj>(composants.FClientSvcMaj), IPtr<IInterlocuteur>(composants.FInterlocuteur));
  return TPorteeEnregistrements(AContexte.Dictionnaire);
}

}  // namespace ql
