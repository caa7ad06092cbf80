/*
 * Checks a map from strings to 32-bit numbers, with 0 as the value that removes a key. Keys
 * differing only in case stay separate, and iteration follows code units rather than any
 * language's alphabet.
 */
#include "framework/containers/AssociationStringCardinal.h"

#include <gtest/gtest.h>

#include <vector>

namespace ql::test_AssociationStringCardinal {
namespace {

std::vector<String> Cles(TAssociationStringCardinal& AAssociation) {
  std::vector<String> cles;
  String cle;
  for (bool encore = AAssociation.PremiereCle(cle); encore; encore = AAssociation.CleSuivante(cle)) {
    cles.push_back(cle);
  }
  return cles;
}

TEST(AssociationStringCardinal, KeysAreCaseSensitiveInCodeUnitOrder) {
  TObjetPossede<TAssociationStringCardinal> association = CreerPossede<TAssociationStringCardinal>(0, true);
  association->Affecter(u"a", 1);
  association->Affecter(u"A", 2);
  association->Affecter(u"B", 3);
  association->Affecter(u"\u00E9t\u00E9", 4);
  association->Affecter(u"ab", 5);
  EXPECT_EQ(association->Count(), 5);
  EXPECT_EQ(association->Valeur(u"a"), 1u);
  EXPECT_EQ(association->Valeur(u"A"), 2u);
  EXPECT_EQ(association->Valeur(u"b"), 0u);
  // By code unit, A (0x41) and B (0x42) precede a (0x61), a prefix precedes the longer ab, and the
  // accented word starting at 0xE9 comes last.
  EXPECT_EQ(Cles(*association), (std::vector<String>{u"A", u"B", u"a", u"ab", u"\u00E9t\u00E9"}));

  association->Affecter(u"A", 0);
  EXPECT_TRUE(association->ContientCle(u"a"));
  EXPECT_FALSE(association->ContientCle(u"A"));
}

}  // namespace
}  // namespace ql::test_AssociationStringCardinal
