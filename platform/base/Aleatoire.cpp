#include "platform/base/Aleatoire.h"

#include <sys/random.h>

#include <cerrno>

#include "platform/base/ErreurPlateforme.h"

namespace ql::platform {

void RemplirAleatoire(uint8_t* ATampon, size_t ATaille) {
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

}  // namespace ql::platform
