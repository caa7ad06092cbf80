/*
 * Tests a set kept as a sorted array without duplicates, from bulk assignment to single changes,
 * searches, set algebra and storage growth. Most tests build a set from unsorted values and
 * compare its full contents with the expected ascending list. Others check the capacity, which
 * depends on how the set was built and not just on how many elements remain. The order comes from
 * a comparer attached to the element type, and that comparer also decides which values count as
 * duplicates.
 */
#include "framework/containers/Generics.Ensemble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/base/GUID.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_Generics_Ensemble {
namespace {

using Ensemble = TypeEnsemble<int>;

std::vector<int> Contenu(const Ensemble& AEnsemble) { return AEnsemble.Items(); }

// Plain types get 60 up to 8 bytes and 120 at 16 bytes, while smart pointers get thresholds in the
// thousands whatever their size.
TEST(TypeEnsemble, ThresholdsOfAssignByElementType) {
  struct Gros {
    int64_t A, B;
  };
  EXPECT_EQ(TypeEnsemble<int>::FSeuilAffectationUnitaire, 60);
  EXPECT_EQ(TypeEnsemble<uint64_t>::FSeuilAffectationUnitaire, 60);
  EXPECT_EQ(TypeEnsemble<std::shared_ptr<int>>::FSeuilAffectationUnitaire, 4000);  // 16 bytes
  EXPECT_EQ(TypeEnsemble<std::unique_ptr<int>>::FSeuilAffectationUnitaire, 3000);
  EXPECT_EQ(TypeEnsemble<TGUID>::FSeuilAffectationUnitaire, 120);
  EXPECT_EQ(TypeEnsemble<Gros>::FSeuilAffectationUnitaire, 120);
}

// Both ways of Assign (one by one below the threshold, sort and drop the
// duplicates from it on) give the same ascending set without duplicates.
TEST(TypeEnsemble, AssignSortsAndDropsDuplicatesThroughEitherPath) {
  EXPECT_EQ(Contenu(Ensemble{3, 1, 3, 2}), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ((Ensemble{3, 1, 3, 2}.Capacite()), 4);  // storage for exactly the values

  // The sizes sit just below, at and just above the threshold of 60 for int, plus one far beyond
  // it.
  for (int nombre : {59, 60, 61, 500}) {
    SCOPED_TRACE(nombre);
    std::vector<int> valeurs(static_cast<size_t>(nombre));
    // Each value up to nombre / 2 occurs, in scrambled order and mostly twice. For 60 the modulus
    // is 31, so the input starts 0, 6, 12 and holds 31 distinct values.
    for (int i = 0; i < nombre; ++i) valeurs[static_cast<size_t>(i)] = (i * 37) % (nombre / 2 + 1);
    std::vector<int> attendu = valeurs;
    std::sort(attendu.begin(), attendu.end());
    attendu.erase(std::unique(attendu.begin(), attendu.end()), attendu.end());
    const Ensemble ensemble{std::span<const int>(valeurs)};
    EXPECT_EQ(Contenu(ensemble), attendu);
    // Storage follows the number of values given, not the number kept: 60 inputs leave 31 elements
    // but a capacity of 60.
    EXPECT_EQ(ensemble.Capacite(), nombre);
  }

  // Without duplicates, the sort path keeps all the values.
  std::vector<int> distincts(60);
  // Filling from the back gives 59 down to 0, so the input arrives in fully reversed order.
  std::iota(distincts.rbegin(), distincts.rend(), 0);
  EXPECT_EQ(Ensemble(std::span<const int>(distincts)).Nombre(), 60);

  Ensemble reaffecte{7, 8, 9};
  reaffecte.Assign({});
  EXPECT_TRUE(reaffecte.IsEmpty());
}

TEST(TypeEnsemble, AddAndRemoveOfOneValue) {
  Ensemble ensemble{1, 3, 5};
  EXPECT_FALSE(ensemble.Add(3));
  EXPECT_EQ(Contenu(ensemble), (std::vector<int>{1, 3, 5}));
  EXPECT_TRUE(ensemble.Add(4));
  // 0 goes in front of the first element and 9 after the last, the two ends of the insertion
  // range.
  EXPECT_TRUE(ensemble.Add(0));
  EXPECT_TRUE(ensemble.Add(9));
  EXPECT_EQ(Contenu(ensemble), (std::vector<int>{0, 1, 3, 4, 5, 9}));
  EXPECT_FALSE(ensemble.Remove(2));
  EXPECT_TRUE(ensemble.Remove(3));
  EXPECT_FALSE(ensemble.Remove(3));
  EXPECT_EQ(Contenu(ensemble), (std::vector<int>{0, 1, 4, 5, 9}));
  EXPECT_TRUE(ensemble.Contains(9));
  EXPECT_FALSE(ensemble.Contains(3));
  EXPECT_FALSE(Ensemble().Contains(0));
  EXPECT_FALSE(Ensemble().Remove(0));
}

TEST(TypeEnsemble, DichotomyGivesThePositionOrTheInsertionPoint) {
  const Ensemble ensemble{10, 20, 30, 40};
  struct Cas {
    int Valeur, BorneInf;
    bool Trouve;
    int Position;
  };
  // The position is an index when the value is found and otherwise the place to insert it. 20 sits
  // at index 1, so a search starting at 2 misses it and answers 2, its lower bound.
  for (const Cas& cas : {Cas{20, 0, true, 1}, Cas{25, 0, false, 2}, Cas{5, 0, false, 0}, Cas{45, 0, false, 4},
                         Cas{20, 2, false, 2}, Cas{40, 3, true, 3}}) {
    SCOPED_TRACE(testing::Message() << cas.Valeur << " from " << cas.BorneInf);
    int32_t position = -1;
    EXPECT_EQ(ensemble.Dichotomy(cas.Valeur, position, cas.BorneInf), cas.Trouve);
    EXPECT_EQ(position, cas.Position);
  }
  int32_t position = -1;
  EXPECT_FALSE(ensemble.FindPos(35, position));
  EXPECT_EQ(position, 3);
  EXPECT_FALSE(ensemble.Dichotomy(35, position, 4));  // from the end: nothing left to search
  EXPECT_EQ(position, 4);
  // A start equal to the count, 4, is accepted above; -1 and 5 are the first values outside the
  // range on each side.
  for (int borne : {-1, 5}) {
    EXPECT_EQ(MessageLeve<ERangeError>([&] { ensemble.Dichotomy(35, position, borne); }),
              u"Erreur de vérification d'étendue");
  }
}

TEST(TypeEnsemble, Algebra) {
  const Ensemble a{1, 2, 3};
  const Ensemble b{2, 3, 4};
  EXPECT_EQ(Contenu(a ^ b), (std::vector<int>{1, 4}));
  EXPECT_EQ(Contenu(a * b), (std::vector<int>{2, 3}));
  EXPECT_EQ(Contenu(a + b), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Contenu(a - Ensemble{2}), (std::vector<int>{1, 3}));
  EXPECT_EQ(Contenu(a - b), (std::vector<int>{1}));
  EXPECT_EQ(Contenu(b - a), (std::vector<int>{4}));
  EXPECT_TRUE((a - a).IsEmpty());
  EXPECT_TRUE((a * Ensemble()).IsEmpty());
  EXPECT_EQ(a + Ensemble(), a);
  EXPECT_EQ(Ensemble() ^ b, b);
  EXPECT_TRUE(a == Ensemble({3, 2, 1}));
  EXPECT_TRUE(a != b);
  EXPECT_TRUE(a != Ensemble({1, 2}));
  EXPECT_TRUE(a.IsEqual({1, 2, 3}));
  // IsEqual compares the list as given, position by position, whereas the sets compared with ==
  // above were sorted when built.
  EXPECT_FALSE(a.IsEqual({3, 2, 1}));
  // The result storage holds what the merge may need.
  EXPECT_EQ((a + b).Capacite(), 6);
  // An intersection cannot outgrow its operands, so three slots are enough, two of them used here.
  // A union may need the sum of both.
  EXPECT_EQ((a * b).Capacite(), 3);

  // The difference searches forward through long sets correctly.
  std::vector<int> pairs, multiplesDe3;
  for (int i = 0; i < 300; ++i) {
    pairs.push_back(2 * i);
    multiplesDe3.push_back(3 * i);
  }
  const Ensemble difference = Ensemble(std::span<const int>(pairs)) - Ensemble(std::span<const int>(multiplesDe3));
  // The even numbers run from 0 to 598. Those also divisible by 3 are the multiples of 6 from 0 to
  // 594, which is 100 of the 300.
  EXPECT_EQ(difference.Nombre(), 200);
  for (int valeur : difference) EXPECT_TRUE(valeur % 2 == 0 && valeur % 3 != 0) << valeur;
}

TEST(TypeEnsemble, InPlaceAlgebraCountsTheChange) {
  Ensemble ensemble{1, 2, 3};
  EXPECT_EQ(ensemble.Add(Ensemble{2, 3, 4, 5}), 2);
  EXPECT_EQ(ensemble.Add({5, 6}), 1);
  // The set holds 1 to 6 at this point. 0 is absent and does not count, so only 1 and 6 are
  // reported.
  EXPECT_EQ(ensemble.Remove(Ensemble{0, 1, 6}), 2);
  EXPECT_EQ(ensemble.Remove({9}), 0);
  EXPECT_EQ(Contenu(ensemble), (std::vector<int>{2, 3, 4, 5}));
  // Unlike for IsEqual, the values may come in any order.
  ensemble.Intersect({5, 3, 7});
  EXPECT_EQ(Contenu(ensemble), (std::vector<int>{3, 5}));
  EXPECT_TRUE(ensemble.Intersects({8, 5}));
  EXPECT_FALSE(ensemble.Intersects({8, 4}));
  // The set is its own argument here: adding changes nothing, and removing must empty it although
  // the operand shrinks with it.
  EXPECT_EQ(ensemble.Add(ensemble), 0);
  EXPECT_EQ(ensemble.Remove(ensemble), 2);
}

TEST(TypeEnsemble, PositionsAndTheirErrors) {
  Ensemble ensemble{5, 1, 3};
  EXPECT_EQ(ensemble.GetVal(0), 1);
  EXPECT_EQ(ensemble.GetVal(-1), 5);
  // Negative positions count from the end, so three elements accept -3 to 2; 3 and -4 are the
  // first ones refused.
  for (int position : {3, -4}) {
    EXPECT_EQ(MessageLeve<ERangeError>([&] { (void)ensemble.GetVal(position); }), u"Erreur de vérification d'étendue");
    EXPECT_EQ(MessageLeve<ERangeError>([&] { ensemble.Delete(position); }), u"Erreur de vérification d'étendue");
  }
  EXPECT_EQ(MessageLeve<EArgumentException>([&] { ensemble.Grow(-1); }), u"Argument non valide");
  // Delete returns the removed value: -2 in {1, 3, 5} is the 3.
  EXPECT_EQ(ensemble.Delete(-2), 3);
  EXPECT_EQ(Contenu(ensemble), (std::vector<int>{1, 5}));
  ensemble.Grow(50);
  EXPECT_EQ(ensemble.Capacite(), 50);
  // Asking for less than the current capacity leaves the storage as it is.
  ensemble.Grow(10);
  EXPECT_EQ(ensemble.Capacite(), 50);
}

TEST(TypeEnsemble, AppendsGrowLikeLists) {
  Ensemble ensemble;
  for (int i = 0; i < 13; ++i) ensemble.Add(i);
  EXPECT_EQ(ensemble.Capacite(), 18);
  ensemble.Clear();
  // Clearing drops the elements but keeps the storage for reuse.
  EXPECT_EQ(ensemble.Capacite(), 18);
  TTableauPartage<int> elements = (ensemble = Ensemble{4, 2})._ItemsByRef();
  EXPECT_EQ(std::vector<int>(elements.begin(), elements.end()), (std::vector<int>{2, 4}));
}

TEST(TypeEnsemble, CopiesIteratorsAndReturnedArraysAreIndependentOfLaterChanges) {
  TypeEnsemble<String> ensemble{u"b", u"a"};
  const TypeEnsemble<String> copie = ensemble;
  // The iterator and the array are taken before the changes, so both must go on showing a and b
  // while the set becomes 0, b, c.
  auto iterateur = ensemble.GetEnumerator();
  TTableauPartage<String> tableau = ensemble._ItemsByRef();
  ensemble.Add(u"c");
  ensemble.Remove(u"a");
  ensemble.Add(u"0");

  EXPECT_TRUE(copie.IsEqual({u"a", u"b"}));
  std::vector<String> vus;
  while (iterateur.MoveNext()) vus.push_back(iterateur.GetCurrent());
  EXPECT_EQ(vus, (std::vector<String>{u"a", u"b"}));
  EXPECT_EQ(std::vector<String>(tableau.begin(), tableau.end()), (std::vector<String>{u"a", u"b"}));
  std::vector<String> parBoucle;
  for (const String& element : ensemble) parBoucle.push_back(element);
  EXPECT_EQ(parBoucle, (std::vector<String>{u"0", u"b", u"c"}));
}

TEST(TypeEnsemble, StringsDifferingInCaseAreTwoElementsInLocaleOrder) {
  TypeEnsemble<String> ensemble{u"b", u"A", u"a", u"B", u"a"};
  // Five values leave four elements, as only the repeated lowercase a is a duplicate.
  EXPECT_EQ(ensemble.Nombre(), 4);
  EXPECT_TRUE(ensemble.Contains(u"a"));
  EXPECT_TRUE(ensemble.Contains(u"A"));
  EXPECT_FALSE(ensemble.Contains(u"c"));
  // Locale order: both a's before both b's, unlike the code unit order.
  EXPECT_EQ(TypeEnsemble<String>::Comparer(ensemble.GetVal(1), u"b"), -1);
  // By code unit the order would be A, B, a, b, which puts a B at index 1 and an a at index 2;
  // both checks would then fail.
  EXPECT_EQ(TypeEnsemble<String>::Comparer(ensemble.GetVal(2), u"A"), 1);
}

// An element type that gets a comparer of its own.
struct Modulo10 {
  int Valeur;
};

TEST(TypeEnsemble, TheComparerIsInstalledOnceAndDecidesEquality) {
  // The comparer belongs to the element type, not to one set, so this type is kept for this test
  // alone.
  TypeEnsemble<Modulo10>::DefinirComparateur(CreerComparateur<Modulo10>(
      [](const Modulo10& A, const Modulo10& B) { return (A.Valeur % 10) - (B.Valeur % 10); }));
  EXPECT_EQ(MessageLeve<ENotSupportedException>([] {
              TypeEnsemble<Modulo10>::DefinirComparateur(CreerComparateur<Modulo10>([](auto&, auto&) { return 0; }));
            }),
            u"Réaffectation double non autorisée");

  // 13 and 3 share their last digit and merge into one element, and 21 sorts first because 1 is
  // below 3. Had the refused comparer been installed, all three would be equal and one element
  // would remain.
  TypeEnsemble<Modulo10> ensemble{{13}, {3}, {21}};
  EXPECT_EQ(ensemble.Nombre(), 2);
  // 43 was never added, but it ends in 3 and so matches the stored element.
  EXPECT_TRUE(ensemble.Contains({43}));
  EXPECT_EQ(ensemble.GetVal(0).Valeur, 21);
}

}  // namespace
}  // namespace ql::test_Generics_Ensemble
