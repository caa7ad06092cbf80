/*
 * Checks a map from unsigned numbers to strings, with and without its reverse lookup. Most tests
 * fill a small map and list its keys or values through Lister, which shows both the content and
 * the order. Copies share their storage until one of them really changes, and iterators keep to
 * the entries present when they were made; several tests change a map halfway to prove it.
 */
#include "framework/containers/MappingCardinalString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ql::test_MappingCardinalString {
namespace {

// Reads the iterator to its end into a vector whose element type follows GetCurrent, so one helper
// serves both keys and values.
template <class TIterateur>
auto Lister(TIterateur AIterateur) {
  std::vector<decltype(AIterateur.GetCurrent())> elements;
  for (const auto& element : AIterateur) elements.push_back(element);
  return elements;
}

// Insertion order (3, 1, 2), key order (1, 2, 3) and value order (2, 3, 1 for a, c, z) all differ,
// so a listing in the wrong order cannot pass by chance.
TMappingCardinalString Exemple(bool AAvecLookupInverse) {
  TMappingCardinalString mapping = TMappingCardinalString::Create(AAvecLookupInverse);
  mapping.SetValue(3, u"c");
  mapping.SetValue(1, u"z");
  mapping.SetValue(2, u"a");
  return mapping;
}

TEST(MappingCardinalString, SetGetAndAbsentKeys) {
  TMappingCardinalString mapping;
  EXPECT_EQ(mapping.GetValue(7), u"");
  mapping.SetValue(7, u"sept");
  mapping.SetValue(7, u"SEPT");
  mapping.SetValue(8, u"");  // no value is special: the empty text is stored
  EXPECT_EQ(mapping.Count(), 2);
  EXPECT_EQ(mapping.GetValue(7), u"SEPT");
  EXPECT_TRUE(mapping.HasKey(8));
  String valeur = u"inchangée";
  // A missing key leaves the output argument as it was; only the returned boolean tells an absent
  // key from a stored empty text.
  EXPECT_FALSE(mapping.TryGetValue(9, valeur));
  EXPECT_EQ(valeur, u"inchangée");
  EXPECT_TRUE(mapping.TryGetValue(8, valeur));
  EXPECT_EQ(valeur, u"");
}

TEST(MappingCardinalString, KeysAscendingDescendingAndEmpty) {
  TMappingCardinalString vide;
  EXPECT_TRUE(Lister(vide.Keys()).empty());
  EXPECT_TRUE(Lister(vide.Keys(false, true)).empty());
  EXPECT_TRUE(Lister(vide.Values(true, true)).empty());

  const TMappingCardinalString mapping = Exemple(false);
  EXPECT_EQ(Lister(mapping.Keys()), (std::vector<uint32_t>{1, 2, 3}));
  // The first argument asks for value order, the second reverses the direction.
  EXPECT_EQ(Lister(mapping.Keys(false, true)), (std::vector<uint32_t>{3, 2, 1}));
  EXPECT_EQ(Lister(mapping.Values()), (std::vector<String>{u"z", u"a", u"c"}));
  // Without the reverse lookup, the value order is not kept: key order.
  EXPECT_EQ(Lister(mapping.Keys(true)), (std::vector<uint32_t>{1, 2, 3}));
}

TEST(MappingCardinalString, ValueOrderWithTheReverseLookup) {
  TMappingCardinalString mapping = Exemple(true);
  // Keys 2 and 4 now share the value a; equal values are listed by ascending key.
  mapping.SetValue(4, u"a");
  EXPECT_EQ(Lister(mapping.Keys(true)), (std::vector<uint32_t>{2, 4, 3, 1}));
  EXPECT_EQ(Lister(mapping.Values(true, true)), (std::vector<String>{u"z", u"c", u"a", u"a"}));
  mapping.SetValue(2, u"b");  // moves in the value order
  mapping.DelKey(3);
  // The values are now a for 4, b for 2 and z for 1.
  EXPECT_EQ(Lister(mapping.Keys(true)), (std::vector<uint32_t>{4, 2, 1}));
}

TEST(MappingCardinalString, ACopyIsIndependentOfTheOriginal) {
  TMappingCardinalString original = Exemple(true);
  TMappingCardinalString copie = original;
  EXPECT_TRUE(copie.PartageStockage(original));

  // The first real change separates the two maps, and the value order must be separated along with
  // the entries.
  copie.SetValue(2, u"changé");
  copie.SetValue(9, u"neuf");
  EXPECT_FALSE(copie.PartageStockage(original));
  EXPECT_EQ(original.GetValue(2), u"a");
  EXPECT_FALSE(original.HasKey(9));
  // Still a, c, z: the change to key 2 in the copy did not reach the original's value order.
  EXPECT_EQ(Lister(original.Keys(true)), (std::vector<uint32_t>{2, 3, 1}));

  TMappingCardinalString autre;
  autre.Assign(original);
  // The source is emptied after the assignment, so the three keys expected below can only come
  // from autre itself.
  original.DelKey(1);
  original.Clear();
  EXPECT_EQ(Lister(autre.Keys()), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(copie.Count(), 4);

  // A change that changes nothing keeps the storage shared.
  TMappingCardinalString partage = autre;
  partage.SetValue(1, u"z");
  EXPECT_FALSE(partage.DelKey(42));
  EXPECT_TRUE(partage.PartageStockage(autre));
}

TEST(MappingCardinalString, AnIteratorGoesOverTheEntriesAsTheyWere) {
  TMappingCardinalString mapping = Exemple(false);
  std::vector<uint32_t> vues;
  // The loop removes the key it stands on and adds one further along. A walk over the live map
  // would reach 11 and keep adding keys; this one ends after the three it started with.
  for (const uint32_t cle : mapping.Keys()) {
    vues.push_back(cle);
    mapping.DelKey(cle);
    mapping.SetValue(cle + 10, u"x");
  }
  EXPECT_EQ(vues, (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(Lister(mapping.Keys()), (std::vector<uint32_t>{11, 12, 13}));

  // Used by hand, as an enumerator.
  auto iterateur = mapping.Values(false, true);
  ASSERT_TRUE(iterateur.GetEnumerator().MoveNext());
  EXPECT_EQ(iterateur.GetCurrent(), u"x");
}

TEST(MappingCardinalString, RemovalFreesTheSlotAndClearStartsOver) {
  TMappingCardinalString mapping = Exemple(true);
  EXPECT_TRUE(mapping.DelKey(2));
  EXPECT_FALSE(mapping.DelKey(2));
  EXPECT_FALSE(mapping.HasValue(u"a"));
  mapping.SetValue(5, u"e");
  EXPECT_EQ(mapping.NbAssocs(), 3) << "the freed slot was reused";
  EXPECT_EQ(mapping.Count(), 3);

  mapping.Clear();
  EXPECT_EQ(mapping.Count(), 0);
  EXPECT_EQ(mapping.NbAssocs(), 0);
  EXPECT_FALSE(mapping.HasKey(5));
  mapping.SetValue(6, u"f");
  EXPECT_EQ(Lister(mapping.Keys(true)), (std::vector<uint32_t>{6}));

  // Init empties the map and also chooses the mode again, here without the reverse lookup.
  mapping.Init(false);
  EXPECT_FALSE(mapping.AvecLookupInverse());
  EXPECT_EQ(mapping.Count(), 0);
}

TEST(MappingCardinalString, LookupsByPositionAndByValue) {
  // Both modes must give the same answers, whether a value is found through the reverse lookup or
  // without it.
  for (const bool inverse : {false, true}) {
    TMappingCardinalString mapping = Exemple(inverse);
    // The keys are now 0 to 3, each at the position of the same number, and c is held by both 0
    // and 3.
    mapping.SetValue(0, u"c");
    EXPECT_EQ(mapping.IndexOf(2), 2);
    EXPECT_EQ(mapping.IndexOf(7), -1);
    EXPECT_EQ(mapping.KeyOfIndex(0), 0u);
    EXPECT_EQ(mapping.ValueOfIndex(3), u"c");
    EXPECT_THROW(mapping.KeyOfIndex(4), EArgumentOutOfRangeException);
    EXPECT_THROW(mapping.ValueOfIndex(-1), EArgumentOutOfRangeException);
    // 99 is no key of the map, so the 0 read below must have been written by the call.
    uint32_t cle = 99;
    EXPECT_TRUE(mapping.HasValue(u"c", cle));
    EXPECT_EQ(cle, 0u) << "the smallest key holding the value";
    EXPECT_FALSE(mapping.HasValue(u"C", cle));
    EXPECT_TRUE(mapping.HasValue(u"z"));
  }
}

TEST(MappingCardinalString, GrowsPastItsStep) {
  TMappingCardinalString mapping(true);
  std::vector<uint32_t> attendues;
  for (uint32_t cle = 0; cle < 25; ++cle) {
    // Keys go down from 1000 to 832 while values go up from A to Y. Each new entry therefore comes
    // first in key order and last in value order, which makes every key insertion shift the
    // others.
    mapping.SetValue(1000 - cle * 7, String(1, char16_t(u'A' + cle)));
    attendues.insert(attendues.begin(), 1000 - cle * 7);
  }
  EXPECT_EQ(Lister(mapping.Keys()), attendues);
  // Value order is the order of insertion here, hence the ascending keys reversed.
  std::vector<uint32_t> parValeur(attendues.rbegin(), attendues.rend());
  EXPECT_EQ(Lister(mapping.Keys(true)), parValeur);
}

}  // namespace
}  // namespace ql::test_MappingCardinalString
