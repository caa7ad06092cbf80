/*
 * Bounds the sleep of a main-thread wait with a timer that the object's waits share, and leaves
 * the waiting itself to the base class.
 */
#include "framework/boucle/AttenteApplicationVcl.h"

namespace ql {

void TAttenteApplicationVcl::Attendre(const IPtr<IConditionFinDAttente>& ACondition, int64_t ADelaiReveil) {
  if (!TBouclePrincipale::EstThreadPrincipal()) {
    TAttenteApplicationConsole::Attendre(ACondition, ADelaiReveil);
    return;
  }
  const int64_t intervalleAvant = FTimer.Intervalle();
  bool intervalleChange = false;
  if (FinBoucleApplicationDemandee()) {
    FTimer.SetIntervalle(0);
  } else if (ADelaiReveil > 0 && !(intervalleAvant > 0 && intervalleAvant <= ADelaiReveil)) {
    // A running timer that is already as short is kept: with 200 running, a request for 500
    // changes nothing, while a request for 50 sets 50 for this wait.
    FTimer.SetIntervalle(ADelaiReveil);
    intervalleChange = true;
  }
  // Restored also when the wait raises.
  struct TRestauration {
    TMinuterieBoucle& Timer;
    int64_t Intervalle;
    bool Change;
    ~TRestauration() {
      if (FinBoucleApplicationDemandee()) {
        Timer.SetIntervalle(0);
      } else if (Change) {
        Timer.SetIntervalle(Intervalle);
      }
    }
  } restauration{FTimer, intervalleAvant, intervalleChange};
  // The timer bounds the sleep: the loop itself sleeps without a limit.
  TAttenteApplicationConsole::Attendre(ACondition, 0);
}

}  // namespace ql
