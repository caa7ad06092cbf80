/*
 * Checks the building blocks of a sorted table: the comparers, the binary search, and the table
 * that uses them. Items stay in numbered slots while separate arrays list the slot numbers in key
 * order and in value order, so sorting moves slot numbers and not items. A search gives a position
 * in such an order, and insertion and removal then work at that position.
 */
#include "framework/containers/TablesTriees.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ql::test_TablesTriees {
namespace {

struct CasOrdinal {
  const char16_t* A;
  const char16_t* B;
  int Attendu;
};

TEST(TablesTriees, TextsCompareByCodeUnit) {
  const CasOrdinal cas[] = {
      {u"B", u"a", -1},           // upper case before lower case, not alphabetical
      {u"a", u"A", 1},            // case-sensitive
      {u"a", u"a", 0},
      {u"ab", u"abc", -1},        // a prefix first
      {u"", u"a", -1},
      {u"\u00E9", u"f", 1},       // no locale: é after every ASCII letter
      {u"\uFB01", u"\U0001F600", 1},  // code units, not code points: U+FB01 > the high surrogate D83D
  };
  for (const CasOrdinal& c : cas) {
    EXPECT_EQ(TOrdreOrdinal::Comparer(c.A, c.B), c.Attendu) << StringVersUtf8(c.A) << " / " << StringVersUtf8(c.B);
    EXPECT_EQ(TOrdreOrdinal::Comparer(c.B, c.A), -c.Attendu);
  }
}

TEST(TablesTriees, AddressesCompareAsSignedNumbers) {
  // As a signed 64-bit number this address is the lowest there is, so it comes before 0x10; an
  // unsigned comparison would put it after.
  const auto* haute = reinterpret_cast<const void*>(static_cast<uintptr_t>(0x8000000000000000ULL));
  const auto* basse = reinterpret_cast<const void*>(static_cast<uintptr_t>(0x10));
  EXPECT_LT(TOrdreAdresse::Comparer(haute, basse), 0);
  EXPECT_GT(TOrdreAdresse::Comparer(basse, nullptr), 0);
  EXPECT_EQ(TOrdreAdresse::Comparer(basse, basse), 0);
}

// The order array holds slot numbers; the items are looked up by slot.
struct CasRecherche {
  int Cherche;
  bool LaPlusBasse;
  bool Trouve;
  int32_t Position;
};

// For an absent value the position is where it would go: 25 follows 10 and three 20s, hence 4, and
// 45 goes past the end, hence 6. When the lowest is asked for, 20 must give 1, the first of its
// three places.
TEST(TablesTriees, BinarySearchAnswersThePositionFoundOrToInsertAt) {
  const std::vector<int> items = {30, 10, 20, 20, 20, 40};  // by slot
  const std::vector<int32_t> ordre = {1, 2, 3, 4, 0, 5};    // 10 20 20 20 30 40
  const CasRecherche cas[] = {
      {5, false, false, 0},  {10, false, true, 0}, {15, false, false, 1}, {20, true, true, 1},
      {25, false, false, 4}, {40, true, true, 5},  {45, false, false, 6},
  };
  for (const CasRecherche& c : cas) {
    // Starts at a value no search gives, so a position left unwritten shows up.
    int32_t position = -1;
    // The callback receives a slot, not a position, and must compare the item with the sought
    // value in that order: swapped operands would send the search the wrong way.
    const bool trouve = ChercherDansOrdre(
        ordre, [&](int32_t ASlot) { return TOrdreCardinal::Comparer(uint32_t(items[ASlot]), uint32_t(c.Cherche)); },
        c.LaPlusBasse, position);
    EXPECT_EQ(trouve, c.Trouve) << c.Cherche;
    EXPECT_EQ(position, c.Position) << c.Cherche;
  }
  // Without asking for the lowest, any of the equal items may answer.
  int32_t position = -1;
  EXPECT_TRUE(ChercherDansOrdre(
      ordre, [&](int32_t ASlot) { return TOrdreCardinal::Comparer(uint32_t(items[ASlot]), 20u); }, false, position));
  EXPECT_GE(position, 1);
  EXPECT_LE(position, 3);
}

TEST(TablesTriees, BinarySearchInAnEmptyOrder) {
  int32_t position = -1;
  // The callback would answer "equal" to anything, so a false result shows that an empty order
  // finds nothing whatever the comparer says.
  EXPECT_FALSE(ChercherDansOrdre(std::vector<int32_t>{}, [](int32_t) { return 0; }, true, position));
  EXPECT_EQ(position, 0);
}

using TTable = TTableTriee<uint32_t, uint32_t, TOrdreCardinal, TOrdreCardinal>;

std::vector<int32_t> Slots(const TTable& ATable) { return ATable.IndexParCle(); }

TEST(TablesTriees, FreedSlotsAreReusedLastFreedFirst) {
  TTable table(20, true);
  for (uint32_t cle = 1; cle <= 4; ++cle) {
    int32_t position;
    // The return value is not needed: for an absent key the search still sets the position where
    // AjouterA must insert. Keys 1 to 4 take slots 0 to 3.
    table.ChercherCle(cle, position);
    table.AjouterA(position, cle, cle * 10);
  }
  int32_t position;
  ASSERT_TRUE(table.ChercherCle(2, position));
  EXPECT_EQ(table.RetirerA(position, 0), 20u);  // slot 1
  ASSERT_TRUE(table.ChercherCle(4, position));
  table.RetirerA(position, 0);  // slot 3
  EXPECT_EQ(table.Assocs()[1].Valeur, 0u) << "a free slot holds the given free value";

  table.ChercherCle(7, position);
  table.AjouterA(position, 7, 70);
  // Searched again because the insertion of 7 may have shifted the positions.
  table.ChercherCle(8, position);
  table.AjouterA(position, 8, 80);
  // Still 4 after six insertions and two removals: the freed slots were filled, none was added.
  EXPECT_EQ(table.NbAssocs(), 4);
  EXPECT_EQ(Slots(table), (std::vector<int32_t>{0, 2, 3, 1}));  // keys 1 3 7 8: 7 took slot 3, 8 slot 1
  EXPECT_EQ(table.IndexParValeur(), (std::vector<int32_t>{0, 2, 3, 1}));
}

TEST(TablesTriees, ArraysGrowByTheirStep) {
  TTable table(20, true);
  for (uint32_t cle = 0; cle < 21; ++cle) {
    // Keys fall from 100 to 80 while values rise from 0 to 20, so position 0 is right in key order
    // without a search, and the two orders are opposite.
    table.AjouterA(0, 100 - cle, cle);  // descending keys: each goes first
    // The 20th item still fits in 20 places; the 21st, at cle 20, adds a whole step of 20 to all
    // three arrays.
    const size_t attendu = cle < 20 ? 20 : 40;
    EXPECT_EQ(table.Assocs().capacity(), attendu);
    EXPECT_EQ(table.IndexParCle().capacity(), attendu);
    EXPECT_EQ(table.IndexParValeur().capacity(), attendu);
  }
  for (int32_t position = 0; position < table.Count(); ++position) {
    EXPECT_EQ(table.AssocParCle(position).Cle, uint32_t(80 + position));
    EXPECT_EQ(table.AssocParValeur(position).Valeur, uint32_t(position));
  }
}

}  // namespace
}  // namespace ql::test_TablesTriees
