#include "data/tables/BTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <vector>

#include "framework/base/Exception.h"

namespace ql::test_BTree {
namespace {

using Valeurs = std::vector<uint32_t>;

Valeurs Suite(uint32_t ADebut, uint32_t AFin) {
  Valeurs valeurs;
  for (uint32_t v = ADebut; v <= AFin; ++v) valeurs.push_back(v);
  return valeurs;
}

void AjouterTout(BTreeSet& AEnsemble, const Valeurs& AValeurs) {
  for (const uint32_t v : AValeurs) ASSERT_TRUE(AEnsemble.Add(v)) << v;
}

// Checks every invariant of the tree under ANoeud and answers its height;
// AFeuilles collects its leaves left to right.
int VerifierSousArbre(const BTreeSet& AEnsemble, const Node* ANoeud, std::vector<const Node*>& AFeuilles,
                      std::vector<std::vector<const Node*>>& ANiveaux, size_t AProfondeur) {
  const TreeParams& params = AEnsemble.Params();
  if (ANiveaux.size() <= AProfondeur) ANiveaux.resize(AProfondeur + 1);
  ANiveaux[AProfondeur].push_back(ANoeud);
  const bool racine = ANoeud == AEnsemble.Root();
  EXPECT_EQ(racine, ANoeud->pParent == nullptr);
  EXPECT_LE(ANoeud->keysCount, params.maxkeys);
  if (!racine) {
    EXPECT_GE(ANoeud->keysCount, params.minkeys);
  }
  if (ANoeud->isLeaf()) {
    EXPECT_EQ(ANoeud->size, ANoeud->keysCount);
    AFeuilles.push_back(ANoeud);
    return 1;
  }
  if (racine) {
    EXPECT_GE(ANoeud->keysCount, 1);
  }
  int32_t somme = 0;
  int hauteur = -1;
  for (int32_t i = 0; i <= ANoeud->keysCount; ++i) {
    const Node* enfant = ANoeud->children[i];
    EXPECT_EQ(enfant->pParent, ANoeud);
    somme += enfant->size;
    // Every separator is the smallest value of the subtree on its right.
    if (i > 0) {
      EXPECT_EQ(ANoeud->keys()[i - 1], enfant->GetMin()) << "separator " << i - 1;
    }
    const int h = VerifierSousArbre(AEnsemble, enfant, AFeuilles, ANiveaux, AProfondeur + 1);
    if (hauteur >= 0) {
      EXPECT_EQ(h, hauteur) << "leaves at different depths";
    }
    hauteur = h;
  }
  EXPECT_EQ(ANoeud->size, somme);
  return hauteur + 1;
}

// All invariants of the set, and its values in order against AAttendu;
// answers the tree's height.
int VerifierInvariants(const BTreeSet& AEnsemble, const Valeurs& AAttendu) {
  std::vector<const Node*> feuilles;
  std::vector<std::vector<const Node*>> niveaux;
  const int hauteur = VerifierSousArbre(AEnsemble, AEnsemble.Root(), feuilles, niveaux, 0);
  // Each level is chained left to right, across parents.
  for (const auto& niveau : niveaux) {
    for (size_t i = 0; i < niveau.size(); ++i) {
      EXPECT_EQ(niveau[i]->pLeft, i == 0 ? nullptr : niveau[i - 1]);
      EXPECT_EQ(niveau[i]->pRight, i + 1 == niveau.size() ? nullptr : niveau[i + 1]);
    }
  }
  // The leaves hold the values in the comparer's order, without duplicates.
  Valeurs valeurs;
  for (const Node* feuille : feuilles) {
    for (int32_t i = 0; i < feuille->keysCount; ++i) valeurs.push_back(feuille->keys()[i]);
  }
  const NodeComparer& comparer = AEnsemble.Params().comparer;
  for (size_t i = 1; i < valeurs.size(); ++i) EXPECT_LT(comparer(valeurs[i - 1], valeurs[i]), 0) << i;
  EXPECT_EQ(valeurs, AAttendu);
  EXPECT_EQ(AEnsemble.GetItems(), AAttendu);
  EXPECT_EQ(AEnsemble.Len(), static_cast<int32_t>(AAttendu.size()));
  return hauteur;
}

TEST(BTreeSet, The64thValueSplitsTheRootLeafUnderANewInnerRoot) {
  BTreeSet ensemble(32, nullptr);
  AjouterTout(ensemble, Suite(1, 63));
  ASSERT_TRUE(ensemble.Root()->isLeaf());
  ASSERT_TRUE(ensemble.Add(64));
  const Node* racine = ensemble.Root();
  ASSERT_FALSE(racine->isLeaf());
  EXPECT_EQ(racine->keysCount, 1);
  EXPECT_EQ(racine->size, 64);
  EXPECT_EQ(racine->children[0]->keysCount, 32);
  EXPECT_EQ(racine->children[1]->keysCount, 32);
  EXPECT_EQ(racine->keys()[0], 33u);
  EXPECT_EQ(racine->children[1]->keys()[0], 33u);
  VerifierInvariants(ensemble, Suite(1, 64));
}

TEST(BTreeSet, RemovingALeafsSmallestValueUpdatesTheNearestAncestorWhereItIsNotLeftmost) {
  BTreeSet ensemble(32, nullptr);
  AjouterTout(ensemble, Suite(1, 5000));
  ASSERT_EQ(VerifierInvariants(ensemble, Suite(1, 5000)), 3);
  // The first leaf of the root's second subtree: its separator is the root's key 0.
  Node* racine = ensemble.Root();
  const Node* feuille = racine->children[1]->children[0];
  ASSERT_TRUE(feuille->isLeaf());
  const uint32_t minimum = feuille->keys()[0];
  const uint32_t suivant = feuille->keys()[1];
  ASSERT_EQ(racine->keys()[0], minimum);
  ASSERT_GT(feuille->keysCount, ensemble.Params().minkeys);

  ASSERT_TRUE(ensemble.Remove(minimum));
  EXPECT_EQ(racine->keys()[0], suivant);
  int32_t position = -1;
  const auto chercheur = [suivant](uint32_t AStocke) {
    return static_cast<int32_t>(AStocke > suivant) - (AStocke < suivant);
  };
  EXPECT_TRUE(racine->Search(chercheur, position));
  EXPECT_EQ(position, 0);
  EXPECT_TRUE(ensemble.Contains(suivant));
  EXPECT_FALSE(ensemble.Contains(minimum));
  Valeurs attendu = Suite(1, 5000);
  attendu.erase(std::find(attendu.begin(), attendu.end(), minimum));
  VerifierInvariants(ensemble, attendu);
}

TEST(BTreeSet, PositionsOutsideTheSetAndTheEndPosition) {
  BTreeSet ensemble(32, nullptr);
  EXPECT_TRUE(ensemble.FindNThElementNodeRef(1).IsMaxElem());
  EXPECT_EQ(ensemble.FindNodeRef(5).GetOrder(ensemble.Len()), 1);
  for (uint32_t v = 10; v <= 3000; v += 10) ensemble.Add(v);
  const int32_t n = ensemble.Len();
  EXPECT_EQ(ensemble.FindNThElement(0), 0u);
  EXPECT_EQ(ensemble.FindNThElement(n + 1), 0u);
  EXPECT_EQ(ensemble.FindNThElement(1), 10u);
  EXPECT_EQ(ensemble.FindNThElement(n), 3000u);

  LeafNodeRef fin = ensemble.FindNThElementNodeRef(n + 1);
  EXPECT_FALSE(fin.found);
  EXPECT_TRUE(fin.IsMaxElem());
  EXPECT_FALSE(fin.IsValid());
  EXPECT_EQ(fin.Value(), 0u);
  EXPECT_FALSE(ensemble.FindNThElementNodeRef(0).IsValid());

  const LeafNodeRef auDela = ensemble.FindNodeRef(5000);
  EXPECT_FALSE(auDela.found);
  EXPECT_EQ(auDela.GetOrder(n), n + 1);
  EXPECT_TRUE(auDela.IsMaxElem());

  // Every value's rank, by search and by position, and the walk through the leaves.
  LeafNodeRef ref = ensemble.FindNThElementNodeRef(1);
  for (int32_t i = 1; i <= n; ++i) {
    const uint32_t v = static_cast<uint32_t>(i) * 10;
    ASSERT_EQ(ref.Value(), v);
    ASSERT_EQ(ensemble.FindNThElement(i), v);
    ASSERT_EQ(ensemble.FindNodeRef(v).GetOrder(n), i);
    ASSERT_EQ(ensemble.FindNodeRef(v - 5).GetOrder(n), i) << "insertion place before " << v;
    ASSERT_EQ(ref.Next(), i < n);
  }
  EXPECT_EQ(ref.node, nullptr);
  EXPECT_EQ(ref.index, -1);
}

TEST(BTreeSet, InsertionPlacesAndEndOfLeafPositions) {
  BTreeSet ensemble(2, nullptr);
  AjouterTout(ensemble, Suite(1, 40));
  Node* racine = ensemble.Root();
  // Just after the 10th value, in its leaf: inserting there gives order 11.
  const LeafNodeRef apres = racine->FindNThRefForInsert(11, true);
  EXPECT_FALSE(apres.found);
  EXPECT_EQ(apres.GetOrder(ensemble.Len()), 11);
  EXPECT_EQ(apres.node->keys()[apres.index - 1], 10u);
  EXPECT_TRUE(racine->FindNThRefForInsert(11, false).SameRef(racine->FindNThRef(11)));
  EXPECT_TRUE(racine->FindLastRefForInsert().IsMaxElem());
  EXPECT_EQ(racine->FindLastRefForInsert().GetOrder(ensemble.Len()), 41);
  EXPECT_EQ(racine->GetMin(), 1u);
  EXPECT_EQ(racine->GetMax(), 40u);
  uint32_t tropPetit[39];
  EXPECT_EQ(racine->FillItems(tropPetit, 39), -1);

  // An end-of-leaf position inside the set moves on to the next leaf's first value.
  LeafNodeRef finDeFeuille = ensemble.FindNodeRef(1);
  finDeFeuille.index = finDeFeuille.node->keysCount;
  EXPECT_TRUE(finDeFeuille.AfterLastElemFromInnerNode());
  EXPECT_FALSE(finDeFeuille.IsMaxElem());
  const uint32_t suivante = finDeFeuille.node->pRight->keys()[0];
  finDeFeuille.NextRealRef();
  EXPECT_EQ(finDeFeuille.Value(), suivante);
  EXPECT_EQ(finDeFeuille.GetOrder(ensemble.Len()), static_cast<int32_t>(suivante));
}

TEST(BTreeSet, AddOfAPresentValueChangesAndJournalsNothing) {
  BTreeSet ensemble(32, nullptr);
  AjouterTout(ensemble, Suite(1, 200));
  ensemble.InitTrans();
  ASSERT_NE(ensemble.Journal(), nullptr);
  const int32_t entrees = ensemble.Journal()->Count();
  EXPECT_FALSE(ensemble.Add(100));
  EXPECT_FALSE(ensemble.Remove(1000));
  EXPECT_EQ(ensemble.Journal()->Count(), entrees);
  ensemble.Rollback();
  VerifierInvariants(ensemble, Suite(1, 200));
}

TEST(BTreeSet, EmptyingASetOfSeveralLevelsLeavesOneEmptyRootLeaf) {
  for (const int32_t degre : {2, 32}) {
    BTreeSet ensemble(degre, nullptr);
    Valeurs valeurs = Suite(1, 4000);
    AjouterTout(ensemble, valeurs);
    ASSERT_GE(VerifierInvariants(ensemble, valeurs), 3);
    std::shuffle(valeurs.begin(), valeurs.end(), std::mt19937(degre));
    for (const uint32_t v : valeurs) ASSERT_TRUE(ensemble.Remove(v));
    EXPECT_TRUE(ensemble.Root()->isLeaf());
    EXPECT_EQ(ensemble.Root()->keysCount, 0);
    EXPECT_TRUE(ensemble.IsEmpty());
    EXPECT_FALSE(ensemble.Contains(1));
  }
}

TEST(BTreeSet, DescendingComparerIsRespectedBySearchRankAndIteration) {
  BTreeSet ensemble(3, [](uint32_t A, uint32_t B) { return static_cast<int32_t>(B > A) - (B < A); });
  Valeurs valeurs = Suite(1, 500);
  std::shuffle(valeurs.begin(), valeurs.end(), std::mt19937(7));
  AjouterTout(ensemble, valeurs);
  Valeurs descendant = Suite(1, 500);
  std::reverse(descendant.begin(), descendant.end());
  VerifierInvariants(ensemble, descendant);
  EXPECT_EQ(ensemble.FindNThElement(1), 500u);
  EXPECT_EQ(ensemble.FindNodeRef(1).GetOrder(ensemble.Len()), 500);
  EXPECT_EQ(ensemble.FindNodeRef(0).GetOrder(ensemble.Len()), 501);
  EXPECT_TRUE(ensemble.Contains(250));
  EXPECT_FALSE(ensemble.Contains(501));
  EXPECT_TRUE(ensemble.IsEqual(descendant));
  descendant.pop_back();
  EXPECT_FALSE(ensemble.IsEqual(descendant));
}

// A set that counts its changes, as the index's sorted list does.
class TEnsembleCompte : public BTreeSet {
 public:
  TEnsembleCompte() : BTreeSet(32, nullptr) {}
  int Changements = 0;

