/*
 * Offers the spell-checker service over the user's dictionary folders, with one current dictionary
 * and one loaded checker at a time. The constructor scans the folders, builds the factory, then
 * picks a checker, in that order, since the pick needs both the list and the factory. Checkers are
 * loaded by ActiverDictionnaire, which also hands them the ignored words. FDictionnaireCourant
 * points to an entry of FDictionnaires; the entries live on the heap, so inserting another does
 * not move it.
 */
#include "framework/orthographe/QLMSQuorlaneSpellChecker.h"

#include <algorithm>
#include <map>
#include <utility>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/systeme/LanguesInterface.h"
#include "framework/systeme/QLPath.h"
#include "framework/systeme/Type_RestrictionsApiWindows.h"
#include "framework/texte/Chaine.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "platform/texte/LanguesInterface.h"
#include "platform/texte/MappageTexte.h"

namespace ql {

namespace {

// The language's display name in the UI language, trimmed; empty for a tag
// the system does not know.
String NomAfficheLangueOrthographe(const String& ALangue, const String& ALangueAffichage) {
  const std::string nom = platform::NomAfficheLangue(StringVersUtf8(ALangue), StringVersUtf8(ALangueAffichage));
  return String(Rogner(Utf8VersString(nom)));
}

TFileDicObj* DictionnaireDeLangue(TListeFileDicObj& ADictionnaires, const String& ALangueMajuscules) {
  for (const std::unique_ptr<TFileDicObj>& dictionnaire : ADictionnaires)
    if (platform::MajusculesInvariantes(dictionnaire->DictLangName) == ALangueMajuscules) return dictionnaire.get();
  return nullptr;
}

// Display names found more than once get the tag after them: "%s (%s)".
void DistinguerNomsAffiches(TListeFileDicObj& ADictionnaires) {
  // Counting ends before any renaming, so every holder of a shared name gets its tag, the first
  // one included.
  std::map<String, int> occurrences;
  for (const std::unique_ptr<TFileDicObj>& dictionnaire : ADictionnaires)
    if (dictionnaire->IsALang()) ++occurrences[dictionnaire->UIName];
  for (const std::unique_ptr<TFileDicObj>& dictionnaire : ADictionnaires)
    if (dictionnaire->IsALang() && occurrences[dictionnaire->UIName] > 1)
      dictionnaire->UIName = Format(u"%s (%s)", dictionnaire->UIName, dictionnaire->DictLangName);
}

}  // namespace

// The tag is given in upper case, to be compared with the keys of ScannerDictionnaires; it is
// empty when there is no preferred language.
String LangueParDefautOrthographe() {
  const std::vector<String> langues = NomsLanguesInterfacePreferees();
  return langues.empty() ? String() : platform::MajusculesInvariantes(langues.front());
}

// AConnues holds the upper-case tags already in ADictionnaires. Known dictionaries are updated in
// place and new ones added; known ones whose folder is gone stay in the list with
// RepertoireDicoIdentifie false. None is removed, so pointers to them stay valid. Without the base
// folder the call ends before any of this.
void ScannerDictionnaires(TListeFileDicObj& ADictionnaires, const TypeEnsemble<String>& AConnues, uint32_t AFlags) {
  const String base = DossierDictionnairesUtilisateur();
  if (!platform::EstDossier(StringVersUtf8(base))) return;
  const String langueParDefaut = LangueParDefautOrthographe();
  std::vector<platform::TEntreeDossier> entrees;
  try {
    entrees = platform::ListerDossier(StringVersUtf8(base));
  } catch (const platform::ErreurPlateforme&) {
    return;  // unreadable: as missing
  }
  TypeEnsemble<String> vues;
  for (const platform::TEntreeDossier& entree : entrees) {
    if (!entree.EstDossier) continue;
    const String langue = Utf8VersString(entree.Nom);
    const String cle = platform::MajusculesInvariantes(langue);
    const String nomAffiche = NomAfficheLangueOrthographe(langue, langueParDefaut);
    const String fichier = TPath::Combine({base, langue, kNomFichierMotsUtilisateur});
    // A folder counts as a language when the system knows its name or when it holds a word file.
    if (nomAffiche.empty() && !FichierMotsPresent(fichier)) continue;
    vues.Add(cle);
    if (AConnues.Contains(cle)) {
      TFileDicObj* dictionnaire = DictionnaireDeLangue(ADictionnaires, cle);
      if (!dictionnaire) continue;
      bool relire = (AFlags & kScanRechargerFichiers) != 0;
      // A dictionary made for the UI language has no word file path yet.
      if (!dictionnaire->RepertoireDicoIdentifie || dictionnaire->FilePath.empty()) {
        // A folder found again under the same path keeps its loaded words unless the flag asks for
        // a reload.
        relire = relire || dictionnaire->FilePath != fichier;
        dictionnaire->FilePath = fichier;
        dictionnaire->RepertoireDicoIdentifie = true;
      }
      if (relire) dictionnaire->LoadDic();
      continue;
    }
    auto dictionnaire = std::make_unique<TFileDicObj>();
    dictionnaire->FilePath = fichier;
    dictionnaire->LoadDic();
    dictionnaire->DictLangName = langue;
    dictionnaire->UIName = nomAffiche;
    dictionnaire->Default = cle == langueParDefaut;
    const bool enTete = dictionnaire->Default && (AFlags & kScanDefautEnTete) != 0;
    ADictionnaires.insert(enTete ? ADictionnaires.begin() : ADictionnaires.end(), std::move(dictionnaire));
  }
  for (const std::unique_ptr<TFileDicObj>& dictionnaire : ADictionnaires) {
    const String cle = platform::MajusculesInvariantes(dictionnaire->DictLangName);
    if (AConnues.Contains(cle) && !vues.Contains(cle)) dictionnaire->RepertoireDicoIdentifie = false;
  }
  DistinguerNomsAffiches(ADictionnaires);
}

// Builds a factory only to learn whether it can be built. A failure sets both flags, and later
// calls then return at once.
void SonderFabriqueCorrecteurOrthographe() {
  TypeRestrictionsApiWindows& restrictions = RestrictionsApiWindows();
  if (restrictions.SpellCheckerFactoryNonRecense) return;
  try {
    TFabriqueCorrecteursOrthographe fabrique;
  } catch (const Exception&) {
    restrictions.SpellCheckerFactoryNonRecense = true;
    restrictions.SpellCheckerFactoryErreurCOM = true;
  }
}

TMSQuorlaneSpellChecker::TMSQuorlaneSpellChecker() : TImplemente(true) {
  QL_VERIFIER_SEQUENCE(FSequence);
  ScannerDictionnaires(FDictionnaires, TypeEnsemble<String>(), kScanDefautEnTete);
  FFabrique = std::make_unique<TFabriqueCorrecteursOrthographe>();
  FActif = true;
  ChoisirCorrecteur();
}

TMSQuorlaneSpellChecker::~TMSQuorlaneSpellChecker() = default;

void TMSQuorlaneSpellChecker::SetActif(bool AActif) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Stored before the observer is told, so GetActif already gives the new state during that call.
  FActif = AActif;
  if (FObservateur) FObservateur->ActifModifie(AActif);
}

