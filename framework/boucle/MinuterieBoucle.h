// A periodic timer of the main loop: while it is active with a positive
// interval, it fires every interval from the main loop. Its handler may be
// empty: firing alone wakes a loop or a wait that sleeps. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/boucle/BouclePrincipale.h"

namespace ql {

class TMinuterieBoucle {
 public:
  explicit TMinuterieBoucle(int64_t AIntervalleMs = 0, bool AActive = false, std::function<void()> AGestionnaire = {});
  ~TMinuterieBoucle();
  TMinuterieBoucle(const TMinuterieBoucle&) = delete;
  TMinuterieBoucle& operator=(const TMinuterieBoucle&) = delete;

  int64_t Intervalle() const { return FIntervalle; }
  // 0 (or less): the timer no longer fires. A new interval restarts the
  // count.
  void SetIntervalle(int64_t AIntervalleMs);
  bool Active() const { return FActive; }
  void SetActive(bool AActive);
  // Whether it will fire: active with a positive interval.
  bool Armee() const { return FActive && FIntervalle > 0; }
  // How many times it fired.
  uint64_t NombreDeclenchements() const { return FDeclenchements; }

 private:
  void Reprogrammer();
  void Declencher();

  int64_t FIntervalle;
  bool FActive;
  std::function<void()> FGestionnaire;
  bool FProgrammee = false;
  TBouclePrincipale::TIdMinuterie FId = 0;
  uint64_t FDeclenchements = 0;
};

}  // namespace ql
