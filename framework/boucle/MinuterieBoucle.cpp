/*
 * Builds a periodic timer from single shots of the main loop: a change of interval or state
 * replaces the pending shot, and each firing programs the next.
 */
#include "framework/boucle/MinuterieBoucle.h"

#include <utility>

namespace ql {

TMinuterieBoucle::TMinuterieBoucle(int64_t AIntervalleMs, bool AActive, std::function<void()> AGestionnaire)
    : FIntervalle(AIntervalleMs), FActive(AActive), FGestionnaire(std::move(AGestionnaire)) {
  Reprogrammer();
}

TMinuterieBoucle::~TMinuterieBoucle() {
  if (FProgrammee) TBouclePrincipale::AnnulerMinuterie(FId);
}

void TMinuterieBoucle::SetIntervalle(int64_t AIntervalleMs) {
  if (AIntervalleMs == FIntervalle) return;
  FIntervalle = AIntervalleMs;
  Reprogrammer();
}

void TMinuterieBoucle::SetActive(bool AActive) {
  if (AActive == FActive) return;
  FActive = AActive;
  Reprogrammer();
}

void TMinuterieBoucle::Reprogrammer() {
  QL_VERIFIER_THREAD_PRINCIPAL();
  if (FProgrammee) {
    TBouclePrincipale::AnnulerMinuterie(FId);
    FProgrammee = false;
  }
  if (!Armee()) return;
  FId = TBouclePrincipale::ProgrammerMinuterie(FIntervalle, [this] { Declencher(); });
  FProgrammee = true;
}

void TMinuterieBoucle::Declencher() {
  // The shot that just ran is spent: clearing the flag first keeps Reprogrammer from cancelling
  // FId, which no longer stands for a pending timer.
  FProgrammee = false;
  ++FDeclenchements;
  // Armed again before the handler, which may change the timer.
  Reprogrammer();
  if (FGestionnaire) FGestionnaire();
}

}  // namespace ql
