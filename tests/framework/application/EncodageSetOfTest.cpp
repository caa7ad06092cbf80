/*
 * Checks the text form of a set of small integers, such as "[1..3,5]", in both directions. Sets
 * are built bit by bit from member lists, encoded, decoded and compared whole. Three tables cover
 * exact round trips, loose texts that are still accepted, and malformed texts that are refused.
 * The last test does the same through a set of an enumeration.
 */
#include "framework/application/EncodageSetOf.h"

#include <gtest/gtest.h>

#include <vector>

namespace ql::test_EncodageSetOf {
namespace {

// Member m is bit m % 8 of byte m / 8, lowest bit first: 10 is bit 2 of byte 1, and 255 is bit 7
// of byte 31. Members must lie in 0..255. The braces clear the set before the bits are added.
TypeOctetsSetOf Ensemble(const std::vector<int>& AMembres) {
  TypeOctetsSetOf ensemble{};
  for (int m : AMembres) ensemble[m / 8] |= static_cast<uint8_t>(1u << (m % 8));
  return ensemble;
}

TypeOctetsSetOf EnsemblePlein() {
  TypeOctetsSetOf ensemble;
  ensemble.fill(0xFF);
  return ensemble;
}

String Encoder(const TypeOctetsSetOf& AEnsemble) {
  String texte;
  EXPECT_TRUE(TEncodageSetOf::EncoderSetOfEnCHaine(texte, AEnsemble));
  return texte;
}

TEST(TEncodageSetOf, WritesRunsAsRangesAndReadsThemBack) {
  struct Cas {
    TypeOctetsSetOf Ensemble;
    const char16_t* Texte;
  };
  // Two neighbours are enough for a range, so {4, 5} gives "[4..5]" and not "[4,5]".
  const Cas cas[] = {
      {Ensemble({}), u"[]"},
      {Ensemble({0}), u"[0]"},
      {Ensemble({1, 2, 3, 5, 7, 8, 9}), u"[1..3,5,7..9]"},
      {Ensemble({4, 5}), u"[4..5]"},
      {Ensemble({254, 255}), u"[254..255]"},
      {Ensemble({0, 255}), u"[0,255]"},
      {Ensemble({7, 8, 15, 16}), u"[7..8,15..16]"},  // runs across byte boundaries
      {EnsemblePlein(), u"[0..255]"},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(Encoder(c.Ensemble), c.Texte);
    TypeOctetsSetOf relu;
    relu.fill(0xAA);  // decoding starts from an empty set
    EXPECT_TRUE(TEncodageSetOf::DecoderChaineEnSetOf(c.Texte, relu)) << StringVersUtf8(c.Texte);
    EXPECT_EQ(relu, c.Ensemble) << StringVersUtf8(c.Texte);
  }
}

TEST(TEncodageSetOf, ReadsBlanksLowBytesAndLooseForms) {
  struct Cas {
    const char16_t* Texte;
    TypeOctetsSetOf Attendu;
  };
  const Cas cas[] = {
      {u"  [ 1 , 3..5 ]  ", Ensemble({1, 3, 4, 5})},
      {u"[ ]", Ensemble({})},
      {u"[3.. 5]", Ensemble({3, 4, 5})},
      {u"[1,]", Ensemble({1})},              // a trailing "," gives no item
      {u"[300]", Ensemble({44})},            // the low 8 bits
      {u"[-1]", Ensemble({255})},
      {u"[5..3]", Ensemble({})},             // a reversed range adds nothing
      {u"[250..260]", Ensemble({})},         // compared on the low bytes: 250..4
      {u"[+7]", Ensemble({7})},
      {u"[2,2,1..2]", Ensemble({1, 2})},
  };
  for (const Cas& c : cas) {
    TypeOctetsSetOf relu;
    EXPECT_TRUE(TEncodageSetOf::DecoderChaineEnSetOf(c.Texte, relu)) << StringVersUtf8(c.Texte);
    EXPECT_EQ(relu, c.Attendu) << StringVersUtf8(c.Texte);
  }
}

TEST(TEncodageSetOf, RefusesMalformedTextKeepingWhatWasRead) {
  struct Cas {
    const char16_t* Texte;
    TypeOctetsSetOf LuAvantLaFaute;
  };
  // Items are added one by one as they are read, so those before the fault stay: "[1,x]" leaves
  // {1}. A faulty item adds nothing of itself, as "[1..2..3]" shows, and a missing bracket is
  // found before any item is added.
  const Cas cas[] = {
      {u"1,2", Ensemble({})},          // no brackets
      {u"[1,2", Ensemble({})},
      {u"1,2]", Ensemble({})},
      {u"[", Ensemble({})},
      {u"", Ensemble({})},
      {u"[1,x]", Ensemble({1})},
      {u"[1,,2]", Ensemble({1})},      // empty item
      {u"[,1]", Ensemble({})},
      {u"[3 ..5]", Ensemble({})},      // blank before ".."
      {u"[1..2..3]", Ensemble({})},
      {u"[4,3..]", Ensemble({4})},     // nothing after ".."
      {u"[..3]", Ensemble({})},
      {u"[2147483648]", Ensemble({})},  // not a 32-bit integer
      {u"[1 2]", Ensemble({})},
      {u"[0x10]", Ensemble({})},
  };
  for (const Cas& c : cas) {
    TypeOctetsSetOf relu;
    // The filler must be gone even after a refusal: the set is emptied before the text is judged.
    relu.fill(0xAA);
    EXPECT_FALSE(TEncodageSetOf::DecoderChaineEnSetOf(c.Texte, relu)) << StringVersUtf8(c.Texte);
    EXPECT_EQ(relu, c.LuAvantLaFaute) << StringVersUtf8(c.Texte);
  }
}

// The values count from 0, and the text holds these numbers, not the names: Mardi to Jeudi are 1
// to 3.
enum TypeJour : uint8_t { Lundi, Mardi, Mercredi, Jeudi };
QL_TYPEINFO_ENUMERATION(TypeJour, Lundi, Mardi, Mercredi, Jeudi)

TEST(TEncodageSetOf, WorksOnSetsOfAnEnumeration) {
  TSetOf<TypeJour> jours{Mardi, Mercredi, Jeudi};
  String texte;
  TEncodageSetOf::EncoderSetOfEnCHaine(texte, jours);
  EXPECT_EQ(texte, u"[1..3]");
  TSetOf<TypeJour> relus;
  EXPECT_TRUE(TEncodageSetOf::DecoderChaineEnSetOf(u"[0,3]", relus));
  EXPECT_EQ(relus, (TSetOf<TypeJour>{Lundi, Jeudi}));
}

}  // namespace
}  // namespace ql::test_EncodageSetOf
