// TEspaceHttp: one space of a web project (a set of pages sharing their
// scripts and style sheets, known by a lower-case name and a number), in
// its least form: its obfuscation settings and bundling switches, taken
// from the options of internet files when it is made, and the files it
// serves one by one, by lower-case identifier with "\" separators. Groups
// and bundles come with the space's full form. Main thread only.
#pragma once

#include <cstdint>
#include <set>

#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/base/Chaine.h"

namespace ql {

// What the debug form of a space strips or rewrites in the files it serves:
// the switches of the options of internet files, and the removal of
// resource requires.
struct TypeParametresOffuscation : TypeOptionsCommunProduitsFichiersInternetOffuscateur {
  bool SupprimerRequireRessource = false;
};

class TEspaceHttp {
 public:
  // The name is lower-cased; the bundling switches and the obfuscation
  // settings come from the options of internet files (the removal of
  // resource requires off).
  TEspaceHttp(StringView ANom, uint32_t ANumero, bool AEspaceMobile);
  TEspaceHttp(const TEspaceHttp&) = delete;
  TEspaceHttp& operator=(const TEspaceHttp&) = delete;

  const String& GetNom() const { return FNom; }
  uint32_t GetNumero() const { return FNumero; }
  bool GetEspaceMobile() const { return FEspaceMobile; }

  bool GetAvecRegroupementJS() const { return FAvecRegroupementJS; }
  void SetAvecRegroupementJS(bool AValeur) { FAvecRegroupementJS = AValeur; }
  bool GetAvecRegroupementCss() const { return FAvecRegroupementCss; }
  void SetAvecRegroupementCss(bool AValeur) { FAvecRegroupementCss = AValeur; }
  const TypeParametresOffuscation& GetParametresOffuscation() const { return FParametresOffuscation; }
  void SetParametresOffuscation(const TypeParametresOffuscation& AParametres) { FParametresOffuscation = AParametres; }

  // Registers a file the space serves (NormaliserIdentifiant of it).
  void AjouterFichier(StringView AIdentifiant);
  // Whether the space serves the file of that identifier, in any case and
  // with "/" or "\" separators.
  [[nodiscard]] bool ExisteFichierDIdentifiant(StringView AIdentifiant) const;

  // An identifier as the spaces keep it: trimmed, "/" written "\",
  // lower-cased.
  [[nodiscard]] static String NormaliserIdentifiant(StringView AIdentifiant);

 private:
  const String FNom;
  const uint32_t FNumero;
  const bool FEspaceMobile;
  bool FAvecRegroupementJS;
  bool FAvecRegroupementCss;
  TypeParametresOffuscation FParametresOffuscation;
  std::set<String> FFichiers;
};

}  // namespace ql
