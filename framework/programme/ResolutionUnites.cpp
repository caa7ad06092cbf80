/*
 * Finds a unit's source file in a text list of paths named after the program and, on request, the
 * files its header and source include. The list is looked for from a start folder up to the root,
 * then unit names and include paths are both matched against the ends of its lines. A failure
 * returns false with its reason in ErrorNotFound.
 */
#include "framework/programme/ResolutionUnites.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "platform/systeme/Processus.h"

namespace ql {

namespace {

namespace fs = std::filesystem;

// Changes ASCII letters only, whatever the locale: the bytes of an accented UTF-8 letter stay as
// they are, so "É" and "é" remain different.
std::string Minuscules(std::string ATexte) {
  for (char& c : ATexte) c = static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
  return ATexte;
}

std::string SansBlancs(const std::string& ATexte) {
  const size_t debut = ATexte.find_first_not_of(" \t\r");
  // A blank line leaves here, before npos could enter the length computed below.
  if (debut == std::string::npos) return {};
  return ATexte.substr(debut, ATexte.find_last_not_of(" \t\r") - debut + 1);
}

// The lines of AChemin, nothing when it is missing or beyond the bounds.
std::optional<std::vector<std::string>> LireLignes(const fs::path& AChemin) {
  std::error_code erreur;
  const auto taille = fs::file_size(AChemin, erreur);
  // Checked before reading, so an oversized file is not loaded. An empty file passes and gives an
  // empty list, which is not the same as nullopt.
  if (erreur || taille > kTailleMaxFichierUnites) return std::nullopt;
  std::ifstream flux(AChemin, std::ios::binary);
  if (!flux) return std::nullopt;
  std::vector<std::string> lignes;
  std::string ligne;
  while (std::getline(flux, ligne)) {
    // Tested before the '\r' is dropped, so that character counts towards the limit; one line too
    // long rejects the whole file.
    if (ligne.size() > kLongueurMaxLigneUnites) return std::nullopt;
    if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
    lignes.push_back(std::move(ligne));
  }
  return lignes;
}

// The project file's line ending with "/<AFin>" (letter case aside).
const std::string* Trouver(const std::vector<std::string>& AProjet, const std::string& AFin) {
  // The leading slash makes the match start at a whole path component: "base/Format.h" finds
  // "/src/base/Format.h" but not "/src/mybase/Format.h". The first matching line wins, and the
  // pointer returned is into AProjet.
  const std::string fin = Minuscules("/" + AFin);
  for (const std::string& ligne : AProjet) {
    if (ligne.size() >= fin.size() && Minuscules(ligne.substr(ligne.size() - fin.size())) == fin) return &ligne;
  }
  return nullptr;
}

// The `#include "…"` lines of AFichier resolved through the project file; a
// `//` line among them kept as it stands.
bool LireInclusions(const std::vector<std::string>& AProjet, const fs::path& AFichier, std::vector<String>& AUses,
                    String& AErreur) {
  std::error_code erreur;
  // A missing file counts as one without includes, so a unit that has no header still resolves.
  if (!fs::exists(AFichier, erreur)) return true;
  const auto lignes = LireLignes(AFichier);
  if (!lignes) {
    AErreur = Format(ResolutionUnites_RS_FichierIllisible_S, Utf8VersString(AFichier.string()));
    return false;
  }
  // The block of includes: from the first one to the first line that is
  // neither an include, a comment nor blank.
  bool dansInclusions = false;
  for (const std::string& brute : *lignes) {
    const std::string ligne = SansBlancs(brute);
    if (ligne.rfind("#include", 0) == 0) {
      dansInclusions = true;
      const size_t debut = ligne.find('"');
      // For #include "a/B.h" the quotes are at 9 and 15, which gives the 5 characters of a/B.h. An
      // include in angle brackets has no quote: it is skipped without ending the block.
      const size_t fin = debut == std::string::npos ? debut : ligne.find('"', debut + 1);
      if (fin == std::string::npos) continue;
      // A header that the project file does not list is left out without an error.
      if (const std::string* chemin = Trouver(AProjet, ligne.substr(debut + 1, fin - debut - 1))) {
        AUses.push_back(Utf8VersString(*chemin));
      }
    } else if (dansInclusions && ligne.rfind("//", 0) == 0) {
      AUses.push_back(Utf8VersString(ligne));
    } else if (dansInclusions && !ligne.empty()) {
      break;
    }
  }
  return true;
}

}  // namespace

bool ResoudreCheminUnite(const String& AUnite, TSearchPathUses& AResultat, bool AAvecUses) {
  // The file name keeps its extension: a program "outil.exe" looks for "outil.exe.sources".
  const fs::path executable(AppelerPlateforme([] { return platform::CheminExecutable(); }));
  return ResoudreCheminUnite(AUnite, AResultat, AAvecUses, Utf8VersString(executable.parent_path().string()),
                             Utf8VersString(executable.filename().string()));
}

bool ResoudreCheminUnite(const String& AUnite, TSearchPathUses& AResultat, bool AAvecUses,
                         const String& ADossierDepart, const String& AProgramme) {
  AResultat = {};
  const std::string nomProjet = StringVersUtf8(AProgramme) + ".sources";
  std::error_code erreur;
  fs::path dossier = fs::absolute(fs::path(StringVersUtf8(ADossierDepart)), erreur);
  std::optional<fs::path> projet;
  while (!erreur) {
    // Separate from erreur, so a folder that cannot be examined does not end the climb.
    std::error_code absent;
    if (fs::is_regular_file(dossier / nomProjet, absent)) {
      projet = dossier / nomProjet;
      break;
    }
    // The parent of a root is the root itself; without this comparison the loop would not end.
    if (!dossier.has_parent_path() || dossier.parent_path() == dossier) break;
    dossier = dossier.parent_path();
  }
  if (!projet) {
    AResultat.ErrorNotFound = Format(ResolutionUnites_RS_FichierProjetAbsent_S, Utf8VersString(nomProjet));
    return false;
  }
  const auto lignes = LireLignes(*projet);
  if (!lignes) {
    AResultat.ErrorNotFound = Format(ResolutionUnites_RS_FichierIllisible_S, Utf8VersString(projet->string()));
    return false;
  }
  const std::string unite = StringVersUtf8(AUnite);
  const std::string* source = Trouver(*lignes, unite + ".cpp");
  if (source == nullptr) {
    AResultat.ErrorNotFound =
        Format(ResolutionUnites_RS_UniteNonReferencee_SS, AUnite, Utf8VersString(projet->string()));
    return false;
  }
  AResultat.FilePath = Utf8VersString(*source);
  if (!AAvecUses) return true;
  const fs::path cheminSource(*source);
  fs::path entete = cheminSource;
  entete.replace_extension(".h");
  // The header is read first, and its failure keeps the source from being read, so ErrorNotFound
  // describes the first file that failed.
  if (!LireInclusions(*lignes, entete, AResultat.UsesInterfaces, AResultat.ErrorNotFound) ||
      !LireInclusions(*lignes, cheminSource, AResultat.UsesImplementation, AResultat.ErrorNotFound)) {
    // Drops partial lists; FilePath stays set although the result is false.
    AResultat.UsesInterfaces.clear();
    AResultat.UsesImplementation.clear();
    return false;
  }
  return true;
}

}  // namespace ql