 protected:
  void BeforeChange() override { ++Changements; }
};

TEST(BTreeSet, BeforeChangeIsCalledForEveryChange) {
  TEnsembleCompte ensemble;
  ensemble.Add(1);
  ensemble.Add(1);     // present: no change
  ensemble.Remove(7);  // absent: no change
  ensemble.InitTrans();
  ensemble.Remove(1);
  ensemble.Clear();
  ensemble.Rollback();
  EXPECT_EQ(ensemble.Changements, 4);
  EXPECT_TRUE(ensemble.Contains(1));
}

// The key counts along the right edge of the tree, root first.
std::vector<int32_t> BordDroit(const BTreeSet& AEnsemble) {
  std::vector<int32_t> cles;
  for (const Node* n = AEnsemble.Root(); n != nullptr; n = n->isLeaf() ? nullptr : n->children[n->keysCount]) {
    cles.push_back(n->keysCount);
  }
  return cles;
}

// The two trees have the same nodes: kinds, keys and counts, level by level.
void ComparerFormes(const Node* AAttendu, const Node* AObtenu) {
  ASSERT_EQ(AAttendu->isLeaf(), AObtenu->isLeaf());
  ASSERT_EQ(AAttendu->keysCount, AObtenu->keysCount);
  ASSERT_EQ(AAttendu->size, AObtenu->size);
  for (int32_t i = 0; i < AAttendu->keysCount; ++i) ASSERT_EQ(AAttendu->keys()[i], AObtenu->keys()[i]) << i;
  if (AAttendu->isLeaf()) return;
  for (int32_t i = 0; i <= AAttendu->keysCount; ++i) {
    ASSERT_NO_FATAL_FAILURE(ComparerFormes(AAttendu->children[i], AObtenu->children[i])) << "child " << i;
  }
}

// The bulk build gives the tree that adding the values one after the other
// gives: every size for small degrees (each leaf's bound; up to five
// levels), and for the indexes' degree the sizes where an inner node splits
// or the tree grows a level, with their neighbours. The set then searches,
// changes and empties as any other.
TEST(BTreeSet, AddSortedBuildsTheTreeThatAddingAfterTheLastGives) {
  struct Cas {
    int32_t degre;
    uint32_t taille;        // the sizes tried run up to it
    uint32_t toutesJusqua;  // every size up to it, then only the splits
  };
  for (const Cas cas : {Cas{2, 200, 200}, Cas{3, 300, 300}, Cas{32, 4000, 130}}) {
    SCOPED_TRACE(cas.degre);
    BTreeSet unParUn(cas.degre, nullptr);
    std::set<uint32_t> tailles;
    for (uint32_t v = 0; v <= cas.toutesJusqua; ++v) tailles.insert(v);
    for (uint32_t v = 1; v <= cas.taille; ++v) {
      const std::vector<int32_t> avant = BordDroit(unParUn);
      ASSERT_TRUE(unParUn.Add(v));
      const std::vector<int32_t> apres = BordDroit(unParUn);
      // A split inner node on the right edge has fewer keys than before.
      bool fente = apres.size() != avant.size();
      for (size_t i = 0; i + 1 < apres.size() && !fente; ++i) fente = apres[i] < avant[i];
      if (fente) tailles.insert({v - 1, v, v + 1});
    }
    tailles.insert(cas.taille);
    BTreeSet attendu(cas.degre, nullptr);
    uint32_t place = 0;
    int hauteurMax = 0;
    for (const uint32_t taille : tailles) {
      if (taille > cas.taille) continue;
      SCOPED_TRACE(taille);
      while (place < taille) ASSERT_TRUE(attendu.Add(++place));
      BTreeSet enBloc(cas.degre, nullptr);
      const Valeurs valeurs = Suite(1, taille);
      ASSERT_EQ(enBloc.AddSorted(valeurs), static_cast<int32_t>(taille));
      ASSERT_NO_FATAL_FAILURE(ComparerFormes(attendu.Root(), enBloc.Root()));
      BTreeSet distincts(cas.degre, nullptr);
      distincts.AddSortedDistinct(valeurs);
      ASSERT_NO_FATAL_FAILURE(ComparerFormes(attendu.Root(), distincts.Root()));
      hauteurMax = std::max(hauteurMax, VerifierInvariants(enBloc, valeurs));
      ASSERT_FALSE(::testing::Test::HasFailure());
      if (taille < 2) continue;
      EXPECT_TRUE(enBloc.Contains(taille / 2));
      EXPECT_EQ(enBloc.FindNThElement(static_cast<int32_t>(taille)), taille);
      ASSERT_TRUE(enBloc.Remove(taille / 2));
      ASSERT_TRUE(enBloc.Add(taille / 2));
      ASSERT_TRUE(enBloc.Add(taille + 1));
      VerifierInvariants(enBloc, Suite(1, taille + 1));
      for (uint32_t v = 1; v <= taille + 1; ++v) ASSERT_TRUE(enBloc.Remove(v)) << v;
      VerifierInvariants(enBloc, {});
    }
    EXPECT_GE(hauteurMax, 3);
  }
}

// Equal values next to each other are refused as Add refuses them: at the
// start, in the middle, at the end, all equal, and across a node's bound;
// the count added is answered.
TEST(BTreeSet, AddSortedRefusesAValueEqualToTheOneBeforeIt) {
  struct Cas {
    Valeurs entree;
    Valeurs attendu;
  };
  Valeurs doubles;
  for (uint32_t v = 1; v <= 150; ++v) doubles.insert(doubles.end(), {v, v});
  for (const Cas& cas : {Cas{{4, 4, 5, 6}, {4, 5, 6}}, Cas{{4, 5, 5, 5, 6}, {4, 5, 6}}, Cas{{4, 5, 6, 6}, {4, 5, 6}},
                         Cas{{9, 9, 9}, {9}}, Cas{{9}, {9}}, Cas{doubles, Suite(1, 150)}}) {
    SCOPED_TRACE(cas.entree.size());
    BTreeSet enBloc(2, nullptr);
    BTreeSet unParUn(2, nullptr);
    int32_t ajouts = 0;
    for (const uint32_t v : cas.entree) ajouts += unParUn.Add(v) ? 1 : 0;
    EXPECT_EQ(enBloc.AddSorted(cas.entree), ajouts);
    ASSERT_NO_FATAL_FAILURE(ComparerFormes(unParUn.Root(), enBloc.Root()));
    VerifierInvariants(enBloc, cas.attendu);
  }
  // With a comparer of the caller's: equal under it, not as numbers.
  BTreeSet parDizaines(3, [](uint32_t A, uint32_t B) { return static_cast<int32_t>(A / 10 > B / 10) - (A / 10 < B / 10); });
  EXPECT_EQ(parDizaines.AddSorted(Valeurs{1, 5, 12, 25, 29, 30}), 4);
  VerifierInvariants(parDizaines, {1, 12, 25, 30});
}

// A value sorting before the one before it, or a set already holding
// values (for the unchecked form too), is refused before anything changes.
TEST(BTreeSet, AddSortedRefusesAnUnorderedRunOrASetNotEmpty) {
  TEnsembleCompte ensemble;
  EXPECT_THROW(ensemble.AddSorted(Valeurs{1, 2, 3, 2}), EArgumentException);
  EXPECT_THROW(ensemble.AddSorted(Valeurs{2, 1}), EArgumentException);
  EXPECT_EQ(ensemble.Changements, 0);
  VerifierInvariants(ensemble, {});
  EXPECT_EQ(ensemble.AddSorted(Valeurs{}), 0);
  EXPECT_EQ(ensemble.Changements, 0);
  EXPECT_EQ(ensemble.AddSorted(Suite(1, 100)), 100);
  EXPECT_EQ(ensemble.Changements, 1);
  EXPECT_THROW(ensemble.AddSorted(Suite(200, 210)), EArgumentException);
  EXPECT_THROW(ensemble.AddSortedDistinct(Suite(200, 210)), EArgumentException);
  EXPECT_EQ(ensemble.Changements, 1);
  VerifierInvariants(ensemble, Suite(1, 100));
  // The descending comparer's order is the one followed.
  BTreeSet descendant(3, [](uint32_t A, uint32_t B) { return static_cast<int32_t>(B > A) - (B < A); });
  EXPECT_THROW(descendant.AddSorted(Valeurs{1, 2}), EArgumentException);
  EXPECT_EQ(descendant.AddSorted(Valeurs{30, 20, 10}), 3);
  VerifierInvariants(descendant, {30, 20, 10});
}

// Within a transaction the bulk build is undone as a Clear is: back to the
// empty set, whatever came after it in the level, and kept by a commit into
// an outer level until that one rolls back.
TEST(BTreeSet, AddSortedInATransactionRollsBackToTheEmptySet) {
  for (const bool conserver : {false, true}) {
    SCOPED_TRACE(conserver);
    BTreeSet ensemble(3, nullptr);
    if (conserver) ensemble.ConserverJournal();
    ensemble.InitTrans();
    ASSERT_TRUE(ensemble.Add(7));
    ASSERT_TRUE(ensemble.Remove(7));
    ASSERT_EQ(ensemble.AddSorted(Suite(1, 300)), 300);
    ASSERT_TRUE(ensemble.Remove(150));
    ASSERT_TRUE(ensemble.Add(1000));
    ensemble.Rollback();
    VerifierInvariants(ensemble, {});

    ensemble.InitTrans();
    ensemble.InitTrans();
    ASSERT_EQ(ensemble.AddSorted(Suite(1, 300)), 300);
    ensemble.Commit();
    VerifierInvariants(ensemble, Suite(1, 300));
    ensemble.Rollback();
    VerifierInvariants(ensemble, {});

    ensemble.InitTrans();
    ASSERT_EQ(ensemble.AddSorted(Suite(1, 300)), 300);
    ensemble.Commit();
    EXPECT_EQ(ensemble.NiveauTransaction(), 0);
    VerifierInvariants(ensemble, Suite(1, 300));
  }
}

TEST(BTreeSet, ClearAndAdditionsRollBackToTheValuesHeldAtInitTrans) {
  BTreeSet ensemble(32, nullptr);
  AjouterTout(ensemble, Suite(1, 3000));
  ensemble.InitTrans();
  ensemble.Remove(17);
  ensemble.Clear();
  EXPECT_EQ(ensemble.Journal()->NbBackups(), 1);
  AjouterTout(ensemble, Suite(5000, 5100));
  ensemble.Rollback();
  EXPECT_EQ(ensemble.NiveauTransaction(), 0);
  VerifierInvariants(ensemble, Suite(1, 3000));
}

TEST(BTreeSet, TwoClearsInOneLevelRollBackToTheStateBeforeTheFirst) {
  BTreeSet ensemble(32, nullptr);
  AjouterTout(ensemble, Suite(1, 1000));
  ensemble.InitTrans();
  ensemble.Clear();
  AjouterTout(ensemble, Suite(2000, 2500));
  ensemble.Clear();  // frees the tree it empties: the backup holds the older state
  EXPECT_EQ(ensemble.Journal()->NbBackups(), 1);
  AjouterTout(ensemble, Suite(3000, 3010));
  ensemble.Rollback();
  VerifierInvariants(ensemble, Suite(1, 1000));
}

TEST(BTreeSet, InnerClearCommittedIntoAnOuterLevelRollsBackWithIt) {
  BTreeSet ensemble(32, nullptr);
  AjouterTout(ensemble, Suite(1, 1000));
  ensemble.InitTrans();
  ensemble.Add(5000);
  ensemble.Remove(3);
  ensemble.InitTrans();
  ensemble.Remove(4);
  ensemble.Clear();
  AjouterTout(ensemble, Suite(7000, 7100));
  ensemble.Commit();
  EXPECT_EQ(ensemble.NiveauTransaction(), 1);
  EXPECT_EQ(ensemble.Journal()->NbBackups(), 1);
  VerifierInvariants(ensemble, Suite(7000, 7100));
  ensemble.Rollback();
  VerifierInvariants(ensemble, Suite(1, 1000));
}

TEST(BTreeSet, CommitKeepsTheChangesAndUnpairedCallsAreRefused) {
  BTreeSet ensemble(32, nullptr);
  EXPECT_THROW(ensemble.Commit(), EListError);
  EXPECT_THROW(ensemble.Rollback(), EListError);
  ensemble.InitTrans();
  ensemble.Add(1);
  ensemble.Clear();
  ensemble.Add(2);
  ensemble.Commit();
  EXPECT_EQ(ensemble.Journal(), nullptr);
  VerifierInvariants(ensemble, {2});
  EXPECT_THROW(BTreeSet(1, nullptr), EArgumentException);
}

// Random additions, removals and clears under nested transactions against a
// std::set with a stack of snapshots; every invariant after every step.
void EprouverContreModele(int32_t ADegre, uint32_t AGraine, uint32_t AValeurMax, int AEtapes, uint32_t AUnClearSur,
                          int AHauteurVoulue, bool AConserverJournal) {
  BTreeSet ensemble(ADegre, nullptr);
  if (AConserverJournal) ensemble.ConserverJournal();
  std::set<uint32_t> modele;
  std::vector<std::set<uint32_t>> instantanes;
  std::mt19937 alea(AGraine);
  int hauteurMax = 0;
  for (int etape = 0; etape < AEtapes; ++etape) {
    const uint32_t tirage = alea() % 1000;
    const uint32_t v = alea() % AValeurMax;
    if (tirage < 560) {
      ASSERT_EQ(ensemble.Add(v), modele.insert(v).second);
    } else if (tirage < 960) {
      ASSERT_EQ(ensemble.Remove(v), modele.erase(v) == 1);
    } else if (tirage < 975) {
      ensemble.InitTrans();
      instantanes.push_back(modele);
    } else if (tirage < 985 && !instantanes.empty()) {
      ensemble.Commit();
      instantanes.pop_back();
    } else if (tirage < 995 && !instantanes.empty()) {
      ensemble.Rollback();
      modele = instantanes.back();
      instantanes.pop_back();
    } else if (alea() % AUnClearSur == 0) {
      ensemble.Clear();
      modele.clear();
    }
    ASSERT_EQ(ensemble.NiveauTransaction(), static_cast<int32_t>(instantanes.size()));
    const int hauteur = VerifierInvariants(ensemble, Valeurs(modele.begin(), modele.end()));
    ASSERT_FALSE(::testing::Test::HasFailure()) << "step " << etape;
    hauteurMax = std::max(hauteurMax, hauteur);
    const int32_t rang = static_cast<int32_t>(alea() % (modele.size() + 2));
    const bool dansLEnsemble = rang >= 1 && rang <= static_cast<int32_t>(modele.size());
    const auto it = dansLEnsemble ? std::next(modele.begin(), rang - 1) : modele.end();
    ASSERT_EQ(ensemble.FindNThElement(rang), it == modele.end() ? 0u : *it);
    ASSERT_EQ(ensemble.FindNodeRef(v).GetOrder(ensemble.Len()),
              static_cast<int32_t>(std::distance(modele.begin(), modele.lower_bound(v))) + 1);
  }
  while (!instantanes.empty()) {
    ensemble.Rollback();
    modele = instantanes.back();
    instantanes.pop_back();
    VerifierInvariants(ensemble, Valeurs(modele.begin(), modele.end()));
  }
  EXPECT_GE(hauteurMax, AHauteurVoulue);
}

TEST(BTreeSet, RandomChangesUnderNestedTransactionsKeepEveryInvariant) {
  struct Cas {
    int32_t degre;
    uint32_t valeurMax;
    int etapes;
    uint32_t unClearSur;  // among the steps that change nothing else
    int hauteur;
  };
  // Large sets for four levels, a small one cleared often inside nested levels, and the degree the indexes use.
  for (const Cas cas : {Cas{2, 300, 6000, 10, 4}, Cas{3, 800, 6000, 15, 4}, Cas{4, 2000, 5000, 40, 4},
                        Cas{3, 80, 6000, 3, 3}, Cas{32, 4000, 3000, 20, 2}}) {
    SCOPED_TRACE(cas.degre);
    EprouverContreModele(cas.degre, 1000u + cas.valeurMax, cas.valeurMax, cas.etapes, cas.unClearSur, cas.hauteur,
                         false);
  }
  // A journal kept from one outermost transaction to the next (the
  // indexes'), on the small set cleared often and on the indexes' degree.
  for (const Cas cas : {Cas{3, 80, 6000, 3, 3}, Cas{32, 4000, 3000, 20, 2}}) {
    SCOPED_TRACE(testing::Message() << cas.degre << ", journal kept");
    EprouverContreModele(cas.degre, 1000u + cas.valeurMax, cas.valeurMax, cas.etapes, cas.unClearSur, cas.hauteur,
                         true);
  }
}

// A kept journal outlives each outermost transaction: it is reported only
// while one is open, records nothing between them, and its saved trees are
// freed at the commit (the leak check sees the rest).
TEST(BTreeSet, AKeptJournalServesOneTransactionAfterAnother) {
  BTreeSet ensemble(4, nullptr);
  ensemble.ConserverJournal();
  AjouterTout(ensemble, Suite(1, 100));
  for (int tour = 0; tour < 3; ++tour) {
    SCOPED_TRACE(tour);
    ensemble.InitTrans();
    ensemble.Remove(7);
    ensemble.Clear();
    EXPECT_EQ(ensemble.Journal()->NbBackups(), 1);
    AjouterTout(ensemble, Suite(200, 210));
    ensemble.Rollback();
    EXPECT_EQ(ensemble.Journal(), nullptr);
    VerifierInvariants(ensemble, Suite(1, 100));

    ensemble.InitTrans();
    ensemble.Clear();
    AjouterTout(ensemble, Suite(500, 520));
    ensemble.Commit();
    EXPECT_EQ(ensemble.Journal(), nullptr);
    EXPECT_EQ(ensemble.NiveauTransaction(), 0);
    EXPECT_THROW(ensemble.Commit(), EListError);
    EXPECT_THROW(ensemble.Rollback(), EListError);
    // Outside a transaction nothing is recorded: these stay.
    ensemble.Remove(500);
    ensemble.Add(1);
    ensemble.InitTrans();
    ensemble.Rollback();
    std::vector<uint32_t> attendu = Suite(501, 520);
    attendu.insert(attendu.begin(), 1);
    VerifierInvariants(ensemble, attendu);
    ensemble.Clear();
    AjouterTout(ensemble, Suite(1, 100));
  }
}

}  // namespace
}  // namespace ql::test_BTree
