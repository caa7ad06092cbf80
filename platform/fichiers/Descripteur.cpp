#include "platform/fichiers/Descripteur.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/ErreurPlateforme.h"

namespace ql::platform {

namespace {

int OuvrirDescripteurAvec(const std::string& AChemin, int ADrapeaux) {
  int descripteur;
  do {
    descripteur = ::open(AChemin.c_str(), ADrapeaux | O_CLOEXEC);
  } while (descripteur < 0 && errno == EINTR);
  if (descripteur < 0) throw ErreurPlateforme("CreateFile", CodeDerniereErreur());
  return descripteur;
}

}  // namespace

int OuvrirDescripteurLecture(const std::string& AChemin) { return OuvrirDescripteurAvec(AChemin, O_RDONLY); }

int OuvrirFichierOrdinaireLecture(const std::string& AChemin) {
  // O_NONBLOCK: opening a FIFO waits for a writer otherwise, and a device may
  // wait for its carrier. O_NOCTTY: a terminal never becomes ours.
  const int descripteur = OuvrirDescripteurAvec(AChemin, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  ExigerFichierOrdinaire(descripteur);
  return descripteur;
}

void ExigerFichierOrdinaire(int ADescripteur) {
  struct stat etat {};
  int32_t code = ERROR_SUCCESS;
  if (::fstat(ADescripteur, &etat) != 0)
    code = CodeDerniereErreur();
  else if (!S_ISREG(etat.st_mode))
    code = ERROR_ACCESS_DENIED;
  else if (::fcntl(ADescripteur, F_SETFL, 0) != 0)  // a regular file never waits: an ordinary descriptor
    code = CodeDerniereErreur();
  if (code != ERROR_SUCCESS) {
    FermerDescripteur(ADescripteur);
    throw ErreurPlateforme("CreateFile", code);
  }
}

bool DescripteurOuvert(int ADescripteur) noexcept {
  return ADescripteur >= 0 && ::fcntl(ADescripteur, F_GETFD) != -1;
}

void FermerDescripteur(int ADescripteur) noexcept {
  // Never retried on EINTR: the number may already belong to another open.
  if (ADescripteur >= 0) ::close(ADescripteur);
}

}  // namespace ql::platform
