/*
 * Asks the kernel and the C library about the running process, and turns their failures into
 * ErreurPlateforme or, for simple questions, into an empty or false answer. The functions share no
 * state; DossierTemporaire builds on VariableEnvironnement, and NumeroSessionProcessus on
 * LireNumeroSession.
 */
#include "platform/Processus.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/ErreurPlateforme.h"

namespace ql::platform {

std::string CheminExecutable() {
  // readlink does not tell the length it needed: grow until the name fits.
  std::vector<char> tampon(256);
  for (;;) {
    const ssize_t lu = readlink("/proc/self/exe", tampon.data(), tampon.size());
    if (lu < 0) LeverDerniereErreur("readlink");
    // A result that fills the buffer may have been cut, so only a shorter one is accepted: 256
    // bytes read into 256 means another try with 512.
    if (static_cast<size_t>(lu) < tampon.size()) return std::string(tampon.data(), static_cast<size_t>(lu));
    tampon.resize(tampon.size() * 2);
  }
}

std::string DossierCourant() {
  std::vector<char> tampon(256);
  for (;;) {
    if (getcwd(tampon.data(), tampon.size()) != nullptr) return std::string(tampon.data());
    if (errno != ERANGE) LeverDerniereErreur("getcwd");
    tampon.resize(tampon.size() * 2);
  }
}

std::optional<std::string> VariableEnvironnement(const std::string& ANom) {
  // The length 2 keeps the null character in the searched set; without it the string would stop
  // after "=".
  if (ANom.empty() || ANom.find_first_of(std::string("=\0", 2)) != std::string::npos) return std::nullopt;
  const char* valeur = std::getenv(ANom.c_str());
  if (valeur == nullptr) return std::nullopt;
  return std::string(valeur);
}

bool CheminExiste(const std::string& AChemin) {
  // A null character would cut the name short and test another one.
  if (AChemin.empty() || AChemin.find('\0') != std::string::npos) return false;
  struct stat etat;
  return stat(AChemin.c_str(), &etat) == 0;
}

std::string DossierTemporaire() {
  const std::optional<std::string> tmpdir = VariableEnvironnement("TMPDIR");
  if (tmpdir && !tmpdir->empty()) return *tmpdir;
  return "/tmp";
}

uint32_t LireNumeroSession(const std::string& AFichier) {
  static constexpr char kOperation[] = "ProcessIdToSessionId";
  const int descripteur = ::open(AFichier.c_str(), O_RDONLY | O_CLOEXEC);
  if (descripteur < 0) LeverDerniereErreur(kOperation);
  // Ten digits and a line end at most; one byte more tells a longer content.
  char tampon[12];
  ssize_t lu;
  do {
    lu = ::read(descripteur, tampon, sizeof tampon);
  } while (lu < 0 && errno == EINTR);
  // Saved here because close may overwrite errno.
  const int erreurLecture = errno;
  ::close(descripteur);
  if (lu < 0) throw ErreurPlateforme(kOperation, CodeDepuisErrno(erreurLecture));
  size_t taille = static_cast<size_t>(lu);
  if (taille > 0 && tampon[taille - 1] == '\n') --taille;
  // Ten digits hold 4294967295, the largest uint32_t.
  if (taille == 0 || taille > 10) throw ErreurPlateforme(kOperation, ERROR_INVALID_PARAMETER);
  uint64_t numero = 0;
  for (size_t i = 0; i < taille; ++i) {
    if (tampon[i] < '0' || tampon[i] > '9') throw ErreurPlateforme(kOperation, ERROR_INVALID_PARAMETER);
    numero = numero * 10 + static_cast<uint64_t>(tampon[i] - '0');
  }
  // Ten digits can still be too many: 9999999999 fits in the 64-bit numero but is refused here
  // instead of being cut to 32 bits.
  if (numero > UINT32_MAX) throw ErreurPlateforme(kOperation, ERROR_INVALID_PARAMETER);
  return static_cast<uint32_t>(numero);
}

uint32_t NumeroSessionProcessus() { return LireNumeroSession("/proc/self/sessionid"); }

}  // namespace ql::platform
