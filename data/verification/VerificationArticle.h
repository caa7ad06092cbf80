// The verification units of a base's tables: an article unit checks one
// article and may correct it, a table unit (VerificateurTable.h) a whole
// table. Each kind of table writes its own units; the table verifier runs
// them with TOptionsVerificationArticle, which carries the corrections
// already tried and whether the unit asks to go on.
//
//   class TVerifTaille : public TVerificationArticle {
//     QL_CLASSE(TVerifTaille, TVerificationArticle)
//     IPtr<IResultat> Verifier(uint32_t ANumero, TOptionsVerificationArticle&) override {
//       return GenerationErreurStandard(u"Taille négative", Table().Contenu(ANumero)->Taille < 0 ? ANumero : 0);
//     }
//   };
//   TVerificationArticles::VerifierLArticleNumero(&unite, numero, options.Get(), rapport);
#pragma once

#include <cstdint>
#include <vector>

#include "framework/application/OptionsVerification.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/objets/ClasseFinalisable.h"
#include "framework/serialisation/resultats/I_Resultat.h"

namespace ql {

QL_RESOURCESTRING(VerificationArticle_RS_ExceptionTest, u"EXCEPTION SUR TEST VÉRIFICATEUR : %s")
QL_RESOURCESTRING(VerificationArticle_RS_ExceptionCorrection, u"EXCEPTION SUR CORRECTION VÉRIFICATEUR : %s")

class TBaseXi;
class TXiClientServeur_;

// ---- The verification flags (IOptionsVerification::GetOptions) ----
// After a failed check, run the unit's correction.
inline constexpr uint8_t kOptionVerificationCorriger = 1;
// Abandon the whole verification at the first error found.
inline constexpr uint8_t kOptionVerificationArretPremiereErreur = 2;
// Verify even an inactive verifier, and never give way to waiting user input.
inline constexpr uint8_t kOptionVerificationForcee = 4;
// (8 is kOptionVerificationAvecRapports.) The verification after a load.
inline constexpr uint8_t kOptionVerificationFinLecture = 0x20;
// The periodic verification of the main-loop service: the units marked to be
// ignored there are skipped.
inline constexpr uint8_t kOptionVerificationPeriodique = 0x40;

// The abandon flag of a verification is the options' second byte: once set,
// every loop that holds the options stops.
inline bool VerificationAbandonnee(IOptionsVerification& AOptions) { return AOptions.GetOptions2() != 0; }
inline void SetVerificationAbandonnee(IOptionsVerification& AOptions, bool AAbandon) {
  AOptions.SetOptions2(AAbandon ? 1 : 0);
}
inline bool AvecOptionVerification(IOptionsVerification& AOptions, uint8_t AOption) {
  return (AOptions.GetOptions() & AOption) != 0;
}

// The options handed to the units: the caller's flags and reports, the
// corrections already tried on the current article (or table), whether the
// unit asks to be checked again after its correction, and whether the table
// verifier may go on to the next articles.
class TOptionsVerificationArticle : public TImplOptionsVerification {
  QL_CLASSE(TOptionsVerificationArticle, TImplOptionsVerification)

 public:
  explicit TOptionsVerificationArticle(IOptionsVerification& AOptions)
      : TImplOptionsVerification(AOptions.GetOptions(), AOptions.GetRapports()) {}

  int32_t NbCorrections = 0;
  bool Continuer = true;
  bool ContinuerArticlesSuivants = true;
};

// The base of every unit: the base and the table verified, and the time
// spent in the unit during the current pass (kept only while the durations
// of the verifiers are traced).
class TVerificationUnitaire : public TObject {
  QL_CLASSE(TVerificationUnitaire, TObject)

 public:
  // An error result with that text.
  [[nodiscard]] virtual IPtr<IResultat> GenerationErreurStandard(const String& ATexte);
  virtual void Init(TBaseXi* ABaseXi, TXiClientServeur_* AXiObj);

  // Appends the whole text of AErreur (its sub-results on lines of their
  // own) to ATexte, on a new line when ATexte was not empty, then releases
  // AErreur.
  static void ChainerErreurEtDetruireErreurFille(String& ATexte, IPtr<IResultat>& AErreur);

  TBaseXi* GetBaseXi() const { return FBaseXi; }
  TXiClientServeur_* GetXiObj() const { return FXiObj; }
  int64_t FTickCount = 0;

 protected:
  TBaseXi* FBaseXi = nullptr;
  TXiClientServeur_* FXiObj = nullptr;
};

// A check of one article.
class TVerificationArticle : public TVerificationUnitaire {
  QL_CLASSE(TVerificationArticle, TVerificationUnitaire)

 public:
  using TVerificationUnitaire::GenerationErreurStandard;
  // An error result with the text; none when ANumero is 0.
  [[nodiscard]] virtual IPtr<IResultat> GenerationErreurStandard(const String& ATexte, uint32_t ANumero);
  // Also clears FIgnorerSurServiceVerification.
  void Init(TBaseXi* ABaseXi, TXiClientServeur_* AXiObj) override;
  // None when the article is correct, else an error result; none here.
  [[nodiscard]] virtual IPtr<IResultat> Verifier(uint32_t ANumero, TOptionsVerificationArticle& AOptions);
  // Corrects the article: none or an error result. Here nothing is done and
  // Continuer is cleared, so that the loop stops.
  [[nodiscard]] virtual IPtr<IResultat> Corriger(uint32_t ANumero, TOptionsVerificationArticle& AOptions);

  // Skipped by the periodic verification (kOptionVerificationPeriodique).
  bool FIgnorerSurServiceVerification = false;
};

class TVerificationArticles : public TClasseNonInstanciable {
 public:
  // Checks article ANumero with AUnite, and while the check fails and the
  // options ask for it, corrects it: at most three corrections, the last one
  // not checked again. The loop ends as soon as the article is gone, the
  // abandon flag is set, or the unit clears Continuer. The check's errors,
  // the correction's, and the Exceptions either raises, make the article's
  // text; when it is not empty, a line "<unit>><table>><number>> <text>¤" is
  // appended to ATexte. Nothing without options.
  static void VerifierLArticleNumero(TVerificationArticle* AUnite, uint32_t ANumero,
                                     TOptionsVerificationArticle* AOptions, String& ATexte);
};

// A named report carrying article numbers of one table. On the wire the
// numbers travel as the articles' Idents, the table as its name in the
// database file, found again in the reader's context.
class TRapportVerificationListeNumeros : public TRapportVerification {
  QL_CLASSE(TRapportVerificationListeNumeros, TRapportVerification)

 public:
  explicit TRapportVerificationListeNumeros(bool ALibererALaDerniereReference = true)
      : TRapportVerification(ALibererALaDerniereReference) {}
  TRapportVerificationListeNumeros(String ANom, TXiClientServeur_* ATable)
      : TRapportVerification(std::move(ANom)), FTable(ATable) {}

  // Keeps the numbers of live articles, each once, in their first order.
  void Nettoyer() override;
  // The inherited part, the table's name, the count, then each Ident.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // Idents the reader's table lacks (or all of them, without a table) are
  // dropped.
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

  std::vector<uint32_t> Numeros;
  TXiClientServeur_* GetTable() const { return FTable; }

 private:
  TXiClientServeur_* FTable = nullptr;
};

}  // namespace ql
