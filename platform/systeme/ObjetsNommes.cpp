/*
 * Builds named memory blocks, locks and events that the processes of one user share, on POSIX
 * shared memory, a robust pthread mutex and futexes. A named lock or event starts with a
 * TMemoirePartagee block: one process creates it, sizes it, fills in the state and writes Pret
 * last, while the others wait for the size, then for Pret, before they touch the rest. Local
 * objects use the same state structures on the heap, so locking, signalling and waiting have a
 * single code path. Published files are separate: they are symbolic links replaced by rename.
 */
#include "platform/systeme/ObjetsNommes.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <utility>

#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/VerrouFichier.h"

namespace ql::platform {

// The states live at the start of their shared block; Pret turns to
// kObjetNommePret once the creator has initialised the rest.
constexpr uint32_t kObjetNommePret = 0x514C4F4E;

// Processes map this structure straight from the block, so programs that use the same name must
// agree on its layout. A new block is zero-filled, hence Pret reads 0 until the mutex is usable.
struct TEtatMutexPartage {
  std::atomic<uint32_t> Pret{0};
  pthread_mutex_t Mutex;
};

// Shared layout like the mutex state. Signale holds the answer, Generation only serves to sleep
// and wake: a waiter trusts the flag, never the word.
struct TEtatEvenementPartage {
  std::atomic<uint32_t> Pret{0};
  std::atomic<uint32_t> Signale{0};
  std::atomic<uint32_t> Generation{0};  // the futex word: changes at every Signaler
  // Written before Pret and only read afterwards, so it needs no atomic access.
  uint32_t Manuel = 0;
};

namespace {

// Letters, digits, '.', '-' and '_' stay; any other byte becomes "%XX".
std::string EchapperNomObjetNomme(const std::string& ANom) {
  // '%' is escaped too, so two different names cannot give the same result: "a/b" becomes "a%2Fb",
  // while "a%2Fb" becomes "a%252Fb".
  std::string resultat;
  // Unsigned matters for bytes from 0x80 up: a negative char would be widened and print as eight
  // hexadecimal digits instead of two.
  for (const unsigned char c : ANom) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_') {
      resultat += static_cast<char>(c);
    } else {
      // Room for '%', two digits and the final null.
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", c);
      resultat += code;
    }
  }
  return resultat;
}

// Takes a code already converted, for callers that had to save errno before their cleanup or that
// got the error as a return value.
[[noreturn]] void LeverCodeObjetNomme(const char* AOperation, int32_t ACode) { throw ErreurPlateforme(AOperation, ACode); }

// The block must be the user's own and closed to others.
void VerifierProprietaireObjetNomme(int ADescripteur, const char* AOperation) {
  struct stat etat {};
  if (::fstat(ADescripteur, &etat) != 0) {
    // Saved first, since close may overwrite errno. On every failure here the descriptor is closed
    // before the throw, so the caller has nothing left to release.
    const int erreur = errno;
    ::close(ADescripteur);
    LeverCodeObjetNomme(AOperation, CodeDepuisErrno(erreur));
  }
  // One permission bit for group or others is enough to refuse: 0644 & 0077 gives 0044, 0600 &
  // 0077 gives 0.
  if (etat.st_uid != ::geteuid() || (etat.st_mode & 0077) != 0) {
    ::close(ADescripteur);
    LeverCodeObjetNomme(AOperation, ERROR_ACCESS_DENIED);
  }
}

// Takes over the descriptor and closes it whether or not the mapping succeeds; a mapping stays
// valid without it.
void* MapperObjetNomme(int ADescripteur, size_t ATaille) {
  void* adresse = ::mmap(nullptr, ATaille, PROT_READ | PROT_WRITE, MAP_SHARED, ADescripteur, 0);
  const int erreur = errno;
  ::close(ADescripteur);
  if (adresse == MAP_FAILED) LeverCodeObjetNomme("MapViewOfFile", CodeDepuisErrno(erreur));
  return adresse;
}

// The -1 of a failed fstat is below any requested size, so the waiting code treats it as a block
// that is not ready yet.
int64_t TailleObjetNomme(int ADescripteur) {
  struct stat etat {};
  return ::fstat(ADescripteur, &etat) == 0 ? static_cast<int64_t>(etat.st_size) : -1;
}

