/*
 * Checks a map from strings to lists of unsigned numbers that can be walked in key order or in
 * value order, and the ordering of the lists themselves. The map tests fill it through AddTo, then
 * read it back by key, by iterator or by searching for a list. Elements and Lister turn lists and
 * iterators into vectors, so one comparison covers contents, order and duplicates.
 */
#include "framework/containers/MappingStringListeCardinal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ql::test_MappingStringListeCardinal {
namespace {

std::vector<uint32_t> Elements(const TypeListe<uint32_t>& AListe) { return AListe.CopieElements(); }

// The vector's element type comes from GetCurrent, which decltype names without calling. It must
// return by value, since a vector cannot hold references.
template <class TIterateur>
auto Lister(TIterateur AIterateur) {
  std::vector<decltype(AIterateur.GetCurrent())> elements;
  for (const auto& element : AIterateur) elements.push_back(element);
  return elements;
}

TEST(MappingStringListeCardinal, AddToAppendsOrCreates) {
  TMappingStringListeCardinal mapping = TMappingStringListeCardinal::Create(false);
  EXPECT_TRUE(mapping.GetValue(u"x").EstVide());
  mapping.AddTo(u"x", 5);
  EXPECT_EQ(Elements(mapping.GetValue(u"x")), (std::vector<uint32_t>{5}));
  mapping.AddTo(u"x", 5);
  EXPECT_EQ(Elements(mapping.GetValue(u"x")), (std::vector<uint32_t>{5, 5}));
  mapping.AddTo(u"x", 1);
  EXPECT_EQ(Elements(mapping.GetValue(u"x")), (std::vector<uint32_t>{5, 5, 1}));
  EXPECT_EQ(mapping.Count(), 1);
}

TEST(MappingStringListeCardinal, AddToChangesNoCopy) {
  TMappingStringListeCardinal mapping(true);
  mapping.AddTo(u"x", 1);
  // The list and the map copy are both taken between the two AddTo calls: if the second call
  // changed a shared list in place, they would show 2 as well.
  const TypeListe<uint32_t> lue = mapping.GetValue(u"x");
  const TMappingStringListeCardinal copie = mapping;
  mapping.AddTo(u"x", 2);
  EXPECT_EQ(Elements(lue), (std::vector<uint32_t>{1}));
  EXPECT_EQ(Elements(copie.GetValue(u"x")), (std::vector<uint32_t>{1}));
  EXPECT_EQ(Elements(mapping.GetValue(u"x")), (std::vector<uint32_t>{1, 2}));
}

TEST(MappingStringListeCardinal, KeysAreCaseSensitiveInCodeUnitOrder) {
  TMappingStringListeCardinal mapping(false);
  mapping.AddTo(u"a", 1);
  mapping.AddTo(u"A", 2);
  mapping.AddTo(u"B", 3);
  EXPECT_TRUE(mapping.HasKey(u"a"));
  EXPECT_EQ(Elements(mapping.GetValue(u"A")), (std::vector<uint32_t>{2}));
  // By code unit, A is 0x41, B 0x42 and a 0x61, so both capitals come first.
  EXPECT_EQ(Lister(mapping.Keys()), (std::vector<String>{u"A", u"B", u"a"}));
}

TEST(MappingStringListeCardinal, ListsOrderByCountThenUnsignedElements) {
  const struct {
    TypeListe<uint32_t> A;
    TypeListe<uint32_t> B;
    int Attendu;
  } cas[] = {
      {{9}, {1, 2}, -1},            // the count first
      {{1, 2}, {1, 2}, 0},
      {{1, 3}, {1, 2}, 1},
      {{0xFFFFFFFF}, {1}, 1},       // unsigned
      {{}, {0}, -1},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(TOrdreListeCardinal::Comparer(c.A, c.B), c.Attendu);
    // Swapping the operands must give the exact opposite, so the results are -1, 0 and 1, not just
    // any signed values.
    EXPECT_EQ(TOrdreListeCardinal::Comparer(c.B, c.A), -c.Attendu);
  }
}

TEST(MappingStringListeCardinal, EqualListsAreAdjacentInValueOrderSmallerKeyFirst) {
  TMappingStringListeCardinal mapping(true);
  for (const uint32_t n : {4u, 2u}) mapping.AddTo(u"z", n);
  for (const uint32_t n : {4u, 2u}) mapping.AddTo(u"b", n);
  mapping.AddTo(u"m", 7);
  for (const uint32_t n : {4u, 3u}) mapping.AddTo(u"a", n);
  mapping.AddTo(u"B", 4);
  // With {4}, B stood before m's {7}; with {4, 2} it belongs after it, so AddTo must also move the
  // key in the value order.
  mapping.AddTo(u"B", 2);  // becomes equal to z's and b's list
  EXPECT_EQ(Lister(mapping.Keys(true)), (std::vector<String>{u"m", u"B", u"b", u"z", u"a"}));
  std::vector<std::vector<uint32_t>> valeurs;
  for (const TypeListe<uint32_t>& liste : mapping.Values(true)) valeurs.push_back(Elements(liste));
  EXPECT_EQ(valeurs, (std::vector<std::vector<uint32_t>>{{7}, {4, 2}, {4, 2}, {4, 2}, {4, 3}}));
  String cle;
  // Three keys hold {4, 2}; the key given back is the first of them in value order.
  EXPECT_TRUE(mapping.HasValue(TypeListe<uint32_t>{4, 2}, cle));
  EXPECT_EQ(cle, u"B");
}

}  // namespace
}  // namespace ql::test_MappingStringListeCardinal
