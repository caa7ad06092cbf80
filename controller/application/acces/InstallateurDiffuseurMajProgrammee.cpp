/*
 * Creates the TDiffuseurMajProgrammee over the update client and the interlocutor held in the
 * components, and ties its release to the returned scope. It goes into neither the dictionary nor
 * a slot.
 */
#include "controller/application/acces/InstallateurDiffuseurMajProgrammee.h"

#include "controller/miseajour/DiffuseurMajProgrammee.h"
#include "framework/application/I_ClientSvcMaj.h"

namespace ql {

TPorteeEnregistrements InstallerDiffuseurMajProgrammee(TContexteInstallationControleur& AContexte) {
  TComposantsControleur& composants = AContexte.Composants;
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  // Both pointers are taken now, so the two members must be set before this runs.
  composants.FDiffuseurMajProgrammee = std::make_unique<TDiffuseurMajProgrammee>(
      IPtr<IClientSvcMaj>(composants.FClientSvcMaj), IPtr<IInterlocuteur>(composants.FInterlocuteur));
  portee.AuRetrait([&composants] { composants.FDiffuseurMajProgrammee = nullptr; });
  return portee;
}

}  // namespace ql
