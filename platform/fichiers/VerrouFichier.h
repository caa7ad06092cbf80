// A machine-wide lock shared by every process of the machine: an exclusive
// flock on a lock file. It stands where a named mutex of the system would be.
//
// The lock files live in one folder per user under the runtime folder
// ($XDG_RUNTIME_DIR, else /tmp/ql-<uid>), created with mode 0700 and refused
// when it belongs to another user or is open to others.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ql::platform {

// The user's runtime folder: $XDG_RUNTIME_DIR when set to an absolute path,
// else /tmp/ql-<uid> (created when missing). Raises ErreurPlateforme when
// the latter cannot be made or is not safe to use.
std::string DossierExecutionUtilisateur();

// The folder of the lock files (created when missing). Raises
// ErreurPlateforme when it cannot be made or is not safe to use.
std::string DossierVerrous();

// The lock file of a name: ANom must be a plain file name (no '/', not "."
// nor ".."), else ErreurPlateforme (ERROR_INVALID_PARAMETER).
std::string CheminVerrou(const std::string& ANom);

// An exclusive lock on one lock file, held from Acquerir to Liberer (or the
// end of the object). One object per thread: it is not reentrant.
class TVerrouFichier {
 public:
  // Opens (creating when missing) the lock file ACheminFichierVerrou; does
  // not take the lock. Raises ErreurPlateforme when it cannot be opened.
  explicit TVerrouFichier(const std::string& ACheminFichierVerrou);
  ~TVerrouFichier();
  TVerrouFichier(const TVerrouFichier&) = delete;
  TVerrouFichier& operator=(const TVerrouFichier&) = delete;

  // Waits until the lock is ours.
  void Acquerir();
  // Takes the lock when it is free at once; false otherwise.
  [[nodiscard]] bool EssayerAcquerir();
  void Liberer();
  bool EstAcquis() const { return FAcquis; }
  const std::string& Chemin() const { return FChemin; }

  // Replaces the lock file's content by AContenu, so that those the lock
  // refuses can read who holds it; the lock must be ours. Written over the
  // start first, then cut: a reader never finds the file empty meanwhile.
  // Raises ErreurPlateforme on a failed write.
  void EcrireContenu(std::string_view AContenu);
  // At most AMaximum bytes of the lock file's content from its start, held
  // or not; empty when it cannot be read.
  std::string LireContenu(size_t AMaximum) const;

 private:
  std::string FChemin;
  int FDescripteur = -1;
  bool FAcquis = false;
};

// Holds a TVerrouFichier for the life of a scope.
class TPriseVerrouFichier {
 public:
  explicit TPriseVerrouFichier(TVerrouFichier& AVerrou) : FVerrou(AVerrou) { FVerrou.Acquerir(); }
  ~TPriseVerrouFichier() { FVerrou.Liberer(); }
  TPriseVerrouFichier(const TPriseVerrouFichier&) = delete;
  TPriseVerrouFichier& operator=(const TPriseVerrouFichier&) = delete;

 private:
  TVerrouFichier& FVerrou;
};

}  // namespace ql::platform
