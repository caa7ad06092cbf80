/*
 * Checks a version type that holds a list of unsigned 32-bit numbers: how it is built, cut,
 * compared, and turned into text, bytes, formatter data and XML. Most tests walk a table of cases,
 * with V shortening the construction of versions. Where a form can be both written and read, the
 * expected bytes or XML are spelled out and then read back, so writer and reader have to change
 * together.
 */
#include "framework/application/Type_Version.h"

#include <gtest/gtest.h>

#include "framework/base/Exception.h"
#include "framework/serialisation/AttributsRTTI.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "platform/xml/XmlDocument.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_Type_Version {
namespace {

TEST(TypeVersion, EnChaineJoinsTheNumbersFromAPosition) {
  const TypeVersion version = TypeVersion::Create({3, 2, 0, 17});
  EXPECT_EQ(version.EnChaine(u"."), u"3.2.0.17");
  // An empty separator simply runs the numbers together: 3, 2, 0 and 17 give 32017.
  EXPECT_EQ(version.EnChaine(u"", 0), u"32017");
  EXPECT_EQ(version.EnChaine(u"-", 2), u"0-17");
  EXPECT_EQ(version.EnChaine(u".", 3), u"17");
  // A start position equal to the count gives an empty text, not an error.
  EXPECT_EQ(version.EnChaine(u".", 4), u"");
  EXPECT_EQ(TypeVersion().EnChaine(u"."), u"");
  // The largest 32-bit value shows that numbers are printed as unsigned; a signed conversion would
  // print -1.
  EXPECT_EQ(TypeVersion::Create({4294967295u}).EnChaine(), u"4294967295");
}

TEST(TypeVersion, CreateCutsOrPads) {
  const TypeVersion version = TypeVersion::Create({3, 2, 5});
  // A longer version is cut to the asked length. The last argument matters only for a shorter one:
  // false leaves it as it is, true adds zeros up to that length.
  EXPECT_EQ(TypeVersion::Create(version, 2, false), TypeVersion::Create({3, 2}));
  EXPECT_EQ(TypeVersion::Create(version, 5, false), version);
  EXPECT_EQ(TypeVersion::Create(version, 5, true), TypeVersion::Create({3, 2, 5, 0, 0}));
  EXPECT_EQ(TypeVersion::Create(version, 0, true), TypeVersion());
  // A negative length counts as zero.
  EXPECT_EQ(TypeVersion::Create(version, -1, true), TypeVersion());
}

TEST(TypeVersion, ComparesNumberByNumberThenByLength) {
  EXPECT_EQ(TypeVersion::Create({1, 2}), TypeVersion::Create({1, 2}));
  // Trailing zeros are significant, so 1.2 and 1.2.0 differ, and the shorter one sorts first.
  EXPECT_NE(TypeVersion::Create({1, 2}), TypeVersion::Create({1, 2, 0}));
  EXPECT_NE(TypeVersion::Create({1, 2}), TypeVersion::Create({1, 3}));
  EXPECT_LT(TypeVersion::Create({1, 2}), TypeVersion::Create({1, 2, 0}));
  // The first differing number decides before length does: 2 is below 3, although the left version
  // is longer.
  EXPECT_LT(TypeVersion::Create({1, 2, 9}), TypeVersion::Create({1, 3}));
  EXPECT_LT(TypeVersion::Create({1, 9}), TypeVersion::Create({1, 10}));  // numbers, not text
}

TEST(TypeVersion, SpecialVersionHasFourNumbersTheFourthAbove127) {
  EXPECT_TRUE(TypeVersion::Create({3, 2, 0, 128}).EstVersionSpeciale());
  EXPECT_FALSE(TypeVersion::Create({3, 2, 0, 127}).EstVersionSpeciale());
  // A large last number is not enough: the version must have exactly four numbers, so three or
  // five fail even with 200 among them.
  EXPECT_FALSE(TypeVersion::Create({3, 2, 200}).EstVersionSpeciale());
  EXPECT_FALSE(TypeVersion::Create({3, 2, 0, 200, 1}).EstVersionSpeciale());
}

TEST(TypeVersion, VersionPrincipaleShiftsTheSecondNumber) {
  // The second number is shifted right by eight bits: 0x0305 gives 3 and its low byte 5 is
  // dropped, while 255 gives 0. A missing second number counts as 0, so the result still has two
  // numbers.
  EXPECT_EQ(TypeVersion::Create({7, 0x0305, 4, 1}).VersionPrincipale(), TypeVersion::Create({7, 3}));
  EXPECT_EQ(TypeVersion::Create({7, 255}).VersionPrincipale(), TypeVersion::Create({7, 0}));
  EXPECT_EQ(TypeVersion::Create({7}).VersionPrincipale(), TypeVersion::Create({7, 0}));
}

using TOctets = std::vector<uint8_t>;

TypeVersion V(std::initializer_list<uint32_t> ANumeros) { return TypeVersion::Create(ANumeros); }

TEST(TypeVersion, ComparerAndTheOperatorsAgree) {
  struct TCas {
    TypeVersion Gauche, Droite;
    int32_t Attendu;
  };
  // The expected values are exactly -1, 0 or 1, not just a sign. The 4294967295 case rules out
  // comparing by a signed 32-bit subtraction, which would give -2 and the wrong order.
  const TCas cas[] = {
      {V({1, 2}), V({1, 2, 0}), -1},       {V({1, 10}), V({1, 9}), 1},   {V({4294967295u}), V({1}), 1},
      {V({1, 2, 3}), V({1, 2, 3}), 0},     {TypeVersion(), V({0}), -1},  {V({2}), V({1, 9, 9}), 1},
  };
  const IPtr<IComparateurNonType> comparateur = TComparerVersion::GetComparateur();
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Gauche.EnChaine() + u" / " + c.Droite.EnChaine()));
    EXPECT_EQ(TypeVersion::Comparer(c.Gauche, c.Droite), c.Attendu);
    EXPECT_EQ(TComparerVersion::ComparerVersion(c.Gauche, c.Droite), c.Attendu);
    // The comparator takes untyped pointers, so both have to point to TypeVersion objects.
    EXPECT_EQ(comparateur->Comparer(&c.Gauche, &c.Droite), c.Attendu);
    EXPECT_EQ(c.Gauche == c.Droite, c.Attendu == 0);
    EXPECT_EQ(c.Gauche < c.Droite, c.Attendu < 0);
    EXPECT_EQ(c.Gauche >= c.Droite, c.Attendu >= 0);
  }
}

