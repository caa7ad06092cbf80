/*
 * Decides from sizes alone how many of the oldest files must go, deletes them, and names daily
 * files. Purger turns the folder's listing into the list that PurgerFichiers works on, and relies
 * on it being oldest first.
 */
#include "framework/traces/GestionPeriodiciteJournal.h"

#include "framework/base/Format.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

size_t NombreFichiersAPurger(std::span<const int64_t> ATaillesDuPlusAncien, int64_t ALimite) {
  if (ALimite <= 0) return 0;
  int64_t total = 0;
  // i is one more than the index, so it is also the count of files up to that one. Sizes 50, 40,
  // 30 with a limit of 60: 30 fits, 70 does not, and 2 is returned.
  for (size_t i = ATaillesDuPlusAncien.size(); i > 0; --i) {
    total += ATaillesDuPlusAncien[i - 1];
    if (total > ALimite) return i;
  }
  return 0;
}

bool PurgerFichiers(std::span<const TFichierAPurger> AFichiersDuPlusAncien, int64_t ALimite) {
  std::vector<int64_t> tailles;
  tailles.reserve(AFichiersDuPlusAncien.size());
  for (const TFichierAPurger& fichier : AFichiersDuPlusAncien) tailles.push_back(fichier.Taille);
  const size_t nombre = NombreFichiersAPurger(tailles, ALimite);
  bool supprime = false;
  for (size_t i = 0; i < nombre; ++i) {
    // Each file has its own try, so one that resists does not stop the deletion of the next.
    try {
      platform::SupprimerFichier(StringVersUtf8(AFichiersDuPlusAncien[i].Chemin));
      supprime = true;
    } catch (...) {
      // The file stays.
    }
  }
  return supprime;
}

TGestionPeriodiciteJournal::TGestionPeriodiciteJournal(int64_t ATailleMaxKo)
    : TImplemente(true), FTailleMax(ATailleMaxKo * 1024) {}

void TGestionPeriodiciteJournal::Purger(const IPtr<IGestionDossierJournal>& AGestionDossier) {
  if (FTailleMax <= 0 || !AGestionDossier) return;
  try {
    std::vector<TFichierAPurger> fichiers;
    for (TypeInfosFichierDossier& fichier : AGestionDossier->GetFichiers()) {
      fichiers.push_back({std::move(fichier.NomComplet), fichier.Taille});
    }
    PurgerFichiers(fichiers, FTailleMax);
  } catch (...) {
    // A folder that cannot be listed is not purged.
  }
}

String TGestionPeriodiciteJournalQuotidien::GetNomFichier(const TypeSystemTime& ADate, StringView APrefixe,
                                                          StringView ASuffixe) {
  // Zero padding makes the names of one prefix sort by date: 5 March 2024 gives "2024-03-05".
  return Format(u"%s%.4d-%.2d-%.2d%s", APrefixe, ADate.wYear, ADate.wMonth, ADate.wDay, ASuffixe);
}

}  // namespace ql
