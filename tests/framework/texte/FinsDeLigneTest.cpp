/*
 * Checks the conversion of line breaks to one style and the wrapping of text at a width.
 */
#include "framework/texte/FinsDeLigne.h"

#include <gtest/gtest.h>

namespace ql::test_FinsDeLigne {
namespace {

TEST(FinsDeLigne, EveryKindOfBreakTakesTheStyle) {
  // "\n\r" counts as one break, like "\r\n", whereas "\r\r" and "\n\n" count as two.
  const StringView texte = u"a\rb\nc\r\nd\n\re\r\rf\n\n";
  EXPECT_EQ(AjusterFinsDeLigne(texte, tlbsLF), u"a\nb\nc\nd\ne\n\nf\n\n");
  EXPECT_EQ(AjusterFinsDeLigne(texte, tlbsCRLF), u"a\r\nb\r\nc\r\nd\r\ne\r\n\r\nf\r\n\r\n");
  EXPECT_EQ(NormaliserFinsDeLigne(u"x\ny"), u"x\r\ny");
  EXPECT_EQ(AjusterFinsDeLigne(u"", tlbsLF), u"");
}

TEST(CouperLignes, WrapsAfterTheLastSpaceOrAtTheWidth) {
  struct Cas {
    StringView Texte;
    StringView Separateur;
    int32_t Largeur;
    StringView Attendu;
  };
  // A line that is too long is cut after the last space within the width, and that space stays at
  // its end. With width 3, "a b c d" gives "a ", then "b ", and the remaining "c d" fits whole.
  const Cas cas[] = {
      {u"aaa bbb ccc", u"\n", 5, u"aaa \nbbb \nccc"},
      {u"aaa bbb ccc", u"\n", 11, u"aaa bbb ccc"},
      {u"abcdefghij", u"\n", 4, u"abcd\nefgh\nij"},  // no space: cut at the width
      {u"ab\nabcdef gh", u"\n", 4, u"ab\nabcd\nef \ngh"},  // existing breaks are kept
      {u"a b c d", u"\r\n", 3, u"a \r\nb \r\nc d"},
      {u"aaaa bbbb", u"\n", 0, u"aaaa bbbb"},  // no width: nothing to do
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(CouperLignes(c.Texte, c.Separateur, c.Largeur), c.Attendu) << StringVersUtf8(c.Texte);
  }
  EXPECT_EQ(CouperLignesStyle(u"aaa bbb", 4, tlbsLF), u"aaa \nbbb");
  EXPECT_EQ(CouperLignesDefaut(u"aaa bbb", 4), u"aaa \r\nbbb");
}

}  // namespace
}  // namespace ql::test_FinsDeLigne
