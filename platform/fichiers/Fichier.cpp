/*
 * Wraps POSIX descriptors in TFichier, whose writes and flushes first consult a process-wide
 * pointer, GInjectionFautes, to learn whether they must fail. RemplacerFichier chains the classes:
 * TRemplacementFichier opens a temporary file, the bytes reach it through TFichier::Ecrire or
 * through TEcritureDirecte's aligned buffer, and Valider flushes, closes and renames it.
 * TEcritureDirecte only borrows its TFichier and switches that file's O_DIRECT mode, so it needs
 * Terminer after the last byte and must be gone before the file is closed. Errors travel as
 * ErreurPlateforme, and the destructors undo what was left half done.
 */
#include "platform/fichiers/Fichier.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "platform/base/Aleatoire.h"
#include "platform/base/ErreurPlateforme.h"

namespace ql::platform {

namespace {

// The temporary file of RemplacerFichier: the file's name, this suffix, then
// as many random lower-case hexadecimal digits.
constexpr char kSuffixeTemporaire[] = ".tmp";
// One random byte is drawn per digit and only its low four bits are used: 0xA7 gives '7'.
// SupprimerTemporairesAbandonnes checks this same count, so names made with another count would no
// longer be recognised.
constexpr size_t kChiffresTemporaire = 8;
constexpr char kChiffresHexa[] = "0123456789abcdef";

// The folder of a path ("." for a bare name).
std::string DossierDe(const std::string& AChemin) {
  const size_t separateur = AChemin.rfind('/');
  // "a.txt" gives ".", "/a.txt" gives "/" (cutting at 0 would leave an empty path), and
  // "/data/a.txt" gives "/data".
  return separateur == std::string::npos ? "." : separateur == 0 ? "/" : AChemin.substr(0, separateur);
}

int Drapeaux(TAccesFichier AAcces, TCreationFichier ACreation) {
  // Close-on-exec, so that a program started by this process does not inherit the descriptor, nor
  // the flock lock that goes with it.
  int drapeaux = O_CLOEXEC;
  switch (AAcces) {
    case TAccesFichier::Lecture: drapeaux |= O_RDONLY; break;
    case TAccesFichier::Ecriture: drapeaux |= O_WRONLY; break;
    case TAccesFichier::LectureEcriture: drapeaux |= O_RDWR; break;
  }
  switch (ACreation) {
    case TCreationFichier::OuvrirExistant: break;
    case TCreationFichier::CreerOuVider: drapeaux |= O_CREAT | O_TRUNC; break;
    case TCreationFichier::OuvrirOuCreer: drapeaux |= O_CREAT; break;
    case TCreationFichier::CreerExclusif: drapeaux |= O_CREAT | O_EXCL | O_NOFOLLOW; break;
  }
  return drapeaux;
}

// Where the loops below read or write: the file's current position (read,
// write), or a position of their own that leaves it alone (pread, pwrite).
constexpr int64_t kPositionCourante = -1;

// Reads until ACompte bytes or the end of the file; the count read.
int64_t LireTout(int ADescripteur, int64_t APosition, void* ATampon, int64_t ACompte) {
  auto* octets = static_cast<uint8_t*>(ATampon);
  int64_t fait = 0;
  while (fait < ACompte) {
    const auto reste = static_cast<size_t>(ACompte - fait);
    // pread does not move the position, so the offset has to advance with the bytes already read;
    // read advances by itself.
    const ssize_t n = APosition == kPositionCourante ? ::read(ADescripteur, octets + fait, reste)
                                                     : ::pread(ADescripteur, octets + fait, reste, APosition + fait);
    if (n < 0) {
      // Interrupted by a signal before any byte was read: the same request is made again, with
      // fait unchanged.
      if (errno == EINTR) continue;
      LeverDerniereErreur("read");
    }
    // Zero means the end of the file. Asked for 100 bytes with 60 left, the loop reads 60, then
    // gets 0 and answers 60.
    if (n == 0) break;
    fait += n;
  }
  return fait;
}

// Writes all ACompte bytes, taking up after a short write where it stopped. When it raises midway,
// the bytes already written stay in the file, and in the current-position case the position has
// moved past them.
void EcrireTout(int ADescripteur, int64_t APosition, const void* ATampon, int64_t ACompte) {
  const auto* octets = static_cast<const uint8_t*>(ATampon);
  int64_t fait = 0;
  while (fait < ACompte) {
    const auto reste = static_cast<size_t>(ACompte - fait);
    const ssize_t n = APosition == kPositionCourante ? ::write(ADescripteur, octets + fait, reste)
                                                     : ::pwrite(ADescripteur, octets + fait, reste, APosition + fait);
    if (n < 0) {
      if (errno == EINTR) continue;
      LeverDerniereErreur("write");
    }
    fait += n;
  }
}

// The installed fault injection, read by every write and flush. Installing,
// removing and consulting it hold GVerrouInjectionFautes, so that it never
// goes while an operation consults it.
std::atomic<TInjectionFautesFichiers*> GInjectionFautes{nullptr};
// Taken before an injection's own FVerrou (FauteInjectee holds it while Consulter takes the
// other). Taking them in the opposite order could deadlock.
TMutex GVerrouInjectionFautes;

}  // namespace

TFichier::TFichier(const std::string& AChemin, TAccesFichier AAcces, TCreationFichier ACreation,
                   TPartageFichier APartage)
    : FChemin(AChemin) {
  // A created file's content would be destroyed by O_TRUNC before the lock
  // is checked: open without truncating, lock, then empty it.
  int drapeaux = Drapeaux(AAcces, ACreation);
  // The wish to empty the file is remembered here, then carried out by ftruncate once the lock is
  // held.
  const bool vider = (drapeaux & O_TRUNC) != 0;
  drapeaux &= ~O_TRUNC;
  // The mode applies only when the call creates the file; an existing one keeps its own.
  FDescripteur = ::open(AChemin.c_str(), drapeaux, 0600);
  if (FDescripteur < 0) {
    const int erreur = errno;
    throw ErreurPlateforme("open", erreur == EEXIST ? ERROR_ALREADY_EXISTS : CodeDepuisErrno(erreur));
  }
  if (APartage != TPartageFichier::Aucun) {
    // LOCK_NB makes flock answer at once with EWOULDBLOCK instead of waiting for the other holder.
    const int verrou = (APartage == TPartageFichier::Exclusif ? LOCK_EX : LOCK_SH) | LOCK_NB;
    if (::flock(FDescripteur, verrou) != 0) {
      // errno is saved first because close may change it. The close is done by hand since the
      // destructor does not run when the constructor throws.
      const int erreur = errno;
      ::close(FDescripteur);
      FDescripteur = -1;
      throw ErreurPlateforme("flock", erreur == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : CodeDepuisErrno(erreur));
    }
  }
  if (vider && ::ftruncate(FDescripteur, 0) != 0) {
    const int erreur = errno;
    ::close(FDescripteur);
    FDescripteur = -1;
    throw ErreurPlateforme("ftruncate", CodeDepuisErrno(erreur));
  }
}

TFichier::~TFichier() {
  if (FDescripteur >= 0) ::close(FDescripteur);
}

int64_t TFichier::Lire(void* ATampon, int64_t ACompte) {
  return LireTout(FDescripteur, kPositionCourante, ATampon, ACompte);
}

int64_t TFichier::Ecrire(const void* ATampon, int64_t ACompte) {
  return EcrireInjectable(kPositionCourante, ATampon, ACompte);
}

int64_t TFichier::LireA(int64_t APosition, void* ATampon, int64_t ACompte) {
  return LireTout(FDescripteur, APosition, ATampon, ACompte);
}

int64_t TFichier::EcrireA(int64_t APosition, const void* ATampon, int64_t ACompte) {
  return EcrireInjectable(APosition, ATampon, ACompte);
}

int64_t TFichier::EcrireInjectable(int64_t APosition, const void* ATampon, int64_t ACompte) {
  // The fault is asked for once per call, not per system write, so a large write that takes
  // several system calls still counts as one operation.
  if (const auto faute = TInjectionFautesFichiers::FauteInjectee(*this, TOperationFichier::Ecriture)) {
    // With ACompte 4096, OctetsEcrits 5000 is cut to 4096: all the bytes reach the file, and the
    // write is still reported as failed.
    const int64_t ecrits = std::clamp<int64_t>(faute->OctetsEcrits, 0, ACompte);
    // A short write's bytes, of any count, go through the cache.
    if (ecrits > 0 && FDirecte) static_cast<void>(DefinirEcritureDirecte(false));
    EcrireTout(FDescripteur, APosition, ATampon, ecrits);
    throw ErreurPlateforme("write", CodeDepuisErrno(faute->CodeErreur));
  }
  EcrireTout(FDescripteur, APosition, ATampon, ACompte);
  // EcrireTout either writes everything or raises, so the full count is the only answer possible.
  return ACompte;
}

int64_t TFichier::Deplacer(int64_t ADecalage, TOrigineDeplacement AOrigine) {
  const int origine = AOrigine == TOrigineDeplacement::Debut     ? SEEK_SET
                      : AOrigine == TOrigineDeplacement::Courant ? SEEK_CUR
                                                                 : SEEK_END;
  const off_t position = ::lseek(FDescripteur, ADecalage, origine);
  if (position < 0) LeverDerniereErreur("lseek");
  return position;
}

int64_t TFichier::Taille() const {
  struct stat etat {};
  if (::fstat(FDescripteur, &etat) != 0) LeverDerniereErreur("fstat");
  return etat.st_size;
}

TIdentiteFichier TFichier::Identite() const {
  struct stat etat {};
  if (::fstat(FDescripteur, &etat) != 0) LeverDerniereErreur("fstat");
  // An inode number is unique only within its device, so the two are needed together.
  return TIdentiteFichier{static_cast<uint64_t>(etat.st_dev), static_cast<uint64_t>(etat.st_ino)};
}

void TFichier::Tronquer(int64_t ATaille) {
  if (::ftruncate(FDescripteur, ATaille) != 0) LeverDerniereErreur("ftruncate");
}

bool TFichier::DefinirEcritureDirecte(bool AActiver) {
  if (AActiver == FDirecte) return true;
  // F_SETFL replaces the whole set of status flags, so the current ones are read first and only
  // O_DIRECT is changed.
  const int drapeaux = ::fcntl(FDescripteur, F_GETFL);
  if (drapeaux < 0) return false;
  if (::fcntl(FDescripteur, F_SETFL, AActiver ? drapeaux | O_DIRECT : drapeaux & ~O_DIRECT) != 0) return false;
  // Updated only after fcntl succeeds, so a refused change leaves FDirecte describing the mode
  // still in force.
  FDirecte = AActiver;
  return true;
}

void TFichier::Synchroniser() {
  // An injected fault raises before fsync is called, so nothing is flushed by this call.
  if (const auto faute = TInjectionFautesFichiers::FauteInjectee(*this, TOperationFichier::Synchronisation))
    throw ErreurPlateforme("fsync", CodeDepuisErrno(faute->CodeErreur));
  if (::fsync(FDescripteur) != 0) LeverDerniereErreur("fsync");
}

void TFichier::SynchroniserDonnees() {
  if (const auto faute = TInjectionFautesFichiers::FauteInjectee(*this, TOperationFichier::Synchronisation))
    throw ErreurPlateforme("fdatasync", CodeDepuisErrno(faute->CodeErreur));
  if (::fdatasync(FDescripteur) != 0) LeverDerniereErreur("fdatasync");
}

// --- injected faults ---

TInjectionFautesFichiers::TInjectionFautesFichiers(std::string APrefixeChemin)
    : FPrefixeChemin(std::move(APrefixeChemin)) {
  Installer();
}

TInjectionFautesFichiers::TInjectionFautesFichiers(const TFichier& AFichier) : FFichier(&AFichier) { Installer(); }

void TInjectionFautesFichiers::Installer() {
  TPriseMutex prise(GVerrouInjectionFautes);
  // Throwing from the constructor means the refused object's destructor never runs, so it cannot
  // clear the pointer of the injection already installed.
  if (GInjectionFautes.load(std::memory_order_relaxed) != nullptr)
    throw std::logic_error("TInjectionFautesFichiers: one injection at a time");
  GInjectionFautes.store(this, std::memory_order_release);
}

TInjectionFautesFichiers::~TInjectionFautesFichiers() {
  // Waits for a consultation in progress, which holds the same lock; after it, no operation can
  // reach this object through the pointer.
  TPriseMutex prise(GVerrouInjectionFautes);
  GInjectionFautes.store(nullptr, std::memory_order_release);
}

void TInjectionFautesFichiers::Ajouter(const TFauteFichier& AFaute) {
  TPriseMutex prise(FVerrou);
  // Rang becomes the number of matching operations to let through: 3 gives 2, so the third one
  // fails. A Rang of 0 or less counts as 1.
  FFautes.push_back({AFaute, std::max<int64_t>(AFaute.Rang, 1) - 1});
}

int64_t TInjectionFautesFichiers::NombreOperations(TOperationFichier AOperation) const {
  TPriseMutex prise(FVerrou);
  return FNombreOperations[static_cast<size_t>(AOperation)];
}

int64_t TInjectionFautesFichiers::NombreFautes() const {
  TPriseMutex prise(FVerrou);
  return FNombreFautes;
}

std::optional<TFauteFichier> TInjectionFautesFichiers::FauteInjectee(const TFichier& AFichier,
                                                                     TOperationFichier AOperation) {
  // Quick way out without the lock when nothing is installed.
  if (GInjectionFautes.load(std::memory_order_acquire) == nullptr) [[likely]]
    return std::nullopt;
  TPriseMutex prise(GVerrouInjectionFautes);
  // Read again under the lock: the injection seen above may have been removed in between.
  TInjectionFautesFichiers* const injection = GInjectionFautes.load(std::memory_order_relaxed);
  return injection ? injection->Consulter(AFichier, AOperation) : std::nullopt;
}

std::optional<TFauteFichier> TInjectionFautesFichiers::Consulter(const TFichier& AFichier,
                                                                 TOperationFichier AOperation) {
  // An injection on one open file compares addresses, not paths. In the prefix case, a file
  // without a known path never matches, even when the prefix is empty.
  const bool concerne = FFichier ? FFichier == &AFichier
                                 : !AFichier.Chemin().empty() && AFichier.Chemin().starts_with(FPrefixeChemin);
  if (!concerne) return std::nullopt;
  TPriseMutex prise(FVerrou);
  // Counted before the faults are looked at, so the operations that fail are included.
  ++FNombreOperations[static_cast<size_t>(AOperation)];
  std::optional<TFauteFichier> rencontree;
  // Goes through all the faults even after one is met, so each keeps its own count. With ranks 1
  // and 2 (Nombre 1 each), the first write meets the first fault and brings the second's Restantes
  // from 1 to 0; the second write then meets the second fault.
  for (TFauteEnCours& enCours : FFautes) {
    if (enCours.Faute.Operation != AOperation || enCours.Faute.Nombre <= 0) continue;
    if (enCours.Restantes > 0) {
      --enCours.Restantes;
      continue;
    }
    --enCours.Faute.Nombre;
    // When several faults fall due on one operation, each uses up one of its failures, but the one
    // added first is reported and NombreFautes grows by one.
    if (!rencontree) rencontree = enCours.Faute;
  }
  if (rencontree) ++FNombreFautes;
  return rencontree;
}

std::string NomTemporaireRemplacement(const std::string& AChemin) {
  uint8_t alea[kChiffresTemporaire];
  RemplirAleatoire(alea, sizeof alea);
  std::string temporaire = AChemin + kSuffixeTemporaire;
  for (uint8_t o : alea) temporaire += kChiffresHexa[o & 0xF];
  return temporaire;
}

TRemplacementFichier::TRemplacementFichier(const std::string& AChemin)
    : FChemin(AChemin), FTemporaire(NomTemporaireRemplacement(AChemin)) {
  FFichier = std::make_unique<TFichier>(FTemporaire, TAccesFichier::Ecriture, TCreationFichier::CreerOuVider,
                                        TPartageFichier::Aucun);
}

TRemplacementFichier::~TRemplacementFichier() {
  // Still held only when Valider was not called or its flush raised. Past that point, Valider
  // removes the temporary file itself if the rename fails.
  if (FFichier) {
    FFichier.reset();
    ::unlink(FTemporaire.c_str());
  }
}

void TRemplacementFichier::Valider() {
  // The data must be on the disk before the rename: otherwise a crash could leave the name on a
  // file whose content never arrived. If this raises, FFichier is still held and the destructor
  // cleans up.
  FFichier->Synchroniser();
  FFichier.reset();
  // The temporary file is in the same folder, so rename swaps the name in one step and readers
  // find either the old file or the new one.
  if (::rename(FTemporaire.c_str(), FChemin.c_str()) != 0) {
    const int erreur = errno;
    ::unlink(FTemporaire.c_str());
    throw ErreurPlateforme("rename", CodeDepuisErrno(erreur));
  }
  // The rename itself reaches the disk with its folder.
  const int descripteurDossier = ::open(DossierDe(FChemin).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new content is already in place here, so a folder that cannot be opened raises nothing.
  if (descripteurDossier >= 0) {
    ::fsync(descripteurDossier);
    ::close(descripteurDossier);
  }
}

// TEcritureDirecte

namespace {
// Gathered before each write past the cache: few calls, little memory.
constexpr int64_t kTailleTamponEcritureDirecte = int64_t{1} << 20;
}  // namespace

// Memory obtained from the aligned operator new must be given back with the same alignment, which
// the default deleter of unique_ptr would not do.
void TEcritureDirecte::TLiberationAlignee::operator()(uint8_t* AOctets) const {
  ::operator delete(AOctets, std::align_val_t{kAlignementEcritureDirecte});
}

TEcritureDirecte::TEcritureDirecte(TFichier& AFichier, int64_t APosition, int64_t ATailleAttendue)
    : FFichier(AFichier), FPosition(APosition) {
  // The mode is switched last, so it stays untouched when the size or position rules it out.
  // Returning here leaves FTampon null, which is how Ecrire and Terminer know to go without the
  // buffer.
  if (ATailleAttendue < kTailleMinEcritureDirecte || APosition % kAlignementEcritureDirecte != 0 ||
      !FFichier.DefinirEcritureDirecte(true))
    return;
  FTampon.reset(static_cast<uint8_t*>(::operator new(static_cast<size_t>(kTailleTamponEcritureDirecte),
                                                     std::align_val_t{kAlignementEcritureDirecte})));
}

// Puts the mode back but writes nothing: bytes still gathered are dropped unless Terminer was
// called.
TEcritureDirecte::~TEcritureDirecte() { static_cast<void>(FFichier.DefinirEcritureDirecte(false)); }

void TEcritureDirecte::Ecrire(const void* AOctets, int64_t ACompte) {
  if (ACompte <= 0) return;
  if (!FTampon) {
    FFichier.EcrireA(FPosition, AOctets, ACompte);
    FPosition += ACompte;
    return;
  }
  const auto* octets = static_cast<const uint8_t*>(AOctets);
  while (ACompte > 0) {
    // With an empty buffer, 1.5 MiB given at once is split: 1 MiB fills the buffer and is written,
    // then 512 KiB stays gathered.
    const int64_t pris = std::min(ACompte, kTailleTamponEcritureDirecte - FRemplis);
    std::memcpy(FTampon.get() + FRemplis, octets, static_cast<size_t>(pris));
    FRemplis += pris;
    octets += pris;
    ACompte -= pris;
    // A full buffer is a multiple of the alignment, so FPosition stays aligned for the next write.
    if (FRemplis == kTailleTamponEcritureDirecte) Vider(FRemplis);
  }
}

int64_t TEcritureDirecte::Terminer() {
  if (FTampon) {
    // With 10000 bytes gathered, 10000 % 4096 is 1808: 8192 are written here in the aligned mode,
    // and the 1808 left follow through the cache.
    Vider(FRemplis - FRemplis % kAlignementEcritureDirecte);
    // The tail, shorter than the alignment, through the cache.
    static_cast<void>(FFichier.DefinirEcritureDirecte(false));
    Vider(FRemplis);
    // Without the buffer, a later Ecrire writes straight at FPosition, and a second Terminer only
    // answers the position.
    FTampon.reset();
  }
  return FPosition;
}

void TEcritureDirecte::Vider(int64_t ACompte) {
  if (ACompte <= 0) return;
  try {
    FFichier.EcrireA(FPosition, FTampon.get(), ACompte);
  } catch (const ErreurPlateforme& AErreur) {
    // A file system that took the mode but refuses its writes (EINVAL,
    // nothing written): through the cache then.
    if (AErreur.Code() != ERROR_INVALID_PARAMETER || !FFichier.EcritureDirecte()) throw;
    // The retry starts from the same FPosition and the untouched buffer. The mode stays off
    // afterwards, while the buffer goes on gathering.
    static_cast<void>(FFichier.DefinirEcritureDirecte(false));
    FFichier.EcrireA(FPosition, FTampon.get(), ACompte);
  }
  FPosition += ACompte;
  FRemplis -= ACompte;
  // Brings the rest to the front, so that FPosition is again the position of the buffer's first
  // byte.
  if (FRemplis > 0) std::memmove(FTampon.get(), FTampon.get() + ACompte, static_cast<size_t>(FRemplis));
}

void RemplacerFichier(const std::string& AChemin, const void* ADonnees, int64_t ATaille,
                      TRelectureFichier ARelecture) {
  TRemplacementFichier remplacement(AChemin);
  if (ARelecture == TRelectureFichier::Rare) {
    // The inner block ends the writer before Valider closes the file it refers to; its destructor
    // still has to change that file's mode.
    TEcritureDirecte ecriture(remplacement.Fichier(), 0, ATaille);
    ecriture.Ecrire(ADonnees, ATaille);
    static_cast<void>(ecriture.Terminer());
  } else {
    remplacement.Fichier().Ecrire(ADonnees, ATaille);
  }
  remplacement.Valider();
}

void SupprimerTemporairesAbandonnes(const std::string& AChemin) {
  const size_t separateur = AChemin.rfind('/');
  // Built from the bare name, since it is compared with the names of the folder's entries:
  // "/data/a.db" gives "a.db.tmp".
  const std::string prefixe =
      (separateur == std::string::npos ? AChemin : AChemin.substr(separateur + 1)) + kSuffixeTemporaire;
  const std::string dossier = DossierDe(AChemin);
  std::vector<TEntreeDossier> entrees;
  try {
    entrees = ListerDossier(dossier);
  } catch (const ErreurPlateforme&) {
    return;  // a folder that cannot be listed has nothing removed
  }
  for (const TEntreeDossier& entree : entrees) {
    const std::string& nom = entree.Nom;
    // The length is compared exactly, so "a.db.tmp1a2b3c4d" is removed, while "a.db.tmp1a2b" (too
    // short) and "a.db.tmp1A2B3C4D" (upper case) are kept.
    if (entree.EstDossier || nom.size() != prefixe.size() + kChiffresTemporaire || !nom.starts_with(prefixe) ||
        nom.find_first_not_of(kChiffresHexa, prefixe.size()) != std::string::npos)
      continue;
    ::unlink((dossier + "/" + nom).c_str());
  }
}

}  // namespace ql::platform
