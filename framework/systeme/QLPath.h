// Paths and program folders: the one way every part of both programs joins,
// tests and expands paths, and finds where the program's binaries lie.
//
// Paths are native: '/' separates names, and a path beginning with '/' is
// absolute. An absolute name wins over the folder it is joined to, and names
// compare case-sensitively, as Linux file names do.
#pragma once

#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ClasseFinalisable.h"

namespace ql {

QL_RESOURCESTRING(QLPath_RS_CaracteresInterdits, u"%0:s contient des caractères interdits.")

// Class operations on paths only; never instantiated.
class TPath : public TClasseNonInstanciable {
 public:
  // AFileName placed in ADirectory: AFileName alone when ADirectory is empty or
  // AFileName is absolute, else ADirectory, a '/' if it has none at its end,
  // then AFileName. With AExpand the result is made absolute against the
  // current folder, and "." and ".." are removed by their names alone (links
  // are not resolved).
  static String Make(StringView ADirectory, StringView AFileName, bool AExpand = false);

  // The parts joined with '/', restarting at the last absolute part; empty
  // parts are skipped and parts are kept as written (a part beginning with '/'
  // after one ending with '/' gives two). Raises EArgumentException when a
  // part holds '"', '<', '>' or '|'.
  static String Combine(const std::vector<String>& AChemins);

  // True when APath names an existing file or folder (links followed).
  static bool Exists(StringView APath);

  // The deepest folder common to both paths, with its trailing '/', spelled as
  // in APath1; empty when they share none (a relative and an absolute path,
  // two relative paths with different first names).
  static String RepertoireCommun(StringView APath1, StringView APath2);

  // The folder part of APath, up to and with its last '/'; empty when it has
  // none ("a/b.txt" gives "a/", "/b" gives "/", "b" gives "").
  static String DossierDe(StringView APath);

  // The last name of APath, after its last '/' (all of APath when it has none).
  static String NomDe(StringView APath);

  // The extension of APath's last name, from its last '.' and with it; empty
  // when that name has no '.' ("a.b/c" has none, ".profil" is all extension).
  static String ExtensionDe(StringView APath);

  // APath with the extension ExtensionDe gives replaced by AExtension (written
  // with its '.'); AExtension is appended when there is none, and an empty
  // AExtension removes the extension.
  static String ChangerExtension(StringView APath, StringView AExtension);

  // APath with every %NAME% replaced by the value of the environment variable
  // NAME. An undefined variable, "%%" and a lone '%' stay as written.
  static String SubstituerVariablesDEnvironnement(StringView APath);
};

// Where a program's binaries lie. In the development layout (binaries in
// <Nom><Configuration>/linux64/ with <Nom> ending in "/bin/") Nom is the
// "bin" folder and the two other fields tell the rest; elsewhere Nom is the
// executable's folder and the two others are empty.
struct TypeNomEtPlateformeDossierBin {
  String Nom;            // with its trailing '/'
  String Plateforme;     // "linux64" in the development layout, else empty
  String Configuration;  // the folder between Nom and "linux64", else empty

  static constexpr char16_t kPlateformeDeveloppement[] = u"linux64";

  // Fills the record from the folder of the main executable (AExePrincipal) or
  // of the module holding this code; they are the same file here, the
  // libraries being static. Does nothing when Nom is already set.
  void Init(bool AExePrincipal);

  // Fills the record from a binaries folder (with or without its trailing
  // '/'), applying the development layout rule.
  void InitDepuisDossier(StringView ADossier);

  // The folder of a component's binaries under this binaries folder: Nom +
  // AComposant + "/", then Plateforme + "/" when Plateforme is set.
  String DossierComposant(StringView AComposant) const;
};

// The temporary folder, with its trailing '/'.
String CheminTemporaireWindows();

// A copy of the record of the main executable (true) or of the current module
// (false), filled once per process on first use.
TypeNomEtPlateformeDossierBin InfosDossierBinaire(bool AExePrincipal);

// That record's Nom.
String DossierBinaire(bool AExePrincipal);

// The path with a '/' at its end; an empty path stays empty rather than
// becoming the root.
String AvecSeparateurFinal(StringView AChemin);

// The folder of the binaries of a component installed next to the program
// (see TypeNomEtPlateformeDossierBin::DossierComposant).
String DossierBinaireComposant(StringView AComposant, bool AExePrincipal);

}  // namespace ql
