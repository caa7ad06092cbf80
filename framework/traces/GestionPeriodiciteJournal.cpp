#include "framework/traces/GestionPeriodiciteJournal.h"

#include "framework/base/Format.h"
#include "platform/OperationsDossiers.h"

namespace ql {

size_t NombreFichiersAPurger(std::span<const int64_t> ATaillesDuPlusAncien, int64_t ALimite) {
  if (ALimite <= 0) return 0;
  int64_t total = 0;
  for (size_t i = ATaillesDuPlusAncien.size(); i > 0; --i) {
    total += ATaillesDuPlusAncien[i - 1];
    if (total > ALimite) return i;
  }
  return 0;
}

TGestionPeriodiciteJournal::TGestionPeriodiciteJournal(int64_t ATailleMaxKo)
    : TImplemente(true), FTailleMax(ATailleMaxKo * 1024) {}

void TGestionPeriodiciteJournal::Purger(const IPtr<IGestionDossierJournal>& AGestionDossier) {
  if (FTailleMax <= 0 || !AGestionDossier) return;
  try {
    const std::vector<TypeInfosFichierDossier> fichiers = AGestionDossier->GetFichiers();
    std::vector<int64_t> tailles;
    tailles.reserve(fichiers.size());
    for (const TypeInfosFichierDossier& fichier : fichiers) tailles.push_back(fichier.Taille);
    const size_t nombre = NombreFichiersAPurger(tailles, FTailleMax);
    for (size_t i = 0; i < nombre; ++i) {
      try {
        platform::SupprimerFichier(StringVersUtf8(fichiers[i].NomComplet));
      } catch (...) {
        // The file stays.
      }
    }
  } catch (...) {
    // A folder that cannot be listed is not purged.
  }
}

String TGestionPeriodiciteJournalQuotidien::GetNomFichier(const TypeSystemTime& ADate, StringView APrefixe,
                                                          StringView ASuffixe) {
  return Format(u"%s%.4d-%.2d-%.2d%s", {APrefixe, ADate.wYear, ADate.wMonth, ADate.wDay, ASuffixe});
}

}  // namespace ql
