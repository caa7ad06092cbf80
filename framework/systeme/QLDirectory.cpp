/*
 * Wraps the platform's folder operations, converting paths to UTF-8 and platform errors to false
 * or an empty list. Delete and DeleteContent call each other to descend a tree, while the two
 * listing methods share one reader and differ in their filters.
 */
#include "framework/systeme/QLDirectory.h"

#include <memory>
#include <string>
#include <vector>

#include "framework/base/Jokers.h"
#include "framework/systeme/QLPath.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "platform/texte/MappageTexte.h"

namespace ql {

namespace {

// A folder mask as the system's searches read it: "*" and "*.*" take every
// name, other masks compare without regard to case.
bool CorrespondMasqueDossier(StringView AMasque, StringView ANom) {
  // Read literally, "*.*" would demand a dot and miss a name such as "LISEZMOI".
  if (AMasque == u"*" || AMasque == u"*.*") return true;
  return CorrespondJokers(platform::MajusculesInvariantes(AMasque), platform::MajusculesInvariantes(ANom));
}

// The entries of a folder; none when it cannot be read.
std::vector<platform::TEntreeDossier> EntreesDossierQL(StringView APath) {
  // Callers cannot tell an unreadable or missing folder from an empty one.
  try {
    return platform::ListerDossier(StringVersUtf8(APath));
  } catch (const platform::ErreurPlateforme&) {
    return {};
  }
}

}  // namespace

bool TDirectory::CreateDirectory(StringView APath) {
  if (APath.empty()) return false;
  try {
    platform::CreerDossierEtParents(StringVersUtf8(APath));
  } catch (const platform::ErreurPlateforme&) {
    return false;
  }
  return Exists(APath);
}

bool TDirectory::Exists(StringView APath) { return platform::EstDossier(StringVersUtf8(APath)); }

bool TDirectory::DeleteContent(StringView APath, StringView AFiltre) {
  std::vector<platform::TEntreeDossier> entrees;
  try {
    // Lists directly instead of through EntreesDossierQL, because an unreadable folder must answer
    // false here rather than pass for an empty one. The full list is taken before anything is
    // deleted.
    entrees = platform::ListerDossier(StringVersUtf8(APath));
  } catch (const platform::ErreurPlateforme&) {
    return false;
  }
  for (const platform::TEntreeDossier& entree : entrees) {
    const String nom = Utf8VersString(entree.Nom);
    if (!CorrespondMasqueDossier(AFiltre, nom)) continue;
    const String chemin = TPath::Make(APath, nom);
    const std::string natif = StringVersUtf8(chemin);
    // Stops at the first failure without restoring anything: entries already deleted stay deleted.
    try {
      platform::RendreModifiable(natif);
      // A link is removed itself: what it leads to stays where it is.
      if (entree.EstDossier && !entree.EstLien) {
        if (!Delete(chemin, true)) return false;
      } else {
        platform::SupprimerFichier(natif);
      }
    } catch (const platform::ErreurPlateforme&) {
      return false;
    }
  }
  return true;
}

bool TDirectory::Delete(StringView APath, bool ARecursive) {
  // Removal of the folder is attempted even if emptying it failed, but the answer is then false in
  // either case. Without ARecursive the content is untouched, so a folder that still has entries
  // makes the removal fail.
  const bool contenu = !ARecursive || DeleteContent(APath, u"*.*");
  try {
    platform::SupprimerDossierVide(StringVersUtf8(APath));
  } catch (const platform::ErreurPlateforme&) {
    return false;
  }
  return contenu;
}

std::unique_ptr<TQLStringList> TDirectory::GetDirectories(StringView APath) {
  auto liste = std::make_unique<TQLStringList>();
  // The dot test also drops "." and "..", should the listing contain them.
  for (const platform::TEntreeDossier& entree : EntreesDossierQL(APath))
    if (entree.EstDossier && !entree.Nom.starts_with('.')) liste->Add(Utf8VersString(entree.Nom));
  return liste;
}

std::unique_ptr<TQLStringList> TDirectory::GetFiles(StringView APath, StringView AMasque, bool AUniquementLesFichiers) {
  auto liste = std::make_unique<TQLStringList>();
  for (const platform::TEntreeDossier& entree : EntreesDossierQL(APath)) {
    const String nom = Utf8VersString(entree.Nom);
    // The mask applies to sub-folders as well as files, and names beginning with a dot are kept,
    // unlike in GetDirectories.
    if ((entree.EstDossier && AUniquementLesFichiers) || !CorrespondMasqueDossier(AMasque, nom)) continue;
    liste->Add(nom);
  }
  return liste;
}

}  // namespace ql
