/*
 * Checks how a text reader cuts a byte stream into lines and picks its encoding. Each test puts a
 * reader over bytes in memory, then reads until the end is reported.
 */
#include "framework/texte/StreamReader.h"

#include <gtest/gtest.h>

#include <vector>

namespace ql::test_StreamReader {
namespace {

// The cap ends the loop if the end is never reported, so a broken reader fails the comparison
// instead of hanging the run.
std::vector<String> LireTout(TTextStreamReader& ALecteur) {
  std::vector<String> lignes;
  while (!ALecteur.Eof()) {
    lignes.push_back(ALecteur.ReadLine());
    if (lignes.size() > 100) break;
  }
  return lignes;
}

TEST(StreamReader, EmptyStreamHasNoLine) {
  TBytesStream flux;
  TTextStreamReader lecteur(flux);
  // The end is reported only after a first read, even with no bytes, so a loop on Eof gets one
  // empty line here although the count is 0.
  EXPECT_FALSE(lecteur.Eof());
  EXPECT_EQ(lecteur.ReadLine(), u"");
  EXPECT_TRUE(lecteur.Eof());
  EXPECT_EQ(lecteur.GetNbLignes(), 0);
}

TEST(StreamReader, LinesEndAtCrLfOrBoth) {
  TBytesStream flux({'a', '\r', '\n', 'b', '\n', '\n', 'c', '\r', 'd', '\r', '\n'});
  TTextStreamReader lecteur(flux);
  EXPECT_FALSE(lecteur.Eof());
  // Counting consumes nothing: the read that follows still starts at "a". The final CR LF closes
  // "d" without adding a sixth line.
  EXPECT_EQ(lecteur.GetNbLignes(), 5);
  EXPECT_EQ(LireTout(lecteur), (std::vector<String>{u"a", u"b", u"", u"c", u"d"}));
  EXPECT_EQ(lecteur.ReadLine(), u"");

  lecteur.Rembobiner();
  EXPECT_FALSE(lecteur.Eof());
  EXPECT_EQ(lecteur.ReadLine(), u"a");
}

TEST(StreamReader, ByteOrderMarkWinsOverTheDefaultEncoding) {
  TBytesStream avecMarque({0xEF, 0xBB, 0xBF, 0xC3, 0xA9, '\n', 'x'});
  TTextStreamReader utf8(avecMarque, TEncoding::ANSI());
  EXPECT_EQ(LireTout(utf8), (std::vector<String>{u"é", u"x"}));

  TBytesStream sansMarque({0xC3, 0xA9});
  TTextStreamReader ansi(sansMarque);
  EXPECT_EQ(ansi.ReadLine(), u"Ã©");
  // Without a mark the given encoding decides: the same two bytes are one character in UTF-8, two
  // in ANSI.
  TTextStreamReader parDefaut(sansMarque, TEncoding::UTF8());
  EXPECT_EQ(parDefaut.ReadLine(), u"é");
}

}  // namespace
}  // namespace ql::test_StreamReader
