/*
 * Walks from a root folder to one below it, one name at a time, and acts on single names of the
 * folder reached. OuvrirRacine gives the first folder; Descendre opens each name from its parent's
 * descriptor and hands over the last one. The operations then pass that descriptor and a bare name
 * to the system, so the path text kept beside it serves only to name things. Each object owns its
 * descriptor, with -1 for none. Listing and flushing need more than an O_PATH descriptor and open
 * a readable one for the time of the call.
 */
#include "platform/fichiers/DossierSousRacine.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <utility>

#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/Descripteur.h"
#include "platform/fichiers/OperationsDossiersInterne.h"
#include "platform/fichiers/TempsFichier.h"

namespace ql::platform {

namespace {

// The walked folders are held as O_PATH descriptors: enough for the *at
// calls, and a folder that may be searched but not read is still passed.
constexpr int kDrapeauxDossierSousRacine = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A descriptor of the folder that may be read or flushed (an O_PATH one may
// not); closed with it.
class TDossierLisibleSousRacine {
 public:
  // Opening "." from the held descriptor reaches the same folder without its path. It needs the
  // right to read the folder, so it may fail: the descriptor is then -1, which the callers test.
  explicit TDossierLisibleSousRacine(int ADossier)
      : FDescripteur(::openat(ADossier, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~TDossierLisibleSousRacine() { FermerDescripteur(FDescripteur); }
  TDossierLisibleSousRacine(const TDossierLisibleSousRacine&) = delete;
  TDossierLisibleSousRacine& operator=(const TDossierLisibleSousRacine&) = delete;
  int Descripteur() const { return FDescripteur; }
  // Takes the descriptor away (a DIR stream now owns it).
  int Ceder() { return std::exchange(FDescripteur, -1); }

 private:
  int FDescripteur;
};

// The kind of what AEtat describes.
TGenreEntreeSousRacine GenreSousRacine(const struct stat& AEtat) {
  // A link shows up here only when AEtat was filled without following it, as Etat does with
  // AT_SYMLINK_NOFOLLOW.
  if (S_ISLNK(AEtat.st_mode)) return TGenreEntreeSousRacine::Lien;
  if (S_ISDIR(AEtat.st_mode)) return TGenreEntreeSousRacine::Dossier;
  if (S_ISREG(AEtat.st_mode)) return TGenreEntreeSousRacine::Fichier;
  return TGenreEntreeSousRacine::Special;
}

}  // namespace

bool NomSimpleSousRacine(std::string_view ANom) {
  // A null character would cut the name at c_str(): "a", null, "b" would pass as one name and act
  // on "a".
  return !ANom.empty() && ANom != "." && ANom != ".." && ANom.find('/') == std::string_view::npos &&
         ANom.find('\0') == std::string_view::npos;
}

TDossierSousRacine::~TDossierSousRacine() { FermerDescripteur(FDescripteur); }

TDossierSousRacine::TDossierSousRacine(TDossierSousRacine&& AAutre) noexcept
    : FDescripteur(std::exchange(AAutre.FDescripteur, -1)), FChemin(std::move(AAutre.FChemin)) {}

TDossierSousRacine& TDossierSousRacine::operator=(TDossierSousRacine&& AAutre) noexcept {
  // Without this test, a move onto itself would close the descriptor and then keep its number.
  if (this != &AAutre) {
    FermerDescripteur(FDescripteur);
    FDescripteur = std::exchange(AAutre.FDescripteur, -1);
    FChemin = std::move(AAutre.FChemin);
  }
  return *this;
}

std::string TDossierSousRacine::CheminDe(const std::string& ANom) const {
  // The root "/" already ends with the separator: "/" and "a" give "/a", "/srv" and "a" give
  // "/srv/a".
  return FChemin == "/" ? "/" + ANom : FChemin + "/" + ANom;
}

TIssueSousRacine TDossierSousRacine::OuvrirRacine(const std::string& ARacine, TDossierSousRacine& ARacineOuverte) {
  if (ARacine.empty() || ARacine.front() != '/' || ARacine.find('\0') != std::string::npos)
    throw ErreurPlateforme("CreateFile", ERROR_INVALID_NAME);
  const int descripteur = ::open(ARacine.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (descripteur < 0) {
    const int erreur = errno;
    if (erreur == ENOENT) return TIssueSousRacine::Absent;
    if (erreur == ENOTDIR) return TIssueSousRacine::PasUnDossier;
    throw ErreurPlateforme("CreateFile", CodeDepuisErrno(erreur));
  }
  // Assigned on success only: with another issue, ARacineOuverte keeps the folder it had.
  ARacineOuverte = TDossierSousRacine(descripteur, ARacine);
  return TIssueSousRacine::Atteint;
}

TIssueSousRacine TDossierSousRacine::Descendre(std::string_view ACheminRelatif, bool ACreer,
                                               TDossierSousRacine& AAtteint) const {
  // The walk owns a duplicate, so closing each folder as it is left never closes this one. An
  // empty path hands over the duplicate itself.
  const int copie = ::fcntl(FDescripteur, F_DUPFD_CLOEXEC, 0);
  if (copie < 0) LeverDerniereErreur("CreateFile");
  TDossierSousRacine courant(copie, FChemin);
  // With "a/b" (size 3), debut goes 0, 2, 4 and the names are "a" and "b". The bound is <= so that
  // "a/" (size 2) still gives a last, empty name at debut 2, refused as HorsRacine.
  for (size_t debut = 0; !ACheminRelatif.empty() && debut <= ACheminRelatif.size();) {
    const size_t fin = std::min(ACheminRelatif.find('/', debut), ACheminRelatif.size());
    const std::string nom(ACheminRelatif.substr(debut, fin - debut));
    debut = fin + 1;
    if (!NomSimpleSousRacine(nom)) return TIssueSousRacine::HorsRacine;
    int descripteur = ::openat(courant.FDescripteur, nom.c_str(), kDrapeauxDossierSousRacine);
    // EEXIST is passed over, another process having made the folder in between. Folders made for
    // earlier names stay when a later name ends the walk.
    if (descripteur < 0 && errno == ENOENT && ACreer) {
      // Made here, then entered like any other: what took its name since is
      // judged as it stands.
      if (::mkdirat(courant.FDescripteur, nom.c_str(), 0700) != 0 && errno != EEXIST)
        LeverDerniereErreur("CreateDirectory");
      descripteur = ::openat(courant.FDescripteur, nom.c_str(), kDrapeauxDossierSousRacine);
    }
    if (descripteur < 0) {
      const int erreur = errno;
      if (erreur == ENOENT) return TIssueSousRacine::Absent;
      // With O_DIRECTORY and O_NOFOLLOW, a link and a plain file can both answer ENOTDIR, so the
      // error alone does not tell them apart and the entry's kind is read next.
      if (erreur != ENOTDIR && erreur != ELOOP) throw ErreurPlateforme("CreateFile", CodeDepuisErrno(erreur));
      // Not a folder: a link (or what replaced the folder meanwhile) leaves,
      // a file or a special file stops the walk.
      const TGenreEntreeSousRacine genre = courant.Etat(nom).Genre;
      if (genre == TGenreEntreeSousRacine::Absent) return TIssueSousRacine::Absent;
      return genre == TGenreEntreeSousRacine::Fichier || genre == TGenreEntreeSousRacine::Special
                 ? TIssueSousRacine::PasUnDossier
                 : TIssueSousRacine::HorsRacine;
    }
    // The child's path is built from the parent's before the assignment closes the parent's
    // descriptor.
    courant = TDossierSousRacine(descripteur, courant.CheminDe(nom));
  }
  // AAtteint changes only here, once every name is passed. It may be this very folder, since the
  // walk holds its own duplicate.
  AAtteint = std::move(courant);
  return TIssueSousRacine::Atteint;
}

TEtatEntreeSousRacine TDossierSousRacine::Etat(const std::string& ANom) const {
  TEtatEntreeSousRacine resultat;
  struct stat etat {};
  // Any failure of fstatat, not only a missing name, leaves the default result, whose kind is
  // Absent.
  if (!NomSimpleSousRacine(ANom) || ::fstatat(FDescripteur, ANom.c_str(), &etat, AT_SYMLINK_NOFOLLOW) != 0)
    return resultat;
  resultat.Genre = GenreSousRacine(etat);
  resultat.Taille = resultat.Genre == TGenreEntreeSousRacine::Fichier ? static_cast<int64_t>(etat.st_size) : 0;
  // Only the owner's write bit counts: mode 0444 gives true, 0644 false, whoever runs the process.
  resultat.EnLectureSeule = (etat.st_mode & S_IWUSR) == 0;
  return resultat;
}

std::vector<TEntreeDossier> TDossierSousRacine::Lister() const {
  TDossierLisibleSousRacine lisible(FDescripteur);
  if (lisible.Descripteur() < 0) LeverDerniereErreur("FindFirstFile");
  std::unique_ptr<DIR, int (*)(DIR*)> dossier(::fdopendir(lisible.Descripteur()), &::closedir);
  if (!dossier) LeverDerniereErreur("FindFirstFile");
  // Given up only once fdopendir has succeeded: before that lisible must close the descriptor,
  // afterwards closedir does, and keeping it here would close it twice.
  static_cast<void>(lisible.Ceder());
  std::vector<TEntreeDossier> entrees;
  const auto ajouter = [&](std::string ANom, const struct stat& AEtat) {
    TEntreeDossier resultat;
    resultat.Nom = std::move(ANom);
    const TGenreEntreeSousRacine genre = GenreSousRacine(AEtat);
    resultat.EstLien = genre == TGenreEntreeSousRacine::Lien;
    resultat.EstDossier = genre == TGenreEntreeSousRacine::Dossier;
    resultat.EstSpecial = genre == TGenreEntreeSousRacine::Special;
    resultat.Taille = genre == TGenreEntreeSousRacine::Fichier ? static_cast<int64_t>(AEtat.st_size) : 0;
    resultat.DerniereEcriture = FileTimeDe(AEtat.st_mtim);
    entrees.push_back(std::move(resultat));
  };
  ParcourirFluxDossier(dossier.get(), FDescripteur, AT_SYMLINK_NOFOLLOW, ajouter);
  return entrees;
}

TFichier TDossierSousRacine::OuvrirFichierOrdinaire(const std::string& ANom, TAccesFichier AAcces) const {
  if (!NomSimpleSousRacine(ANom)) throw ErreurPlateforme("CreateFile", ERROR_INVALID_NAME);
  const int acces = AAcces == TAccesFichier::Lecture    ? O_RDONLY
                    : AAcces == TAccesFichier::Ecriture ? O_WRONLY
                                                        : O_RDWR;
  // O_NONBLOCK: a FIFO would wait for its other end, a device for its
  // carrier. O_NOFOLLOW: a link is refused (ELOOP), not followed.
  int descripteur;
  do {
    descripteur =
        ::openat(FDescripteur, ANom.c_str(), acces | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (descripteur < 0 && errno == EINTR);
  if (descripteur < 0) {
    // ELOOP: a link; ENXIO: a FIFO without reader or a device without its
    // unit; both no regular file.
    const int erreur = errno;
    throw ErreurPlateforme("CreateFile",
                           erreur == ELOOP || erreur == ENXIO ? ERROR_ACCESS_DENIED : CodeDepuisErrno(erreur));
  }
  // Refuses what openat let through, such as a folder opened for reading, and closes the
  // descriptor itself then. It also clears O_NONBLOCK.
  ExigerFichierOrdinaire(descripteur);
  return TFichier(descripteur, CheminDe(ANom));
}

bool TDossierSousRacine::CreationPossible() const {
  const std::string nom = NomTemporaireRemplacement(".acces");
  // A real creation also accounts for what the mode bits do not show, such as a read-only mount.
  // O_EXCL keeps an existing entry from being opened, and then removed, in its place.
  const int descripteur =
      ::openat(FDescripteur, nom.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descripteur < 0) return false;
  FermerDescripteur(descripteur);
  return ::unlinkat(FDescripteur, nom.c_str(), 0) == 0;
}

void TDossierSousRacine::Renommer(const std::string& AAncien, const std::string& ANouveau) const {
  if (!NomSimpleSousRacine(AAncien) || !NomSimpleSousRacine(ANouveau))
    throw ErreurPlateforme("MoveFile", ERROR_INVALID_NAME);
  // The system checks the new name and renames in one step, so no entry can appear in between and
  // be replaced.
  if (::renameat2(FDescripteur, AAncien.c_str(), FDescripteur, ANouveau.c_str(), RENAME_NOREPLACE) == 0) return;
  if (errno != EINVAL && errno != ENOSYS) LeverDerniereErreur("MoveFile");
  // A file system that cannot refuse to replace: the new name is checked
  // first, in this same folder.
  struct stat etat {};
  // The link is not followed, so even one that leads nowhere counts as an existing entry.
  if (::fstatat(FDescripteur, ANouveau.c_str(), &etat, AT_SYMLINK_NOFOLLOW) == 0)
    throw ErreurPlateforme("MoveFile", ERROR_ALREADY_EXISTS);
  if (::renameat(FDescripteur, AAncien.c_str(), FDescripteur, ANouveau.c_str()) != 0) LeverDerniereErreur("MoveFile");
}

void TDossierSousRacine::RemplacerFichier(const std::string& ANom, const void* ADonnees, int64_t ATaille) const {
  if (!NomSimpleSousRacine(ANom)) throw ErreurPlateforme("CreateFile", ERROR_INVALID_NAME);
  // The temporary file lies in the same folder, as a rename cannot cross file systems.
  const std::string temporaire = NomTemporaireRemplacement(ANom);
  // The file is new, so the replaced content takes mode 0600 at most, whatever mode the old file
  // had.
  const int descripteur =
      ::openat(FDescripteur, temporaire.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descripteur < 0) LeverDerniereErreur("CreateFile");
  try {
    TFichier fichier(descripteur, CheminDe(temporaire));
    fichier.Ecrire(ADonnees, ATaille);
    // Flushed before the rename: otherwise a crash could leave the final name on content that
    // never reached the disk.
    fichier.Synchroniser();
  } catch (...) {
    ::unlinkat(FDescripteur, temporaire.c_str(), 0);
    throw;
  }
  if (::renameat(FDescripteur, temporaire.c_str(), FDescripteur, ANom.c_str()) != 0) {
    // Kept aside because unlinkat may change errno.
    const int erreur = errno;
    ::unlinkat(FDescripteur, temporaire.c_str(), 0);
    throw ErreurPlateforme("MoveFile", CodeDepuisErrno(erreur));
  }
  // The rename itself reaches the disk with its folder.
  const TDossierLisibleSousRacine lisible(FDescripteur);
  // Left out without an error when the folder cannot be read; the new content already stands under
  // its name by then.
  if (lisible.Descripteur() >= 0) ::fsync(lisible.Descripteur());
}

}  // namespace ql::platform
