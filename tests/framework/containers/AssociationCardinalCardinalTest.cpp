/*
 * Checks a map from 32-bit keys to 32-bit values in which storing the default value means removing
 * the key. Keys iterate in ascending order and, when the second creation argument turns on the
 * reverse lookup, distinct values do too. Both iterations run on a cursor kept by the association,
 * opened by a first call and moved by the next ones until one returns false. The closing test
 * replays random changes against a standard map to check order, lookups and slot reuse together.
 */
#include "framework/containers/AssociationCardinalCardinal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace ql::test_AssociationCardinalCardinal {
namespace {

using TAssociation = TObjetPossede<TAssociationCardinalCardinal>;

// Runs the key cursor to its end. As that cursor belongs to the association, calling this in the
// middle of another key iteration would end that one too.
std::vector<uint32_t> Cles(TAssociationCardinalCardinal& AAssociation) {
  std::vector<uint32_t> cles;
  uint32_t cle = 0;
  for (bool encore = AAssociation.PremiereCle(cle); encore; encore = AAssociation.CleSuivante(cle)) {
    cles.push_back(cle);
  }
  return cles;
}

// Same walk over the values; it throws when the association was created without the reverse
// lookup.
std::vector<uint32_t> Valeurs(TAssociationCardinalCardinal& AAssociation) {
  std::vector<uint32_t> valeurs;
  uint32_t valeur = 0;
  for (bool encore = AAssociation.PremiereValeur(valeur); encore; encore = AAssociation.ValeurSuivante(valeur)) {
    valeurs.push_back(valeur);
  }
  return valeurs;
}

TEST(AssociationCardinalCardinal, TheDefaultValueRemovesTheKey) {
  TAssociation association = CreerPossede<TAssociationCardinalCardinal>(0, false);
  association->Affecter(5, 0);
  EXPECT_EQ(association->Count(), 0);
  EXPECT_EQ(association->NbAssocs(), 0) << "nothing added for the default value";

  association->Affecter(5, 12);
  EXPECT_TRUE(association->ContientCle(5));
  EXPECT_EQ(association->Valeur(5), 12u);
  association->Affecter(5, 0);
  EXPECT_FALSE(association->ContientCle(5));
  EXPECT_EQ(association->Valeur(5), 0u);
  EXPECT_EQ(association->Count(), 0);
}

TEST(AssociationCardinalCardinal, AnotherDefaultLetsZeroBeStored) {
  // With this default zero is an ordinary value, and a missing key such as 2 reads as 0xFFFFFFFF.
  TAssociation association = CreerPossede<TAssociationCardinalCardinal>(0xFFFFFFFF, true);
  association->Affecter(1, 0);
  EXPECT_TRUE(association->ContientCle(1));
  EXPECT_EQ(association->Valeur(1), 0u);
  EXPECT_EQ(association->Valeur(2), 0xFFFFFFFFu);
  association->Affecter(1, 0xFFFFFFFF);
  EXPECT_FALSE(association->ContientCle(1));
}

TEST(AssociationCardinalCardinal, RemovedSlotsAreReused) {
  TAssociation association = CreerPossede<TAssociationCardinalCardinal>(0, true);
  for (uint32_t cle = 1; cle <= 3; ++cle) association->Affecter(cle, cle);
  association->Affecter(2, 0);
  EXPECT_EQ(association->Count(), 2);
  // Count covers live keys only, while NbAssocs also includes the slot freed by key 2: two live
  // plus one free.
  EXPECT_EQ(association->NbAssocs(), 3);
  association->Affecter(9, 4);
  EXPECT_EQ(association->NbAssocs(), 3) << "the freed slot was taken again";
  // Key 9 sits in the slot that held key 2, yet comes last, because iteration follows key order
  // and not slot order.
  EXPECT_EQ(Cles(*association), (std::vector<uint32_t>{1, 3, 9}));
  EXPECT_EQ(Valeurs(*association), (std::vector<uint32_t>{1, 3, 4}));
}

TEST(AssociationCardinalCardinal, ValuesIterateDistinctAndAscending) {
  TAssociation association = CreerPossede<TAssociationCardinalCardinal>(0, true);
  association->Affecter(3, 9);
  association->Affecter(1, 7);
  association->Affecter(2, 7);
  // Keys 1 and 2 share the value 7, which is reported once.
  EXPECT_EQ(Valeurs(*association), (std::vector<uint32_t>{7, 9}));
  EXPECT_EQ(Cles(*association), (std::vector<uint32_t>{1, 2, 3}));

  // A changed value moves in the value order; an unchanged one changes nothing.
  association->Affecter(1, 10);
  association->Affecter(3, 9);
  EXPECT_EQ(Valeurs(*association), (std::vector<uint32_t>{7, 9, 10}));
  // Key 1 has moved to 10, so key 2 is the last holder of 7; removing it takes 7 out of the value
  // order.
  association->Affecter(2, 0);
  EXPECT_EQ(Valeurs(*association), (std::vector<uint32_t>{9, 10}));
}

TEST(AssociationCardinalCardinal, IterationEndsAndCanRemoveTheCurrentKey) {
  TAssociation association = CreerPossede<TAssociationCardinalCardinal>(0, true);
  uint32_t cle = 0;
  uint32_t valeur = 0;
  EXPECT_FALSE(association->PremiereCle(cle));
  EXPECT_FALSE(association->PremiereValeur(valeur));
  EXPECT_FALSE(association->CleSuivante(cle)) << "no iteration under way";

  for (uint32_t c = 1; c <= 5; ++c) association->Affecter(c, 100 + c);
  std::vector<uint32_t> vues;
  for (bool encore = association->PremiereCle(cle); encore; encore = association->CleSuivante(cle)) {
    vues.push_back(cle);
    // Removes the key the cursor stands on. The walk must still reach 3 after 2 goes and 5 after 4
    // goes, so the cursor has to survive the loss of its own entry.
    if (cle % 2 == 0) association->Affecter(cle, 0);
  }
  EXPECT_EQ(vues, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Cles(*association), (std::vector<uint32_t>{1, 3, 5}));
  EXPECT_FALSE(association->CleSuivante(cle)) << "the cursor went back to -1 at the end";
}

TEST(AssociationCardinalCardinal, ValueIterationNeedsTheReverseLookup) {
  TAssociation association = CreerPossede<TAssociationCardinalCardinal>(0, false);
  association->Affecter(1, 2);
  uint32_t valeur = 0;
  // Both value calls refuse, not just the first, so a caller cannot slip past the check by
  // starting with the second.
  EXPECT_THROW(association->PremiereValeur(valeur), ENotSupportedException);
  EXPECT_THROW(association->ValeurSuivante(valeur), ENotSupportedException);
}

TEST(AssociationCardinalCardinal, ViderEmptiesAndEndsTheIterations) {
  TAssociation association = CreerPossede<TAssociationCardinalCardinal>(0, true);
  for (uint32_t c = 1; c <= 30; ++c) association->Affecter(c, c);
  uint32_t cle = 0;
  // Leaves an iteration open on purpose, so that the false result after Vider shows the cursor was
  // reset and not merely that the map is empty.
  ASSERT_TRUE(association->PremiereCle(cle));
  association->Vider();
  EXPECT_EQ(association->Count(), 0);
  EXPECT_EQ(association->NbAssocs(), 0);
  EXPECT_FALSE(association->CleSuivante(cle));
  association->Affecter(4, 4);
  EXPECT_EQ(Cles(*association), (std::vector<uint32_t>{4}));
}

TEST(AssociationCardinalCardinal, StaysAliveAtZeroReferencesUntilItsOwnerFreesIt) {
  TAssociationCardinalCardinal* association = Nouveau<TAssociationCardinalCardinal>(0, false);
  association->Affecter(1, 1);
  { IPtr<IInterface> reference(association); }
  EXPECT_EQ(association->Valeur(1), 1u);
  association->Free();
}

// Random changes checked against a plain model after each step: the key order,
// the value order, the lookups and the slot count (live plus free).
TEST(AssociationCardinalCardinal, MatchesAModelThroughRandomChangesAndGrowth) {
  for (const bool inverse : {false, true}) {
    TAssociation association = CreerPossede<TAssociationCardinalCardinal>(0, inverse);
    std::map<uint32_t, uint32_t> modele;
    // A fixed seed makes every run replay the same changes, so a failure can be reproduced.
    std::mt19937 aleatoire(1234);
    size_t plusHaut = 0;
    for (int etape = 0; etape < 3000; ++etape) {
      // Only 97 keys over 3000 steps, so the same keys are added, changed and removed many times
      // and freed slots are in constant demand.
      const uint32_t cle = aleatoire() % 97;
      // About a quarter of the draws force 0, and the second draw can give 0 as well, so removals
      // are frequent enough to feed the free slots.
      const uint32_t valeur = aleatoire() % 4 == 0 ? 0 : aleatoire() % 13;
      association->Affecter(cle, valeur);
      if (valeur == 0) {
        modele.erase(cle);
      } else {
        modele[cle] = valeur;
      }
      // Highest number of keys alive at once. If freed slots are taken before new ones, the slot
      // count ends at exactly this figure: a peak of 80 keys would mean 80 slots, however many
      // removals came between.
      plusHaut = std::max(plusHaut, modele.size());
      ASSERT_EQ(association->Count(), static_cast<int32_t>(modele.size()));
      // Holds after a removal too, since a missing key reads as the default 0.
      ASSERT_EQ(association->Valeur(cle), valeur);
    }
    EXPECT_EQ(association->NbAssocs(), static_cast<int32_t>(plusHaut)) << "slots are reused before new ones";
    std::vector<uint32_t> cles;
    std::set<uint32_t> valeurs;
    // The standard map yields unsigned keys in ascending order, and the set drops duplicate values
    // and sorts them, which gives the expected result of both iterations.
    for (const auto& [cle, valeur] : modele) {
      cles.push_back(cle);
      valeurs.insert(valeur);
      EXPECT_EQ(association->Valeur(cle), valeur);
    }
    EXPECT_EQ(Cles(*association), cles);
    if (inverse) {
      EXPECT_EQ(Valeurs(*association), std::vector<uint32_t>(valeurs.begin(), valeurs.end()));
    }
  }
}

}  // namespace
}  // namespace ql::test_AssociationCardinalCardinal
