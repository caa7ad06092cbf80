/*
 * Makes the journal first because the watcher is built over it, then registers both in the scope
 * it returns. The watcher also goes into the context under siDeconnexions, for the installers that
 * come after.
 */
#include "controller/application/socle/InstallateurDeconnexions.h"

#include "comm/interlocuteurs/GestionDeconnexions.h"
#include "comm/interlocuteurs/I_JournalGestionDeconnexions.h"
#include "comm/interlocuteurs/JournalGestionDeconnexions.h"
#include "framework/systeme/QLPath.h"

namespace ql {

TPorteeEnregistrements InstallerDeconnexions(TContexteInstallationControleur& AContexte) {
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  const IPtr<IJournalGestionDeconnexions> journal = Creer<TJournalGestionDeconnexions>(
      TPath::Combine({AContexte.DossierJournaux, kDossierJournalGestionDeconnexions, kExtensionJournaux}));
  portee.Enregistrer(IJournalGestionDeconnexions::IID, journal);
  // Filled before the registration below, which reads this slot back.
  AContexte.Donner<siDeconnexions>(Creer<TGestionDeconnexions>(journal));
  portee.Enregistrer(IGestionDeconnexions::IID, AContexte.Prendre<siDeconnexions>());
  return portee;
}

}  // namespace ql
