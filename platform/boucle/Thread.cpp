#include "platform/boucle/Thread.h"

#include <dirent.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/base/ErreurPlateforme.h"

namespace ql::platform {

namespace {

// The calling thread's id, asked of the kernel once per thread; a forked
// child's thread, which gets a new one, forgets it.
thread_local uint32_t tIdentifiantThreadCourant = 0;

void OublierIdentifiantThreadApresFork() { tIdentifiantThreadCourant = 0; }

}  // namespace

uint32_t IdentifiantThreadCourant() {
  static const int kOubliApresFork = pthread_atfork(nullptr, nullptr, OublierIdentifiantThreadApresFork);
  (void)kOubliApresFork;
  // The kernel's thread id is positive, so never the "no thread" value 0.
  if (tIdentifiantThreadCourant == 0) tIdentifiantThreadCourant = static_cast<uint32_t>(gettid());
  return tIdentifiantThreadCourant;
}

bool ThreadVivant(uint32_t AIdentifiant, bool AReponsePourZero) {
  if (AIdentifiant == 0) return AReponsePourZero;
  if (AIdentifiant == IdentifiantThreadCourant()) return true;
  // Every thread of the system has its entry under /proc, listed or not.
  struct stat etat {};
  return stat(("/proc/" + std::to_string(AIdentifiant)).c_str(), &etat) == 0;
}

std::vector<uint32_t> ThreadsDuProcessusCourant() {
  DIR* dossier = opendir("/proc/self/task");
  if (dossier == nullptr) throw ErreurPlateforme("opendir", errno);
  std::vector<uint32_t> threads;
  while (threads.size() < kNombreMaxThreadsListes) {
    const dirent* entree = readdir(dossier);
    if (entree == nullptr) break;
    char* fin = nullptr;
    const unsigned long identifiant = std::strtoul(entree->d_name, &fin, 10);
    // "." and ".." are no identifiers.
    if (fin == entree->d_name || *fin != '\0' || identifiant == 0 || identifiant > UINT32_MAX) continue;
    threads.push_back(static_cast<uint32_t>(identifiant));
  }
  closedir(dossier);
  return threads;
}

void NommerThreadCourant(std::string_view ANom) {
  // Linux keeps 15 bytes and the terminating zero; a longer name is refused
  // as a whole, so cut it first, before a continuation byte when needed.
  constexpr size_t kLongueurMaxNomThread = 15;
  size_t longueur = std::min(ANom.size(), kLongueurMaxNomThread);
  if (longueur < ANom.size()) {
    while (longueur > 0 && (static_cast<unsigned char>(ANom[longueur]) & 0xC0) == 0x80) --longueur;
  }
  const std::string nom(ANom.substr(0, longueur));
  pthread_setname_np(pthread_self(), nom.c_str());
}

std::string NomThreadCourant() {
  char nom[16] = {};
  if (pthread_getname_np(pthread_self(), nom, sizeof(nom)) != 0) return {};
  return nom;
}

bool TAffiniteThread::Lier() noexcept {
  const uint32_t courant = IdentifiantThreadCourant();
  uint32_t lie = 0;
  return FThread.compare_exchange_strong(lie, courant, std::memory_order_acq_rel) || lie == courant;
}

}  // namespace ql::platform
