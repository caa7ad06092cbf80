#include "platform/boucle/SuspensionThreads.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/ErreurPlateforme.h"

namespace ql::platform {

namespace {

// Lock-free atomics only: they are read and written inside the handler.
std::atomic<bool> gGelActif{false};
std::atomic<int32_t> gNombreArretes{0};
std::atomic<int32_t> gNombreEnAttente{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int32_t>::is_always_lock_free);

int SignalGel() { return SIGRTMIN + 4; }
int SignalReprise() { return SIGRTMIN + 5; }

// The freeze: tells the suspender, then sleeps until the freeze is lifted.
// The resume signal is blocked while the handler runs (sa_mask), so one
// arriving between the test and sigsuspend stays pending and wakes it.
void GestionGel(int) {
  const int erreur = errno;
  gNombreEnAttente.fetch_add(1);
  gNombreArretes.fetch_add(1);
  sigset_t attente;
  sigfillset(&attente);
  sigdelset(&attente, SignalReprise());
  while (gGelActif.load()) sigsuspend(&attente);
  gNombreEnAttente.fetch_sub(1);
  errno = erreur;
}

void GestionReprise(int) {}

void InstallerGestionnaires() {
  static std::once_flag installe;
  static int erreur = 0;
  std::call_once(installe, [] {
    struct sigaction action {};
    action.sa_handler = &GestionReprise;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (sigaction(SignalReprise(), &action, nullptr) != 0) {
      erreur = errno;
      return;
    }
    action.sa_handler = &GestionGel;
    sigaddset(&action.sa_mask, SignalReprise());
    if (sigaction(SignalGel(), &action, nullptr) != 0) erreur = errno;
  });
  if (erreur != 0) throw ErreurPlateforme("sigaction", CodeDepuisErrno(erreur));
}

bool Signaler(uint32_t AThread, int ASignal) {
  return syscall(SYS_tgkill, static_cast<pid_t>(getpid()), static_cast<pid_t>(AThread), ASignal) == 0;
}

}  // namespace

std::vector<uint32_t> SuspendreThreads(const std::vector<uint32_t>& AThreads) {
  InstallerGestionnaires();
  const auto courant = static_cast<uint32_t>(syscall(SYS_gettid));
  gNombreArretes.store(0);
  gGelActif.store(true);
  std::vector<uint32_t> suspendus;
  for (uint32_t thread : AThreads) {
    // A thread that ended meanwhile answers ESRCH: skipped.
    if (thread != courant && Signaler(thread, SignalGel())) suspendus.push_back(thread);
  }
  const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAttenteMaxSuspensionMs);
  // Waits until as many have stopped as are still alive: one that ended after
  // the signal was sent is not waited for.
  while (std::chrono::steady_clock::now() < limite) {
    int32_t vivants = 0;
    for (uint32_t thread : suspendus) vivants += Signaler(thread, 0) ? 1 : 0;
    if (gNombreArretes.load() >= vivants) break;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // A thread that was ending when it was signalled (its join may already have
  // returned) accepts the signal but never stops: it is not suspended.
  std::erase_if(suspendus, [](uint32_t thread) { return !Signaler(thread, 0); });
  return suspendus;
}

void ReprendreThreads(const std::vector<uint32_t>& AThreads) noexcept {
  gGelActif.store(false);
  for (uint32_t thread : AThreads) (void)Signaler(thread, SignalReprise());
}

int32_t NombreThreadsSuspendus() noexcept { return gNombreEnAttente.load(); }

}  // namespace ql::platform
