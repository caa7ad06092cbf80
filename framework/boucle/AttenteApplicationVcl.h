// The wait object of a program that runs the main loop: a wait runs the loop
// (posted work, timers, idle services) until its condition is reached, and a
// timer of its own makes sure the loop wakes at least every interval a caller
// asked for. Nested waits share the timer: the shortest interval asked wins
// while its wait runs, and each wait restores what it changed.
#pragma once

#include <cstdint>

#include "framework/boucle/MinuterieBoucle.h"
#include "framework/boucle/ServicesApplication.h"

namespace ql {

class TAttenteApplicationVcl : public TAttenteApplicationConsole {
  QL_CLASSE(TAttenteApplicationVcl, TAttenteApplicationConsole)

 public:
  TAttenteApplicationVcl() = default;

  // On the main thread: sets the timer for the wait (below), runs the loop
  // until ACondition is reached (asked with whether the application is
  // terminating), then restores the timer. Another thread waits without the
  // timer.
  void Attendre(const IPtr<IConditionFinDAttente>& ACondition, int64_t ADelaiReveil) override;

  // The wake-up timer's current interval (0: stopped).
  int64_t IntervalleMinuterie() const { return FTimer.Intervalle(); }

 private:
  // Fires only to wake the loop.
  TMinuterieBoucle FTimer{0, true};
};

}  // namespace ql
