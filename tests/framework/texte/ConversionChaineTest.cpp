/*
 * Checks conversions between text and other forms: hexadecimal digits, Base64, encoded bytes, file
 * names, separated parts and booleans. Some conversions exist both as a Try form that returns
 * false and as a form that throws EConvertError, and the tests also look at what a refusal leaves
 * in the output. The test on encoding objects follows which of them are shared and which belong to
 * the caller.
 */
#include "framework/texte/ConversionChaine.h"

#include <gtest/gtest.h>

namespace ql::test_ConversionChaine {
namespace {

using Octets = std::vector<uint8_t>;

TEST(ConversionChaine, BytesToHexadecimal) {
  const Octets octets{0x0A, 0xFF};
  EXPECT_EQ(OctetsEnHexa(octets.data(), 2, true), u"0AFF");
  EXPECT_EQ(TableauOctetsEnHexa(octets, false), u"0aff");
  EXPECT_EQ(TableauOctetsEnHexa({}, true), u"");
  EXPECT_EQ(TableauOctetsEnHexaUtf8({0x01, 0xAB}), (Octets{'0', '1', 'A', 'B'}));
}

TEST(ConversionChaine, ChiffreHexaAcceptsOnlyHexadecimalDigits) {
  // -1 marks a refusal. The refused characters are the neighbours of the accepted ranges, such as
  // / and : around the digits, and a full-width zero.
  const std::pair<char16_t, int> cas[] = {{u'0', 0},  {u'9', 9},  {u'A', 10}, {u'F', 15}, {u'a', 10}, {u'f', 15},
                                          {u'G', -1}, {u'g', -1}, {u'/', -1}, {u':', -1}, {u'@', -1}, {u'０', -1}};
  for (const auto& [caractere, attendu] : cas) {
    // 99 is no hexadecimal digit value, so finding it again proves that a refusal wrote nothing.
    uint8_t valeur = 99;
    EXPECT_EQ(ChiffreHexa(caractere, valeur), attendu >= 0) << static_cast<int>(caractere);
    EXPECT_EQ(valeur, attendu >= 0 ? attendu : 99) << static_cast<int>(caractere);
  }
}

TEST(ConversionChaine, HexadecimalToBytes) {
  EXPECT_EQ(HexaEnTableauOctets(u"0aFf"), (Octets{0x0A, 0xFF}));
  EXPECT_EQ(HexaEnTableauOctets(u""), Octets{});
  EXPECT_EQ(HexaUtf8EnTableauOctets({'7', 'f'}), Octets{0x7F});
  // In turn: an odd length, a wrong second digit, a wrong first digit, and a space inside the
  // text.
  for (const char16_t* incorrect : {u"0aF", u"0G", u"G0", u"0a f"}) {
    try {
      HexaEnTableauOctets(incorrect);
      ADD_FAILURE() << StringVersUtf8(incorrect);
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), u"Valeur héxadécimale incorrecte");
    }
  }
  EXPECT_THROW(HexaUtf8EnTableauOctets({'a', 0xC3}), EConvertError);

  // The bytes before the faulty pair are written; the count must match.
  uint8_t destination[3] = {0, 0, 0};
  EXPECT_FALSE(TryHexaEnOctets(u"41G242", destination, 3));
  EXPECT_EQ(destination[0], 0x41);
  EXPECT_EQ(destination[1], 0);
  EXPECT_FALSE(TryHexaEnOctets(u"4142", destination, 1));
  // With an empty text and a count of 0, a null destination is accepted.
  EXPECT_TRUE(TryHexaEnOctets(u"", nullptr, 0));
  EXPECT_THROW(HexaEnOctets(u"414", destination, 1), EConvertError);

  Octets octets;
  EXPECT_FALSE(TryHexaEnTableauOctets(u"123", octets));
  // The array is already sized when the text is refused: three digits give 3 / 2 = 1 byte. Its
  // size therefore says nothing about success; only the returned value does.
  EXPECT_EQ(octets.size(), 1u);
}

