// TExtraireInfosFichier: reads what a script of the web console declares in
// its own text: its requires, its resource requires, the groups it declares
// deferred and whether it is served wrapped as a module.
//
// A require is one line holding the word "require", then, on the same line,
// a parenthesised name between apostrophes, backquotes or double quotes; a
// resource require has ".ressource" between the word and the parenthesis.
// Only the first require of a line counts; a line with "//" anywhere before
// the word is commented out (a require inside a block comment is read). A
// block comment "/*ql-import ...*/" after the call carries the options,
// separated by ",", compared exactly: "dev", "prod", and for a plain
// require "defer", "espaces=<names>", "groupe=<name>" and
// "derogation_ordre_repertoire". A script holding "/*[NO_MODULE]*/" is
// served as written. The names are neither resolved nor checked here.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/containers/Generics.Ensemble.h"
#include "web/Type_DeclarationProjetHttp.h"

namespace ql {

class TStringList;

QL_RESOURCESTRING(ExtraireInfosFichier_RS_EchecLecture, u"Echec lecture fichier %s")
QL_RESOURCESTRING(ExtraireInfosFichier_RS_RetourChariotIncorrect, u"Retour chariot incorrect dans %s")
QL_RESOURCESTRING(ExtraireInfosFichier_RS_AncienTypeComm, u"Erreur require avec ancien type de comm obsolète %s - %s")
QL_RESOURCESTRING(ExtraireInfosFichier_RS_InfoSuppInconnue, u"Erreur infos supp require non connue %s : %s")
QL_RESOURCESTRING(ExtraireInfosFichier_RS_DeferSansGroupe,
                  u"Erreur infos supp require, defer marqué sans groupe %s : %s")

// The text that keeps a script from being wrapped as a module.
inline constexpr StringView kMarqueurSansModuleJs = u"/*[NO_MODULE]*/";

class TExtraireInfosFichier {
 public:
  // A file larger than ATailleMax bytes is refused unread.
  explicit TExtraireInfosFichier(int64_t ATailleMax = kTailleMaxFichierProjetHttp) : FTailleMax(ATailleMax) {}

  // Reads the file of the project path ANomComplet (byte-order mark, else
  // UTF-8) and fills the lists; true when it was read. An empty file, or
  // one larger than the limit, appends "Echec lecture fichier " and its name
  // to AErreurs and answers false; a file that cannot be opened raises to
  // the caller. With the libraries' debug option, line breaks other than CR
  // LF and options written inside the parentheses are reported too. Every
  // message goes to AErreurs. AAvecDefine has no effect.
  [[nodiscard]] bool Extraire(const String& ANomComplet, TStringList& AErreurs, bool AAvecDefine);

  // The requires and the resource requires, in text order.
  const std::vector<TypeRequire>& ListeRequire() const { return FListeRequire; }
  const std::vector<TypeRequire>& ListeRessources() const { return FListeRessources; }
  // The lower-case names of the groups the requires declare deferred.
  const TypeEnsemble<String>& ListeGroupesDefer() const { return FListeGroupesDefer; }
  // The script is served wrapped as a module.
  bool PrivateJS() const { return FPrivateJS; }

 private:
  void Analyser(const String& ATexte, const String& ANomComplet, TStringList& AErreurs);
  // Applies the options comment found after a require's parenthesis.
  void AppliquerOptions(const String& AOptions, bool ARessource, const String& AMatch, const String& ANomComplet,
                        TypeRequire& ARequire, TStringList& AErreurs);

  std::vector<TypeRequire> FListeRequire;
  std::vector<TypeRequire> FListeRessources;
  TypeEnsemble<String> FListeGroupesDefer;
  bool FPrivateJS = false;
  int64_t FTailleMax;
};

}  // namespace ql
