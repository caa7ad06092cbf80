#include "framework/traces/JournalHttpPeriodiqueSimple.h"

#include "framework/base/Format.h"
#include "framework/traces/GestionPeriodiciteJournal.h"
#include "framework/traces/HeureLocale.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

TJournalHttpPeriodiqueSimple::TJournalHttpPeriodiqueSimple(String ANom, String AChemin,
                                                           TypeHorodatageJournal AHorodatage, int32_t ATailleMaxMo)
    : TCustomJournal(std::move(ANom), std::move(AChemin), tfjParNom, true, false, ATailleMaxMo, 0),
      FPeriodicite(Creer<TGestionPeriodiciteJournalQuotidien>(0)),
      FHorodatage(AHorodatage) {}

String TJournalHttpPeriodiqueSimple::GetNomFichier() {
  const TypeSystemTime aujourdhui = HorodatageUtcMsEnSystemTime(GetHorodatageUtcMs());
  return Dossier() + FPeriodicite->GetNomFichier(aujourdhui, u"", Extension());
}

void TJournalHttpPeriodiqueSimple::EcrireLigne(StringView ATexte) {
  try {
    if (FHorodatage == hjAucun) {
      EcrireTexte(EspacesIndentation() + String(ATexte));
    } else {
      EcrireTexte(Format(u"%s : %s%s", HorodatageLigneLocale(), EspacesIndentation(), ATexte));
    }
  } catch (...) {
    // A journal line never fails its writer.
  }
}

}  // namespace ql