TEST(ConversionChaine, Base64OfTheAnsiBytes) {
  EXPECT_EQ(ChaineEnBase64Ansi(u""), u"");
  EXPECT_EQ(ChaineEnBase64Ansi(u"a"), u"YQ==");
  EXPECT_EQ(ChaineEnBase64Ansi(u"ab"), u"YWI=");
  EXPECT_EQ(ChaineEnBase64Ansi(u"Aladdin:open sesame"), u"QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
  // é and € are one byte each in Windows-1252 (E9, 80); no line breaks however long.
  EXPECT_EQ(ChaineEnBase64Ansi(u"é€"), u"6YA=");
  // 100 bytes make 34 groups of 4, or 136 characters, well past the 76 at which MIME breaks its
  // lines.
  EXPECT_EQ(ChaineEnBase64Ansi(String(100, u'\xFF')).find(u'\n'), String::npos);
}

TEST(ConversionChaine, EncodingObjects) {
  // The standard encodings are shared, so LibererEncodage only sets the pointer to null. One
  // obtained from GetEncoding belongs to the caller once release() has taken it from its smart
  // pointer, and must be destroyed.
  const TEncoding* standard = TEncoding::UTF8();
  LibererEncodage(standard);
  EXPECT_EQ(standard, nullptr);
  EXPECT_EQ(TEncoding::UTF8()->GetBytes(u"é").size(), 2u);  // still alive
  const TEncoding* possede = TEncoding::GetEncoding(1252).release();
  LibererEncodage(possede);  // freed: the leak checker would tell otherwise
  EXPECT_EQ(possede, nullptr);
  // The pointer is null by now, which the call must accept.
  LibererEncodage(possede);

  // The starting value has no influence. A byte order mark selects its encoding and its length, 3
  // for UTF-8, is returned; without one the default is taken and 0 returned.
  const TEncoding* detecte = TEncoding::Unicode();
  EXPECT_EQ(DetecterEncodageTampon({0xEF, 0xBB, 0xBF, 'a'}, detecte, TEncoding::ANSI()), 3);
  EXPECT_EQ(detecte, TEncoding::UTF8());
  EXPECT_EQ(DetecterEncodageTampon({'a'}, detecte, TEncoding::ANSI()), 0);
  EXPECT_EQ(detecte, TEncoding::ANSI());

  // Characters that the encoding cannot hold come back as one ? each: ANSI loses the last one,
  // ASCII everything but the a.
  EXPECT_EQ(ConvertirParEncodage(u"aé€中", *TEncoding::ANSI()), u"aé€?");
  EXPECT_EQ(ConvertirParEncodage(u"aé€中", *TEncoding::ASCII()), u"a???");
  EXPECT_EQ(ConvertirParEncodage(u"aé€中", *TEncoding::UTF8()), u"aé€中");
}

TEST(ConversionChaine, NomFichierCompatibleKeepsSafeAsciiOnly) {
  // Ligatures open into two letters, spaces become underscores even at the ends, and characters
  // such as : and / disappear without a substitute.
  const std::pair<String, String> cas[] = {
      // The accented letter is no ASCII: it becomes "?", then goes.
      {u"Modèle: a/b", u"Modle_ab"},
      {u"œuvre Æ", u"oeuvre_AE"},
      {u"a?b*c,d\"e~f/g\\h<i>j:k|l", u"abcdefghijkl"},
      {u"  x  ", u"__x__"},
      {u"rapport-2024.txt", u"rapport-2024.txt"},
      {u"", u""},
  };
  for (const auto& [texte, attendu] : cas) EXPECT_EQ(NomFichierCompatible(texte), attendu) << StringVersUtf8(texte);
}

TEST(ConversionChaine, Latin1ReadingOfBytes) {
  // Each byte becomes the character of the same code, zero included, hence the explicit length of
  // 4 in the expected text.
  EXPECT_EQ(OctetsEnChaine({'A', 0xE9, 0x00, 0x80}), String(u"A\u00E9\0\u0080", 4));
  EXPECT_EQ(ChaineEnOctets(u"A\u00E9\u0141\u20AC"), (Octets{'A', 0xE9, 0x41, 0xAC}));
  EXPECT_EQ(ChaineEnOctets(u""), Octets{});
}

// Reste is what the call must leave in the text it was given, Resultat what it returns.
struct CasDecodeTexte {
  String Texte;
  String Separateur;
  String Resultat;
  String Reste;
};

TEST(ConversionChaine, DecodeTexteCutsAtTheFirstSeparator) {
  // The separator must match whole, so a single ; is passed over when ;; is sought, and "aab" is
  // cut at its second a. If the separator is absent, everything is returned and the text emptied.
  // An empty separator also returns everything but leaves the text as it was, so a loop waiting
  // for an empty text would not end.
  const CasDecodeTexte cas[] = {
      {u"a;;b;c", u";;", u"a", u"b;c"},
      {u"a;b;;c", u";;", u"a;b", u"c"},
      {u"a;;;b", u";;", u"a", u";b"},
      {u"aab", u"ab", u"a", u""},
      {u"a;b", u"|", u"a;b", u""},
      {u";;", u";;", u"", u""},
      {u"", u";", u"", u""},
      {u"a;b", u"", u"a;b", u"a;b"},
  };
  for (const CasDecodeTexte& c : cas) {
    // DecodeTexte shortens its argument, so it works on a copy of the constant row.
    String texte = c.Texte;
    EXPECT_EQ(TMethodesConversionChaine::DecodeTexte(texte, c.Separateur), c.Resultat) << StringVersUtf8(c.Texte);
    EXPECT_EQ(texte, c.Reste) << StringVersUtf8(c.Texte);
  }
}

TEST(ConversionChaine, BooleansAsTheClassLibraryWritesAndReadsThem) {
  EXPECT_EQ(BooleenEnChaine(true), u"-1");
  EXPECT_EQ(BooleenEnChaine(false), u"0");
  // Numbers are read as well as words: +7 is true like -1, and -0 is false. The words are accepted
  // in different cases.
  const std::pair<const char16_t*, bool> lus[] = {{u"-1", true},   {u"0", false},     {u"1", true},    {u"+7", true},
                                                  {u"True", true}, {u"FALSE", false}, {u"true", true}, {u"-0", false}};
  for (const auto& [texte, attendu] : lus) EXPECT_EQ(ChaineEnBooleen(texte), attendu) << StringVersUtf8(texte);
  for (const char16_t* incorrect : {u"", u"oui", u"Vrai", u" 1", u"1 ", u"Truex", u"-"}) {
    // Starts as true, so that a refusal resetting it to false would show.
    bool valeur = true;
    EXPECT_FALSE(TryChaineEnBooleen(incorrect, valeur)) << StringVersUtf8(incorrect);
    EXPECT_TRUE(valeur);
  }
  try {
    ChaineEnBooleen(u"oui");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'oui' n'est pas une valeur booléenne correcte");
  }
}

}  // namespace
}  // namespace ql::test_ConversionChaine
