// Folders below an allowed root, reached and acted on through descriptors, so
// that a path checked once cannot lead elsewhere when it is used: a local user
// who may write inside the root can swap a folder for a symbolic link at any
// moment, and a path text would then be resolved again, through the link.
//
// The root is opened once by its path; each name below it is opened from its
// parent's descriptor (openat with O_NOFOLLOW), one at a time, and a symbolic
// link, "..", "." or an empty name ends the walk as leaving the root. Every
// operation then acts through the reached folder's descriptor on one single
// name (fstatat, openat, mkdirat, renameat, unlinkat, a listing through
// fdopendir): what a name held when the walk passed it is what is acted on.
// Paths are the system's native UTF-8 bytes; failures other than those the
// results tell raise ErreurPlateforme with the operation's name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fichiers/Fichier.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql::platform {

// How a walk below a folder ended.
enum class TIssueSousRacine : uint8_t {
  Atteint,       // every name was a folder: reached
  Absent,        // a name names nothing (and was not to be made)
  HorsRacine,    // a symbolic link, "..", "." or an empty name: it could lead out
  PasUnDossier,  // a name is a file or a special file
};

// What one name of a folder is, its link not followed.
enum class TGenreEntreeSousRacine : uint8_t { Absent, Fichier, Dossier, Lien, Special };

struct TEtatEntreeSousRacine {
  TGenreEntreeSousRacine Genre = TGenreEntreeSousRacine::Absent;
  int64_t Taille = 0;
  // The owner may not write it, as a read-only attribute.
  bool EnLectureSeule = false;
};

// Whether ANom is one name a folder may hold: not empty, not "." nor "..",
// without '/' or a null character.
[[nodiscard]] bool NomSimpleSousRacine(std::string_view ANom);

// One folder reached from a root, held by its descriptor (closed with it).
class TDossierSousRacine {
 public:
  TDossierSousRacine() = default;
  ~TDossierSousRacine();
  TDossierSousRacine(TDossierSousRacine&& AAutre) noexcept;
  TDossierSousRacine& operator=(TDossierSousRacine&& AAutre) noexcept;
  TDossierSousRacine(const TDossierSousRacine&) = delete;
  TDossierSousRacine& operator=(const TDossierSousRacine&) = delete;

  // Opens the root ARacine, an absolute path, into ARacineOuverte. Its links
  // are followed: the root is its owner's setting, not a peer's text. Absent
  // when it names nothing, PasUnDossier when it is no folder; other failures
  // raise ErreurPlateforme("CreateFile").
  [[nodiscard]] static TIssueSousRacine OuvrirRacine(const std::string& ARacine, TDossierSousRacine& ARacineOuverte);

  // Walks ACheminRelatif, names separated by '/' (empty: this folder itself),
  // from this folder into AAtteint. ACreer: a missing folder is made (mode
  // 0700) and entered. Failures other than the issues raise
  // ErreurPlateforme("CreateFile"), or "CreateDirectory" for a folder that
  // cannot be made.
  [[nodiscard]] TIssueSousRacine Descendre(std::string_view ACheminRelatif, bool ACreer,
                                           TDossierSousRacine& AAtteint) const;

  // What ANom names here (an incorrect name names nothing).
  [[nodiscard]] TEtatEntreeSousRacine Etat(const std::string& ANom) const;
  // The entries, "." and ".." left out, links not followed: a link is told
  // EstLien and nothing else. An entry gone meanwhile is skipped. Raises
  // ErreurPlateforme("FindFirstFile").
  [[nodiscard]] std::vector<TEntreeDossier> Lister() const;
  // Opens the regular file ANom, without waiting on it and without following
  // a link: anything else under the name (a link, a folder, a FIFO, a
  // device) is refused with ERROR_ACCESS_DENIED, a missing one with
  // ERROR_FILE_NOT_FOUND (ErreurPlateforme("CreateFile")). Its path, for the
  // fault injection, is Chemin() + "/" + ANom.
  [[nodiscard]] TFichier OuvrirFichierOrdinaire(const std::string& ANom, TAccesFichier AAcces) const;
  // Whether this process may create and remove entries here: a file of a
  // random name is made, then removed.
  [[nodiscard]] bool CreationPossible() const;
  // Gives the entry AAncien the name ANouveau here, never over an existing
  // entry (ERROR_ALREADY_EXISTS); a link is renamed itself. Raises
  // ErreurPlateforme("MoveFile").
  void Renommer(const std::string& AAncien, const std::string& ANouveau) const;
  // Replaces ANom's content with ADonnees through a temporary file here
  // (NomTemporaireRemplacement), flushed, renamed over the name, then the
  // folder flushed: a crash leaves the old or the new content, and a failure
  // removes the temporary file. Raises ErreurPlateforme.
  void RemplacerFichier(const std::string& ANom, const void* ADonnees, int64_t ATaille) const;

  // The path the folder was reached by: for messages and the fault
  // injection only, never opened again.
  const std::string& Chemin() const { return FChemin; }
  bool EstOuvert() const { return FDescripteur >= 0; }

 private:
  TDossierSousRacine(int ADescripteur, std::string AChemin) noexcept
      : FDescripteur(ADescripteur), FChemin(std::move(AChemin)) {}
  // The path of one of its names.
  std::string CheminDe(const std::string& ANom) const;

  int FDescripteur = -1;
  std::string FChemin;
};

}  // namespace ql::platform
