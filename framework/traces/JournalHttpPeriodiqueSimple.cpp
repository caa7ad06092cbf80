#include "framework/traces/JournalHttpPeriodiqueSimple.h"

#include "framework/base/Format.h"
#include "framework/traces/GestionPeriodiciteJournal.h"
#include "framework/traces/HeureLocale.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

TJournalHttpPeriodiqueSimple::TJournalHttpPeriodiqueSimple(String ANom, String AChemin,
                                                           TypeHorodatageJournal AHorodatage, int32_t ATailleMaxMo)
    : TJournalHttpPeriodiqueSimple(std::move(ANom), std::move(AChemin), 1, true, AHorodatage, false, ATailleMaxMo, 0) {}

TJournalHttpPeriodiqueSimple::TJournalHttpPeriodiqueSimple(String ANom, String AChemin, uint8_t AModeDuree,
                                                           bool AQuotidien, TypeHorodatageJournal AHorodatage,
                                                           bool AJournaliserActivation, int32_t ATailleMaxMo,
                                                           uint8_t AOption, String ASuffixe)
    : TCustomJournal(std::move(ANom), std::move(AChemin), tfjParNom, AModeDuree == 1, false, ATailleMaxMo, 0),
      FPeriodicite(Creer<TGestionPeriodiciteJournalQuotidien>(0)),
      FHorodatage(AHorodatage),
      FModeDuree(AModeDuree),
      FQuotidien(AQuotidien),
      FJournaliserActivation(AJournaliserActivation),
      FOption(AOption),
      FSuffixe(std::move(ASuffixe)) {}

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
