/*
 * Checks TEncoding in both directions, text to bytes and bytes to text, then its preambles, code
 * pages and byte order mark detection. The standard encodings are shared objects reached through
 * static accessors and compared by address, while GetEncoding returns a separate object that the
 * caller owns. Tables of cases drive the round trip and the mark detection, with SCOPED_TRACE
 * naming the case that fails.
 */
#include "framework/base/Encodage.h"

#include <gtest/gtest.h>

namespace ql::test_Encodage {
namespace {

using Octets = std::vector<uint8_t>;

// The encoding is borrowed, so whatever owns it must outlive the table. Attendu and Retour are
// separate because a character the code page lacks is replaced and does not come back.
struct CasEncodage {
  const char* Nom;
  const TEncoding* Encodage;
  String Texte;
  Octets Attendu;
  String Retour;  // the text decoded back
};

TEST(Encodage, StandardEncodingsRoundTrip) {
  // Held here because the table below keeps only the raw pointer.
  const std::unique_ptr<TEncoding> cp1252 = TEncoding::GetEncoding(1252);
  // The euro sign, U+20AC, shows the differences: E2 82 AC in UTF-8, AC 20 in little-endian order,
  // 20 AC in big-endian and the single byte 80 in Windows-1252. The emoji is two UTF-16 units but
  // becomes one '?', and the lone surrogate D800 passes through UTF-16 unchanged.
  const CasEncodage cas[] = {
      {"UTF8", TEncoding::UTF8(), u"aé€\U0001F600", {'a', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80},
       u"aé€\U0001F600"},
      {"Unicode", TEncoding::Unicode(), u"aé€\xD800", {'a', 0, 0xE9, 0, 0xAC, 0x20, 0x00, 0xD8}, u"aé€\xD800"},
      {"BigEndianUnicode", TEncoding::BigEndianUnicode(), u"aé€", {0, 'a', 0, 0xE9, 0x20, 0xAC}, u"aé€"},
      {"ANSI", TEncoding::ANSI(), u"aé€中", {'a', 0xE9, 0x80, '?'}, u"aé€?"},
      {"1252", cp1252.get(), u"aé€\U0001F600", {'a', 0xE9, 0x80, '?'}, u"aé€?"},
      {"ASCII", TEncoding::ASCII(), u"a~é", {'a', '~', '?'}, u"a~?"},
  };
  for (const CasEncodage& c : cas) {
    SCOPED_TRACE(c.Nom);
    const Octets octets = c.Encodage->GetBytes(c.Texte);
    EXPECT_EQ(octets, c.Attendu);
    EXPECT_EQ(c.Encodage->GetString(octets), c.Retour);
    EXPECT_TRUE(c.Encodage->GetBytes(u"").empty());
    EXPECT_EQ(c.Encodage->GetString(Octets{}), u"");
  }
}

TEST(Encodage, MalformedBytesBecomeReplacementCharacters) {
  // FF gives one replacement character, and so does the cut sequence E2 82, whose two bytes count
  // as one error.
  EXPECT_EQ(TEncoding::UTF8()->GetString({'a', 0xFF, 'b', 0xE2, 0x82}), u"a\uFFFDb\uFFFD");
  // The odd last byte cannot form a UTF-16 unit and is replaced rather than dropped.
  EXPECT_EQ(TEncoding::Unicode()->GetString({'a', 0, 'b'}), u"a\uFFFD");
  EXPECT_EQ(TEncoding::ASCII()->GetString({'a', 0xE9}), u"a\uFFFD");
  // Windows-1252 maps every byte, the five unassigned ones to the C1 controls.
  EXPECT_EQ(TEncoding::ANSI()->GetString({0x81, 0x9D}), u"\u0081\u009D");
}

TEST(Encodage, GetStringReadsARangeOfTheBytes) {
  const Octets octets{0xEF, 0xBB, 0xBF, 'o', 'k'};
  // The arguments are a start index and a byte count; starting at 3 skips the mark.
  EXPECT_EQ(TEncoding::UTF8()->GetString(octets, 3, 2), u"ok");
  // An empty range may start at the end, index 5. Below, 4 + 2 passes the five bytes, and index 6
  // is refused even with a count of zero.
  EXPECT_EQ(TEncoding::UTF8()->GetString(octets, 5, 0), u"");
  EXPECT_THROW(TEncoding::UTF8()->GetString(octets, 4, 2), EArgumentOutOfRangeException);
  EXPECT_THROW(TEncoding::UTF8()->GetString(octets, 6, 0), EArgumentOutOfRangeException);
}

TEST(Encodage, PreamblesCodePagesAndNames) {
  EXPECT_EQ(TEncoding::UTF8()->GetPreamble(), (Octets{0xEF, 0xBB, 0xBF}));
  EXPECT_EQ(TEncoding::Unicode()->GetPreamble(), (Octets{0xFF, 0xFE}));
  EXPECT_EQ(TEncoding::BigEndianUnicode()->GetPreamble(), (Octets{0xFE, 0xFF}));
  EXPECT_TRUE(TEncoding::ANSI()->GetPreamble().empty());
  EXPECT_TRUE(TEncoding::ASCII()->GetPreamble().empty());

  EXPECT_EQ(TEncoding::UTF8()->CodePage(), 65001u);
  EXPECT_EQ(TEncoding::Unicode()->CodePage(), 1200u);
  EXPECT_EQ(TEncoding::BigEndianUnicode()->CodePage(), 1201u);
  EXPECT_EQ(TEncoding::ANSI()->CodePage(), 1252u);
  EXPECT_EQ(TEncoding::ASCII()->CodePage(), 20127u);
  EXPECT_EQ(TEncoding::Default(), TEncoding::ANSI());

  EXPECT_EQ(TEncoding::UTF8()->EncodingName(), u"65001  (UTF-8)");
  EXPECT_EQ(TEncoding::ANSI()->EncodingName(), u"1252  (windows-1252)");
}

TEST(Encodage, GetEncodingMakesOwnedEncodings) {
  const std::unique_ptr<TEncoding> utf8 = TEncoding::GetEncoding(65001);
  // Being standard depends on the object, not on its code page: this one also has number 65001.
  EXPECT_FALSE(TEncoding::IsStandardEncoding(utf8.get()));
  EXPECT_EQ(utf8->GetPreamble(), TEncoding::UTF8()->GetPreamble());
  EXPECT_TRUE(TEncoding::IsStandardEncoding(TEncoding::BigEndianUnicode()));
  EXPECT_FALSE(TEncoding::IsStandardEncoding(nullptr));

  // Code pages of ICU's tables, and the numbers standing for the system's ones.
  EXPECT_EQ(TEncoding::GetEncoding(437)->GetBytes(u"é"), Octets{0x82});
  EXPECT_EQ(TEncoding::GetEncoding(28605)->GetBytes(u"€"), Octets{0xA4});
  // UTF-32 big-endian: 0x0001F600 on four bytes, with no mark written in front.
  EXPECT_EQ(TEncoding::GetEncoding(12001)->GetBytes(u"\U0001F600"), (Octets{0, 0x01, 0xF6, 0x00}));
  EXPECT_EQ(TEncoding::GetEncoding(0)->CodePage(), 1252u);
  EXPECT_EQ(TEncoding::GetEncoding(1)->CodePage(), 850u);

  // The source is a temporary destroyed at the end of this statement, so the checks below also
  // prove that the clone does not depend on it.
  const std::unique_ptr<TEncoding> copie = TEncoding::GetEncoding(1250)->Clone();
  EXPECT_EQ(copie->CodePage(), 1250u);
  EXPECT_EQ(copie->GetBytes(u"ł"), Octets{0xB3});

  for (uint32_t inconnue : {12345u, 42u, 0xFFFFFFFFu}) {
    try {
      TEncoding::GetEncoding(inconnue);
      // Reached only if nothing was thrown; ADD_FAILURE records it and lets the loop try the
      // remaining numbers.
      ADD_FAILURE() << inconnue;
    } catch (const EEncodingError& e) {
      EXPECT_EQ(e.Message(), u"Page de codes non valide");
    }
  }
}

// Attendu is compared by address, and Longueur is the number of mark bytes a reader has to skip.
struct CasMarque {
  const char* Nom;
  Octets Tampon;
  const TEncoding* Attendu;
  int Longueur;
};

TEST(Encodage, GetBufferEncodingFindsTheByteOrderMark) {
  const CasMarque cas[] = {
      {"UTF-8", {0xEF, 0xBB, 0xBF, 'a'}, TEncoding::UTF8(), 3},
      {"UTF-16 LE", {0xFF, 0xFE, 'a', 0}, TEncoding::Unicode(), 2},
      {"UTF-16 BE", {0xFE, 0xFF, 0, 'a'}, TEncoding::BigEndianUnicode(), 2},
      {"none", {'a', 'b'}, TEncoding::ASCII(), 0},
      {"cut mark", {0xEF, 0xBB}, TEncoding::ASCII(), 0},
      {"empty", {}, TEncoding::ASCII(), 0},
  };
  for (const CasMarque& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Null asks for detection. With no complete mark, as for EF BB alone, the result is 0 and the
    // fallback passed as third argument is stored.
    const TEncoding* encodage = nullptr;
    EXPECT_EQ(TEncoding::GetBufferEncoding(c.Tampon, encodage, TEncoding::ASCII()), c.Longueur);
    EXPECT_EQ(encodage, c.Attendu);
  }
  const TEncoding* parDefaut = nullptr;
  // Without a third argument the fallback is the default encoding.
  EXPECT_EQ(TEncoding::GetBufferEncoding({'a'}, parDefaut), 0);
  EXPECT_EQ(parDefaut, TEncoding::Default());

  // An encoding already given is only checked against its own mark.
  const TEncoding* donne = TEncoding::UTF8();
  EXPECT_EQ(TEncoding::GetBufferEncoding({0xFF, 0xFE, 'a', 0}, donne), 0);
  EXPECT_EQ(donne, TEncoding::UTF8());
  EXPECT_EQ(TEncoding::GetBufferEncoding({0xEF, 0xBB, 0xBF}, donne), 3);
}

}  // namespace
}  // namespace ql::test_Encodage
