#include "framework/texte/FragmentSgml.h"

#include <gtest/gtest.h>

namespace ql::test_FragmentSgml {
namespace {

TEST(FragmentSgml, TagsBecomeSpaces) {
  struct TCas {
    const char16_t* Texte;
    bool Compacter;
    const char16_t* Attendu;
  };
  const TCas cas[] = {
      {u"<p>Bonjour le monde</p>", true, u"Bonjour le monde"},
      {u"<p>Bonjour le monde</p>", false, u" Bonjour le monde "},
      {u"<p class=\"x\">a</p>\r\n<br/>b", true, u"a \r\n b"},
      // One pass over pairs of spaces: four become two, three become two.
      {u"a<i></i><b></b>b", false, u"a    b"},
      {u"a<i></i><b></b>b", true, u"a  b"},
      {u"a <i></i> b", true, u"a  b"},
      // A tag name starts with a letter, accented ones included.
      {u"<élément>x</élément>", true, u"x"},
      {u"a < b et c > d <!-- note --> <>", false, u"a < b et c > d <!-- note --> <>"},
      {u"", true, u""},
  };
  for (const TCas& c : cas) {
    EXPECT_EQ(SupprimerBalisesHtml(c.Texte, c.Compacter), c.Attendu) << StringVersUtf8(c.Texte);
  }
  EXPECT_EQ(TOptimInitRegEx::RegEx().Pattern(), u"<\\/?\\w[^>]*>");
  EXPECT_EQ(TOptimInitRegEx::RegEx().Options(), roNotEmpty);
}

}  // namespace
}  // namespace ql::test_FragmentSgml
