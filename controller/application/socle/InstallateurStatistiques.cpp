/*
 * Creates the providers' list, then the password changes' journal, which is at once a dictionary
 * service, a provider in the list and the content of siJournalChangementsMdP.
 */
#include "controller/application/socle/InstallateurStatistiques.h"

#include "controller/journaux/JournalChangementsMdP.h"
#include "controller/journaux/ListeFournisseurLogStatistiques.h"

namespace ql {

TPorteeEnregistrements InstallerStatistiques(TContexteInstallationControleur& AContexte) {
  TComposantsControleur& composants = AContexte.Composants;
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  // Takes FGestionChiffrementAsymLocal, which InstallerParametres sets: that installer has to run
  // first, though the declaration, which names only slots, does not say so.
  composants.FListeFournisseursLogStatistiques = Creer<TListeFournisseurLogStatistiques>(
      AContexte.Dossiers, AContexte.JournalAdmin, composants.FFournisseurFichierTemporaire,
      composants.FGestionChiffrementAsymLocal, String(kSousDossierExportStatistiques), kProduitExportStatistiques);
  portee.Enregistrer(IListeFournisseurLogStatistiques::IID, composants.FListeFournisseursLogStatistiques);
  const IPtr<TJournalChangementsMdP> journalChangementsMdP = Creer<TJournalChangementsMdP>(AContexte.Dossiers);
  portee.Enregistrer(IJournalChangementsMdP::IID, journalChangementsMdP);
  composants.FListeFournisseursLogStatistiques->Ajouter(journalChangementsMdP);
  AContexte.Donner<siJournalChangementsMdP>(journalChangementsMdP);
  // Declared last so that it runs first, while the dictionary entries still exist. The list is
  // closed before its reference is dropped, and the test covers a list already released.
  portee.AuRetrait([&composants] {
    if (composants.FListeFournisseursLogStatistiques) {
      composants.FListeFournisseursLogStatistiques->Fermer();
      composants.FListeFournisseursLogStatistiques = nullptr;
    }
  });
  return portee;
}

}  // namespace ql
