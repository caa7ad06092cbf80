#include "platform/systeme/ProcessusEnfant.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <pthread.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/ErreurPlateforme.h"

namespace ql::platform {

namespace {

void Fermer(int& ADescripteur) {
  if (ADescripteur >= 0) ::close(ADescripteur);
  ADescripteur = -1;
}

}  // namespace

TProcessusEnfant::TProcessusEnfant(const std::string& AProgramme, const std::vector<std::string>& AArguments,
                                   bool AJoindreErreurs) {
  int entree[2];
  int sortie[2];
  if (::pipe2(entree, O_CLOEXEC) != 0) LeverDerniereErreur("CreateProcess");
  if (::pipe2(sortie, O_CLOEXEC) != 0) {
    const int32_t code = CodeDerniereErreur();
    ::close(entree[0]);
    ::close(entree[1]);
    throw ErreurPlateforme("CreateProcess", code);
  }
  std::vector<char*> arguments;
  for (const std::string& argument : AArguments) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);

  // posix_spawn, not fork then exec: the C library starts the child in the
  // parent's memory until it runs its program, so the parent's page tables
  // (gigabytes of mappings in a sanitized program) are never copied, and a
  // program that cannot be run is said by its return value. The child leads
  // a process group of its own, made before the call returns.
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributs;
  int erreur = posix_spawn_file_actions_init(&actions);
  if (erreur == 0) {
    erreur = posix_spawnattr_init(&attributs);
    if (erreur != 0) posix_spawn_file_actions_destroy(&actions);
  }
  if (erreur == 0) {
    const auto preparer = [&]() -> int {
      if (const int e = posix_spawn_file_actions_adddup2(&actions, entree[0], STDIN_FILENO)) return e;
      if (const int e = posix_spawn_file_actions_adddup2(&actions, sortie[1], STDOUT_FILENO)) return e;
      if (AJoindreErreurs) {
        if (const int e = posix_spawn_file_actions_adddup2(&actions, sortie[1], STDERR_FILENO)) return e;
      }
      if (const int e = posix_spawnattr_setflags(&attributs, POSIX_SPAWN_SETPGROUP)) return e;
      return posix_spawnattr_setpgroup(&attributs, 0);
    };
    erreur = preparer();
    pid_t pid = -1;
    if (erreur == 0) {
      erreur = ::posix_spawn(&pid, AProgramme.c_str(), &actions, &attributs, arguments.data(), environ);
      if (erreur != 0) {
        // The program could not be run: a child that exits with 127 stands
        // for it, so that the identifier still names a process of ours
        // (callers signal it) until it is waited for.
        FErreurLancement = erreur;
        pid = ::fork();
        if (pid == 0) {
          ::setpgid(0, 0);
          ::_exit(127);
        }
        erreur = pid < 0 ? errno : 0;
        if (pid > 0) ::setpgid(pid, pid);
      }
      if (erreur == 0) FIdentifiant = pid;
    }
    posix_spawnattr_destroy(&attributs);
    posix_spawn_file_actions_destroy(&actions);
  }
  ::close(entree[0]);
  ::close(sortie[1]);
  FEntree = entree[1];
  FSortie = sortie[0];
  if (erreur != 0) {
    Fermer(FEntree);
    Fermer(FSortie);
    throw ErreurPlateforme("CreateProcess", CodeDepuisErrno(erreur));
  }
  // A child that ends without reading its input must not end the parent.
  ::signal(SIGPIPE, SIG_IGN);
}

TProcessusEnfant::~TProcessusEnfant() {
  Fermer(FEntree);
  if (!FStatut) Tuer();
  Fermer(FSortie);
}

