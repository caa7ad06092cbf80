/*
 * Checks the layout, the order and the container behaviour of a number paired with a domain of
 * cycle numbers. Pairs are compared by number first and by domain when the numbers are equal, and
 * lists and sets follow the same order.
 */
#include "framework/champs/Type_CardinalDomaine.h"

#include <gtest/gtest.h>

#include "framework/containers/Generics.Ensemble.h"
#include "framework/containers/Generics.Liste.h"

namespace ql::test_Type_CardinalDomaine {

namespace {

TypeCardinalDomaine Paire(uint32_t ANumero, std::initializer_list<TypeNumeroCycle> ACycles) {
  return TypeCardinalDomaine{ANumero, TypeDomaine(TypeNumerosCycles(ACycles))};
}

TEST(TypeCardinalDomaine, LayoutKeepsTheDomainAligned) {
  // The domain begins at byte 8 of 16, which leaves it at most 8 bytes.
  EXPECT_EQ(offsetof(TypeCardinalDomaine, Domaine), 8u);
  EXPECT_EQ(sizeof(TypeCardinalDomaine), 16u);
}

TEST(TypeCardinalDomaine, ByNumberThenByDomain) {
  EXPECT_EQ(ComparerCardinalDomaine(Paire(1, {62}), Paire(2, {1})), -1);
  // Numbers compare unsigned.
  EXPECT_EQ(ComparerCardinalDomaine(Paire(0xFFFFFFFF, {1}), Paire(1, {1})), 1);
  // The same number: the domains decide.
  EXPECT_EQ(ComparerCardinalDomaine(Paire(7, {1}), Paire(7, {2})), -1);
  // The count of cycles does not decide: {62} ranks above {1, 2, 3}.
  EXPECT_EQ(ComparerCardinalDomaine(Paire(7, {62}), Paire(7, {1, 2, 3})), 1);
  EXPECT_EQ(ComparerCardinalDomaine(Paire(7, {3}), Paire(7, {3})), 0);
}

TEST(TypeCardinalDomaine, ListsAndSetsKeepThatOrder) {
  EXPECT_EQ(TypeListe<TypeCardinalDomaine>::Comparer(Paire(7, {1}), Paire(7, {2})), -1);
  EXPECT_EQ(TypeEnsemble<TypeCardinalDomaine>::Comparer(Paire(7, {62}), Paire(8, {1})), -1);

  // Paire(7, {2}) is given twice and kept once, so four pairs leave three, sorted.
  TypeEnsemble<TypeCardinalDomaine> ensemble{Paire(7, {62}), Paire(7, {2}), Paire(3, {5}), Paire(7, {2})};
  ASSERT_EQ(ensemble.Nombre(), 3);
  EXPECT_EQ(ensemble[0], Paire(3, {5}));
  EXPECT_EQ(ensemble[1], Paire(7, {2}));
  EXPECT_EQ(ensemble[2], Paire(7, {62}));
}

}  // namespace

}  // namespace ql::test_Type_CardinalDomaine
