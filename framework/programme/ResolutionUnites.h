// Where the source of a unit of the running program lies, for the
// developer's assertion box: the build writes beside each program with a
// GUI the project file "<program>.sources", one line per source and header
// path of the libraries it links. The lookup climbs from the executable's
// folder to that file; the unit's source is the line ending with
// "/<unit>.cpp" (letter case aside); its uses are the `#include "…"` lines
// of its header (UsesInterfaces) and of its source (UsesImplementation),
// each resolved through the same file, a `//` line among them kept as it
// stands. Every file is read bounded.
#pragma once

#include <cstddef>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(ResolutionUnites_RS_FichierProjetAbsent_S,
                  u"Le fichier projet %s est introuvable dans le dossier de l'exécutable et ses parents")
QL_RESOURCESTRING(ResolutionUnites_RS_UniteNonReferencee_SS, u"L'unité %s n'est pas référencée dans le fichier projet %s")
QL_RESOURCESTRING(ResolutionUnites_RS_FichierIllisible_S, u"Le fichier %s est trop gros ou a une ligne trop longue")

// Bounds of the files read: their size, and each line's.
inline constexpr size_t kTailleMaxFichierUnites = 4 * 1024 * 1024;
inline constexpr size_t kLongueurMaxLigneUnites = 4096;

struct TSearchPathUses {
  String FilePath;                         // the unit's source
  std::vector<String> UsesInterfaces;      // what its header includes
  std::vector<String> UsesImplementation;  // what its source includes
  String ErrorNotFound;                    // why the lookup failed
};

// AUnite's source, and with AAvecUses its includes, from the running
// program's project file. False with ErrorNotFound set when there is none,
// the unit is not listed or a file is beyond the bounds.
[[nodiscard]] bool ResoudreCheminUnite(const String& AUnite, TSearchPathUses& AResultat, bool AAvecUses);
// The same from ADossierDepart for the program named AProgramme.
[[nodiscard]] bool ResoudreCheminUnite(const String& AUnite, TSearchPathUses& AResultat, bool AAvecUses,
                                       const String& ADossierDepart, const String& AProgramme);

}  // namespace ql