// Waits (briefly) until the creator of a block has given it its size; a
// creator that died before leaves it to us.
void AttendreTailleObjetNomme(int ADescripteur, size_t ATaille, const char* AOperation) {
  // About one second at most. Mapping a block that is still too short would succeed, but touching
  // a page past its end would kill the process with SIGBUS.
  for (int essai = 0; essai < 1000 && TailleObjetNomme(ADescripteur) < static_cast<int64_t>(ATaille); ++essai)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Extending adds zero bytes, so Pret still reads 0 and the state is seen as not initialised. A
  // block that is already large enough is left as it is.
  if (TailleObjetNomme(ADescripteur) < static_cast<int64_t>(ATaille) &&
      ::ftruncate(ADescripteur, static_cast<off_t>(ATaille)) != 0) {
    const int erreur = errno;
    ::close(ADescripteur);
    LeverCodeObjetNomme(AOperation, CodeDepuisErrno(erreur));
  }
}

// Waits (briefly) until the creator has initialised the state; false when
// it never did (it died first): the caller initialises it then.
bool AttendreObjetNommePret(const std::atomic<uint32_t>& APret) {
  for (int essai = 0; essai < 1000; ++essai) {
    // The acquire load pairs with the release store of the initialisers: whoever sees the mark
    // also sees all that was written before it.
    if (APret.load(std::memory_order_acquire) == kObjetNommePret) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // One last look after the final sleep, so that a state made ready during it still counts.
  return APret.load(std::memory_order_acquire) == kObjetNommePret;
}

void InitialiserMutexPartage(TEtatMutexPartage& AEtat) {
  pthread_mutexattr_t attributs;
  pthread_mutexattr_init(&attributs);
  pthread_mutexattr_setpshared(&attributs, PTHREAD_PROCESS_SHARED);
  // Without the robust attribute, the death of an owner would leave the next taker blocked for
  // ever; with it, the lock call returns EOWNERDEAD.
  pthread_mutexattr_setrobust(&attributs, PTHREAD_MUTEX_ROBUST);
  const int erreur = pthread_mutex_init(&AEtat.Mutex, &attributs);
  pthread_mutexattr_destroy(&attributs);
  if (erreur != 0) LeverCodeObjetNomme("CreateMutex", CodeDepuisErrno(erreur));
  // Must stay last: from here on other processes use the mutex. After a failed init the mark stays
  // unset, so nobody takes the state for ready.
  AEtat.Pret.store(kObjetNommePret, std::memory_order_release);
}

// Generation is left alone, because only its changes matter, not its starting value. Pret is
// stored last, with release, to publish the two fields above it.
void InitialiserEvenementPartage(TEtatEvenementPartage& AEtat, bool AManuel) {
  AEtat.Manuel = AManuel ? 1 : 0;
  AEtat.Signale.store(0, std::memory_order_relaxed);
  AEtat.Pret.store(kObjetNommePret, std::memory_order_release);
}

timespec MaintenantMonotone() {
  timespec maintenant {};
  ::clock_gettime(CLOCK_MONOTONIC, &maintenant);
  return maintenant;
}

// Drops the part below a millisecond: 2 s and 345678901 ns give 2345.
int64_t EnMillisecondes(const timespec& ATemps) { return int64_t{ATemps.tv_sec} * 1000 + ATemps.tv_nsec / 1000000; }

// The reverse step: 2345 gives 2 s and 345000000 ns. A negative value gives no valid timespec; the
// futex callers pass a null pointer in that case.
timespec DepuisMillisecondes(int64_t AMs) {
  return timespec{static_cast<time_t>(AMs / 1000), static_cast<long>((AMs % 1000) * 1000000)};
}

// Waits while *AMot still holds AValeur, at most ADelaiMs (< 0: no limit).
// Returns -1 with errno for a failure other than a change, a signal or the end of the delay.
long AttendreMotFutex(std::atomic<uint32_t>* AMot, uint32_t AValeur, int64_t ADelaiMs) {
  timespec delai = DepuisMillisecondes(ADelaiMs);
  // FUTEX_WAIT takes a relative delay, unlike the call over several words. The private flag is not
  // set, because the word may lie in memory shared with other processes. The kernel compares the
  // word with AValeur before sleeping, which closes the gap between the caller's read and the
  // wait.
  const long resultat = ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(AMot), FUTEX_WAIT, AValeur,
                                  ADelaiMs < 0 ? nullptr : &delai, nullptr, 0);
  // These three cases are no failures: the caller goes back to look at the flags and the clock,
  // and decides there.
  if (resultat != 0 && (errno == EAGAIN || errno == EINTR || errno == ETIMEDOUT)) return 0;
  return resultat;
}

