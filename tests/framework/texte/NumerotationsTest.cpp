/*
 * Checks the text of a number in decimal, letter and Roman numbering through one table of value,
 * kind and expected text. A kind outside these, such as 3 or -1, gives an empty text rather than
 * an error.
 */
#include "framework/texte/Numerotations.h"

#include <gtest/gtest.h>

namespace ql::test_Numerotations {
namespace {

TEST(Numerotation, NumbersAreWrittenInEachKind) {
  struct Cas {
    int32_t Valeur;
    int32_t Genre;
    String Attendu;
  };
  // Letters have no zero digit: Z (26) is followed by AA (27), and 702 = 26 * 26 + 26 is ZZ, so
  // 703 needs a third letter.
  const Cas cas[] = {
      {42, kNumerotationDecimale, u"42"},
      {-7, kNumerotationDecimale, u"-7"},
      {0, kNumerotationLettres, u""},
      {1, kNumerotationLettres, u"A"},
      {26, kNumerotationLettres, u"Z"},
      {27, kNumerotationLettres, u"AA"},
      {28, kNumerotationLettres, u"AB"},
      {52, kNumerotationLettres, u"AZ"},
      {53, kNumerotationLettres, u"BA"},
      {702, kNumerotationLettres, u"ZZ"},
      {703, kNumerotationLettres, u"AAA"},
      {65536 + 28, kNumerotationLettres, u"AB"},  // taken as a 16-bit number
      {0, kNumerotationRomaine, u""},
      {-3, kNumerotationRomaine, u""},
      {3, kNumerotationRomaine, u"III"},
      {8, kNumerotationRomaine, u"VIII"},
      {49, kNumerotationRomaine, u"XLIX"},
      {944, kNumerotationRomaine, u"CMXLIV"},
      {1994, kNumerotationRomaine, u"MCMXCIV"},
      {12, 3, u""},
      {12, -1, u""},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(TNumerotation::IntToTypeNumerotation(c.Valeur, c.Genre), c.Attendu) << c.Valeur << " " << c.Genre;
}

}  // namespace
}  // namespace ql::test_Numerotations
