// The verifier of one client-server table of a base: its article units, its
// table units and the correctors of its reference fields. The base verifier
// runs two passes of it: the reference pass finds (and may correct) the
// articles whose references designate missing articles; the specific pass
// runs the units, skipping the articles the reference pass put in error.
// Each pass answers one error whose text is its report, none when empty.
//
//   class TVerificateurMesures : public TVerificateurTable {
//     QL_CLASSE(TVerificateurMesures, TVerificateurTable)
//     using TVerificateurTable::TVerificateurTable;
//     void Initialiser() override {
//       TVerificateurTable::Initialiser();
//       AjouterVerificationArticle(std::make_unique<TVerifTaille>());
//       DeclarerCorrecteurReference(Creer<TCorrecteurSuppression>(u"NumeroGroupe"));
//     }
//   };
//   auto verificateur = CreerVerificateurTable<TVerificateurMesures>(base, table);
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "data/verification/VerificationArticle.h"
#include "framework/base/ChaineRessource.h"
#include "framework/valeurs/HorlogeTicks.h"

namespace ql {

QL_RESOURCESTRING(VerificateurTable_RS_EnTeteTable, u"---------------------------\r\nTABLE %s")
QL_RESOURCESTRING(VerificateurTable_RS_ArticleNumero, u"Article numéro %d : %s")
QL_RESOURCESTRING(VerificateurTable_RS_ExceptionSurCorrection, u"%s - Exception sur correction = %s")
QL_RESOURCESTRING(VerificateurTable_RS_NonVerifie,
                  u"%s - Article n°%d non vérifié à cause d'erreurs de référencements")
QL_RESOURCESTRING(VerificateurTable_RS_ErreurVerificationBase, u"Erreur sur vérification de base : %s")
QL_RESOURCESTRING(VerificateurTable_RS_ErreurCorrectionBase, u"Erreur sur correction de base : %s")
QL_RESOURCESTRING(VerificateurTable_RS_UniteSansListe, u"Unité de vérification sans liste : %s")

struct ICorrecteurArticle;
class TInfoChamp;

// The verifications of a pass after which the specific pass looks whether
// user input waits.
inline constexpr int32_t kVerificationsEntreTestsSaisie = 151;
// The corrections a table unit or a global verifier gets in one pass, like
// an article unit: one whose correction neither fixes the fault nor stops
// would otherwise hold the main loop for ever.
inline constexpr int32_t kCorrectionsMaxParUnite = 3;

// The articles found with broken references, by the class name of their
// table.
using TArticlesEnErreur = std::map<String, std::vector<uint32_t>>;

// A check of a whole table.
class TVerificationTable : public TVerificationUnitaire {
  QL_CLASSE(TVerificationTable, TVerificationUnitaire)

 public:
  // None when the table is correct, else an error result; none here.
  [[nodiscard]] virtual IPtr<IResultat> Verifier(TOptionsVerificationArticle& AOptions);
  // None or an error result; here nothing is done and Continuer is cleared.
  [[nodiscard]] virtual IPtr<IResultat> Corriger(TOptionsVerificationArticle& AOptions);
};

class TVerificateurTable : public TObject {
  QL_CLASSE(TVerificateurTable, TObject)

 public:
  // Keeps the base and the table; CreerVerificateurTable runs Initialiser.
  TVerificateurTable(TBaseXi* ABaseXi, TXiClientServeur_* AXi);
  ~TVerificateurTable() override;
  TVerificateurTable(const TVerificateurTable&) = delete;
  TVerificateurTable& operator=(const TVerificateurTable&) = delete;

  // Frees the units and the correctors; a table's verifier calls it first,
  // then declares its own.
  virtual void Initialiser();

  // Keeps the corrector under its field when it applies to this base and
  // table; a second one for the same field raises EListError.
  void DeclarerCorrecteurReference(const IPtr<ICorrecteurArticle>& ACorrecteur);
  // Each unit is given the base and the table at once; the lists own them.
  void AjouterVerificationArticle(std::unique_ptr<TVerificationArticle> AUnite);
  // The same, the unit skipped by the periodic verification.
  void AjouterVerificationArticleAIgnorerSurServiceVerif(std::unique_ptr<TVerificationArticle> AUnite);
  void AjouterVerificationTable(std::unique_ptr<TVerificationTable> AUnite);
  // To the list of its kind; a unit of neither kind raises EArgumentException.
  void AjouterVerificationUnitaire(std::unique_ptr<TVerificationUnitaire> AUnite);

  // The class name of the table, under which the base verifier keeps this one.
  String GetClassXi() const;
  TXiClientServeur_* GetXiObj() const { return FXiObj; }
  // The clock of the units' durations; the system's unless set.
  void SetHorloge(IPtr<IHorlogeTicks> AHorloge) { FHorloge = HorlogeTicksOuSysteme(std::move(AHorloge)); }

  // The reference pass over AArticlesAVerifier (every article when none):
  // the articles in error go into AArticlesEnErreur (when given) under
  // GetClassXi; with kOptionVerificationCorriger their correctors run.
  [[nodiscard]] IPtr<IResultat> VerifierReferencements(IOptionsVerification* AOptions,
                                                       const std::vector<uint32_t>* AArticlesAVerifier,
                                                       TArticlesEnErreur* AArticlesEnErreur);
  // The specific pass: the article units on each article but those of
  // AArticlesEnErreur, then the table units.
  [[nodiscard]]
  IPtr<IResultat> VerifierSpecifiques(IOptionsVerification* AOptions, const std::vector<uint32_t>* AArticlesAVerifier,
                                      const std::vector<uint32_t>* AArticlesEnErreur);
  // Among the article units, in list order, each whose FTickCount is above
  // AValeurMax becomes the answer (AValeurMax its count, ARang its position).
  void ChercherCoutMaximum(TVerificationArticle*& AVerificateur, int64_t& AValeurMax, int32_t& ARang) const;

  int32_t GetNbVerificationsArticles() const { return static_cast<int32_t>(FVerificateursArticles.size()); }
  int32_t GetNbVerificationsTable() const { return static_cast<int32_t>(FVerificateursTable.size()); }

 protected:
  TBaseXi* FBaseXi;
  TXiClientServeur_* FXiObj;

 private:
  // Runs the table units, each at most kCorrectionsMaxParUnite
  // corrections, appending their errors to ARapport.
  void VerifierUnitesTable(TOptionsVerificationArticle& AOptions, String& ARapport);

  std::unique_ptr<std::map<const TInfoChamp*, IPtr<ICorrecteurArticle>>> FCorrecteursArticles;
  std::vector<std::unique_ptr<TVerificationArticle>> FVerificateursArticles;
  std::vector<std::unique_ptr<TVerificationTable>> FVerificateursTable;
  IPtr<IHorlogeTicks> FHorloge;
};

// Creates a table verifier of class T and, when AAvecInit, runs its
// Initialiser (a constructor cannot call the derived class's override).
template <class T>
std::unique_ptr<T> CreerVerificateurTable(TBaseXi* ABaseXi, TXiClientServeur_* AXi, bool AAvecInit = true) {
  static_assert(std::is_base_of_v<TVerificateurTable, T>, "a table verifier derives from TVerificateurTable");
  auto verificateur = std::make_unique<T>(ABaseXi, AXi);
  if (AAvecInit) static_cast<TVerificateurTable&>(*verificateur).Initialiser();
  return verificateur;
}

}  // namespace ql