bool TMSQuorlaneSpellChecker::GetActif() {
  QL_VERIFIER_SEQUENCE(FSequence); return FActif; }

// Once the factory is marked as unregistered, the service names no current language, even with a
// dictionary selected.
const TFileDicObj* TMSQuorlaneSpellChecker::DictionnaireVisible() const {
  return RestrictionsApiWindows().SpellCheckerFactoryNonRecense ? nullptr : FDictionnaireCourant;
}

String TMSQuorlaneSpellChecker::GetNomLangueAffiche() {
  QL_VERIFIER_SEQUENCE(FSequence);
  const TFileDicObj* dictionnaire = DictionnaireVisible();
  return dictionnaire ? dictionnaire->UIName : String();
}

void TMSQuorlaneSpellChecker::ChoisirLangue(const String& ALangue) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The comparison is exact, unlike in the scan: "fr-fr" does not find "fr-FR".
  for (const std::unique_ptr<TFileDicObj>& dictionnaire : FDictionnaires)
    if (dictionnaire->DictLangName == ALangue) {
      ActiverDictionnaire(dictionnaire.get());
      return;
    }
}

String TMSQuorlaneSpellChecker::GetLangue() {
  QL_VERIFIER_SEQUENCE(FSequence);
  const TFileDicObj* dictionnaire = DictionnaireVisible();
  return dictionnaire ? dictionnaire->DictLangName : String();
}

