#include "controller/journaux/JournalChangementsMdP.h"

#include "framework/systeme/QLPath.h"
#include "framework/traces/JournalHttpPeriodiqueSimple.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

namespace {
constexpr int32_t kTailleMaxJournalChangementsMdPMo = 1;
constexpr char16_t kFormatJourJournalChangementsMdP[] = u"yyyy'-'mm'-'dd";
}  // namespace

TJournalChangementsMdP::TJournalChangementsMdP(IPtr<IDossierSpecial> ADossiers)
    : TImplemente(true), FDossiers(std::move(ADossiers)) {
  FJournal = Creer<TJournalHttpPeriodiqueSimple>(String(kNomJournalChangementsMdP),
                                                 TPath::Combine({DossierJournal(), u".log"}), hjLocal,
                                                 kTailleMaxJournalChangementsMdPMo);
  FJournal->SetActif(true);
}

String TJournalChangementsMdP::DossierJournal() const {
  return TPath::Combine({FDossiers->GetDossierDonnees(), u"Journaux", kDossierJournalChangementsMdP});
}

std::vector<String> TJournalChangementsMdP::GetFichiersDuJour(int32_t ANbJours) {
  const TDateTime jour = HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), true) - ANbJours;
  return {TPath::Combine({DossierJournal(), FormatDateTime(kFormatJourJournalChangementsMdP, jour) + u".log"})};
}

}  // namespace ql
