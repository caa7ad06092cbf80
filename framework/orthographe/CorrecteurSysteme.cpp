/*
 * Builds spell checkers from the dictionaries of a search path and keeps the words a user adds in
 * one file per language. The factory reads the search path once, when it is built, so a later
 * change reaches only factories made after it. A new checker first receives the words of its
 * language's file through Ignore; Add then writes further words to that file. TFileDicObj uses the
 * same free functions to read and write word files.
 */
#include "framework/orthographe/CorrecteurSysteme.h"

#include <utility>

#include "framework/application/DossiersApplication.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/systeme/QLPath.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "platform/systeme/MagasinRegistre.h"
#include "platform/texte/MappageTexte.h"

namespace ql {

namespace {

// The one list behind the getter, which copies it, and the setter, which replaces it whole, the
// system's folder included.
std::vector<String>& DossiersDictionnairesModifiables() {
  static std::vector<String> dossiers{kDossierDictionnairesSysteme};
  return dossiers;
}

std::vector<std::string> DossiersDictionnairesUtf8() {
  std::vector<std::string> dossiers;
  for (const String& dossier : DossiersDictionnairesOrthographe()) dossiers.push_back(StringVersUtf8(dossier));
  return dossiers;
}

// The folder of a language's word file: an existing one whose name is the
// tag whatever its case (tags ignore case), else the tag as it is.
String DossierMotsDeLangue(const String& ALangue) {
  const String base = DossierDictionnairesUtilisateur();
  // Both sides are upper-cased before comparing: for "FR-FR" an existing folder "fr-FR" is found
  // and returned in its own spelling, so no second folder is made where the file system tells case
  // apart.
  const std::u16string cle = platform::MajusculesInvariantes(ALangue);
  std::vector<platform::TEntreeDossier> entrees;
  try {
    entrees = platform::ListerDossier(StringVersUtf8(base));
  } catch (const platform::ErreurPlateforme&) {
    return base + ALangue;  // no folder yet
  }
  for (const platform::TEntreeDossier& entree : entrees) {
    const String nom = Utf8VersString(entree.Nom);
    if (entree.EstDossier && platform::MajusculesInvariantes(nom) == cle) return base + nom;
  }
  return base + ALangue;
}

}  // namespace

std::vector<String> DossiersDictionnairesOrthographe() { return DossiersDictionnairesModifiables(); }

void DefinirDossiersDictionnairesOrthographe(std::vector<String> ADossiers) {
  DossiersDictionnairesModifiables() = std::move(ADossiers);
}

String DossierDictionnairesUtilisateur() {
  return TPath::Combine({Utf8VersString(platform::DossierConfigurationUtilisateur()), kNomDossierSociete,
                         u"Spelling/"});
}

bool FichierMotsPresent(const String& AChemin) {
  return !AChemin.empty() && TPath::Exists(AChemin) && !platform::EstDossier(StringVersUtf8(AChemin));
}

void LireFichierMots(const String& AChemin, TStringList& ALignes) {
  TFileStream flux(AChemin, fmOpenRead | fmShareDenyWrite);
  // The size is checked before anything is loaded; a file of exactly 4194304 bytes still passes.
  if (flux.GetSize() > kTailleMaxFichierMots)
    throw Exception(Format(CorrecteurSysteme_RS_FichierMotsTropGrand, AChemin, kTailleMaxFichierMots));
  ALignes.LoadFromStream(flux);
}

// The mark may stand anywhere in the line; callers test only the first line of a file.
bool EstEnTeteFichierMots(StringView ALigne) { return ALigne.find(u"#LID") != StringView::npos; }

void EcrireFichierMots(const String& AChemin, TStringList& ALignes) {
  AppelerPlateforme([&] { platform::CreerDossierEtParents(StringVersUtf8(TPath::DossierDe(AChemin))); });
  ALignes.SetWriteBOM(true);
  ALignes.SaveToFile(AChemin, TEncoding::Unicode());
}

TCorrecteurOrthographe::TCorrecteurOrthographe(String ALangue,
                                               std::unique_ptr<platform::TCorrecteurHunspell> ACorrecteur)
    : FLangue(std::move(ALangue)), FCorrecteur(std::move(ACorrecteur)) {}

String TCorrecteurOrthographe::CheminFichierMots() const {
  return TPath::Combine({DossierMotsDeLangue(FLangue), kNomFichierMotsUtilisateur});
}

std::vector<platform::TErreurOrthographeHunspell> TCorrecteurOrthographe::Check(StringView ATexte) {
  return AppelerPlateforme([&] { return FCorrecteur->Verifier(ATexte); });
}

std::vector<String> TCorrecteurOrthographe::Suggest(StringView AMot) {
  return AppelerPlateforme([&] { return FCorrecteur->Suggerer(AMot); });
}

// Reads the file again at each call and writes back all its lines, a header included, with the new
// word. The write comes before Ignore, so when it raises, the checker has not accepted the word.
void TCorrecteurOrthographe::Add(const String& AMot) {
  if (AMot.empty()) return;
  const String chemin = CheminFichierMots();
  TStringList lignes(dupAccept, false, true);
  if (FichierMotsPresent(chemin)) LireFichierMots(chemin, lignes);
  if (lignes.IndexOf(AMot) < 0) {
    lignes.Add(AMot);
    EcrireFichierMots(chemin, lignes);
  }
  Ignore(AMot);
}

// Adds the word to the loaded dictionary in memory; no file is touched.
void TCorrecteurOrthographe::Ignore(StringView AMot) {
  AppelerPlateforme([&] { FCorrecteur->AjouterMot(AMot); });
}

TFabriqueCorrecteursOrthographe::TFabriqueCorrecteursOrthographe()
    : FFabrique(AppelerPlateforme([] { return platform::TFabriqueHunspell(DossiersDictionnairesUtf8()); })) {}

bool TFabriqueCorrecteursOrthographe::IsSupported(StringView ALangue) const {
  return FFabrique.EstSupporte(StringVersUtf8(ALangue));
}

std::unique_ptr<TCorrecteurOrthographe> TFabriqueCorrecteursOrthographe::CreateSpellChecker(StringView ALangue) const {
  // The constructor is private and std::make_unique is no friend of the class, hence the plain
  // new.
  std::unique_ptr<TCorrecteurOrthographe> correcteur(new TCorrecteurOrthographe(
      String(ALangue), AppelerPlateforme([&] { return FFabrique.CreerCorrecteur(StringVersUtf8(ALangue)); })));
  // The words the user added to this language before.
  const String chemin = correcteur->CheminFichierMots();
  if (FichierMotsPresent(chemin)) {
    TStringList lignes;
    LireFichierMots(chemin, lignes);
    for (int i = 0; i < lignes.Count(); ++i) {
      if (i == 0 && EstEnTeteFichierMots(lignes[i])) continue;
      correcteur->Ignore(lignes[i]);
    }
  }
  return correcteur;
}

}  // namespace ql
