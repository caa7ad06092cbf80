#include "framework/texte/MasqueSaisie.h"

#include <gtest/gtest.h>

namespace ql::test_MasqueSaisie {
namespace {

struct TCasMasque {
  const char16_t* Masque;
  const char16_t* Valeur;
  const char16_t* Attendu;
};

TEST(MasqueSaisie, FormatMaskTextPlacesTheValueBetweenTheLiterals) {
  const TCasMasque cas[] = {
      // From the right ("!"): the unused positions are spaces at the start,
      // whatever the blank character; extra characters stay in front.
      {u"!99 99 99 99 99 99;0;–", u"", u"                 "},
      {u"!99 99 99 99 99 99;0;–", u"612345678", u"    6 12 34 56 78"},
      {u"!99 99 99 99 99 99;0;–", u"0612345678", u"   06 12 34 56 78"},
      {u"!99 99 99 99 99 99;0;–", u"331234567890", u"33 12 34 56 78 90"},
      {u"!99 99 99 99 99 99;0;–", u"1331234567890", u"133 12 34 56 78 90"},
      {u"!\\+\\ 999;0; ", u"", u"+    "},
      {u"!\\+\\ 999;0; ", u"33", u"+  33"},
      {u"!\\+\\ 999;0; ", u"590", u"+ 590"},
      {u"!\\+\\ 999;0; ", u"1234", u"1+ 234"},
      // From the left: spaces at the end, extra characters after.
      {u"99 99;0;_", u"123", u"12 3 "},
      {u"99 99;0;_", u"12345", u"12 345"},
      {u"000\\-00;0;_", u"12345", u"123-45"},
      // "\\" is a literal backslash; a ";" outside the last four characters
      // or escaped is a literal; case directives change nothing here.
      {u"\\\\9;0;_", u"5", u"\\5"},
      {u"9;9;0;_", u"12", u"1;2"},
      {u"99\\;9;0", u"123", u"12;3"},
      {u">LL<ll;0;_", u"AbCd", u"AbCd"},
      // Literals kept in the value: it is answered as it is.
      {u"!99 99;1;_", u"12 3", u"12 3"},
      {u"99-99", u"12", u"12"},
  };
  for (const TCasMasque& c : cas)
    EXPECT_EQ(FormatMaskText(c.Masque, c.Valeur), c.Attendu) << StringVersUtf8(c.Masque) << " / " << StringVersUtf8(c.Valeur);
}

TEST(MasqueSaisie, FieldsAreReadOnlyAtTheEndOfTheMask) {
  EXPECT_EQ(CaractereBlancMasque(u"!99 99 99 99 99 99;0;–"), u'–');
  EXPECT_EQ(CaractereBlancMasque(u"!\\+\\ 999;0; "), u' ');
  EXPECT_EQ(CaractereBlancMasque(u"!99;0"), u'_');
  EXPECT_EQ(CaractereBlancMasque(u"99"), u'_');
  EXPECT_EQ(CaractereBlancMasque(u"99\\;9;1"), u'_');

  EXPECT_FALSE(MasqueGardeLitteraux(u"!99 99;0;–"));
  EXPECT_FALSE(MasqueGardeLitteraux(u"99;0"));
  EXPECT_TRUE(MasqueGardeLitteraux(u"!0000/90/90;1;0"));
  EXPECT_TRUE(MasqueGardeLitteraux(u"99-99"));
  EXPECT_TRUE(MasqueGardeLitteraux(u""));
}

TEST(MasqueSaisie, AnEntryFieldKeepsItsLiteralsAndEachPositionTakesItsKindOfCharacter) {
  const std::vector<TCaseMasque> date = CasesMasqueSaisie(u"!90\\/90\\/0000;1;0");
  ASSERT_EQ(date.size(), 10u);
  EXPECT_FALSE(date[2].EstPosition);
  EXPECT_EQ(date[2].Caractere, u'/');
  EXPECT_TRUE(date[0].EstPosition);
  EXPECT_EQ(date[0].Caractere, u'9');
  EXPECT_EQ(date[9].Caractere, u'0');
  EXPECT_EQ(CasesMasqueSaisie(u"!aaaaaa;1;0").size(), 6u);
  EXPECT_EQ(CasesMasqueSaisie(u">LL<ll").size(), 4u) << "case directives take no place";

  struct Cas {
    char16_t Genre;
    char16_t Caractere;
    bool Accepte;
  };
  for (const Cas c : {Cas{u'0', u'7', true}, Cas{u'9', u'a', false}, Cas{u'#', u'-', true}, Cas{u'#', u'x', false},
                      Cas{u'L', u'é', true}, Cas{u'l', u'3', false}, Cas{u'a', u'3', true}, Cas{u'A', u'q', true},
                      Cas{u'a', u'-', false}, Cas{u'C', u'-', true}, Cas{u'/', u'/', false}}) {
    EXPECT_EQ(CaseAccepte(c.Genre, c.Caractere), c.Accepte) << static_cast<int>(c.Genre) << " " << static_cast<int>(c.Caractere);
  }
  EXPECT_TRUE(CaseRequise(u'0'));
  EXPECT_FALSE(CaseRequise(u'9'));
  EXPECT_FALSE(CaseRequise(u'a'));
}

}  // namespace
}  // namespace ql::test_MasqueSaisie
