/*
 * Runs a task when its next date has passed, either from its own main-loop timer or when a shared
 * list calls its delegate. Both ways lead to ExecuterSiNecessaire, which decides whether the task
 * is due, runs it and moves the date to the next slot. The own timer fires once and is armed again
 * after each firing, so dates and period must be set before the activation that arms it. A period
 * of 0 means a single run, after which the task deactivates itself.
 */
#include "controller/parametres/TachePlanifiee.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/valeurs/Horodatage.h"

namespace ql {

namespace {
// Dates count in days and the timer in milliseconds: half a day is 43200000.
constexpr double kMsParJourTache = 24.0 * 60 * 60 * 1000;
}  // namespace

void TDelegueTachePlanifieeMin::Executer() {
  if (FTache) FTache->ExecuterSiNecessaire();
}

TTachePlanifiee::TTachePlanifiee(bool AUtiliserListe, TypeDeclenchementServiceQuorlane ADeclenchement,
                                 std::function<TDateTime()> AHorloge, bool AParReferences)
    : TImplemente(AParReferences), FDeclenchement(ADeclenchement), FDansListe(AUtiliserListe), FHorloge(std::move(AHorloge)) {
  if (FDansListe) {
    // The list receives the delegate and not the task, and the destructor undoes both steps.
    FDelegue = Creer<TDelegueTachePlanifieeMin>(this);
    TSingletonTachesPlanifiees::Ajouter(FDelegue, FDeclenchement);
  }
}

TTachePlanifiee::~TTachePlanifiee() {
  // The timer callback holds a bare "this" bound through FJeton, so the token is revoked before
  // anything else is taken down.
  FJeton.Revoquer();
  if (FDelegue) {
    FDelegue->Detacher();
    TSingletonTachesPlanifiees::Enlever(FDelegue, FDeclenchement);
  }
  ArreterMinuterie();
}

TDateTime TTachePlanifiee::Maintenant() const {
  return FHorloge ? FHorloge() : HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false);
}

TDateTime TTachePlanifiee::ProchainCreneau(TDateTime ADepart, TDateTime AMaintenant) const {
  // Gives the first slot strictly after AMaintenant: from 10 with period 1, 12.25 gives 13, and so
  // does exactly 12. FPeriode must not be 0; the callers test it first.
  return ADepart + (std::trunc((AMaintenant - ADepart) / FPeriode) + 1) * FPeriode;
}

void TTachePlanifiee::ExecuterSiNecessaire() {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!FActif) return;
  // A reference date later than the next run postpones that run.
  FDateProchaineExecution = std::max(FDateProchaineExecution, FDateReference);
  const TDateTime maintenant = Maintenant();
  if (maintenant - FDateProchaineExecution <= kToleranceEcheance) return;
  // A failure goes to SurErreur and the schedule continues: the next slot is still computed.
  try {
    ExecuterTache();
  } catch (const Exception& e) {
    SurErreur(e);
  }
  if (FPeriode == 0) {
    SetActif(false);
  } else {
    // The clock is read again because the run takes time. For a slot at 10.25 and a run that ends
    // at 11.3, the next is 12.25: the slot at 11.25 is dropped, not caught up.
    FDateProchaineExecution = ProchainCreneau(FDateProchaineExecution, Maintenant());
  }
}

// Does not arm the timer again: one already running keeps its delay until it fires or SetActif is
// called.
void TTachePlanifiee::SetDateReference(TDateTime ADate) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FDateReference = ADate;
  FDateProchaineExecution = ADate;
}

void TTachePlanifiee::SetActif(bool AActif) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FActif = AActif;
  if (AActif) {
    ArmerMinuterie();
  } else {
    ArreterMinuterie();
  }
}

void TTachePlanifiee::SetExecutionUnique(bool AExecutionUnique) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FExecutionUnique = AExecutionUnique;
  if (!AExecutionUnique) return;
  // Set before the activation, so that the timer is armed with the default delay instead of a slot
  // computation that divides by the period.
  FPeriode = 0;
  SetActif(true);
}

void TTachePlanifiee::SetExecutionImmediate(bool AExecutionImmediate) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FExecutionImmediate = AExecutionImmediate;
  if (!AExecutionImmediate) return;
  FExecutionUnique = true;
  FPeriode = 0;
  const TDateTime maintenant = Maintenant();
  FDateReference = maintenant;
  FDateProchaineExecution = maintenant;
  // Activated last, so that the own timer is armed for the new dates.
  SetActif(true);
}

int64_t TTachePlanifiee::IntervalleMinuterie(int64_t ADelaiMs) {
  // Adds 5 percent, at most kMargeMaxMs: 10000 gives 10500 if the cap allows. Firing a little late
  // matters, as a task not yet past its date would not run. The division comes first, so a delay
  // below 100 gets no margin.
  return ADelaiMs + std::min<int64_t>(ADelaiMs / 100 * 5, kMargeMaxMs);
}

void TTachePlanifiee::ArmerMinuterie() {
  // A task in the list has no timer of its own, and a reference date of 0 or less counts as not
  // set.
  if (FDansListe || !FActif || FDateReference <= 0) return;
  int64_t delaiMs = kDelaiParDefautMs;
  if (FPeriode > 0 && FDateProchaineExecution != 0) {
    const TDateTime maintenant = Maintenant();
    // A reference still to come is the next slot itself.
    const TDateTime creneau =
        FDateReference > maintenant ? FDateReference : ProchainCreneau(FDateReference, maintenant);
    const auto delai = static_cast<int64_t>(std::llround((creneau - maintenant) * kMsParJourTache));
    // A slot so near that it rounds to 0 ms falls back on the default delay.
    if (delai > 0) delaiMs = delai;
  }
  ArreterMinuterie();
  FIntervalleMs = IntervalleMinuterie(delaiMs);
  FMinuterie = TBouclePrincipale::ProgrammerMinuterie(*FIntervalleMs, FJeton.Lier([this] { SurMinuterie(); }));
}

void TTachePlanifiee::ArreterMinuterie() {
  if (FMinuterie) TBouclePrincipale::AnnulerMinuterie(*FMinuterie);
  FMinuterie.reset();
  FIntervalleMs.reset();
}

void TTachePlanifiee::SurMinuterie() {
  // This timer has already fired: its identifier is dropped first, so that ArreterMinuterie does
  // not cancel it during the run.
  FMinuterie.reset();
  FIntervalleMs.reset();
  // The task may be released by its own run: it stays alive until the end.
  const IPtr<TTachePlanifiee> garde(this);
  ExecuterSiNecessaire();
  // Does nothing if the run has deactivated the task.
  ArmerMinuterie();
}

}  // namespace ql
