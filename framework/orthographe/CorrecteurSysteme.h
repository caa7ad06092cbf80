// The system's spell checker as the spell-checker service uses it: a
// factory over the dictionaries of a search path, and checkers whose added
// words last in the user's word files.
//
// The user's word files live in the user dictionaries' folder (the maker's
// folder of the user's configuration folder, then "Spelling/"), one folder
// per language tag holding "default.dic": UTF-16 LE lines after a
// byte-order mark, possibly headed by a "#LID" line.
#pragma once

#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/ListeChaines.h"
#include "platform/texte/CorrecteurHunspell.h"

namespace ql {

QL_RESOURCESTRING(CorrecteurSysteme_RS_FichierMotsTropGrand,
                  u"Le fichier de mots « %s » dépasse la taille permise (%d octets).")

// The system's dictionaries folder, first of the default search path.
inline constexpr char16_t kDossierDictionnairesSysteme[] = u"/usr/share/hunspell";
// The name of a language's word file in its folder.
inline constexpr char16_t kNomFichierMotsUtilisateur[] = u"default.dic";
// A word file larger than this is refused: it is read whole.
inline constexpr int64_t kTailleMaxFichierMots = 4 * 1024 * 1024;

// The folders searched for dictionaries, in order: the system's folder
// unless changed, then the folders a setting adds. Set on the main thread.
std::vector<String> DossiersDictionnairesOrthographe();
void DefinirDossiersDictionnairesOrthographe(std::vector<String> ADossiers);

// The user dictionaries' folder, with its final "/".
String DossierDictionnairesUtilisateur();

// A word file exists at the path (a folder of that name is none).
bool FichierMotsPresent(const String& AChemin);
// Replaces the lines of ALignes by those of a word file (the byte-order mark
// giving the encoding). Raises Exception "Le fichier de mots « %s » dépasse
// la taille permise (%d octets)." above kTailleMaxFichierMots, and the
// stream's errors when it cannot be read.
void LireFichierMots(const String& AChemin, TStringList& ALignes);
// A word file's first line that holds "#LID" is its header, not a word.
bool EstEnTeteFichierMots(StringView ALigne);
// Writes the lines as a word file (UTF-16 LE after its mark), replacing the
// file whole and creating its folder when missing.
void EcrireFichierMots(const String& AChemin, TStringList& ALignes);

// The checker of one language.
class TCorrecteurOrthographe {
 public:
  // See platform::TCorrecteurHunspell::Verifier.
  std::vector<platform::TErreurOrthographeHunspell> Check(StringView ATexte);
  std::vector<String> Suggest(StringView AMot);
  // Accepts the word from now on and appends it to the language's word file
  // (created with its folder when missing; a word already there is not
  // written twice).
  void Add(const String& AMot);
  // Accepts the word for the life of this checker only.
  void Ignore(StringView AMot);

  const String& Langue() const { return FLangue; }

 private:
  friend class TFabriqueCorrecteursOrthographe;
  TCorrecteurOrthographe(String ALangue, std::unique_ptr<platform::TCorrecteurHunspell> ACorrecteur);

  String CheminFichierMots() const;

  String FLangue;
  std::unique_ptr<platform::TCorrecteurHunspell> FCorrecteur;
};

// The factory over the search path of DossiersDictionnairesOrthographe.
class TFabriqueCorrecteursOrthographe {
 public:
  // Raises Exception when no folder of the search path exists.
  TFabriqueCorrecteursOrthographe();

  bool IsSupported(StringView ALangue) const;
  // A checker holding the words of the language's word file. Raises
  // Exception when the tag is not supported or its dictionary cannot be
  // read.
  std::unique_ptr<TCorrecteurOrthographe> CreateSpellChecker(StringView ALangue) const;

 private:
  platform::TFabriqueHunspell FFabrique;
};

}  // namespace ql
