/*
 * Checks how a TGUID passes between its fields, its text and its 16 bytes, mostly against one
 * constant built when compiling. Malformed texts must raise EConvertError with the refused text in
 * the message. Generated identifiers are checked for their version bits and for surviving a round
 * trip through text.
 */
#include "framework/base/GUID.h"

#include <gtest/gtest.h>

#include <array>
#include <compare>

#include "framework/base/Exception.h"

namespace ql::test_GUID {
namespace {

constexpr TGUID kAvecConteneur = QL_GUID("{9F05F894-1D75-4419-9290-49726A62FAA8}");

TEST(GUID, TextAndBytesFollowTheStoredLayout) {
  EXPECT_EQ(kAvecConteneur.D1, 0x9F05F894u);
  EXPECT_EQ(kAvecConteneur.D2, 0x1D75);
  EXPECT_EQ(kAvecConteneur.EnTexte(), u"{9F05F894-1D75-4419-9290-49726A62FAA8}");
  // The first three fields are stored low byte first, so 0x9F05F894 gives 94 F8 05 9F and 0x1D75
  // gives 75 1D; the last eight bytes keep the order of the text.
  const std::array<uint8_t, 16> attendus = {0x94, 0xF8, 0x05, 0x9F, 0x75, 0x1D, 0x19, 0x44,
                                            0x92, 0x90, 0x49, 0x72, 0x6A, 0x62, 0xFA, 0xA8};
  EXPECT_EQ(kAvecConteneur.EnOctets(), attendus);
  EXPECT_EQ(TGUID::DepuisOctets(attendus), kAvecConteneur);
  EXPECT_EQ(TGUID::DepuisTexte(u"{9f05f894-1d75-4419-9290-49726a62faa8}"), kAvecConteneur);
}

TEST(GUID, MalformedTextIsRefused) {
  // Each text breaks one rule: empty, no braces, G as a hexadecimal digit, a plus sign in place of
  // a dash.
  for (const char16_t* texte : {u"", u"9F05F894-1D75-4419-9290-49726A62FAA8",
                                u"{9F05F894-1D75-4419-9290-49726A62FAAG}", u"{9F05F894+1D75-4419-9290-49726A62FAA8}"}) {
    try {
      TGUID::DepuisTexte(texte);
      ADD_FAILURE() << StringVersUtf8(texte);
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), u"'" + String(texte) + u"' n'est pas une valeur GUID correcte");
    }
  }
}

TEST(GUID, CreatedIdentifiersAreVersion4AndDistinct) {
  const TGUID a = CreerGUID();
  const TGUID b = CreerGUID();
  EXPECT_NE(a, b);
  // The version is the top four bits of D3; the variant is the top two bits of D4[0], which must
  // be binary 10.
  EXPECT_EQ(a.D3 >> 12, 4);
  EXPECT_EQ(a.D4[0] & 0xC0, 0x80);
  EXPECT_EQ(TGUID::DepuisTexte(a.EnTexte()), a);
}

// Identifiers that differ in one bit of any byte are different, and equality
// agrees with the order.
TEST(GUID, EveryByteTakesPartInEquality) {
  static_assert(kAvecConteneur == QL_GUID("{9F05F894-1D75-4419-9290-49726A62FAA8}"));
  for (size_t octet = 0; octet < 16; ++octet) {
    for (uint8_t bit : {0x01, 0x80}) {
      SCOPED_TRACE(octet);
      std::array<uint8_t, 16> octets = kAvecConteneur.EnOctets();
      octets[octet] ^= bit;
      const TGUID autre = TGUID::DepuisOctets(octets);
      EXPECT_FALSE(autre == kAvecConteneur);
      EXPECT_TRUE(autre != kAvecConteneur);
      EXPECT_NE(autre <=> kAvecConteneur, std::strong_ordering::equal);
      EXPECT_TRUE(TGUID::DepuisOctets(octets) == autre);
    }
  }
}

}  // namespace
}  // namespace ql::test_GUID