TEST(TypeVersion, TryDepuisChaineReadsRunsOfDigits) {
  struct TCas {
    const char16_t* Texte;
    bool Resultat;
    TypeVersion Attendue;
  };
  // Runs of digits become numbers and other characters only separate them, so a text without
  // digits succeeds with an empty version. A run of ten digits is refused even when it would fit
  // in 32 bits, as 1234567890 would. One refused run empties the whole result: 1.2.9999999999 does
  // not leave 1.2.
  const TCas cas[] = {
      {u"1234567890", false, TypeVersion()},    {u"123456789", true, V({123456789})},
      {u"", true, TypeVersion()},               {u"version 2025 8 9", true, V({2025, 8, 9})},
      {u"1..2", true, V({1, 2})},               {u"2025-8-9", true, V({2025, 8, 9})},
      {u"abc", true, TypeVersion()},            {u"1.2.9999999999", false, TypeVersion()},
      {u"007.1", true, V({7, 1})},
  };
  for (const TCas& c : cas) {
    // The starting value 99 shows that the result is overwritten in failing cases too.
    TypeVersion lue = V({99});
    EXPECT_EQ(TypeVersion::TryDepuisChaine(c.Texte, lue), c.Resultat) << StringVersUtf8(c.Texte);
    EXPECT_EQ(lue, c.Attendue) << StringVersUtf8(c.Texte);
  }
}

TEST(TypeVersion, ByteFormNarrowOrWide) {
  struct TCas {
    TypeVersion Version;
    TOctets Octets;
  };
  // The narrow form is one byte per number. The wide form starts with the marker 255 and stores
  // each number on four bytes, high byte first: 300 is 0x012C and ends in 01 2C. A number above
  // 255 calls for the wide form, and so does a first number of 255, which would otherwise be read
  // as the marker; 1.255 stays narrow.
  const TCas cas[] = {
      {TypeVersion(), {}},
      {V({1, 255}), {1, 255}},
      {V({254, 0, 3}), {254, 0, 3}},
      {V({255, 1}), {255, 0, 0, 0, 255, 0, 0, 0, 1}},
      {V({2025, 8}), {255, 0, 0, 0x07, 0xE9, 0, 0, 0, 8}},
      {V({1, 256}), {255, 0, 0, 0, 1, 0, 0, 1, 0}},
      {V({1, 2, 300}), {0xFF, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0x01, 0x2C}},
      {V({2025, 8, 9, 0}), {0xFF, 0, 0, 0x07, 0xE9, 0, 0, 0, 8, 0, 0, 0, 9, 0, 0, 0, 0}},
  };
  for (const TCas& c : cas) {
    EXPECT_EQ(c.Version.EnOctets(), c.Octets) << StringVersUtf8(c.Version.EnChaine());
    EXPECT_EQ(TypeVersion::DepuisOctets(c.Octets), c.Version) << StringVersUtf8(c.Version.EnChaine());
  }
  // The marker with nothing behind it reads as an empty version.
  EXPECT_TRUE(TypeVersion::DepuisOctets({255}).EstVide());
  // The bytes after the marker must form whole groups of four; here 2, 2 and 5 bytes remain.
  for (const TOctets& invalide : {TOctets{255, 0, 0}, TOctets{255, 1, 2}, TOctets{255, 0, 0, 0, 1, 2}}) {
    EXPECT_EQ(MessageLeve([&] { TypeVersion::DepuisOctets(invalide); }), u"Numéros de version invalides.");
  }
}