bool TMSQuorlaneSpellChecker::EstDisponible() {
  QL_VERIFIER_SEQUENCE(FSequence); return FCorrecteur != nullptr; }

bool TMSQuorlaneSpellChecker::GetDictionnaires(TListeFileDicObj*& ADictionnaires) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The caller gets the live list; FDictionnaireCourant points to one of its entries, so that
  // entry must not be removed.
  ADictionnaires = &FDictionnaires;
  return true;
}

void TMSQuorlaneSpellChecker::AjouterAuDictionnaire(const String& AMot) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Writes to the word file on disk; the FileLines of the current dictionary follow only at a
  // later Recharger 0 or 1.
  if (FCorrecteur) FCorrecteur->Add(AMot);
}

bool TMSQuorlaneSpellChecker::Suggestions(const String& AMot, std::vector<String>& ASuggestions) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!FCorrecteur) return false;
  std::vector<String> suggestions;
  try {
    suggestions = FCorrecteur->Suggest(AMot);
  } catch (const Exception&) {
    return false;
  }
  ASuggestions.insert(ASuggestions.end(), suggestions.begin(), suggestions.end());
  return !suggestions.empty();
}

bool TMSQuorlaneSpellChecker::Verifier(const String& ATexte, TListeSpellingErrors& AErreurs) {
  QL_VERIFIER_SEQUENCE(FSequence);
  AErreurs.clear();
  if (!FCorrecteur) return false;
  // A line break counts as one character, as in the editors' text.
  String texte;
  texte.reserve(ATexte.size());
  // Positions in the result refer to this text, not to ATexte: "ab\r\ncd" becomes "ab cd", where
  // "cd" starts at 3 instead of 4. A lone \r or \n is kept.
  for (size_t i = 0; i < ATexte.size(); ++i) {
    if (ATexte[i] == u'\r' && i + 1 < ATexte.size() && ATexte[i + 1] == u'\n') {
      texte += u' ';
      ++i;
    } else {
      texte += ATexte[i];
    }
  }
  std::vector<platform::TErreurOrthographeHunspell> erreurs;
  try {
    erreurs = FCorrecteur->Check(texte);
  } catch (const Exception&) {
    return false;
  }
  for (const platform::TErreurOrthographeHunspell& erreur : erreurs) {
    // The start is tested first, so the subtraction cannot wrap below zero: in a text of 5
    // characters, start 3 with length 2 passes, and with length 3 is dropped.
    if (erreur.Action > acSupprimer || erreur.Debut > texte.size() || erreur.Longueur > texte.size() - erreur.Debut)
      continue;  // fields that cannot be read
    AErreurs.push_back({erreur.Debut, erreur.Longueur, static_cast<TypeActionCorrective>(erreur.Action),
                        EnMinuscules(StringView(texte).substr(erreur.Debut, erreur.Longueur))});
  }
  return true;
}

