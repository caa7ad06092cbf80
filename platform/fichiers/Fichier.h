// Files opened by descriptor: the layer under the framework's file streams.
// Paths are the system's native UTF-8 bytes. Failures raise ErreurPlateforme
// with the operation's name and the mapped error code.
#pragma once

#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/boucle/AnnotationsThreads.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql::platform {

enum class TAccesFichier : uint8_t { Lecture, Ecriture, LectureEcriture };

// How a file is opened: an existing one, created anew (emptied when it
// exists), the existing one kept as it is and created when missing, or
// created only when nothing at all has the name (O_EXCL: a file or a link
// planted under the name is never opened; ERROR_ALREADY_EXISTS otherwise).
enum class TCreationFichier : uint8_t { OuvrirExistant, CreerOuVider, OuvrirOuCreer, CreerExclusif };

// What other openers may do meanwhile. Advisory, between the programs of the
// system: Exclusif takes an exclusive lock, RefuserEcriture a shared one,
// Aucun no lock. A lock held elsewhere makes the open fail at once with
// ERROR_SHARING_VIOLATION.
enum class TPartageFichier : uint8_t { Aucun, RefuserEcriture, Exclusif };

enum class TOrigineDeplacement : uint8_t { Debut, Courant, Fin };

// An open file; closed with its owner. Created files get mode 0600: data
// files are the service user's own.
class TFichier {
 public:
  TFichier(const std::string& AChemin, TAccesFichier AAcces, TCreationFichier ACreation,
           TPartageFichier APartage);
  // Takes over an open descriptor (OuvrirFichierOrdinaireLecture's). AChemin,
  // when known, names it for the fault injection; it is never opened.
  explicit TFichier(int ADescripteur, std::string AChemin = {}) noexcept
      : FDescripteur(ADescripteur), FChemin(std::move(AChemin)) {}
  ~TFichier();
  TFichier(const TFichier&) = delete;
  TFichier& operator=(const TFichier&) = delete;

  // Reads up to ACompte bytes; fewer only at the end of the file.
  int64_t Lire(void* ATampon, int64_t ACompte);
  // Writes all ACompte bytes.
  int64_t Ecrire(const void* ATampon, int64_t ACompte);
  // The same at APosition, leaving the current position as it is (pread,
  // pwrite): one call instead of a move and a read or write.
  int64_t LireA(int64_t APosition, void* ATampon, int64_t ACompte);
  int64_t EcrireA(int64_t APosition, const void* ATampon, int64_t ACompte);
  int64_t Deplacer(int64_t ADecalage, TOrigineDeplacement AOrigine);
  int64_t Taille() const;
  // The identity of the open file itself, whatever its path names now.
  TIdentiteFichier Identite() const;
  void Tronquer(int64_t ATaille);
  // Flushes the data to the disk. On a folder opened for reading
  // (TAccesFichier::Lecture, OuvrirExistant), flushes its entries: the names
  // of files created, renamed or removed there reach the disk.
  void Synchroniser();
  // Flushes the data and the size to the disk, not the other metadata
  // (fdatasync): enough for appended bytes to read back after a crash.
  void SynchroniserDonnees();
  // The path it was opened by; empty when taken over by its descriptor.
  const std::string& Chemin() const { return FChemin; }

  // Writes past the page cache (O_DIRECT) from now on, or through it again:
  // for bytes written once and seldom read, which then take no fresh memory
  // of the system's. Each write must then start at a buffer's address, and
  // cover a position and a count, aligned on kAlignementEcritureDirecte
  // (TEcritureDirecte gathers them so). False, nothing changed, where the
  // file system refuses it (tmpfs).
  [[nodiscard]] bool DefinirEcritureDirecte(bool AActiver);
  bool EcritureDirecte() const { return FDirecte; }

 private:
  // Ecrire or EcrireA (APosition -1: at the current position), through the
  // installed fault injection.
  int64_t EcrireInjectable(int64_t APosition, const void* ATampon, int64_t ACompte);

  int FDescripteur = -1;
  std::string FChemin;
  bool FDirecte = false;
};

// What every write past the page cache aligns on: the page, a multiple of
// the logical block of the disks in use.
inline constexpr int64_t kAlignementEcritureDirecte = 4096;
// Below this many bytes, a file's content goes through the cache: its fresh
// pages cost less than writes that each wait for the disk.
inline constexpr int64_t kTailleMinEcritureDirecte = int64_t{1} << 20;

// Writes the bytes given, in order, from a position aligned on
// kAlignementEcritureDirecte, past the page cache where the file system
// allows it and the caller means to write kTailleMinEcritureDirecte bytes at
// least (ATailleAttendue, a hint): they are gathered in an aligned buffer of
// its own, each full buffer written in one call; Terminer writes the last of
// them, the tail shorter than the alignment through the cache, so that the
// file never holds a byte it was not given (no padding to cut). Where writing
// past the cache is refused, or for fewer bytes, the pieces go as they come,
// through the cache. The flushes are the caller's, as after plain writes; the
// file's mode is put back when the writer goes.
class TEcritureDirecte {
 public:
  TEcritureDirecte(TFichier& AFichier, int64_t APosition, int64_t ATailleAttendue);
  ~TEcritureDirecte();
  TEcritureDirecte(const TEcritureDirecte&) = delete;
  TEcritureDirecte& operator=(const TEcritureDirecte&) = delete;

