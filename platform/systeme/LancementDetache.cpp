#include "platform/systeme/LancementDetache.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ql::platform {

namespace {

// The file PATH gives for AProgramme, or AProgramme itself when it names a
// path; empty when no executable file is found.
std::string CheminProgrammeDansPath(const std::string& AProgramme) {
  if (AProgramme.empty()) return {};
  if (AProgramme.find('/') != std::string::npos) return AProgramme;
  const char* chemins = std::getenv("PATH");
  const std::string liste = chemins ? chemins : "/usr/local/bin:/usr/bin:/bin";
  size_t debut = 0;
  for (;;) {
    const size_t fin = liste.find(':', debut);
    std::string dossier = liste.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
    if (dossier.empty()) dossier = ".";
    const std::string candidat = dossier + "/" + AProgramme;
    struct stat etat {};
    if (::stat(candidat.c_str(), &etat) == 0 && S_ISREG(etat.st_mode) && ::access(candidat.c_str(), X_OK) == 0)
      return candidat;
    if (fin == std::string::npos) return {};
    debut = fin + 1;
  }
}

void FermerDescripteurLancement(int ADescripteur) {
  if (ADescripteur >= 0) ::close(ADescripteur);
}

}  // namespace

bool LancerProgrammeDetache(const std::string& AProgramme, const std::vector<std::string>& AArguments) {
  const std::string chemin = CheminProgrammeDansPath(AProgramme);
  if (chemin.empty()) return false;
  // Everything the children use is made before fork: they only call
  // async-signal-safe functions.
  std::vector<char*> arguments;
  arguments.push_back(const_cast<char*>(AProgramme.c_str()));
  for (const std::string& argument : AArguments) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);

  // The grandchild writes its errno here when exec fails; exec closes the
  // pipe, so an end of file without data means the program runs.
  int tube[2];
  if (::pipe2(tube, O_CLOEXEC) != 0) return false;
  const int vide = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (vide < 0) {
    FermerDescripteurLancement(tube[0]);
    FermerDescripteurLancement(tube[1]);
    return false;
  }

  // Two forks: the intermediate child ends at once and is waited for here,
  // so the program is adopted by init and never left as a zombie.
  const pid_t intermediaire = ::fork();
  if (intermediaire == 0) {
    ::close(tube[0]);
    const pid_t programme = ::fork();
    if (programme == 0) {
      ::setsid();
      ::dup2(vide, STDIN_FILENO);
      ::execv(chemin.c_str(), arguments.data());
      const int erreur = errno;
      (void)!::write(tube[1], &erreur, sizeof erreur);
      ::_exit(127);
    }
    if (programme < 0) {
      const int erreur = errno;
      (void)!::write(tube[1], &erreur, sizeof erreur);
    }
    ::_exit(0);
  }
  FermerDescripteurLancement(tube[1]);
  FermerDescripteurLancement(vide);
  if (intermediaire < 0) {
    FermerDescripteurLancement(tube[0]);
    return false;
  }
  int statut = 0;
  while (::waitpid(intermediaire, &statut, 0) < 0 && errno == EINTR) {
  }
  int erreur = 0;
  ssize_t lus;
  do {
    lus = ::read(tube[0], &erreur, sizeof erreur);
  } while (lus < 0 && errno == EINTR);
  FermerDescripteurLancement(tube[0]);
  return lus == 0;
}

}  // namespace ql::platform
