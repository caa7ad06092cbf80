/*
 * Checks in-memory transactions over a base with two tables and one transactional counter. The
 * fixture links the base to a test transaction holder, whose transaction events go into one
 * journal together with the calls made to the extra information and post-commit treatments, so a
 * single comparison proves their relative order. The tests begin a transaction from the base, nest
 * others from their parent, change tables and counter, then check the journal, the current
 * transaction and the restored content. Several of them end transactions wrongly or make a
 * subscriber or treatment throw, and check what state remains.
 */
#include "data/bases/TransactionBaseMemoire.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "framework/base/Format.h"
#include "framework/base/TypeInfoArticle.h"
#include "tests/commun/MessageLeve.h"
#include "tests/data/bases/BaseTransDeTest.h"
#include "tests/data/bases/CompteurTransactionnelDeTest.h"

namespace ql::test_TransactionBaseMemoire {
namespace {

struct TValeur {
  uint32_t Ident = 0;
  int32_t Valeur = 0;
};
QL_ARTICLE(TValeur, Ident, Valeur)

class TXiValeurs : public TXiClientServeur<TValeur> {
  QL_CLASSE(TXiValeurs, TXiClientServeur_)
};

// Same article as TXiValeurs, but a class of its own, because GetTable finds a table by its type.
class TXiAutresValeurs : public TXiClientServeur<TValeur> {
  QL_CLASSE(TXiAutresValeurs, TXiClientServeur_)
};

// Two tables and a transactional object.
class TBaseEssai : public TBaseXi {
  QL_CLASSE(TBaseEssai, TBaseXi)

 public:
  using TBaseXi::TBaseXi;
  IPtr<tests::TCompteurTransactionnel> Compteur = Creer<tests::TCompteurTransactionnel>();

 protected:
  // Reads Compteur, which is initialised only after the TBaseXi constructor has returned, so this
  // has to run on a fully constructed object.
  void CreerTables() override {
    AjouterTable(Creer<TXiValeurs>());
    AjouterTable(Creer<TXiAutresValeurs>());
    // Registration is what makes the counter follow the base's transactions: the tests never begin
    // or end a level on it themselves.
    AjouterObjetsTransactionnels({Compteur.Get()});
  }
};

// What was told, in order.
using TJournal = std::vector<String>;

class TInfoNotee : public TInfosTransactionSupplementaire {
 public:
  TInfoNotee(String ANom, TJournal& AJournal) : TInfosTransactionSupplementaire(std::move(ANom)), FJournal(AJournal) {}
  // Writes the case as its number, so the journal tells an ordinary rollback from the simulated
  // ones.
  void Rollback(TypeCasSimuRollback ACas) override {
    FJournal.push_back(Format(u"rollback %s %d", Nom(), static_cast<int32_t>(ACas)));
  }
  void Commit() override { FJournal.push_back(u"commit " + Nom()); }

 private:
  TJournal& FJournal;
};

class TTraitementNote : public TTraitementPostCommit {
 public:
  TTraitementNote(String ANom, std::function<void()> AAction)
      : TTraitementPostCommit(std::move(ANom)), FAction(std::move(AAction)) {}
  // An exception from the action passes through unchanged; the failing treatment test relies on
  // it.
  void Traiter() override { FAction(); }

 private:
  std::function<void()> FAction;
};

// The articles of a table in Ident order, each with its number. (The Ident
// counter is left out: a rolled-back Ident is not given again.)
using TEtatTable = std::vector<std::tuple<uint32_t, uint32_t, int32_t>>;

// Two states compare equal only if numbers, Idents, values and Ident order all agree, so an
// article restored under another number is noticed. An index mismatch is recorded as a non-fatal
// failure and the collection goes on.
TEtatTable EtatTable(const TXiClientServeur<TValeur>& ATable) {
  TEtatTable articles;
  for (const uint32_t numero : ATable.ListerNumerosParIdent()) {
    const TValeur valeur = ATable.GetArticle(numero);
    articles.emplace_back(numero, valeur.Ident, valeur.Valeur);
    // The Ident index finds each article again.
    EXPECT_EQ(ATable.ChercherNumeroParIdent(valeur.Ident), numero);
  }
  return articles;
}

class TransactionBaseMemoire : public ::testing::Test {
 protected:
  void SetUp() override {
    TSetupBaseXi::SetBaseTrans(*FBase, FTrans);
    FTrans->GetGestionnaireEvenements().GetInvocateur<TEvenementTransaction>()->AjouterAbonne(
        TEvenementTransaction::De<&TransactionBaseMemoire::SurEvenement>(this));
  }
  void TearDown() override {
    // The current transaction and the link from the base are cleared before the members go: they
    // are destroyed in reverse order, so FTrans is released while FBase still exists.
    FTrans->SetTransactionCourante(nullptr);
    TSetupBaseXi::SetBaseTrans(*FBase, nullptr);
  }

