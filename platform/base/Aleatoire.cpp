#include "platform/base/Aleatoire.h"

#include <pthread.h>
#include <string.h>
#include <sys/random.h>

#include <array>
#include <cerrno>
#include <mutex>

#include "platform/base/ErreurPlateforme.h"

namespace ql::platform {

namespace {

void RemplirDepuisNoyau(uint8_t* ATampon, size_t ATaille) {
  size_t fait = 0;
  while (fait < ATaille) {
    const ssize_t lu = getrandom(ATampon + fait, ATaille - fait, 0);
    if (lu < 0) {
      if (errno == EINTR) continue;
      LeverDerniereErreur("getrandom");
    }
    fait += static_cast<size_t>(lu);
  }
}

// Short draws (salts, identifiers) are served from a per-thread reserve of
// kernel bytes, one system call for many draws. Each byte handed out is wiped
// from the reserve at once, so no copy of it stays behind; a forked child
// empties the reserve it inherited (it must never hand out its parent's bytes).
constexpr size_t kTailleReserve = 512;
constexpr size_t kTirageCourtMax = 32;

struct TReserve {
  std::array<uint8_t, kTailleReserve> Octets{};
  size_t Restants = 0;  // the unused bytes are the last Restants ones
  ~TReserve() { explicit_bzero(Octets.data(), Octets.size()); }
};

thread_local TReserve GReserve;

void ViderReserveApresFork() {
  explicit_bzero(GReserve.Octets.data(), GReserve.Octets.size());
  GReserve.Restants = 0;
}

}  // namespace

void RemplirAleatoire(uint8_t* ATampon, size_t ATaille) {
  if (ATaille == 0) return;
  if (ATaille > kTirageCourtMax) {
    RemplirDepuisNoyau(ATampon, ATaille);
    return;
  }
  static std::once_flag fork;
  std::call_once(fork, [] { pthread_atfork(nullptr, nullptr, ViderReserveApresFork); });
  TReserve& reserve = GReserve;
  if (reserve.Restants < ATaille) {
    RemplirDepuisNoyau(reserve.Octets.data(), reserve.Octets.size());
    reserve.Restants = reserve.Octets.size();
  }
  uint8_t* debut = reserve.Octets.data() + (reserve.Octets.size() - reserve.Restants);
  memcpy(ATampon, debut, ATaille);
  explicit_bzero(debut, ATaille);
  reserve.Restants -= ATaille;
}

}  // namespace ql::platform
