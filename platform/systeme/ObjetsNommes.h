// Named objects shared by the processes of one user: blocks of shared memory,
// a lock whose owner may die, and events. They stand where named file
// mappings, mutexes and events of the system would be.
//
// A named object is a POSIX shared-memory block ("/dev/shm") created with
// mode 0600 and refused when another user owns it; its name is derived from
// the system name given (any text, '/' included) and the user's id. The lock
// is a robust process-shared mutex: a process killed while holding it leaves
// it to the next taker, who is told so. Events are a flag and a futex word:
// no waiter ever holds anything that a dead process could leave locked.
// The same lock and events also exist in process memory (no name), for
// objects used by the threads of one process only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace ql::platform {

// The shared-memory name of a system name: a valid POSIX name ("/" then no
// '/'), of the user alone.
std::string NomMemoirePartagee(const std::string& ANom);

// A named block of shared memory, mapped read-write for the life of the object.
class TMemoirePartagee {
 public:
  // Opens the block ANom of ATaille bytes, or creates it zero-filled when
  // absent (ACree says which). "CreateFileMapping" / "MapViewOfFile" on failure.
  static std::unique_ptr<TMemoirePartagee> OuvrirOuCreer(const std::string& ANom, size_t ATaille, bool& ACree);
  // Opens an existing block; ERROR_FILE_NOT_FOUND ("OpenFileMapping") when
  // there is none.
  static std::unique_ptr<TMemoirePartagee> Ouvrir(const std::string& ANom, size_t ATaille);
  // Removes the name (mappings already made stay valid). No error when absent.
  static void Supprimer(const std::string& ANom);

  ~TMemoirePartagee();
  TMemoirePartagee(const TMemoirePartagee&) = delete;
  TMemoirePartagee& operator=(const TMemoirePartagee&) = delete;

  void* Adresse() const { return FAdresse; }
  size_t Taille() const { return FTaille; }

 private:
  TMemoirePartagee(void* AAdresse, size_t ATaille) : FAdresse(AAdresse), FTaille(ATaille) {}
  void* FAdresse;
  size_t FTaille;
};

struct TEtatMutexPartage;

// A lock shared by processes (named) or by the threads of one process.
// Not reentrant.
class TMutexPartage {
 public:
  static std::unique_ptr<TMutexPartage> CreerLocal();
  // Opens the named lock, creating it when absent ("CreateMutex").
  static std::unique_ptr<TMutexPartage> CreerNomme(const std::string& ANom);
  // Opens an existing named lock; ERROR_FILE_NOT_FOUND ("OpenMutex") when absent.
  static std::unique_ptr<TMutexPartage> OuvrirNomme(const std::string& ANom);
  ~TMutexPartage();
  TMutexPartage(const TMutexPartage&) = delete;
  TMutexPartage& operator=(const TMutexPartage&) = delete;

  // Waits for the lock. True when its previous owner ended while holding it:
  // what it guards may be half changed.
  bool Acquerir();
  void Liberer();

 private:
  TMutexPartage(std::unique_ptr<TMemoirePartagee> AMemoire, TEtatMutexPartage* AEtat);
  std::unique_ptr<TMemoirePartagee> FMemoire;  // none for a local lock
  std::unique_ptr<TEtatMutexPartage> FEtatLocal;
  TEtatMutexPartage* FEtat;
};

struct TEtatEvenementPartage;

// An event: signalled until a waiter takes it (automatic reset) or until
// reset (manual reset). Waits measure time on the monotonic clock.
class TEvenementPartage {
 public:
  static std::unique_ptr<TEvenementPartage> CreerLocal(bool AManuel);
  // Opens the named event, creating it (not signalled) when absent ("CreateEvent").
  static std::unique_ptr<TEvenementPartage> CreerNomme(const std::string& ANom, bool AManuel);
  // Opens an existing named event; ERROR_FILE_NOT_FOUND ("OpenEvent") when absent.
  static std::unique_ptr<TEvenementPartage> OuvrirNomme(const std::string& ANom);
  ~TEvenementPartage();
  TEvenementPartage(const TEvenementPartage&) = delete;
  TEvenementPartage& operator=(const TEvenementPartage&) = delete;

  void Signaler();
  void Reinitialiser();
  // True when signalled within ADelaiMs (taken when automatic).
  bool Attendre(int32_t ADelaiMs);
  // The index of the first event of AEvenements (in that order of priority)
  // signalled within ADelaiMs, taken when automatic; -1 at the end of the
  // delay. "WaitForMultipleObjects" on failure.
  static int AttendrePlusieurs(std::span<TEvenementPartage* const> AEvenements, int32_t ADelaiMs);

 private:
  TEvenementPartage(std::unique_ptr<TMemoirePartagee> AMemoire, TEtatEvenementPartage* AEtat);
  bool Prendre();
  std::unique_ptr<TMemoirePartagee> FMemoire;
  std::unique_ptr<TEtatEvenementPartage> FEtatLocal;
  TEtatEvenementPartage* FEtat;
};

// A file published under a name, for the processes of the user to open:
// a link in the user's lock folder (platform/fichiers/VerrouFichier) to the file's
// absolute path. "CreateFileMapping" on failure.
void PublierFichier(const std::string& ANom, const std::string& ACheminFichier);
// The path that opens the file published under ANom.
std::string CheminFichierPublie(const std::string& ANom);

}  // namespace ql::platform