void TMSQuorlaneSpellChecker::IgnorerMots(const std::vector<String>& AMots) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Kept in the set even without a checker, for ActiverDictionnaire to give to the next one.
  for (const String& mot : AMots) FMotsIgnores.Add(mot);
  if (FCorrecteur)
    for (const String& mot : FMotsIgnores) FCorrecteur->Ignore(mot);
}

void TMSQuorlaneSpellChecker::Recharger(int32_t ACode) {
  QL_VERIFIER_SEQUENCE(FSequence);
  switch (ACode) {
    case 0:
    case 1: {
      TypeEnsemble<String> connues;
      for (const std::unique_ptr<TFileDicObj>& dictionnaire : FDictionnaires)
        connues.Add(platform::MajusculesInvariantes(dictionnaire->DictLangName));
      ScannerDictionnaires(FDictionnaires, connues, kScanRechargerFichiers | (ACode == 1 ? kScanDefautEnTete : 0));
      // A dictionary made for the UI language, which may have no folder, can land here too;
      // ChoisirCorrecteur can then find it again by its Default flag.
      if (FDictionnaireCourant && !FDictionnaireCourant->RepertoireDicoIdentifie) {
        FDictionnaireCourant = nullptr;
        ChoisirCorrecteur();
      }
      break;
    }
    case 2:
      // Cleared before the reload, since ActiverDictionnaire would give the old words to the new
      // checker.
      FMotsIgnores.Clear();
      if (FDictionnaireCourant) ActiverDictionnaire(FDictionnaireCourant);
      break;
    default:
      break;
  }
}

void TMSQuorlaneSpellChecker::SetObservateur(const IPtr<IObservateurCorrecteurOrthographe>& AObservateur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FObservateur = AObservateur;
  // The observer's state replaces the service's and is not told back; a null observer leaves
  // FActif as it is.
  if (FObservateur) FActif = FObservateur->LireActif();
}

// With a current dictionary, only that one is tried. Otherwise come those marked Default, then a
// new one made for the user's first interface language. When none can be activated, no checker
// remains loaded.
void TMSQuorlaneSpellChecker::ChoisirCorrecteur() {
  FCorrecteur.reset();
  if (FDictionnaireCourant) {
    ActiverDictionnaire(FDictionnaireCourant);
    return;
  }
  for (const std::unique_ptr<TFileDicObj>& dictionnaire : FDictionnaires)
    if (dictionnaire->Default && ActiverDictionnaire(dictionnaire.get())) return;
  const String langueParDefaut = LangueParDefautOrthographe();
  if (FDictionnaireCourant || langueParDefaut.empty()) return;
  auto dictionnaire = std::make_unique<TFileDicObj>();
  dictionnaire->Default = true;
  dictionnaire->DictLangName = langueParDefaut;
  dictionnaire->UIName = NomAfficheLangueOrthographe(langueParDefaut, langueParDefaut);
  if (dictionnaire->UIName.empty()) dictionnaire->UIName = langueParDefaut;
  // The list takes the dictionary only if its checker loads. Moving the pointer leaves the object,
  // and so FDictionnaireCourant, in place.
  if (ActiverDictionnaire(dictionnaire.get())) FDictionnaires.push_back(std::move(dictionnaire));
}

bool TMSQuorlaneSpellChecker::ActiverDictionnaire(TFileDicObj* ADictionnaire) {
  // An unsupported language changes nothing here: the current dictionary and any loaded checker
  // stay.
  if (!FFabrique->IsSupported(ADictionnaire->DictLangName)) return false;
  FCorrecteur.reset();
  try {
    FCorrecteur = FFabrique->CreateSpellChecker(ADictionnaire->DictLangName);
  } catch (const Exception&) {
    return false;
  }
  FDictionnaireCourant = ADictionnaire;
  // A new checker has only its dictionary and the user's word file, so the words ignored so far
  // are given again.
  for (const String& mot : FMotsIgnores) FCorrecteur->Ignore(mot);
  return true;
}

}  // namespace ql
