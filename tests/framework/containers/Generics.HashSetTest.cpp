/*
 * Checks the hash set through its public calls: building from a list of values, adding and
 * removing, resizing, clearing, and refusing a value type it cannot compare. Each test builds its
 * own sets, so none depends on another. Capacities are compared with exact numbers, which makes a
 * change in the growth rule show up here.
 */
#include "framework/containers/Generics.HashSet.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/base/Exception.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_Generics_HashSet {
namespace {

TEST(HashSet, CreateDropsDuplicatesAndSizesForHalfAsManyMore) {
  struct TCas {
    std::vector<int> Valeurs;
    int32_t Nombre, Capacite;
  };
  // Capacities are powers of two with room for the count plus half: 5 + 2 = 7 fits in 8, while 6 +
  // 3 = 9 needs 16. An empty source allocates nothing.
  const TCas cas[] = {
      {{}, 0, 0}, {{7}, 1, 4}, {{7, 7, 9}, 2, 4}, {{1, 2, 3, 4, 5}, 5, 8}, {{1, 2, 3, 4, 5, 6}, 6, 16}};
  for (const TCas& c : cas) {
    const THashSet<int> ensemble = THashSet<int>::Create(std::span<const int>(c.Valeurs));
    EXPECT_EQ(ensemble.Count(), c.Nombre) << c.Valeurs.size() << " values";
    EXPECT_EQ(ensemble.Capacity(), c.Capacite) << c.Valeurs.size() << " values";
    for (int v : c.Valeurs) EXPECT_TRUE(ensemble.Contains(v));
    // No row holds 8, so this also searches the empty set, which has no storage.
    EXPECT_FALSE(ensemble.Contains(8));
  }
}

TEST(HashSet, AddGrowsAndCopiesStayApart) {
  THashSet<uint32_t> numeros = THashSet<uint32_t>::Create({7, 7, 9});
  const THashSet<uint32_t> avant = numeros;
  for (uint32_t n = 100; n < 1100; ++n) EXPECT_TRUE(numeros.Add(n));
  EXPECT_FALSE(numeros.Add(7));
  EXPECT_EQ(numeros.Count(), 1002);
  // The two first values and 1000 new ones would fit in 1024; 2048 shows that the set grows before
  // it is full.
  EXPECT_EQ(numeros.Capacity(), 2048);
  for (uint32_t n = 100; n < 1100; ++n) EXPECT_TRUE(numeros.Contains(n));

  EXPECT_EQ(avant.Count(), 2);
  EXPECT_FALSE(avant.Contains(100));

  THashSet<uint32_t> retrait = avant;
  EXPECT_TRUE(retrait.Remove(7));
  EXPECT_FALSE(retrait.Contains(7));
  EXPECT_TRUE(retrait.Contains(9));
  EXPECT_TRUE(avant.Contains(7));
}

TEST(HashSet, StringValues) {
  THashSet<String> mots = THashSet<String>::Create({u"été", u"Été", u"été"});
  EXPECT_EQ(mots.Count(), 2);  // case matters
  EXPECT_TRUE(mots.Contains(u"Été"));
  EXPECT_FALSE(mots.Contains(u"ete"));
}

TEST(HashSet, SetCapacityAndClear) {
  THashSet<int> ensemble = THashSet<int>::Create({1, 2, 3, 4, 5});
  // 4 is below the count of 5, so the call raises and leaves the capacity alone.
  EXPECT_EQ(MessageLeve<EArgumentOutOfRangeException>([&] { ensemble.SetCapacity(4); }), u"Argument hors limites");
  EXPECT_EQ(ensemble.Capacity(), 8);
  ensemble.SetCapacity(100);
  EXPECT_EQ(ensemble.Capacity(), 128);
  for (int v = 1; v <= 5; ++v) EXPECT_TRUE(ensemble.Contains(v));
  ensemble.Clear();
  EXPECT_EQ(ensemble.Count(), 0);
  EXPECT_EQ(ensemble.Capacity(), 0);
  EXPECT_FALSE(ensemble.Contains(1));
}

struct TValeurSansComparateur {
  int Valeur;
  friend bool operator==(const TValeurSansComparateur&, const TValeurSansComparateur&) = default;
};

TEST(HashSet, ValueTypeWithoutComparerRaises) {
  THashSet<TValeurSansComparateur> ensemble;
  EXPECT_EQ(MessageLeve<EListError>([&] { ensemble.Contains({1}); }), u"Initialisation manquante");
  EXPECT_EQ(MessageLeve<EListError>([&] { ensemble.Add({1}); }), u"Initialisation manquante");
  // The failed Add raised before any storage was allocated.
  EXPECT_EQ(ensemble.Capacity(), 0);
}

}  // namespace
}  // namespace ql::test_Generics_HashSet
