// The spell-checker service the rich-text editors check through: its
// interface, the process-wide slot that publishes it, the description of
// one language's dictionary with its word file, and the HTML message shown
// when a language's checker cannot be loaded.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/ListeChaines.h"
#include "framework/base/TypeInfo.h"
#include "framework/objets/Interface.h"

namespace ql {

QL_RESOURCESTRING(I_SpellQuorlane_RS_ChargementCorrecteurEchoue,
                  u"Le chargement du correcteur pour la langue « %s » a échoué.")
QL_RESOURCESTRING(I_SpellQuorlane_RS_ModuleCorrecteurAbsent,
                  u"Soit la langue a été installée sans son module de correcteur orthographique soit des mises à "
                  u"jour sont en attente.")
QL_RESOURCESTRING(I_SpellQuorlane_RS_ParametresLangues,
                  u"Rendez-vous dans les <a href=\"%s\">Paramètres des langues</a> du système pour régler le "
                  u"problème.")

// What the checker proposes for an error, numbered as the platform's
// spell-checking API does: nothing, ask for suggestions, replace, delete.
QL_ENUMERATION(TypeActionCorrective, acAucune, acSuggestions, acRemplacer, acSupprimer)

// One error of a checked text.
struct TSpellingErrorRec {
  uint32_t Start = 0;  // 0-based position in the checked text
  uint32_t Length = 0;
  TypeActionCorrective CorrectiveAction = acAucune;
  String Word;  // the faulty text, in lower case
};
using TListeSpellingErrors = std::vector<TSpellingErrorRec>;

// One language's dictionary: its tag, its display name and the user's word
// file "default.dic" of its folder.
class TFileDicObj {
 public:
  TFileDicObj();
  TFileDicObj(const TFileDicObj&) = delete;
  TFileDicObj& operator=(const TFileDicObj&) = delete;

  // The word file's first line when it holds "#LID", else empty.
  String DicFileHeaderLangID;
  String DictLangName;  // the language tag (its folder's name)
  String UIName;        // the language's display name
  String FilePath;      // the full path of "default.dic"
  TStringList FileLines;  // the words, one per line
  bool Modified = false;  // set by the dictionary editor
  bool Default = false;   // the language of the user's first UI language
  bool RepertoireDicoIdentifie = true;  // its folder was found by the last scan

  // Replaces the words by the file's lines when the file exists; a first
  // line holding "#LID" goes to DicFileHeaderLangID instead. Raises when
  // the file is larger than kTailleMaxFichierMots or cannot be read.
  void LoadDic();
  // Writes the lines as they are (the dictionary editor puts the header
  // line back first).
  void SaveDic();
  // The word file exists (a folder of that name is none).
  bool DicIsPresent() const;
  bool IsALang() const { return !UIName.empty(); }
};
using TListeFileDicObj = std::vector<std::unique_ptr<TFileDicObj>>;

// Told of the service's on/off state; gives the state it keeps.
struct IObservateurCorrecteurOrthographe : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{CB9FA0FE-F088-45F3-94E1-60D1258EE9DB}");

  virtual bool LireActif() = 0;
  virtual void ActifModifie(bool AActif) = 0;
};

// The process-wide spell-checker service. Used on the main thread.
struct IQuorlaneSpellChecker : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{2CD1C397-CB5B-4A25-9CCE-0CBAB7FCD836}");

  // Stores the on/off state and tells the observer.
  virtual void SetActif(bool AActif) = 0;
  virtual bool GetActif() = 0;
  // The current dictionary's display name; empty without one.
  virtual String GetNomLangueAffiche() = 0;
  // Makes the dictionary of exactly that tag current; nothing when none has
  // it or its checker cannot be created.
  virtual void ChoisirLangue(const String& ALangue) = 0;
  // The current dictionary's tag; empty without one.
  virtual String GetLangue() = 0;
  // A checker is loaded.
  virtual bool EstDisponible() = 0;
  // The service's own list; false when there is none.
  virtual bool GetDictionnaires(TListeFileDicObj*& ADictionnaires) = 0;
  // Adds the word to the user's word file of the current language.
  virtual void AjouterAuDictionnaire(const String& AMot) = 0;
  // Appends the suggested replacements; false when none could be obtained.
  virtual bool Suggestions(const String& AMot, std::vector<String>& ASuggestions) = 0;
  // Fills AErreurs with the errors of the text; false when no checker is
  // loaded or the check failed.
  virtual bool Verifier(const String& ATexte, TListeSpellingErrors& AErreurs) = 0;
  // Adds the words to the ignored ones, which the checker then accepts.
  virtual void IgnorerMots(const std::vector<String>& AMots) = 0;
  // 0 or 1: scans the dictionaries again (1 puts the default one first);
  // 2: forgets the ignored words and loads the current checker again.
  virtual void Recharger(int32_t ACode) = 0;
  // Keeps the observer and reads the state from it.
  virtual void SetObservateur(const IPtr<IObservateurCorrecteurOrthographe>& AObservateur) = 0;
};

// The process-wide slot editors reach the service through (main thread,
// checked in the builds with checks).
class TSpellQuorlane {
 public:
  TSpellQuorlane() = delete;

  // Stores the service, replacing any other.
  static void Init(const IPtr<IQuorlaneSpellChecker>& AService);
  static void SetNil();
  static bool TryGet(IPtr<IQuorlaneSpellChecker>& AService);
};

class TGenHTML {
 public:
  TGenHTML() = delete;

  // The HTML message telling that the checker of a language could not be
  // loaded, with a link to the language settings. The name and the link
  // are escaped.
  static String SpellCheckerNotSupported(const String& ANomLangue, const String& ALienParametres);
};

}  // namespace ql
