// Array operations: [ok, failing, ok] under each option, outside and inside
// a transaction, and the transaction helper of the transactional services.
#include "data/resultats/OperationTableau.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/bases/BaseXi.h"
#include "data/resultats/NetResultat.h"
#include "data/resultats/ServiceBase.h"
#include "data/tables/XiCS.h"
#include "framework/base/TypeInfoArticle.h"
#include "tests/commun/MessageLeve.h"
#include "tests/data/bases/BaseTransDeTest.h"

namespace ql::test_OperationTableau {
namespace {

struct TCompte {
  uint32_t Ident = 0;
  int32_t Valeur = 0;
};
// Ident and Valeur both start at 0, and the tests below count up from that 0.
QL_ARTICLE(TCompte, Ident, Valeur)

class TXiComptes : public TXiClientServeur<TCompte> {
  QL_CLASSE(TXiComptes, TXiClientServeur_)
};

class TBaseComptes : public TBaseXi {
  QL_CLASSE(TBaseComptes, TBaseXi)

 public:
  using TBaseXi::TBaseXi;

 protected:
  // Comptes below dereferences what GetTable answers without a check, so the table has to be added
  // here.
  void CreerTables() override { AjouterTable(Creer<TXiComptes>()); }
};

// A bare service, used here for ExecuterEnTransaction; the tests need no proxy.
class TServiceComptes : public TServiceBaseTransactionnel {
  QL_CLASSE(TServiceComptes, TServiceBaseTransactionnel)

 public:
  using TServiceBaseTransactionnel::TServiceBaseTransactionnel;

 protected:
  void DeclarerProxies() override {}
};

class OperationTableau : public ::testing::Test {
 protected:
  // Trans is attached first, so the base knows it by the time a test runs a transaction. The three
  // articles start with Valeur 0.
  OperationTableau() {
    TSetupBaseXi::SetBaseTrans(*Base, Trans);
    for (int i = 0; i < 3; ++i) Numeros.push_back(Comptes.CreerArticle(TCompte{}));
  }
  // Members are destroyed in reverse order, this handle on Trans ahead of Base, so the link
  // between the two is cut while both still exist.
  ~OperationTableau() override {
    Trans->SetTransactionCourante(nullptr);
    TSetupBaseXi::SetBaseTrans(*Base, nullptr);
  }

  // Adds 1 to each article; the second one fails before its change.
  IPtr<IResultat> Incrementer(TypeOptionOperationTableau AOption, bool AEchecSecond = true) {
    return ExecuterOperationTableau(Numeros, AOption, TypeGenreResultatTableauPartiel::Modification, &Comptes,
                                    [&](uint32_t ANumero) {
                                      // Raising before the article is read or written leaves the
                                      // second value as it was, whatever the option and with no
                                      // rollback needed.
                                      if (AEchecSecond && ANumero == Numeros[1]) throw Exception(u"refusé");
                                      TCompte compte = Comptes.GetArticle(ANumero);
                                      ++compte.Valeur;
                                      Comptes.ModifierArticle(ANumero, compte);
                                    });
  }
  std::vector<int32_t> Valeurs() const {
    std::vector<int32_t> valeurs;
    for (const uint32_t numero : Numeros) valeurs.push_back(Comptes.GetArticle(numero).Valeur);
    return valeurs;
  }

  // Base comes first because Trans, Comptes and Service are all built from it; moved down, they
  // would use a pointer not yet built.
  std::unique_ptr<TBaseComptes> Base = CreerBaseXi<TBaseComptes>(0);
  IPtr<tests::TBaseTransDeTest> Trans = Creer<tests::TBaseTransDeTest>(*Base);
  TXiComptes& Comptes = *Base->GetTable<TXiComptes>();
  IPtr<TServiceComptes> Service = Creer<TServiceComptes>(nullptr, Base.get());
  std::vector<uint32_t> Numeros;
};

TEST_F(OperationTableau, CancelOnErrorRaisesTheSecondErrorAndKeepsTheFirstChangeOnlyOutsideATransaction) {
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(Incrementer(OOT_AnnulerSiErreur)); }), u"refusé");
  // The first article went from 0 to 1 before the second raised; the third was never reached.
  EXPECT_EQ(Valeurs(), (std::vector<int32_t>{1, 0, 0}));

  EXPECT_EQ(MessageLeve([&] {
              Service->ExecuterEnTransaction([&] { static_cast<void>(Incrementer(OOT_AnnulerSiErreur)); });
            }),
            u"refusé");
  // Inside the transaction the first article rises from 1 to 2, then the raised error undoes it: 1
  // again and not 0, since the earlier change was made outside.
  EXPECT_EQ(Valeurs(), (std::vector<int32_t>{1, 0, 0}));
  EXPECT_FALSE(Trans->GetTransactionCourante());
}

