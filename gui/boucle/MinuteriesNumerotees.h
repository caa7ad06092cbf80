// The numbered timers of a control, as the system's SetTimer and KillTimer
// give a window: each number fires again and again at its interval, calling
// the owner's handler with the number; setting a number again restarts it
// with the new interval.
//
// Without a clock the timers run from Qt's loop. With an injected tick clock
// (a test's manual clock) nothing runs by itself: ExecuterEchues fires what
// fell due by the clock, in the order of the due times (a timer that fell due
// several times fires that many times), so that the delays of a control are
// tested by moving the clock, without sleeping.
//
// Main thread only. The handler may set and kill timers, and destroy the
// owner only after returning.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "framework/valeurs/HorlogeTicks.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TMinuteriesNumerotees {
 public:
  using TGestion = std::function<void(uint32_t ANumero)>;

  explicit TMinuteriesNumerotees(TGestion AGestion, IPtr<IHorlogeTicks> AHorloge = nullptr);
  ~TMinuteriesNumerotees();
  TMinuteriesNumerotees(const TMinuteriesNumerotees&) = delete;
  TMinuteriesNumerotees& operator=(const TMinuteriesNumerotees&) = delete;

  // AIntervalleMs below 1 counts as 1.
  void SetTimer(uint32_t ANumero, int32_t AIntervalleMs);
  // True when the number was running.
  [[nodiscard]] bool KillTimer(uint32_t ANumero);
  bool EnCours(uint32_t ANumero) const;

  // With an injected clock: fires what fell due; answers how many fired.
  size_t ExecuterEchues();

 private:
  class TRelaisQt;
  struct TMinuterie {
    int32_t Intervalle = 1;
    int64_t Echeance = 0;  // with an injected clock
    int IdQt = 0;          // otherwise
  };
  void Declencher(int AIdQt);

  TGestion FGestion;
  IPtr<IHorlogeTicks> FHorloge;
  std::map<uint32_t, TMinuterie> FMinuteries;
  std::unique_ptr<TRelaisQt> FRelais;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
