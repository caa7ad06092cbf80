#include "framework/base/Chaine.h"

#include <gtest/gtest.h>

namespace ql {
namespace {

TEST(Chaine, Utf8RoundTripKeepsEveryPlane) {
  const String texte = u"Arrêt du contrôleur \U0001F600 €";
  EXPECT_EQ(Utf8VersString(StringVersUtf8(texte)), texte);
  EXPECT_EQ(StringVersUtf8(u"é"), "\xC3\xA9");
}

TEST(Chaine, IllFormedInputBecomesReplacementCharacters) {
  struct Cas {
    std::string Entree;
    String Attendu;
  };
  const Cas cas[] = {
      {"a\xFF" "b", u"a\uFFFDb"},           // byte never valid
      {"\xC3", u"\uFFFD"},                  // truncated sequence
      {"\xC0\xAF", u"\uFFFD\uFFFD"},        // overlong slash
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"\xE2\x82" "A", u"\uFFFDA"},         // cut sequence then ASCII
  };
  for (const Cas& c : cas) EXPECT_EQ(Utf8VersString(c.Entree), c.Attendu);
  EXPECT_EQ(StringVersUtf8(String(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

TEST(Chaine, AjouterUtf8AppendsAfterWhatIsThere) {
  std::string sortie = "x=";
  AjouterUtf8(sortie, u"é\U0001F600");
  AjouterUtf8(sortie, u"");
  // A surrogate pair cut between two appends: each half alone is replaced.
  AjouterUtf8(sortie, String(1, char16_t(0xD83D)));
  AjouterUtf8(sortie, String(1, char16_t(0xDE00)));
  EXPECT_EQ(sortie, "x=\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace ql