  void Ecrire(const void* AOctets, int64_t ACompte);
  // Writes what is gathered; answers the position after the last byte.
  int64_t Terminer();

 private:
  struct TLiberationAlignee {
    void operator()(uint8_t* AOctets) const;
  };
  // Writes the first ACompte gathered bytes (a multiple of the alignment,
  // or all of them at the end) and keeps the rest at the buffer's start.
  void Vider(int64_t ACompte);

  TFichier& FFichier;
  int64_t FPosition;  // of the buffer's first byte
  std::unique_ptr<uint8_t[], TLiberationAlignee> FTampon;
  int64_t FRemplis = 0;
};

// ---- Faults injected into file operations ----
//
// A test proves what a failing disk leaves behind by making the next
// matching write or flush of a file fail, the way the system reports it:
// TFichier raises ErreurPlateforme with the injected errno. Production code
// never installs an injection; without one, a write or a flush costs one
// atomic load more.

enum class TOperationFichier : uint8_t {
  Ecriture,         // TFichier::Ecrire and EcrireA
  Synchronisation,  // TFichier::Synchroniser and SynchroniserDonnees
};

struct TFauteFichier {
  TOperationFichier Operation = TOperationFichier::Ecriture;
  // The first matching operation that fails, counted from 1 from when the
  // fault is added, and how many fail from that one on.
  int64_t Rang = 1;
  int64_t Nombre = 1;
  // The errno the failing operation reports.
  int CodeErreur = EIO;
  // A write's bytes that reach the file before it fails (a disk filling up
  // mid-write: a short write, then the error); 0: none.
  int64_t OctetsEcrits = 0;
};

// Installed for its lifetime, one at a time in a process (a second raises
// std::logic_error): watches the operations on the files whose path starts
// with APrefixeChemin (a folder ending in "/", or one file's path), or on
// one open file, and fails those its faults name. Its counts let a test
// first measure how many operations a step makes, then fail each in turn.
class TInjectionFautesFichiers {
 public:
  explicit TInjectionFautesFichiers(std::string APrefixeChemin);
  explicit TInjectionFautesFichiers(const TFichier& AFichier);
  ~TInjectionFautesFichiers();
  TInjectionFautesFichiers(const TInjectionFautesFichiers&) = delete;
  TInjectionFautesFichiers& operator=(const TInjectionFautesFichiers&) = delete;

  void Ajouter(const TFauteFichier& AFaute);
  // The matching operations of that kind since the injection was installed.
  [[nodiscard]] int64_t NombreOperations(TOperationFichier AOperation) const;
  // The operations failed so far.
  [[nodiscard]] int64_t NombreFautes() const;

 private:
  friend class TFichier;
  struct TFauteEnCours {
    TFauteFichier Faute;
    int64_t Restantes;  // matching operations before the first failure
  };
  // The fault the installed injection, if any, gives this operation.
  static std::optional<TFauteFichier> FauteInjectee(const TFichier& AFichier, TOperationFichier AOperation);
  // Counts one operation of AFichier; the fault it meets, if any.
  std::optional<TFauteFichier> Consulter(const TFichier& AFichier, TOperationFichier AOperation);
  void Installer();

  const std::string FPrefixeChemin;
  const TFichier* const FFichier = nullptr;
  mutable TMutex FVerrou;
  std::vector<TFauteEnCours> FFautes QL_GARDE_PAR(FVerrou);
  int64_t FNombreOperations[2] QL_GARDE_PAR(FVerrou) = {0, 0};
  int64_t FNombreFautes QL_GARDE_PAR(FVerrou) = 0;
};

// A new content for a file, written to a temporary file beside it and put in
// its place by Valider (flushed, renamed over it, the folder flushed), so that
// a crash leaves either the old or the new content. Destroyed without Valider,
// or when Valider fails, the temporary file is removed and the file kept.
class TRemplacementFichier {
 public:
  explicit TRemplacementFichier(const std::string& AChemin);
  ~TRemplacementFichier();
  TRemplacementFichier(const TRemplacementFichier&) = delete;
  TRemplacementFichier& operator=(const TRemplacementFichier&) = delete;

  // The temporary file, open for writing.
  TFichier& Fichier() { return *FFichier; }
  void Valider();

 private:
  std::string FChemin;
  std::string FTemporaire;
  std::unique_ptr<TFichier> FFichier;
};

// The name of a temporary file RemplacerFichier writes beside AChemin:
// AChemin, ".tmp", then random lower-case hexadecimal digits, the form
// SupprimerTemporairesAbandonnes removes.
std::string NomTemporaireRemplacement(const std::string& AChemin);

// How soon a file's new bytes are read again: Rare ones (an archive read
// only to restore) are written past the page cache (TEcritureDirecte).
enum class TRelectureFichier : uint8_t { Prochaine, Rare };

// Replaces the file's content with ADonnees so that a crash leaves either the
// old or the new content (TRemplacementFichier).
void RemplacerFichier(const std::string& AChemin, const void* ADonnees, int64_t ATaille,
                      TRelectureFichier ARelecture = TRelectureFichier::Prochaine);

// Removes the temporary files that RemplacerFichier leaves beside AChemin
// when its process is killed mid-write. Only under the lock that every
// writer of AChemin holds while it replaces the file: without it, the
// temporary file of a writer at work would go too. A file that cannot be
// removed stays, for the next call.
void SupprimerTemporairesAbandonnes(const std::string& AChemin);

}  // namespace ql::platform
