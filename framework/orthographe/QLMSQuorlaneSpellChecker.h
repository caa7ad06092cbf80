// The spell-checker service on the system's spell checker: it finds the
// languages the user has a word-file folder for, picks one, checks texts,
// proposes corrections and keeps the words the user chose to ignore.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/base/Classe.h"
#include "framework/containers/Generics.Ensemble.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/orthographe/CorrecteurSysteme.h"
#include "framework/orthographe/I_SpellQuorlane.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

// Flags of ScannerDictionnaires.
constexpr uint32_t kScanDefautEnTete = 1;        // the default language's dictionary goes first
constexpr uint32_t kScanRechargerFichiers = 2;   // the word files of known languages are read again

// The default language: the first preferred UI language, upper-cased; empty
// when there is none.
String LangueParDefautOrthographe();

// Adds to ADictionnaires the languages of the user dictionaries' folder
// (each sub-folder with a display name or a word file), updates the known
// ones (AConnues: their tags, upper-cased) and marks those whose folder is
// gone as not identified; display names found twice get their tag in
// brackets.
void ScannerDictionnaires(TListeFileDicObj& ADictionnaires, const TypeEnsemble<String>& AConnues, uint32_t AFlags);

// At start-up, unless already known, tries once to create the system's
// checker factory; when that fails, RestrictionsApiWindows() marks spell
// checking unavailable (SpellCheckerFactoryNonRecense and
// SpellCheckerFactoryErreurCOM) and the editors use their fallback checker.
void SonderFabriqueCorrecteurOrthographe();

// Bound to the thread that creates it (the console's main thread).
class TMSQuorlaneSpellChecker : public TImplemente<TObjetInterfacable, IQuorlaneSpellChecker> {
  QL_CLASSE(TMSQuorlaneSpellChecker, TObjetInterfacable)

 public:
  // Raises when the system's checker factory cannot be created.
  TMSQuorlaneSpellChecker();
  ~TMSQuorlaneSpellChecker() override;

  void SetActif(bool AActif) override;
  bool GetActif() override;
  String GetNomLangueAffiche() override;
  void ChoisirLangue(const String& ALangue) override;
  String GetLangue() override;
  bool EstDisponible() override;
  bool GetDictionnaires(TListeFileDicObj*& ADictionnaires) override;
  void AjouterAuDictionnaire(const String& AMot) override;
  bool Suggestions(const String& AMot, std::vector<String>& ASuggestions) override;
  bool Verifier(const String& ATexte, TListeSpellingErrors& AErreurs) override;
  void IgnorerMots(const std::vector<String>& AMots) override;
  void Recharger(int32_t ACode) override;
  void SetObservateur(const IPtr<IObservateurCorrecteurOrthographe>& AObservateur) override;

 private:
  void ChoisirCorrecteur();
  bool ActiverDictionnaire(TFileDicObj* ADictionnaire);
  // The current dictionary, or nothing when spell checking is unavailable.
  const TFileDicObj* DictionnaireVisible() const;

  TFileDicObj* FDictionnaireCourant = nullptr;
  std::unique_ptr<TCorrecteurOrthographe> FCorrecteur;
  TListeFileDicObj FDictionnaires;
  std::unique_ptr<TFabriqueCorrecteursOrthographe> FFabrique;
  bool FActif = true;
  TypeEnsemble<String> FMotsIgnores;
  IPtr<IObservateurCorrecteurOrthographe> FObservateur;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
