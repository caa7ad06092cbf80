#include "comm/administration/NomPersonne.h"

#include <gtest/gtest.h>

#include <vector>

namespace ql::test_NomPersonne {
namespace {

struct CasNom {
  std::vector<String> Prenoms;
  const char16_t* Usuel;
  const char16_t* Civilite;
  uint8_t Format;
  const char16_t* Attendu;
};

TEST(NomPersonne, Formats) {
  const std::vector<String> jean{u"jean"};
  const std::vector<String> jeanPaul{u"Jean", u"Paul"};
  const std::vector<String> trois{u"anne", u"", u"marie"};
  const CasNom cas[] = {
      // A single first name passed as first name and usual first name.
      {jean, u"jean", u"M.", 0, u"DUPONT"},
      {jean, u"jean", u"M.", 1, u"M. DUPONT"},
      {jean, u"jean", u"M.", 2, u"DUPONT jean"},
      {jean, u"jean", u"M.", 3, u"DUPONT jean"},
      {jean, u"jean", u"M.", 4, u"M. DUPONT jean"},
      {jean, u"jean", u"M.", 6, u"DUPONT J."},
      {jean, u"jean", u"M.", 8, u"M. DUPONT J."},
      {jean, u"jean", u"M.", 12, u"J. DUPONT"},
      {jean, u"jean", u"M.", 14, u"M. J. DUPONT"},
      {jean, u"jean", u"M.", 16, u"jean DUPONT"},
      {jean, u"jean", u"M.", 18, u"M. jean DUPONT"},
      {jean, u"jean", u"M.", 25, u"DUPONT jean"},
      {jean, u"jean", u"M.", 26, u"M. DUPONT jean"},
      {jean, u"jean", u"M.", 10, u"J."},
      {jean, u"jean", u"M.", 20, u"jean"},
      {jean, u"jean", u"M.", 22, u""},
      {jean, u"jean", u"", 1, u"DUPONT"},
      {jean, u"jean", u"M.", 27, u""},
      {jean, u"jean", u"M.", 255, u""},
      // Several first names, no usual one: the first stands for it.
      {jeanPaul, u"", u"Mme", 23, u"Jean"},
      {jeanPaul, u"", u"Mme", 21, u"Paul"},
      {jeanPaul, u"", u"Mme", 24, u"Jean Paul"},
      {jeanPaul, u"", u"Mme", 13, u"J. DUPONT"},
      {jeanPaul, u"", u"Mme", 11, u"J."},
      {jeanPaul, u"", u"Mme", 15, u"Mme J. DUPONT"},
      // A usual first name of its own.
      {jeanPaul, u"paulo", u"", 3, u"DUPONT paulo"},
      {jeanPaul, u"paulo", u"", 7, u"DUPONT P."},
      {jeanPaul, u"paulo", u"", 9, u"DUPONT P."},
      {jeanPaul, u"paulo", u"", 17, u"paulo DUPONT"},
      {jeanPaul, u"paulo", u"Dr", 19, u"Dr paulo DUPONT"},
      {jeanPaul, u"paulo", u"", 10, u"J."},
      // Empty first names are left out of the list; a missing part leaves the
      // family name alone.
      {trois, u"", u"", 25, u"DUPONT anne marie"},
      {trois, u"", u"", 22, u"marie"},
      {{}, u"", u"", 2, u"DUPONT"},
      {{}, u"", u"", 12, u"DUPONT"},
      {{}, u"", u"M.", 14, u"M. DUPONT"},
      {{}, u"", u"", 24, u""},
      // Initials: full case mapping, and a whole code point outside the BMP.
      {{u"\u00E9lise"}, u"", u"", 12, u"\u00C9. DUPONT"},
      {{u"\U00010428bc"}, u"", u"", 10, u"\U00010400."},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(testing::Message() << "format " << int{c.Format} << " " << StringVersUtf8(c.Attendu));
    EXPECT_EQ(FormaterNomPersonne(u"DUPONT", c.Prenoms, c.Usuel, c.Civilite, c.Format), c.Attendu);
  }
  // Blanks around the result go.
  EXPECT_EQ(FormaterNomPersonne(u" DUPONT ", jean, u"jean", u"", 0), u"DUPONT");
}

}  // namespace
}  // namespace ql::test_NomPersonne