TEST_F(OperationTableau, ContinuingOptionsRecordTheFailureAndGoOnInAndOutOfATransaction) {
  // The four passes share the same articles, so each is measured against the values it starts
  // from: {0, 0, 0} becomes {1, 0, 1}, and the last pass ends at {4, 0, 4}.
  for (const bool enTransaction : {false, true}) {
    for (const TypeOptionOperationTableau option : {OOT_ContinuerSiErreur, OOT_ContinuerSiErreurRetourSucces}) {
      SCOPED_TRACE(testing::Message() << "transaction " << enTransaction << " option " << int{option});
      const std::vector<int32_t> avant = Valeurs();
      // The helper hands back what the function returns. The failure is recorded, not raised, so
      // the helper sees a normal return and the changes are kept.
      const IPtr<IResultat> resultat = enTransaction
                                           ? Service->ExecuterEnTransaction([&] { return Incrementer(option); })
                                           : Incrementer(option);
      EXPECT_EQ(Valeurs(), (std::vector<int32_t>{avant[0] + 1, avant[1], avant[2] + 1}));
      IPtr<IResultatOperationTableau> tableau;
      ASSERT_TRUE(Supports<IResultatOperationTableau>(resultat, tableau));
      // One failure in three is enough for an error, even under the option that also returns
      // successes.
      EXPECT_TRUE(resultat->EstErreur());
      EXPECT_EQ(tableau->GetNbSucces(), 2);
      EXPECT_EQ(tableau->GetEchecs(), (std::vector<uint32_t>{Numeros[1]}));
      EXPECT_NE(dynamic_cast<TResultatBaseModificationTableauPartielle*>(resultat.Get()), nullptr);
      EXPECT_FALSE(Trans->GetTransactionCourante());
    }
  }
}

TEST_F(OperationTableau, WithoutFailureOnlyTheReturnSuccessOptionAnswersTheResult) {
  EXPECT_FALSE(Incrementer(OOT_AnnulerSiErreur, false));
  EXPECT_FALSE(Incrementer(OOT_ContinuerSiErreur, false));
  const IPtr<IResultat> resultat = Incrementer(OOT_ContinuerSiErreurRetourSucces, false);
  IPtr<IResultatOperationTableau> tableau;
  ASSERT_TRUE(Supports<IResultatOperationTableau>(resultat, tableau));
  EXPECT_FALSE(resultat->EstErreur());
  // The count covers this call alone, three articles, while the values below show the three calls
  // together, each having added 1.
  EXPECT_EQ(tableau->GetNbSucces(), 3);
  EXPECT_EQ(Valeurs(), (std::vector<int32_t>{3, 3, 3}));
}

TEST_F(OperationTableau, EachKindNamesItsOperationAndTheTable) {
  const std::vector<std::pair<TypeGenreResultatTableauPartiel, const char16_t*>> genres{
      {TypeGenreResultatTableauPartiel::Suppression, u"Erreur(s) lors de la suppression d'un tableau d'articles"},
      {TypeGenreResultatTableauPartiel::Modification, u"Erreur(s) lors de la modification d'un tableau d'articles"},
      {TypeGenreResultatTableauPartiel::Creation, u"Erreur(s) lors de la création d'un tableau d'articles"}};
  for (const auto& [genre, texte] : genres) {
    // The result is made directly, with no operation run: its text follows the kind, and its table
    // is the one passed in.
    const IPtr<IEditionResultatOperationTableau> resultat = CreerResultatTableauPartiel(genre, &Comptes);
    EXPECT_EQ(Interroger<IResultat>(resultat)->GetTexte(), texte);
    EXPECT_EQ(dynamic_cast<TResultatOperationTableau&>(*resultat).GetTable(), &Comptes);
  }
}

TEST_F(OperationTableau, TheTransactionHelperCommitsWhatReturnsAndRollsBackWhatRaises) {
  EXPECT_EQ(Service->ExecuterEnTransaction([&] {
    // The Ident is read back and put in the new article, so that only Valeur changes.
    Comptes.ModifierArticle(Numeros[0], TCompte{Comptes.GetArticle(Numeros[0]).Ident, 5});
    return 7;
  }),
            7);
  EXPECT_THROW(Service->ExecuterEnTransaction([&] {
    Comptes.ModifierArticle(Numeros[1], TCompte{Comptes.GetArticle(Numeros[1]).Ident, 5});
    throw Exception(u"non");
  }),
               Exception);
  // The 5 written to the second article before the raise is gone, while the first transaction's 5
  // stays.
  EXPECT_EQ(Valeurs(), (std::vector<int32_t>{5, 0, 0}));
  EXPECT_FALSE(Trans->GetTransactionCourante());
}

}  // namespace
}  // namespace ql::test_OperationTableau
