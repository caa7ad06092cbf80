// The core a benchmark's outside peer (nginx, a server program) runs on, kept
// apart from the measured client's: the last core the program was given. A
// bench measuring servers puts its client there instead, the servers kept
// off it.
#pragma once

#include <sched.h>
#include <sys/types.h>

#include <vector>

namespace ql::mesure {

// The last core the program was given; -1 with a single core.
inline int CoeurPair() {
  cpu_set_t masque;
  CPU_ZERO(&masque);
  if (::sched_getaffinity(0, sizeof(masque), &masque) != 0 || CPU_COUNT(&masque) < 2) return -1;
  int dernier = -1;
  for (int i = 0; i < CPU_SETSIZE; ++i) {
    if (CPU_ISSET(i, &masque)) dernier = i;
  }
  return dernier;
}

// Keeps the calling thread, and what it starts, off ACoeur (nothing for -1).
inline void EviterCoeurPair(int ACoeur) {
  if (ACoeur < 0) return;
  cpu_set_t masque;
  CPU_ZERO(&masque);
  if (::sched_getaffinity(0, sizeof(masque), &masque) != 0) return;
  CPU_CLR(ACoeur, &masque);
  static_cast<void>(::sched_setaffinity(0, sizeof(masque), &masque));
}

// Puts the calling thread, or the thread AThread of the process, on ACoeur
// alone (nothing for -1).
inline void TenirSurCoeur(int ACoeur, pid_t AThread = 0) {
  if (ACoeur < 0) return;
  cpu_set_t masque;
  CPU_ZERO(&masque);
  CPU_SET(ACoeur, &masque);
  static_cast<void>(::sched_setaffinity(AThread, sizeof(masque), &masque));
}

// The cores the calling thread may run on, in order.
inline std::vector<int> CoeursPermis() {
  cpu_set_t masque;
  CPU_ZERO(&masque);
  std::vector<int> coeurs;
  if (::sched_getaffinity(0, sizeof(masque), &masque) != 0) return coeurs;
  for (int i = 0; i < CPU_SETSIZE; ++i) {
    if (CPU_ISSET(i, &masque)) coeurs.push_back(i);
  }
  return coeurs;
}

// Holds the calling thread on one core (nothing for -1) until it goes,
// then gives it back the cores it had.
class TSurCoeur {
 public:
  explicit TSurCoeur(int ACoeur) : FActif(ACoeur >= 0 && ::sched_getaffinity(0, sizeof(FAvant), &FAvant) == 0) {
    if (FActif) TenirSurCoeur(ACoeur);
  }
  ~TSurCoeur() {
    if (FActif) static_cast<void>(::sched_setaffinity(0, sizeof(FAvant), &FAvant));
  }
  TSurCoeur(const TSurCoeur&) = delete;
  TSurCoeur& operator=(const TSurCoeur&) = delete;

 private:
  cpu_set_t FAvant{};
  const bool FActif;
};

}  // namespace ql::mesure