// The same over several words (futex_waitv, Linux 5.16); ENOSYS on an older kernel.
long AttendreMotsFutex(std::atomic<uint32_t>* const* AMots, const uint32_t* AValeurs, size_t ANombre, int64_t AFinMs) {
  // The array has a fixed size, so ANombre must not exceed FUTEX_WAITV_MAX; AttendrePlusieurs
  // checks it.
  futex_waitv attentes[FUTEX_WAITV_MAX] = {};
  for (size_t i = 0; i < ANombre; ++i) {
    attentes[i].val = AValeurs[i];
    attentes[i].uaddr = reinterpret_cast<uintptr_t>(AMots[i]);
    attentes[i].flags = FUTEX_32;
  }
  // An absolute time on the monotonic clock, not a remaining delay; the clock named in the call
  // must match the one MaintenantMonotone reads.
  timespec fin = DepuisMillisecondes(AFinMs);
  const long resultat = ::syscall(SYS_futex_waitv, attentes, static_cast<unsigned>(ANombre), 0,
                                  AFinMs < 0 ? nullptr : &fin, CLOCK_MONOTONIC);
  if (resultat < 0 && (errno == EAGAIN || errno == EINTR || errno == ETIMEDOUT)) return 0;
  // On success the kernel returns the index of a woken word. It is dropped, since the order of
  // priority is settled by reading the flags again.
  return resultat < 0 ? -1 : 0;
}


// The state TEtat at the start of the named block ANom, created and
// initialised (AInitialiser) when absent or left half made by a creator that
// died. Failures carry AOperation.
template <class TEtat, class TInitialiser>
std::pair<std::unique_ptr<TMemoirePartagee>, TEtat*> CreerEtatNomme(const std::string& ANom, const char* AOperation,
                                                                    TInitialiser AInitialiser) {
  bool cree = false;
  std::unique_ptr<TMemoirePartagee> memoire;
  try {
    memoire = TMemoirePartagee::OuvrirOuCreer(ANom, sizeof(TEtat), cree);
  } catch (const ErreurPlateforme& erreur) {
    // Keeps the code but replaces the operation, so that a failed CreerNomme reports "CreateMutex"
    // or "CreateEvent" rather than the mapping call beneath it.
    throw ErreurPlateforme(AOperation, erreur.Code());
  }
  auto* etat = static_cast<TEtat*>(memoire->Adresse());
  // The creator initialises at once. Any other process first waits about a second for the mark and
  // initialises only if it never comes.
  if (cree || !AttendreObjetNommePret(etat->Pret)) AInitialiser(*etat);
  // The pointer leads into the mapping, so the block must live as long as the state is used; the
  // lock and event objects keep both.
  return {std::move(memoire), etat};
}

// The state TEtat of an existing named block; ERROR_FILE_NOT_FOUND when absent.
template <class TEtat>
std::pair<std::unique_ptr<TMemoirePartagee>, TEtat*> OuvrirEtatNomme(const std::string& ANom, const char* AOperation) {
  std::unique_ptr<TMemoirePartagee> memoire;
  try {
    memoire = TMemoirePartagee::Ouvrir(ANom, sizeof(TEtat));
  } catch (const ErreurPlateforme& erreur) {
    throw ErreurPlateforme(AOperation, erreur.Code());
  }
  auto* etat = static_cast<TEtat*>(memoire->Adresse());
  // Opening never initialises: a block whose mark does not appear within about a second is
  // reported as an invalid handle.
  if (!AttendreObjetNommePret(etat->Pret)) throw ErreurPlateforme(AOperation, ERROR_INVALID_HANDLE);
  return {std::move(memoire), etat};
}

}  // namespace