TEST(TypeVersion, QueriesAndTrailingZeros) {
  const TypeVersion version = V({2025, 8, 9});
  EXPECT_EQ(version.EnChaine(u".", 1), u"8.9");
  EXPECT_EQ(version.EnChaine(u".", 3), u"");
  EXPECT_EQ(TypeVersion::Create(version, 2, false), V({2025, 8}));
  EXPECT_EQ(TypeVersion::Create(version, 5, true), V({2025, 8, 9, 0, 0}));
  EXPECT_EQ(TypeVersion::Create(version, 5, false), version);
  EXPECT_EQ(TypeVersion().VersionPrincipale(), V({0, 0}));
  // 264 is 256 + 8, so the shift by eight bits leaves 1.
  EXPECT_EQ(V({2025, 264}).VersionPrincipale(), V({2025, 1}));
  EXPECT_TRUE(V({1, 2, 3, 128}).EstVersionSpeciale());
  EXPECT_FALSE(V({1, 2, 3, 127}).EstVersionSpeciale());
  EXPECT_FALSE(V({1, 2, 128}).EstVersionSpeciale());
  EXPECT_EQ(version.GetNumeroOuZero(2), 9u);
  // An index outside the list, on either side, gives 0 instead of raising.
  EXPECT_EQ(version.GetNumeroOuZero(3), 0u);
  EXPECT_EQ(version.GetNumeroOuZero(-1), 0u);
  EXPECT_EQ(version.VersionMajeure(), 2025u);
  EXPECT_EQ(TypeVersion().VersionMajeure(), 0u);
  struct TCasZeros {
    TypeVersion Avant, Apres;
  };
  // Each case is copied because the zeros are removed in place and the elements of the list are
  // const. A zero between other numbers stays, and a version made only of zeros becomes empty.
  for (TCasZeros c : {TCasZeros{V({1, 0, 0}), V({1})}, TCasZeros{V({0, 0}), TypeVersion()},
                      TCasZeros{V({1, 0, 2}), V({1, 0, 2})}}) {
    c.Avant.EnleverZerosALaFin();
    EXPECT_EQ(c.Avant, c.Apres);
  }
}

TEST(TypeVersion, FormatterFormThroughTheBinaryFormatter) {
  const IPtr<IBinaryFormatter> ecrivain = Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true);
  V({2025, 8, 9}).Serialiser(*ecrivain);
  // The cast is unchecked: it relies on a formatter created without a stream writing to a
  // TMemoryStream.
  const TOctets octets = static_cast<TMemoryStream*>(ecrivain->GetFlux())->Bytes();
  // The count comes first, then the numbers, each on four bytes with the low byte first: 2025 is
  // 0x07E9 and gives E9 07 00 00. This is the reverse of the byte order of EnOctets.
  EXPECT_EQ(octets, (TOctets{3, 0, 0, 0, 0xE9, 0x07, 0, 0, 8, 0, 0, 0, 9, 0, 0, 0}));
  TypeVersion relue;
  relue.Deserialiser(*Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(octets), true));
  EXPECT_EQ(relue, V({2025, 8, 9}));
  // A count beyond the bytes that follow is refused before anything is allocated.
  const TOctets menteur{0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0};
  // The count reads as 0x7FFFFFFF, while a single number follows it.
  EXPECT_THROW(relue.Deserialiser(*Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(menteur), true)),
               Exception);
}

TEST(TypeVersion, XmlFormReplacesTheChildAndReadsItBack) {
  platform::TDocumentXml document;
  ASSERT_TRUE(document.ChargerTexte("<Racine><TypeVersion><Numero>1</Numero></TypeVersion><Autre/></Racine>"));
  const platform::TNoeudXml racine = document.ElementRacine();
  V({2025, 8, 9}).SerialiserDansXml(racine);
  // The old child is removed and the new one is added at the end, so it now comes after Autre.
  EXPECT_EQ(racine.Xml(),
            "<Racine><Autre/><TypeVersion><Numero>2025</Numero><Numero>8</Numero><Numero>9</Numero></TypeVersion>"
            "</Racine>");
  TypeVersion relue;
  relue.DeserialiserDepuisXml(racine);
  EXPECT_EQ(relue, V({2025, 8, 9}));
  ASSERT_TRUE(document.ChargerTexte("<Racine/>"));
  // A missing child empties the version, which still held 2025.8.9 from the previous read.
  relue.DeserialiserDepuisXml(document.ElementRacine());
  EXPECT_TRUE(relue.EstVide());
  // A number followed by other text is refused as a whole, not read as 2.
  ASSERT_TRUE(document.ChargerTexte("<Racine><TypeVersion><Numero>2x</Numero></TypeVersion></Racine>"));
  EXPECT_THROW(relue.DeserialiserDepuisXml(document.ElementRacine()), EConvertError);
}

}  // namespace
}  // namespace ql::test_Type_Version