  void SurEvenement(const IPtr<ITransactionBase>& ATransaction, TypeEvenementTransaction AEvenement) {
    // Indexed by the event's value, so the names must stay in the order of the enumeration: 0
    // begins, 1 commits, 2 rolls back.
    static constexpr const char16_t* kNoms[] = {u"debut", u"commit", u"rollback"};
    FJournal.push_back(Format(u"%s %d", kNoms[AEvenement], ATransaction->GetNiveau()));
  }

  IPtr<ITransactionBase> Courante() { return FTrans->GetTransactionCourante(); }
  TableauInfosTransactionSupplementaires Infos(std::initializer_list<const char16_t*> ANoms) {
    TableauInfosTransactionSupplementaires infos;
    for (const char16_t* nom : ANoms) infos.push_back(std::make_unique<TInfoNotee>(nom, FJournal));
    return infos;
  }

  // Must stay ahead of the next three members: FTrans is built from the base, and both table
  // references are looked up in it.
  std::unique_ptr<TBaseEssai> FBase = CreerBaseXi<TBaseEssai>(0);
  IPtr<tests::TBaseTransDeTest> FTrans = Creer<tests::TBaseTransDeTest>(*FBase);
  TXiValeurs& FValeurs = *FBase->GetTable<TXiValeurs>();
  TXiAutresValeurs& FAutres = *FBase->GetTable<TXiAutresValeurs>();
  TJournal FJournal;
};

TEST_F(TransactionBaseMemoire, LevelsParentsAndCurrentTransaction) {
  IPtr<ITransactionBase> externe = FBase->DemarrerTransaction(false);
  EXPECT_EQ(externe->GetNiveau(), 0);
  EXPECT_FALSE(externe->GetTransactionParente());
  EXPECT_FALSE(externe->EstSimulation());
  IPtr<ITransactionBase> interne = externe->DemarrerTransaction();
  EXPECT_EQ(interne->GetNiveau(), 1);
  EXPECT_EQ(interne->GetTransactionParente(), externe);
  EXPECT_EQ(Courante(), interne);
  interne->Commit();
  EXPECT_EQ(Courante(), externe);
  externe->Commit();
  EXPECT_FALSE(Courante());
  // The number is the level: the nested transaction begins last and ends first.
  EXPECT_EQ(FJournal, (TJournal{u"debut 0", u"debut 1", u"commit 1", u"commit 0"}));
}

TEST_F(TransactionBaseMemoire, SimulationCasesReachTheExtraInformation) {
  IPtr<ITransactionBase> simulation = FBase->DemarrerTransaction(true);
  IPtr<ITransactionBase> interne = simulation->DemarrerTransaction();
  EXPECT_TRUE(simulation->EstSimulation());
  EXPECT_TRUE(interne->EstSimulation());
  simulation->AjouterInfosSupplementaires(Infos({u"externe"}));
  interne->AjouterInfosSupplementaires(Infos({u"interne"}));
  // Drops the two beginnings, so that the comparison starts at the first rollback.
  FJournal.clear();
  interne->Rollback();
  simulation->Rollback();
  IPtr<ITransactionBase> ordinaire = FBase->DemarrerTransaction(false);
  ordinaire->AjouterInfosSupplementaires(Infos({u"ordinaire"}));
  ordinaire->Rollback();
  // The final number means two things. In an event line it is the level; in an information line it
  // is the rollback case: 1 for a transaction nested in a simulation, 2 for the outermost
  // simulation, 0 for an ordinary one. At each level the event comes before the information.
  EXPECT_EQ(FJournal, (TJournal{u"rollback 1", u"rollback interne 1", u"rollback 0", u"rollback externe 2", u"debut 0",
                                u"rollback 0", u"rollback ordinaire 0"}));
}

TEST_F(TransactionBaseMemoire, CommittingOverAnOpenNestedTransactionRollsBothBack) {
  IPtr<ITransactionBase> externe = FBase->DemarrerTransaction(false);
  FValeurs.CreerArticle(TValeur{0, 1});
  IPtr<ITransactionBase> interne = externe->DemarrerTransaction();
  FAutres.CreerArticle(TValeur{0, 2});
  FBase->Compteur->Modifier(5);
  externe->AjouterInfosSupplementaires(Infos({u"externe"}));
  interne->AjouterInfosSupplementaires(Infos({u"interne"}));
  FJournal.clear();
  // The nested transaction is still the current one, so this commit raises an error instead of
  // keeping anything.
  EXPECT_EQ(MessageLeve([&] { externe->Commit(); }), u"GestionOubliFinTransaction");
  // Both levels are undone, innermost first, with case 0 since neither is a simulation.
  EXPECT_EQ(FJournal, (TJournal{u"rollback 1", u"rollback interne 0", u"rollback 0", u"rollback externe 0"}));
  EXPECT_FALSE(Courante());
  EXPECT_EQ(FValeurs.GetNbArticles(), 0);
  EXPECT_EQ(FAutres.GetNbArticles(), 0);
  EXPECT_EQ(FBase->Compteur->Valeur, 0);
  EXPECT_FALSE(FValeurs.EnTransaction());
}

TEST_F(TransactionBaseMemoire, EndingWithoutCurrentTransactionRaisesAndRollsNothingBack) {
  IPtr<ITransactionBase> transaction = FBase->DemarrerTransaction(false);
  FValeurs.CreerArticle(TValeur{0, 1});
  // Takes the current transaction away while its savepoints stay in the tables.
  FTrans->SetTransactionCourante(nullptr);
  FJournal.clear();
  EXPECT_EQ(MessageLeve([&] { transaction->Commit(); }), u"GestionOubliFinTransaction");
  EXPECT_EQ(MessageLeve([&] { transaction->Rollback(); }), u"GestionOubliFinTransaction");
  EXPECT_TRUE(FJournal.empty());
  // The article and the open level are both still there: the two refused calls stopped before
  // touching the tables or telling subscribers.
  EXPECT_EQ(FValeurs.GetNbArticles(), 1);
  EXPECT_TRUE(FValeurs.EnTransaction());
  // Made current again, it ends normally.
  FTrans->SetTransactionCourante(transaction);
  transaction->Rollback();
  EXPECT_EQ(FValeurs.GetNbArticles(), 0);
}

TEST_F(TransactionBaseMemoire, PostCommitTreatmentsRunAfterTheTablesAndTheCommitEvent) {
  IPtr<ITransactionBase> transaction = FBase->DemarrerTransaction(false);
  transaction->AjouterInfosSupplementaires(Infos({u"info"}));
  transaction->AjouterTraitementPostCommit(std::make_unique<TTraitementNote>(u"note", [&] {
    // Evaluated when the treatment runs, not when it is added, so it shows whether both tables
    // have left the transaction by then.
    FJournal.push_back(FValeurs.EnTransaction() || FAutres.EnTransaction() ? u"traitement trop tot"
                                                                           : u"traitement apres les tables");
  }));
  FJournal.clear();
  transaction->Commit();
  EXPECT_EQ(FJournal, (TJournal{u"commit 0", u"commit info", u"traitement apres les tables"}));
}

TEST_F(TransactionBaseMemoire, AFailingPostCommitTreatmentStillGivesTheParentBack) {
  IPtr<ITransactionBase> externe = FBase->DemarrerTransaction(false);
  IPtr<ITransactionBase> interne = externe->DemarrerTransaction();
  interne->AjouterTraitementPostCommit(
      std::make_unique<TTraitementNote>(u"echec", [] { throw std::runtime_error("traitement en échec"); }));
  // The exception reaches the caller, but the commit itself has taken effect: the parent is
  // current again, and its single commit below is enough to take the table out of the transaction.
  EXPECT_THROW(interne->Commit(), std::runtime_error);
  EXPECT_EQ(Courante(), externe);
  externe->Commit();
  EXPECT_FALSE(Courante());
  EXPECT_FALSE(FValeurs.EnTransaction());
}

TEST_F(TransactionBaseMemoire, SearchesAnswerTheFirstAppendedOfOneName) {
  IPtr<ITransactionBase> transaction = FBase->DemarrerTransaction(false);
  TableauInfosTransactionSupplementaires infos = Infos({u"journal", u"journal"});
  // Taken before the move: moving the vector of unique pointers does not change the address of the
  // object they own.
  TInfosTransactionSupplementaire* premiere = infos[0].get();
  EXPECT_EQ(transaction->AjouterInfosSupplementaires(std::move(infos)), 2);
  EXPECT_EQ(transaction->ChercherInfoSupplementaire(u"journal"), premiere);
  // Names are compared with case: only the first letter differs here.
  EXPECT_EQ(transaction->ChercherInfoSupplementaire(u"Journal"), nullptr);
  auto traitement = std::make_unique<TTraitementNote>(u"envoi", [] {});
  TTraitementPostCommit* premierTraitement = traitement.get();
  transaction->AjouterTraitementPostCommit(std::move(traitement));
  transaction->AjouterTraitementPostCommit(std::make_unique<TTraitementNote>(u"envoi", [] {}));
  EXPECT_EQ(transaction->ChercherTraitementPostCommit(u"envoi"), premierTraitement);
  EXPECT_EQ(transaction->ChercherTraitementPostCommit(u"autre"), nullptr);
  transaction->Commit();
}

TEST_F(TransactionBaseMemoire, RollbackRestoresEveryTableAndObjectThroughNestedLevels) {
  const uint32_t a = FValeurs.CreerArticle(TValeur{0, 1});
  const uint32_t b = FValeurs.CreerArticle(TValeur{0, 2});
  FAutres.CreerArticle(TValeur{0, 3});
  // Reference state from before any transaction; the outermost rollback must come back to it.
  const TEtatTable valeurs0 = EtatTable(FValeurs);
  const TEtatTable autres0 = EtatTable(FAutres);

  IPtr<ITransactionBase> externe = FBase->DemarrerTransaction(false);
  // The article is replaced as a whole, so its existing Ident is passed along with the new value
  // 10.
  FValeurs.ModifierArticle(a, TValeur{FValeurs.GetIdent(a), 10});
  const uint32_t c = FValeurs.CreerArticle(TValeur{0, 4});
  FBase->Compteur->Modifier(1);
  // State in the middle of the outer transaction: FValeurs holds 10, 2 and 4. The inner rollback
  // must return here and not to the initial state.
  const TEtatTable valeurs1 = EtatTable(FValeurs);
  const TEtatTable autres1 = EtatTable(FAutres);
  {
    IPtr<ITransactionBase> interne = externe->DemarrerTransaction();
    FValeurs.SupprimerArticle(b);
    FValeurs.SupprimerArticle(c);
    FValeurs.CreerArticle(TValeur{0, 5});
    FAutres.CreerArticle(TValeur{0, 6});
    FBase->Compteur->Modifier(2);
    interne->Rollback();
  }
  // The inner level deleted the articles holding 2 and 4 and added 5; the first two are back under
  // their old numbers and 5 is gone.
  EXPECT_EQ(EtatTable(FValeurs), valeurs1);
  EXPECT_EQ(EtatTable(FAutres), autres1);
  EXPECT_EQ(FBase->Compteur->Valeur, 1);
  {
    IPtr<ITransactionBase> interne = externe->DemarrerTransaction();
    FValeurs.SupprimerArticle(a);
    FAutres.CreerArticle(TValeur{0, 7});
    FBase->Compteur->Modifier(3);
    interne->Commit();
  }
  EXPECT_EQ(FBase->Compteur->Valeur, 3);
  // Also undoes what the second inner transaction committed, since a nested commit only hands its
  // changes to the parent: the deleted article returns with 1 instead of 10, and the counter goes
  // from 3 to 0.
  externe->Rollback();
  EXPECT_EQ(EtatTable(FValeurs), valeurs0);
  EXPECT_EQ(EtatTable(FAutres), autres0);
  EXPECT_EQ(FBase->Compteur->Valeur, 0);
  EXPECT_FALSE(FValeurs.EnTransaction());
  EXPECT_FALSE(FAutres.EnTransaction());
  EXPECT_EQ(FBase->Compteur->NbNiveauxSansCopie(), 0);
}

TEST_F(TransactionBaseMemoire, ASubscriberRefusingTheBeginningLeavesNoTransaction) {
  struct TRefus {
    void Sur(const IPtr<ITransactionBase>&, TypeEvenementTransaction) { throw std::runtime_error("refus"); }
  } refus;
  IPtr<ITransactionBase> externe = FBase->DemarrerTransaction(false);
  auto invocateur = FTrans->GetGestionnaireEvenements().GetInvocateur<TEvenementTransaction>();
  // Subscribed once the outer transaction has begun, so that only the nested beginning is refused.
  invocateur->AjouterAbonne(TEvenementTransaction::De<&TRefus::Sur>(&refus));
  EXPECT_THROW(externe->DemarrerTransaction(), std::runtime_error);
  // Sur throws on every event, so it has to be removed before the outer commit sends its own.
  invocateur->RetirerAbonne(TEvenementTransaction::De<&TRefus::Sur>(&refus));
  EXPECT_EQ(Courante(), externe);
  // The savepoints the refused transaction took are gone: one commit leaves
  // the tables.
  externe->Commit();
  EXPECT_FALSE(FValeurs.EnTransaction());
}

}  // namespace
}  // namespace ql::test_TransactionBaseMemoire
