#include "controller/application/socle/InstallateurDeconnexions.h"

#include "comm/interlocuteurs/GestionDeconnexions.h"
#include "comm/interlocuteurs/I_JournalGestionDeconnexions.h"
#include "comm/interlocuteurs/JournalGestionDeconnexions.h"

namespace ql {

TPorteeEnregistrements InstallerDeconnexions(TContexteInstallationControleur& AContexte) {
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  const IPtr<IJournalGestionDeconnexions> journal = Creer<TJournalGestionDeconnexions>(CreerJournalPeriodique(
      AContexte, kJournalGestionDeconnexions, kDossierJournalGestionDeconnexions, kOptionsJournalGestionDeconnexions));
  portee.Enregistrer(IJournalGestionDeconnexions::IID, journal);
  AContexte.Deconnexions = Creer<TGestionDeconnexions>(journal);
  portee.Enregistrer(IGestionDeconnexions::IID, AContexte.Deconnexions);
  return portee;
}

}  // namespace ql
