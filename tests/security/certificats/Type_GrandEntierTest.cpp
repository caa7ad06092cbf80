/*
 * Checks a big integer kept as bytes, most significant first, whose values are unsigned. Decimal
 * texts are converted chunk by chunk, and the tests pin down the result, the error raised for a
 * bad chunk and the limit on length. Arithmetic, byte access and a file of precomputed conversions
 * follow.
 */
#include "security/certificats/Type_GrandEntier.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/texte/ConversionChaine.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_Type_GrandEntier {
namespace {

using TOctets = std::vector<uint8_t>;

TEST(TypeGrandEntier, DecimalTextsGiveTheirBytesMostSignificantFirst) {
  struct TCas {
    const char16_t* Texte;
    TOctets Octets;
  };
  // Chunks are nine digits long, taken from the left, so 999999999 is the largest value that fits
  // in one. Empty text and a run of zeros both give the single byte 0.
  const TCas cas[] = {
      {u"0", {0}},
      {u"", {0}},
      {u"000000000000", {0}},
      {u"256", {1, 0}},
      {u"999999999", {0x3B, 0x9A, 0xC9, 0xFF}},
      {u"4294967296", {1, 0, 0, 0, 0}},
      // 2^64: twenty digits, three chunks.
      {u"18446744073709551616", {1, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const TCas& c : cas) {
    const TypeGrandEntier valeur = TypeGrandEntier::ConstruireDepuis(StringView(c.Texte));
    EXPECT_EQ(valeur.GetTableau(), c.Octets) << String(c.Texte).size();
    EXPECT_EQ(valeur.Longueur(), static_cast<int32_t>(c.Octets.size()));
  }
}

TEST(TypeGrandEntier, AChunkThatIsNotDigitsRaisesTheConversionError) {
  struct TCas {
    String Texte;
    const char16_t* Message;
  };
  // The message quotes the chunk that failed, not the whole text: 123456789-1 is cut into
  // 123456789, which converts, and -1, which does not.
  const TCas cas[] = {
      {u"12a", u"'12a' n'est pas une valeur entière correcte"},
      {u"123456789-1", u"'-1' n'est pas une valeur entière correcte"},
      {u"+1", u"'+1' n'est pas une valeur entière correcte"},
      {u"1 2", u"'1 2' n'est pas une valeur entière correcte"},
      {u"$FF", u"'$FF' n'est pas une valeur entière correcte"},
  };
  for (const TCas& c : cas) {
    EXPECT_EQ(MessageLeve<EConvertError>([&] { TypeGrandEntier::ConstruireDepuis(StringView(c.Texte)); }), c.Message);
  }
  // A hostile length is refused before any product.
  const String tropLong(TypeGrandEntier::kChiffresDecimauxMax + 1, u'9');
  EXPECT_THROW(TypeGrandEntier::ConstruireDepuis(StringView(tropLong)), EConvertError);
  // The limit is inclusive: dropping one nine leaves exactly the maximum number of digits, and
  // that text converts.
  EXPECT_EQ(TypeGrandEntier::ConstruireDepuis(StringView(tropLong).substr(1)).Longueur(), 426);
}

TEST(TypeGrandEntier, ArithmeticIsNormalised) {
  const TypeGrandEntier zero = TypeGrandEntier::ConstruireDepuis(0);
  EXPECT_EQ(zero.GetTableau(), TOctets{0});
  EXPECT_EQ(zero, TypeGrandEntier());
  EXPECT_EQ(TypeGrandEntier::ConstruireDepuis(0x01020304).GetTableau(), (TOctets{1, 2, 3, 4}));
  // The sign is not kept: -1 is taken as its 32-bit pattern, 4294967295.
  EXPECT_EQ(TypeGrandEntier::ConstruireDepuis(-1).GetTableau(), (TOctets{0xFF, 0xFF, 0xFF, 0xFF}));
  // The carry out of the top byte lengthens the number: 255 + 1 = 256, bytes 1 and 0.
  EXPECT_EQ((TypeGrandEntier::ConstruireDepuis(255) + 1).GetTableau(), (TOctets{1, 0}));
  // (2^32 - 1)^2 = 2^64 - 2^33 + 1, or FFFFFFFE00000001 in hexadecimal, so the product needs all
  // eight bytes.
  EXPECT_EQ((TypeGrandEntier::ConstruireDepuis(-1) * TypeGrandEntier::ConstruireDepuis(-1)).GetTableau(),
            (TOctets{0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 1}));
  EXPECT_EQ((TypeGrandEntier::ConstruireDepuis(12345) * 0).GetTableau(), TOctets{0});
  // Zero bytes of a made length become the shared zero once added to.
  TypeGrandEntier zeros = TypeGrandEntier::Construire(5);
  EXPECT_EQ(zeros.GetTableau(), TOctets(5, 0));
  EXPECT_EQ((zeros + zeros).GetTableau(), TOctets{0});
  TypeGrandEntier valeur = TypeGrandEntier::ConstruireDepuis(u"65535");
  // Clearing zeroes the bytes but keeps the length: 65535 takes two bytes, and two zero bytes
  // remain where arithmetic would leave one.
  valeur.Vider();
  EXPECT_EQ(valeur.GetTableau(), (TOctets{0, 0}));
}

TEST(TypeGrandEntier, BytesOutsideTheLengthRaiseTheRangeError) {
  TypeGrandEntier valeur = TypeGrandEntier::ConstruireDepuis(u"256");
  // Index 0 is the most significant byte, so this turns 256 (1, 0) into 263 (1, 7).
  valeur.SetOctet(1, 7);
  EXPECT_EQ(valeur.Octet(0), 1);
  EXPECT_EQ(valeur.Octet(1), 7);
  // With two bytes the valid indices are 0 and 1; these are the nearest ones outside on each side.
  for (const int32_t indice : {-1, 2}) {
    EXPECT_EQ(MessageLeve<ERangeError>([&] { static_cast<void>(valeur.Octet(indice)); }),
              u"Erreur de vérification d'étendue");
    EXPECT_THROW(valeur.SetOctet(indice, 0), ERangeError);
  }
}

// 200 random decimal texts of 1 to 60 digits, with the bytes Python's
// int.to_bytes gives (written once by grands_entiers_decimaux.py).
TEST(TypeGrandEntier, RandomDecimalTextsAgreeWithPython) {
  std::ifstream fichier(DossierFixtures() / "grands_entiers_decimaux.txt");
  ASSERT_TRUE(fichier);
  int cas = 0;
  // Each line holds the decimal text, a tab, then the expected bytes in hexadecimal.
  for (std::string ligne; std::getline(fichier, ligne);) {
    const size_t tab = ligne.find('\t');
    ASSERT_NE(tab, std::string::npos) << ligne;
    const String texte = Utf8VersString(ligne.substr(0, tab));
    EXPECT_EQ(TypeGrandEntier::ConstruireDepuis(StringView(texte)).GetTableau(),
              HexaEnTableauOctets(Utf8VersString(ligne.substr(tab + 1))))
        << ligne;
    ++cas;
  }
  // Without this count, an empty or shortened file would pass with few comparisons or none.
  EXPECT_EQ(cas, 200);
}

}  // namespace
}  // namespace ql::test_Type_GrandEntier