// For user 1000, "a/b" gives "/ql1000-a%2Fb". The user's id keeps equal names of two users apart.
std::string NomMemoirePartagee(const std::string& ANom) {
  return "/ql" + std::to_string(::geteuid()) + "-" + EchapperNomObjetNomme(ANom);
}

// --- shared memory ---

std::unique_ptr<TMemoirePartagee> TMemoirePartagee::OuvrirOuCreer(const std::string& ANom, size_t ATaille,
                                                                  bool& ACree) {
  const std::string nom = NomMemoirePartagee(ANom);
  for (;;) {
    // O_EXCL lets exactly one process succeed for a given name, and that one becomes the creator;
    // the others get EEXIST and open what is there.
    int descripteur = ::shm_open(nom.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ACree = descripteur >= 0;
    if (!ACree) {
      if (errno != EEXIST) LeverDerniereErreur("CreateFileMapping");
      descripteur = ::shm_open(nom.c_str(), O_RDWR, 0);
      if (descripteur < 0) {
        // The name vanished between the two calls, so the next round tries to create it again.
        if (errno == ENOENT) continue;  // removed meanwhile
        LeverDerniereErreur("CreateFileMapping");
      }
    }
    VerifierProprietaireObjetNomme(descripteur, "CreateFileMapping");
    if (ACree) {
      // A new block has length 0. Giving it its size is what the processes in
      // AttendreTailleObjetNomme are waiting for, and the added bytes are zero.
      if (::ftruncate(descripteur, static_cast<off_t>(ATaille)) != 0) {
        // The name is removed as well, so that later callers do not find a block without a size.
        const int erreur = errno;
        ::close(descripteur);
        ::shm_unlink(nom.c_str());
        LeverCodeObjetNomme("CreateFileMapping", CodeDepuisErrno(erreur));
      }
    } else {
      AttendreTailleObjetNomme(descripteur, ATaille, "CreateFileMapping");
    }
    return std::unique_ptr<TMemoirePartagee>(new TMemoirePartagee(MapperObjetNomme(descripteur, ATaille), ATaille));
  }
}

// The size is needed here too: a block that stays smaller than ATaille for about a second is
// extended before it is mapped.
std::unique_ptr<TMemoirePartagee> TMemoirePartagee::Ouvrir(const std::string& ANom, size_t ATaille) {
  const int descripteur = ::shm_open(NomMemoirePartagee(ANom).c_str(), O_RDWR, 0);
  if (descripteur < 0) LeverDerniereErreur("OpenFileMapping");
  VerifierProprietaireObjetNomme(descripteur, "OpenFileMapping");
  AttendreTailleObjetNomme(descripteur, ATaille, "OpenFileMapping");
  return std::unique_ptr<TMemoirePartagee>(new TMemoirePartagee(MapperObjetNomme(descripteur, ATaille), ATaille));
}

void TMemoirePartagee::Supprimer(const std::string& ANom) { ::shm_unlink(NomMemoirePartagee(ANom).c_str()); }

// Ends this mapping only. The name and the contents stay for other processes until Supprimer is
// called.
TMemoirePartagee::~TMemoirePartagee() { ::munmap(FAdresse, FTaille); }

// --- lock ---

TMutexPartage::TMutexPartage(std::unique_ptr<TMemoirePartagee> AMemoire, TEtatMutexPartage* AEtat)
    : FMemoire(std::move(AMemoire)), FEtat(AEtat) {}

TMutexPartage::~TMutexPartage() {
  // A shared lock outlives this process's handle; a local one ends here.
  if (FEtatLocal) pthread_mutex_destroy(&FEtatLocal->Mutex);
}

// The state has the same attributes as a named one, so Acquerir and Liberer need not know which
// kind they hold. FEtat takes the raw address before the ownership moves into FEtatLocal; the move
// does not change that address.
std::unique_ptr<TMutexPartage> TMutexPartage::CreerLocal() {
  auto etat = std::make_unique<TEtatMutexPartage>();
  InitialiserMutexPartage(*etat);
  std::unique_ptr<TMutexPartage> mutex(new TMutexPartage(nullptr, etat.get()));
  mutex->FEtatLocal = std::move(etat);
  return mutex;
}

std::unique_ptr<TMutexPartage> TMutexPartage::CreerNomme(const std::string& ANom) {
  auto [memoire, etat] = CreerEtatNomme<TEtatMutexPartage>(ANom, "CreateMutex", InitialiserMutexPartage);
  return std::unique_ptr<TMutexPartage>(new TMutexPartage(std::move(memoire), etat));
}

std::unique_ptr<TMutexPartage> TMutexPartage::OuvrirNomme(const std::string& ANom) {
  auto [memoire, etat] = OuvrirEtatNomme<TEtatMutexPartage>(ANom, "OpenMutex");
  return std::unique_ptr<TMutexPartage>(new TMutexPartage(std::move(memoire), etat));
}

// False is the ordinary result: the lock is held after either return value, and only an exception
// means it is not.
bool TMutexPartage::Acquerir() {
  const int resultat = pthread_mutex_lock(&FEtat->Mutex);
  if (resultat == 0) return false;
  if (resultat == EOWNERDEAD) {
    // Needed before the unlock: a robust mutex released without it becomes unusable for every
    // later taker.
    pthread_mutex_consistent(&FEtat->Mutex);
    return true;
  }
  throw ErreurPlateforme("WaitForSingleObject", CodeDepuisErrno(resultat));
}

// To be called by the thread that acquired the lock, also when Acquerir returned true.
void TMutexPartage::Liberer() { pthread_mutex_unlock(&FEtat->Mutex); }

// --- events ---

TEvenementPartage::TEvenementPartage(std::unique_ptr<TMemoirePartagee> AMemoire, TEtatEvenementPartage* AEtat)
    : FMemoire(std::move(AMemoire)), FEtat(AEtat) {}

// Defined here because destroying FEtatLocal needs the complete state type, which the header only
// declares.
TEvenementPartage::~TEvenementPartage() = default;

std::unique_ptr<TEvenementPartage> TEvenementPartage::CreerLocal(bool AManuel) {
  auto etat = std::make_unique<TEtatEvenementPartage>();
  InitialiserEvenementPartage(*etat, AManuel);
  std::unique_ptr<TEvenementPartage> evenement(new TEvenementPartage(nullptr, etat.get()));
  evenement->FEtatLocal = std::move(etat);
  return evenement;
}

// For an event that is already initialised AManuel has no effect: the reset mode stays that of the
// process that initialised it.
std::unique_ptr<TEvenementPartage> TEvenementPartage::CreerNomme(const std::string& ANom, bool AManuel) {
  auto [memoire, etat] = CreerEtatNomme<TEtatEvenementPartage>(
      ANom, "CreateEvent", [&](TEtatEvenementPartage& AEtat) { InitialiserEvenementPartage(AEtat, AManuel); });
  return std::unique_ptr<TEvenementPartage>(new TEvenementPartage(std::move(memoire), etat));
}

std::unique_ptr<TEvenementPartage> TEvenementPartage::OuvrirNomme(const std::string& ANom) {
  auto [memoire, etat] = OuvrirEtatNomme<TEtatEvenementPartage>(ANom, "OpenEvent");
  return std::unique_ptr<TEvenementPartage>(new TEvenementPartage(std::move(memoire), etat));
}

void TEvenementPartage::Signaler() {
  // The flag must be set before the generation changes. In the other order a waiter could read the
  // new generation, find the flag still 0 and sleep through the signal.
  FEtat->Signale.store(1, std::memory_order_release);
  FEtat->Generation.fetch_add(1, std::memory_order_acq_rel);
  ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&FEtat->Generation), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

// Generation does not change, as nobody sleeps in wait of a cleared flag.
void TEvenementPartage::Reinitialiser() { FEtat->Signale.store(0, std::memory_order_release); }

bool TEvenementPartage::Prendre() {
  // A manual event is only looked at, so every waiter that checks before the reset gets through.
  if (FEtat->Manuel != 0) return FEtat->Signale.load(std::memory_order_acquire) != 0;
  // The exchange from 1 to 0 is atomic across processes: all waiters are woken, one wins and the
  // rest sleep again. Two signals with no taker in between count as one.
  uint32_t signale = 1;
  return FEtat->Signale.compare_exchange_strong(signale, 0, std::memory_order_acq_rel);
}

bool TEvenementPartage::Attendre(int32_t ADelaiMs) {
  TEvenementPartage* const evenements[] = {this};
  return AttendrePlusieurs(evenements, ADelaiMs) == 0;
}

int TEvenementPartage::AttendrePlusieurs(std::span<TEvenementPartage* const> AEvenements, int32_t ADelaiMs) {
  if (AEvenements.empty() || AEvenements.size() > FUTEX_WAITV_MAX)
    throw ErreurPlateforme("WaitForMultipleObjects", ERROR_INVALID_PARAMETER);
  // Fixed once, so that wake-ups without result do not lengthen the wait: at 2345 ms a delay of
  // 500 ends at 2845. The sum is made in 64 bits.
  const int64_t fin = ADelaiMs < 0 ? -1 : EnMillisecondes(MaintenantMonotone()) + ADelaiMs;
  std::atomic<uint32_t>* mots[FUTEX_WAITV_MAX];
  uint32_t valeurs[FUTEX_WAITV_MAX];
  for (;;) {
    // The words are read before the flags: a signal after the check changes
    // a word, and the wait returns at once.
    for (size_t i = 0; i < AEvenements.size(); ++i) {
      mots[i] = &AEvenements[i]->FEtat->Generation;
      valeurs[i] = mots[i]->load(std::memory_order_acquire);
    }
    for (size_t i = 0; i < AEvenements.size(); ++i)
      if (AEvenements[i]->Prendre()) return static_cast<int>(i);
    // The clock is looked at after the flags: a delay of 0 still makes one full check, and an
    // event signalled right at the end is still taken.
    const int64_t reste = fin < 0 ? -1 : fin - EnMillisecondes(MaintenantMonotone());
    if (fin >= 0 && reste <= 0) return -1;
    long resultat = 0;
    if (AEvenements.size() == 1) {
      resultat = AttendreMotFutex(mots[0], valeurs[0], reste);
    } else {
      // Gets the end time itself, where the single-word wait gets what is left. In the fallback,
      // 200 ms left means a sleep of at most 5 ms, and 3 ms left one of at most 3.
      resultat = AttendreMotsFutex(mots, valeurs, AEvenements.size(), fin);
      // An older kernel: the first word, in short rounds that look at the others.
      if (resultat < 0 && errno == ENOSYS) resultat = AttendreMotFutex(mots[0], valeurs[0], reste < 0 || reste > 5 ? 5 : reste);
    }
    if (resultat < 0) LeverDerniereErreur("WaitForMultipleObjects");
  }
}

// --- published files ---

void PublierFichier(const std::string& ANom, const std::string& ACheminFichier) {
  std::error_code erreur;
  // The link lies in another folder, where a relative target would be resolved from the wrong
  // place.
  const std::string cible = std::filesystem::absolute(ACheminFichier, erreur).string();
  if (erreur) LeverCodeObjetNomme("CreateFileMapping", CodeDepuisErrno(erreur.value()));
  const std::string lien = CheminFichierPublie(ANom);
  // The link is made under a temporary name and then renamed over the final one, so readers find
  // the old target or the new one, never a missing link. The unlink clears what an earlier process
  // with the same id may have left.
  const std::string temporaire = lien + ".tmp" + std::to_string(::getpid());
  ::unlink(temporaire.c_str());
  if (::symlink(cible.c_str(), temporaire.c_str()) != 0) LeverDerniereErreur("CreateFileMapping");
  if (::rename(temporaire.c_str(), lien.c_str()) != 0) {
    // Read before unlink, which may change errno.
    const int code = CodeDerniereErreur();
    ::unlink(temporaire.c_str());
    LeverCodeObjetNomme("CreateFileMapping", code);
  }
}

// Only builds the path and does not check that anything is published there.
std::string CheminFichierPublie(const std::string& ANom) {
  return DossierVerrous() + "/mft-" + EchapperNomObjetNomme(ANom);
}

}  // namespace ql::platform
