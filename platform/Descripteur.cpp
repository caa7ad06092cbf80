#include "platform/Descripteur.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ErreurPlateforme.h"

namespace ql::platform {

int OuvrirDescripteurLecture(const std::string& AChemin) {
  int descripteur;
  do {
    descripteur = ::open(AChemin.c_str(), O_RDONLY | O_CLOEXEC);
  } while (descripteur < 0 && errno == EINTR);
  if (descripteur < 0) throw ErreurPlateforme("CreateFile", CodeDerniereErreur());
  return descripteur;
}

bool DescripteurOuvert(int ADescripteur) noexcept {
  return ADescripteur >= 0 && ::fcntl(ADescripteur, F_GETFD) != -1;
}

void FermerDescripteur(int ADescripteur) noexcept {
  // Never retried on EINTR: the number may already belong to another open.
  if (ADescripteur >= 0) ::close(ADescripteur);
}

}  // namespace ql::platform
