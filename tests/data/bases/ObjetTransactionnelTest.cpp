/*
 * Checks how a transactional object handles nested levels: beginning one only raises a count, and
 * a snapshot appears when a change first needs it. The counter calls PrendreCopie before
 * assigning, and a rollback hands the snapshot back through RestaurerDepuis. The last test drives
 * two counters through a list that passes each step on to them.
 */
#include "data/bases/ObjetTransactionnel.h"

#include <gtest/gtest.h>

#include <vector>

namespace ql::test_ObjetTransactionnel {
namespace {

// A counter that takes its snapshot before each change; records what it
// restores, also while being destroyed.
class TCompteur : public TObjetTransactionnel {
  QL_CLASSE(TCompteur, TObjetTransactionnel)

 public:
  explicit TCompteur(bool ALibererALaDerniereReference = true, std::vector<int32_t>* ARestaurations = nullptr)
      : TObjetTransactionnel(ALibererALaDerniereReference), FRestaurations(ARestaurations) {}
  // RestaurerDepuis is virtual, so open levels are rolled back here, while the object is still a
  // TCompteur; from the base destructor this override would no longer be reached.
  ~TCompteur() override { AnnulerNiveauxOuverts(); }

  void Modifier(int32_t AValeur) {
    // Has to come before the assignment, or the snapshot would hold the new value.
    PrendreCopie();
    Valeur = AValeur;
  }
  void RestaurerDepuis(const TObjetTransactionnel& ACopie) override {
    Valeur = static_cast<const TCompteur&>(ACopie).Valeur;
    if (FRestaurations != nullptr) FRestaurations->push_back(Valeur);
  }

  int32_t Valeur = 0;

 protected:
  // The new counter has no restoration list, so values restored into a snapshot never show up in
  // the test's expected list.
  TObjetPossede<TObjetTransactionnel> CreerCopie() const override {
    return TObjetPossede<TObjetTransactionnel>(Nouveau<TCompteur>(false));
  }

 private:
  std::vector<int32_t>* FRestaurations;
};

TEST(ObjetTransactionnel, LevelsAndSnapshots) {
  {
    SCOPED_TRACE("two begins and two commits without change");
    IPtr<TCompteur> objet = Creer<TCompteur>();
    objet->DemarrerTransaction();
    objet->DemarrerTransaction();
    objet->Valider();
    objet->Valider();
    EXPECT_EQ(objet->NbNiveauxSansCopie(), 0);
    EXPECT_EQ(objet->Copie(), nullptr);
  }
  {
    SCOPED_TRACE("snapshot in the inner level, rolled back");
    IPtr<TCompteur> objet = Creer<TCompteur>();
    objet->Modifier(1);
    objet->DemarrerTransaction();
    objet->DemarrerTransaction();
    objet->Modifier(2);
    objet->Modifier(3);  // the level has its snapshot already
    objet->Annuler();
    EXPECT_EQ(objet->Valeur, 1);
    EXPECT_EQ(objet->NbNiveauxSansCopie(), 1);
    EXPECT_EQ(objet->Copie(), nullptr);
    objet->Annuler();
    EXPECT_EQ(objet->NbNiveauxSansCopie(), 0);
  }
  {
    SCOPED_TRACE("snapshot in the inner level, committed");
    IPtr<TCompteur> objet = Creer<TCompteur>();
    objet->Modifier(1);
    objet->DemarrerTransaction();
    objet->DemarrerTransaction();
    objet->Modifier(2);
    objet->Valider();
    EXPECT_EQ(objet->NbNiveauxSansCopie(), 0);
    ASSERT_NE(objet->Copie(), nullptr);  // now the outer level's
    // The outer level had no snapshot, so the commit leaves it the inner one, holding 1, and it
    // stops counting as a level without one.
    EXPECT_EQ(objet->Copie()->NbNiveauxSansCopie(), 0);
    objet->Annuler();
    EXPECT_EQ(objet->Valeur, 1);
    EXPECT_EQ(objet->Copie(), nullptr);
  }
}

TEST(ObjetTransactionnel, DestructionRollsEveryLevelBack) {
  // Declared outside the block because the counter's destructor still writes to it.
  std::vector<int32_t> restaurations;
  {
    IPtr<TCompteur> objet = Creer<TCompteur>(true, &restaurations);
    objet->Modifier(1);
    objet->DemarrerTransaction();
    objet->Modifier(2);
    objet->DemarrerTransaction();
    objet->DemarrerTransaction();
    objet->Modifier(3);
  }
  // Three levels but two snapshots: the innermost restores 2, the middle one never changed and
  // restores nothing, the outermost restores 1.
  EXPECT_EQ(restaurations, (std::vector<int32_t>{2, 1}));
}

TEST(ObjetTransactionnel, ListAppliesEachStepToAll) {
  IPtr<TCompteur> a = Creer<TCompteur>();
  IPtr<TCompteur> b = Creer<TCompteur>();
  TListeObjetsTransactionnels liste;
  liste.Ajouter(a.Get());
  liste.Ajouter(b.Get());
  liste.DemarrerTransaction();
  a->Modifier(5);
  b->Modifier(6);
  liste.Annuler();
  EXPECT_EQ(a->Valeur, 0);
  EXPECT_EQ(b->Valeur, 0);
  liste.DemarrerTransaction();
  a->Modifier(7);
  liste.Valider();
  EXPECT_EQ(a->Valeur, 7);
  EXPECT_EQ(a->Copie(), nullptr);
}

}  // namespace
}  // namespace ql::test_ObjetTransactionnel
