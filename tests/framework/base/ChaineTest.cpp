#include "framework/base/Chaine.h"

#include <gtest/gtest.h>

namespace ql::test_Chaine {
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
      {"\x80\xBF", u"\uFFFD\uFFFD"},        // continuation bytes alone
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xF5\x80", u"\uFFFD\uFFFD"},        // lead byte never valid
      {"\xF0\x9F\x98", u"\uFFFD"},          // four-byte sequence cut at the end
      {"\xF0\x9F\x98\x80", u"\U0001F600"},  // the same, whole
  };
  for (const Cas& c : cas) EXPECT_EQ(Utf8VersString(c.Entree), c.Attendu);
  EXPECT_EQ(StringVersUtf8(String(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(StringVersUtf8(u"x" + String(1, char16_t(0xDC00)) + String(1, char16_t(0xD800))),
            "x\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Runs of ASCII are converted by blocks: a character or an ill-formed part
// at every place before, inside and after a block, with the pair or the
// sequence cut by the end of a block.
TEST(Chaine, EveryPlaceAroundAsciiBlocks) {
  struct Cas {
    std::string Utf8;
    String Utf16;
    std::string Utf8Relu;  // StringVersUtf8(Utf16)
  };
  const Cas cas[] = {
      {"\xC3\xA9", u"é", "\xC3\xA9"},
      {"\xE2\x82\xAC", u"€", "\xE2\x82\xAC"},
      {"\xF0\x9F\x98\x80", u"\U0001F600", "\xF0\x9F\x98\x80"},
      {"\xFF", u"\uFFFD", "\xEF\xBF\xBD"},
      {"\xE2\x82", u"\uFFFD", "\xEF\xBF\xBD"},
      {"\xED\xB0\x80", u"\uFFFD\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Cas& c : cas) {
    for (size_t avant = 0; avant <= 17; ++avant) {
      for (size_t apres : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{9}}) {
        const std::string a(avant, 'a'), b(apres, 'b');
        const String a16(avant, u'a'), b16(apres, u'b');
        EXPECT_EQ(Utf8VersString(a + c.Utf8 + b), a16 + c.Utf16 + b16) << avant << " " << apres;
        EXPECT_EQ(StringVersUtf8(a16 + c.Utf16 + b16), a + c.Utf8Relu + b) << avant << " " << apres;
      }
    }
  }
  // A high surrogate closing the text, after a block.
  EXPECT_EQ(StringVersUtf8(String(8, u'a') + String(1, char16_t(0xD83D))), std::string(8, 'a') + "\xEF\xBF\xBD");
}

TEST(Chaine, Utf8VersStringDansReplacesWhatIsThere) {
  // The destination reused from one text to the next: longer, shorter,
  // ill-formed, plain ASCII of one block and more, then empty; nothing of
  // the text before survives.
  String destination = u"une destination plus longue que tout ce qui suit";
  const std::string entrees[] = {"abc\xC3\xA9", "\xF0\x9F\x98\x80", "a\xFF" "b\xE2\x82", "x", "12345678",
                                 "0123456789abcdef!", "", "ab"};
  for (const std::string& entree : entrees) {
    Utf8VersString(entree, destination);
    EXPECT_EQ(destination, Utf8VersString(entree)) << entree;
  }
  // Then texts beyond its room, plain ASCII and not.
  Utf8VersString(std::string(70, 'z'), destination);
  EXPECT_EQ(destination, String(70, u'z'));
  Utf8VersString(std::string(80, 'y') + "\xC3\xA9", destination);
  EXPECT_EQ(destination, String(80, u'y') + u"é");
}

TEST(Chaine, Utf8VersStringWidensEveryLength) {
  // Plain ASCII of each length up to five blocks of 8 (the last block
  // widened overlapping the one before), alone and followed by a two-byte
  // sequence, into a destination with the room and into one without.
  for (size_t n = 0; n <= 40; ++n) {
    std::string ascii;
    String attendu;
    for (size_t i = 0; i < n; ++i) {
      ascii += static_cast<char>('a' + i % 26);
      attendu += static_cast<char16_t>(u'a' + i % 26);
    }
    for (const bool suivi : {false, true}) {
      const std::string texte = suivi ? ascii + "\xC3\xA9" : ascii;
      const String texteAttendu = suivi ? attendu + u"é" : attendu;
      String avecPlace(64, u'#');
      Utf8VersString(texte, avecPlace);
      EXPECT_EQ(avecPlace, texteAttendu) << n;
      String sansPlace = u"xy";
      Utf8VersString(texte, sansPlace);
      EXPECT_EQ(sansPlace, texteAttendu) << n;
    }
  }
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
}  // namespace ql::test_Chaine
