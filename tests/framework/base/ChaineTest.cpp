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

}  // namespace
}  // namespace ql