std::optional<std::string> TProcessusEnfant::LireLigne() {
  for (;;) {
    const size_t fin = FTampon.find('\n');
    if (fin != std::string::npos) {
      std::string ligne = FTampon.substr(0, fin);
      FTampon.erase(0, fin + 1);
      return ligne;
    }
    if (FSortie < 0) break;
    char bloc[512];
    const ssize_t lus = ::read(FSortie, bloc, sizeof bloc);
    if (lus < 0 && errno == EINTR) continue;
    if (lus <= 0) {
      Fermer(FSortie);
      break;
    }
    FTampon.append(bloc, static_cast<size_t>(lus));
  }
  if (FTampon.empty()) return std::nullopt;
  std::string reste;
  reste.swap(FTampon);
  return reste;
}

bool TProcessusEnfant::EcrireEntree(const std::string& AOctets) {
  std::size_t ecrits = 0;
  while (FEntree >= 0 && ecrits < AOctets.size()) {
    // MSG_NOSIGNAL does not apply to pipes: a child gone would raise SIGPIPE.
    sigset_t bloques, avant;
    sigemptyset(&bloques);
    sigaddset(&bloques, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &bloques, &avant);
    const ssize_t n = ::write(FEntree, AOctets.data() + ecrits, AOctets.size() - ecrits);
    const int erreur = errno;
    if (n < 0 && erreur == EPIPE) {
      const timespec aucuneAttente{};
      sigtimedwait(&bloques, nullptr, &aucuneAttente);
    }
    pthread_sigmask(SIG_SETMASK, &avant, nullptr);
    if (n < 0 && erreur == EINTR) continue;
    if (n <= 0) return false;
    ecrits += static_cast<std::size_t>(n);
  }
  return ecrits == AOctets.size();
}

void TProcessusEnfant::FermerEntree() { Fermer(FEntree); }

void TProcessusEnfant::Tuer() {
  if (FStatut) return;
  // Not reaped yet: the identifier still names the child's group.
  ::kill(-FIdentifiant, SIGKILL);
  Attendre();
}

std::optional<int> TProcessusEnfant::AttendreAuPlus(int64_t ADelaiMs) {
  if (FStatut) return FStatut;
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ADelaiMs < 0 ? 0 : ADelaiMs);
  for (;;) {
    siginfo_t etat{};
    while (::waitid(P_PID, static_cast<id_t>(FIdentifiant), &etat, WEXITED | WNOHANG | WNOWAIT) < 0) {
      if (errno != EINTR) LeverDerniereErreur("WaitForSingleObject");
    }
    if (etat.si_pid != 0) return Attendre();
    const auto maintenant = std::chrono::steady_clock::now();
    if (maintenant >= fin) return std::nullopt;
    // A short step: the child's end is not a descriptor to wait on.
    const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(fin - maintenant).count();
    const int pas = static_cast<int>(reste < 20 ? reste + 1 : 20);
    pollfd sortie{FSortie, POLLIN, 0};
    const int pret = ::poll(&sortie, FSortie >= 0 ? 1 : 0, pas);
    if (pret > 0 && FSortie >= 0) {
      char bloc[4096];
      const ssize_t lus = ::read(FSortie, bloc, sizeof bloc);
      if (lus == 0 || (lus < 0 && errno != EINTR && errno != EAGAIN)) Fermer(FSortie);
    }
  }
}

int TProcessusEnfant::Attendre() {
  if (FStatut) return *FStatut;
  siginfo_t fin{};
  while (::waitid(P_PID, static_cast<id_t>(FIdentifiant), &fin, WEXITED | WNOWAIT) < 0) {
    if (errno != EINTR) LeverDerniereErreur("WaitForSingleObject");
  }
  // The child ended but is not reaped: what it left in its group is ended
  // while the identifier can name nothing else.
  ::kill(-FIdentifiant, SIGKILL);
  while (::waitpid(FIdentifiant, nullptr, 0) < 0 && errno == EINTR) {
  }
  FStatut = fin.si_code == CLD_EXITED ? fin.si_status : 128 + fin.si_status;
  return *FStatut;
}

}  // namespace ql::platform
