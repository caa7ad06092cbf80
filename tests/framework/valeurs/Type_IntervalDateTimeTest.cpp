/*
 * Fixes the rules by which date-time intervals contain, include and order one another, and by
 * which arrays of them compare. Both bounds belong to an interval; a point is tested exactly,
 * while an interval tested for inclusion gets a margin of about a millisecond. The array tests
 * build on the interval order: each array is compared as if sorted, pair by pair over the shorter
 * length, with an empty array last. The final test reaches the same comparison through TypeListe,
 * where it is already installed and cannot be replaced.
 */
#include "framework/valeurs/Type_IntervalDateTime.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/base/Exception.h"
#include "framework/containers/Generics.Liste.h"
#include "framework/valeurs/FormatDateHeure.h"

namespace ql::test_Type_IntervalDateTime {
namespace {

// Half the margin of Inclut: a bound shifted by this much must still be accepted, one shifted by
// two milliseconds refused.
constexpr double kDemiMilliseconde = 0.5 * kUneMilliseconde;

TEST(TypeIntervalDateTime, ContientAndInclut) {
  const TypeIntervalDateTime intervalle = TypeIntervalDateTime::Create(100.25, 101.5);
  EXPECT_TRUE(intervalle.Contient(100.25));
  EXPECT_TRUE(intervalle.Contient(101.5));
  EXPECT_TRUE(intervalle.Contient(101));
  EXPECT_FALSE(intervalle.Contient(100.25 - 1e-9));  // exact: no millisecond margin here
  EXPECT_FALSE(intervalle.Contient(101.75));

  EXPECT_TRUE(intervalle.Inclut(intervalle));
  EXPECT_TRUE(intervalle.Inclut(TypeIntervalDateTime::Create(100.25 + kDemiMilliseconde, 101.5)));
  // Starting half a millisecond earlier is still within one millisecond.
  EXPECT_TRUE(intervalle.Inclut(TypeIntervalDateTime::Create(100.25 - kDemiMilliseconde, 101.5)));
  // Each of these two lines pushes one bound two milliseconds out and keeps the other inside, so a
  // failure tells which bound lost its check.
  EXPECT_FALSE(intervalle.Inclut(TypeIntervalDateTime::Create(100.25 - 2 * kUneMilliseconde, 101.5)));
  EXPECT_FALSE(intervalle.Inclut(TypeIntervalDateTime::Create(100.5, 101.5 + 2 * kUneMilliseconde)));
  EXPECT_FALSE(TypeIntervalDateTime::Create(100.5, 101).Inclut(intervalle));
}

TEST(TypeIntervalDateTime, OrderByStartThenEnd) {
  const auto intervalle = TypeIntervalDateTime::Create;
  // The start decides alone when it differs: 1 comes before 2 although the end 5 is after 3.
  EXPECT_TRUE(intervalle(1, 5) < intervalle(2, 3));
  EXPECT_TRUE(intervalle(1, 3) < intervalle(1, 5));
  // Equal intervals must give false, because sorting needs a strict order.
  EXPECT_FALSE(intervalle(1, 5) < intervalle(1, 5));
  EXPECT_FALSE(intervalle(1, 5) < intervalle(1, 3));
}

const TypeIntervalDateTime A = TypeIntervalDateTime::Create(10, 11);
const TypeIntervalDateTime B = TypeIntervalDateTime::Create(20, 21);

TEST(TCompareIntervalDateTimeDynArray, EmptyArraysSortLastInEitherDirection) {
  for (const bool decroissant : {false, true}) {
    const TCompareIntervalDateTimeDynArray comparateur(decroissant);
    EXPECT_EQ(comparateur.Compare({A}, {A, B}), 0) << decroissant;  // equal over the shorter length
    // The sign must not flip with the direction: 1 puts the empty array after the other one,
    // whether ascending or descending.
    EXPECT_EQ(comparateur.Compare({}, {A}), 1) << decroissant;
    EXPECT_EQ(comparateur.Compare({A}, {}), -1) << decroissant;
    EXPECT_EQ(comparateur.Compare({}, {}), 0) << decroissant;
  }
}

TEST(TCompareIntervalDateTimeDynArray, DirectionAndStorageOrder) {
  const TCompareIntervalDateTimeDynArray croissant(false);
  const TCompareIntervalDateTimeDynArray decroissant(true);
  EXPECT_EQ(croissant.Compare({A}, {B}), -1);
  EXPECT_EQ(croissant.Compare({B}, {A}), 1);
  // Descending: the interval that starts later comes first.
  EXPECT_EQ(decroissant.Compare({B}, {A}), -1);
  EXPECT_EQ(decroissant.Compare({A}, {B}), 1);
  // Same start: the end decides.
  EXPECT_EQ(croissant.Compare({TypeIntervalDateTime::Create(10, 12)}, {A}), 1);

  // The order the intervals were stored in does not matter, and the arrays
  // compared are left as they were.
  const TIntervalDatetimeDynArray dansLOrdre{A, B};
  const TIntervalDatetimeDynArray inverse{B, A};
  EXPECT_EQ(croissant.Compare(dansLOrdre, inverse), 0);
  EXPECT_EQ(decroissant.Compare(inverse, dansLOrdre), 0);
  // Starts between A (10) and B (20). Sorted, {B, A} reads 10, 20 and {C, A} reads 10, 15, so the
  // first pair ties and the second decides.
  const TypeIntervalDateTime C = TypeIntervalDateTime::Create(15, 16);
  EXPECT_EQ(croissant.Compare({B, A}, {C, A}), 1);  // A = A, then B after C
  EXPECT_EQ(croissant.Compare({C, A}, {B, A}), -1);
  // A sort made in place by the comparison would have left A, which starts at 10, in this
  // position.
  EXPECT_EQ(inverse[0].DateDebut, 20);
}

TEST(TCompareIntervalDateTimeDynArray, InstalledOnceForListsOfIntervalArrays) {
  EXPECT_EQ(TypeListe<TIntervalDatetimeDynArray>::Comparer({A}, {A, B}), 0);
  EXPECT_EQ(TypeListe<TIntervalDatetimeDynArray>::Comparer({}, {A}), 1);
  // The direction asked for makes no difference: a comparer is already in place for this element
  // type, and a second one is refused by an exception.
  EXPECT_THROW(TypeListe<TIntervalDatetimeDynArray>::DefinirComparateur(
                   std::make_unique<TCompareIntervalDateTimeDynArray>(true)),
               ENotSupportedException);

  // The empty array is added first, so the sort has to move it to reach the expected order.
  TypeListe<TIntervalDatetimeDynArray> liste;
  liste.Ajouter({});
  liste.Ajouter({B, A});
  liste.Ajouter({A});
  liste.Trier();
  // [B, A] and [A] are equal (either order), the empty array last.
  EXPECT_EQ(liste[0].size() + liste[1].size(), 3u);
  EXPECT_TRUE(liste[2].empty());
}

}  // namespace
}  // namespace ql::test_Type_IntervalDateTime
