/*
 * Checks the exact bytes that the binary formatter writes and its reading of them back, including
 * short, oversized and mismatched data. Most tests write through a formatter over a memory stream,
 * compare its bytes with a literal list, then give that list to a second formatter and read in the
 * same order, since nothing in the stream tells one primitive from the next. Typed values such as
 * enumerations, sets and arrays go through GetMethodesParametrees with their type description. The
 * last tests reuse one local formatter over several streams or messages and check that no encoding
 * or context carries over.
 */
#include "framework/serialisation/BinaryFormatter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/serialisation/parametres/ParametreInteger.h"
#include "framework/serialisation/parametres/ParametreString.h"
#include "tests/commun/FluxPlein.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_BinaryFormatter {

// Three values leave ordinals from 3 up out of bounds; ten values make a set of two bytes with six
// unused bits. The tests on refused values rely on both.
QL_ENUMERATION(TypeTroisValeurs, tvPremiere, tvDeuxieme, tvTroisieme)
QL_ENUMERATION(TypeDixValeurs, dv0, dv1, dv2, dv3, dv4, dv5, dv6, dv7, dv8, dv9)

namespace {

using TOctets = std::vector<uint8_t>;

// The left side is taken by value, so it can be extended and returned without touching the
// caller's bytes. It lets an expected stream be written in meaningful pieces.
TOctets operator+(TOctets a, const TOctets& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class BinaryFormatter : public ::testing::Test {
 protected:
  static IPtr<IBinaryFormatter> Ecrivain() { return Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true); }
  static IPtr<IBinaryFormatter> Lecteur(const TOctets& AOctets) {
    return Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(AOctets), true);
  }
  // The cast is unchecked: this may be called only on a formatter whose stream is a TMemoryStream,
  // such as those made by Ecrivain.
  static TOctets Octets(const IPtr<IBinaryFormatter>& AFormateur) {
    return static_cast<TMemoryStream*>(AFormateur->GetFlux())->Bytes();
  }
  // Gives access to the methods that read and write a value from its address and type description,
  // with option flags between the two.
  static TMethodesParametreesFormateur& Valeurs(const IPtr<IBinaryFormatter>& AFormateur) {
    return *AFormateur->GetMethodesParametrees();
  }
};

TEST_F(BinaryFormatter, StringsAndNoObject) {
  IPtr<IBinaryFormatter> f = Ecrivain();
  f->EcrireString(u"abc");
  f->EcrireString(u"");
  // An absent object is written as the text NIL, a count of 3 and then 4E 49 4C, in the place
  // where a class name would stand.
  f->EcrireObjet(nullptr, TFSTout::Classe());
  f->EcrireString(u"é");
  f->EcrireBytes({});
  // Counts are in bytes, not characters: "é" is counted as 2. An empty text and an empty byte
  // array are both four zero bytes.
  const TOctets attendu{3, 0, 0, 0, 0x61, 0x62, 0x63, 0, 0, 0, 0, 3, 0, 0, 0, 0x4E, 0x49, 0x4C, 2, 0, 0, 0, 0xC3, 0xA9,
                        0, 0, 0, 0};
  EXPECT_EQ(Octets(f), attendu);

  IPtr<IBinaryFormatter> l = Lecteur(attendu);
  EXPECT_EQ(l->LireString(), u"abc");
  EXPECT_EQ(l->LireString(), u"");
  EXPECT_FALSE(l->LireObjet(TFSTout::Classe()));
  EXPECT_EQ(l->LireString(), u"é");
  EXPECT_TRUE(l->LireBytes().empty());
  // Ending exactly at the size shows that empty and absent values consumed their own bytes too.
  EXPECT_EQ(l->GetFlux()->GetPosition(), static_cast<int64_t>(attendu.size()));
}

// Over a memory stream values go in place in its block; over any other
// stream through its Read and Write: the same bytes either way, and a short
// read fails either way.
TEST_F(BinaryFormatter, SameBytesInPlaceAndThroughAnyStream) {
  // One function makes the calls for both streams, so a difference in the bytes can only come from
  // the way they are written.
  const auto ecrire = [](IFormatter& AFormateur) {
    AFormateur.EcrireInteger(-2);
    AFormateur.EcrireBooleen(true);
    AFormateur.EcrireString(u"été \U0001F600");
    AFormateur.EcrireDouble(0.5);
    AFormateur.EcrireGUID(QL_GUID("{01020304-0506-0708-090A-0B0C0D0E0F10}"));
    AFormateur.EcrireBytes({7, 8, 9});
    AFormateur.EcrireBytes({});
    AFormateur.EcrireBuffer("xy", 2);
    AFormateur.EcrireOctetsBruts("zt", 2);
  };
  TMemoryStream memoire;
  // Large enough for all that is written here, so this stream never cuts a write short as it does
  // in ShortWritesFail.
  TFluxPlein autre(1 << 20);
  ecrire(*Creer<TBinaryFormatter>(TEncoding::UTF8(), &memoire, false));
  ecrire(*Creer<TBinaryFormatter>(TEncoding::UTF8(), &autre, false));
  const TOctets octets = memoire.Bytes();
  // The text counts 10 bytes: two for each "é", one for "t", one for the space and four for the
  // pair. The last four bytes, x y z t, have no count before them, so the reader must know their
  // length.
  EXPECT_EQ(octets, TOctets({0xFE, 0xFF, 0xFF, 0xFF, 1, 10, 0, 0, 0, 0xC3, 0xA9, 't', 0xC3, 0xA9, ' ', 0xF0, 0x9F,
                             0x98, 0x80, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F, 4, 3, 2, 1, 6, 5, 8, 7, 9, 10, 11, 12, 13, 14,
                             15, 16, 3, 0, 0, 0, 7, 8, 9, 0, 0, 0, 0, 'x', 'y', 'z', 't'}));
  TOctets lus(octets.size());
  autre.SetPosition(0);
  autre.ReadBuffer(lus.data(), static_cast<int64_t>(lus.size()));
  EXPECT_EQ(lus, octets);

  for (TStream* flux : {static_cast<TStream*>(&memoire), static_cast<TStream*>(&autre)}) {
    flux->SetPosition(0);
    // Passed with false: both streams are local variables and are used again after this formatter
    // is gone.
    IPtr<IBinaryFormatter> l = Creer<TBinaryFormatter>(TEncoding::UTF8(), flux, false);
    EXPECT_EQ(l->LireInteger(), -2);
    EXPECT_TRUE(l->LireBooleen());
    // Read into a text already holding a longer one: only the text read is left.
    String texte = u"un texte plus long que celui qui le remplace";
    l->LireStringDans(texte);
    EXPECT_EQ(texte, u"été \U0001F600");
    EXPECT_EQ(l->LireDouble(), 0.5);
    EXPECT_EQ(l->LireGUID(), QL_GUID("{01020304-0506-0708-090A-0B0C0D0E0F10}"));
    EXPECT_EQ(l->LireBytes(), TOctets({7, 8, 9}));
    EXPECT_TRUE(l->LireBytes().empty());
    char xy[2];
    l->LireBuffer(xy, 2);
    char zt[2];
    l->LireOctetsBruts(zt, 2);
    EXPECT_EQ(std::string_view(zt, 2), "zt");
    // The stream is at its end, so even one byte fails.
    EXPECT_THROW(l->LireByte(), EReadError);
    // One byte is left for a two-byte value, so these reads are cut in the middle rather than
    // refused at the end. The position is set again because the failed read may have moved it.
    flux->SetPosition(static_cast<int64_t>(octets.size()) - 1);
    EXPECT_THROW(l->LireWord(), EReadError);
    flux->SetPosition(static_cast<int64_t>(octets.size()) - 1);
    EXPECT_THROW(l->LireOctetsBruts(zt, 2), EReadError);
  }
}

TEST_F(BinaryFormatter, IntegerParameterIsThirtyOneBytes) {
  // 4 bytes of count (0x11 = 17), 17 of class name, 4 of count and 1 for the name "X", 1 for the
  // boolean and 4 for the value 5: 31 in all.
  const TOctets attendu = TOctets{0x11, 0, 0, 0} +
                          TOctets{0x54, 0x50, 0x41, 0x52, 0x41, 0x4D, 0x45, 0x54, 0x52, 0x45, 0x49, 0x4E, 0x54, 0x45,
                                  0x47, 0x45, 0x52} +
                          TOctets{1, 0, 0, 0, 0x58, 1, 5, 0, 0, 0};
  ASSERT_EQ(attendu.size(), 31u);
  // Both formats must give the same bytes for this class, and each must read them back.
  for (TypeClasseFormatSerialisation format : {TFSTout::Classe(), TFSSerialisationGeneriqueV1::Classe()}) {
    IPtr<IBinaryFormatter> f = Ecrivain();
    IPtr<TParametreInteger> parametre = Creer<TParametreInteger>(u"X", 5, true);
    // The cast to IFSTout* chooses the interface through which the object becomes an IInterface.
    f->EcrireObjet(IPtr<IInterface>(static_cast<IFSTout*>(parametre.Get())), format);
    EXPECT_EQ(Octets(f), attendu) << format->Nom();

    IPtr<IInterface> lu = Lecteur(attendu)->LireObjet(format, TParametreInteger::ClassInfo());
    // The reading answers an interface; the cast back to the class gives null if an object of
    // another class was created.
    auto* relu = dynamic_cast<TParametreInteger*>(lu.Get());
    ASSERT_NE(relu, nullptr);
    EXPECT_EQ(relu->GetNom(), u"X");
    EXPECT_TRUE(relu->GetLibererValeur());
    EXPECT_EQ(relu->GetValeur(), 5);
  }
}

TEST_F(BinaryFormatter, PrimitivesAreLittleEndianWithoutPadding) {
  IPtr<IBinaryFormatter> f = Ecrivain();
  f->EcrireBooleen(true);
  f->EcrireShortInt(-2);
  f->EcrireByte(0xFE);
  f->EcrireSmallInt(-2);
  f->EcrireWord(0x1234);
  f->EcrireLongInt(-2);
  f->EcrireCardinal(0x12345678);
  f->EcrireInt64(-2);
  f->EcrireUInt64(0x0102030405060708);
  f->EcrireSingle(1.0f);
  f->EcrireDouble(1.0);
  f->EcrireDateTime(2.5, true);
  f->EcrireChar(u'é');
  f->EcrireGUID(QL_GUID("{01020304-0506-0708-090A-0B0C0D0E0F10}"));
  // Values follow each other without padding: the word 0x1234 starts at offset 5. In the GUID the
  // first three fields are stored low byte first and the last eight bytes in their written order.
  const TOctets attendu = TOctets{1, 0xFE, 0xFE, 0xFE, 0xFF, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12} +
                          TOctets{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 8, 7, 6, 5, 4, 3, 2, 1} +
                          TOctets{0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 4, 0x40} +
                          TOctets{0xE9, 0, 4, 3, 2, 1, 6, 5, 8, 7, 9, 10, 11, 12, 13, 14, 15, 16};
  EXPECT_EQ(Octets(f), attendu);

  IPtr<IBinaryFormatter> l = Lecteur(attendu);
  EXPECT_TRUE(l->LireBooleen());
  EXPECT_EQ(l->LireShortInt(), -2);
  EXPECT_EQ(l->LireByte(), 0xFE);
  EXPECT_EQ(l->LireSmallInt(), -2);
  EXPECT_EQ(l->LireWord(), 0x1234);
  // Written with EcrireLongInt: the two names share one four-byte layout, as do EcrireCardinal and
  // LireLongWord below.
  EXPECT_EQ(l->LireInteger(), -2);
  EXPECT_EQ(l->LireLongWord(), 0x12345678u);
  EXPECT_EQ(l->LireInt64(), -2);
  EXPECT_EQ(l->LireUInt64(), 0x0102030405060708u);
  EXPECT_EQ(l->LireSingle(), 1.0f);
  EXPECT_EQ(l->LireDouble(), 1.0);
  // The flag differs from the one given when writing, yet the same eight bytes give 2.5 back.
  EXPECT_EQ(l->LireDateTime(false), 2.5);
  EXPECT_EQ(l->LireChar(), u'é');
  EXPECT_EQ(l->LireGUID(), QL_GUID("{01020304-0506-0708-090A-0B0C0D0E0F10}"));

  // Not only 1 reads as true: 2 does as well.
  EXPECT_TRUE(Lecteur({2})->LireBooleen());
  EXPECT_FALSE(Lecteur({0})->LireBooleen());
}

TEST_F(BinaryFormatter, ReadingPastTheEndFails) {
  IPtr<IBinaryFormatter> l = Lecteur({1, 2, 3});
  // The first two bytes, 01 02, give 0x0201. One byte remains, too few for the second word.
  EXPECT_EQ(l->LireWord(), 0x0201);
  EXPECT_EQ(MessageLeve([&] { l->LireWord(); }), u"Erreur de lecture du flux");
  EXPECT_THROW(Lecteur({1, 2, 3})->LireInteger(), EReadError);
}

TEST_F(BinaryFormatter, EnumerationsAsOrdinalsUnlessAskedByName) {
  IPtr<IBinaryFormatter> f = Ecrivain();
  const bool vrai = true;
  const TypeTroisValeurs troisieme = tvTroisieme;
  // Through its type description a boolean is an enumeration and takes a four-byte ordinal;
  // EcrireBooleen writes a single byte. The expected list shows both forms.
  Valeurs(f).Ecrire(&vrai, 0, TypeInfo<bool>());
  Valeurs(f).Ecrire(&troisieme, 0, TypeInfo<TypeTroisValeurs>());
  f->EcrireBooleen(true);
  EXPECT_EQ(Octets(f), (TOctets{1, 0, 0, 0, 2, 0, 0, 0, 1}));

  // One past the last ordinal, 2. The writer must refuse it, or it would produce data that a
  // strict reader rejects.
  const auto horsBornes = static_cast<TypeTroisValeurs>(3);
  try {
    Valeurs(f).Ecrire(&horsBornes, 0, TypeInfo<TypeTroisValeurs>());
    FAIL();
  } catch (const ERangeError& e) {
    EXPECT_EQ(e.Message(), u"Erreur d'écriture dans le flux");
  }

  // Starts on a value that is neither the first nor the last, so both the fallback to the first
  // and the later reading of the last show as changes.
  TypeTroisValeurs lu = tvDeuxieme;
  EXPECT_THROW(Valeurs(Lecteur({7, 0, 0, 0})).Lire(&lu, 0, TypeInfo<TypeTroisValeurs>()), ERangeError);
  // Ordinal 7 raises in the strict reading above; with the tolerant option it becomes the first
  // value of the type.
  Valeurs(Lecteur({7, 0, 0, 0})).Lire(&lu, ofLectureTolerante, TypeInfo<TypeTroisValeurs>());
  EXPECT_EQ(lu, tvPremiere);
  Valeurs(Lecteur({2, 0, 0, 0})).Lire(&lu, 0, TypeInfo<TypeTroisValeurs>());
  EXPECT_EQ(lu, tvTroisieme);
}

TEST_F(BinaryFormatter, SetsAsTheirRawBytes) {
  using TEnsemble = TSetOf<TypeDixValeurs>;
  IPtr<IBinaryFormatter> f = Ecrivain();
  // Elements 0 and 3 are bits 0x01 and 0x08 of the first byte, together 0x09. Element 9 is bit 1
  // of the second byte, 0x02.
  const TEnsemble ensemble{dv0, dv3, dv9};
  Valeurs(f).Ecrire(&ensemble, 0, TypeInfo<TEnsemble>());
  EXPECT_EQ(Octets(f), (TOctets{0x09, 0x02}));

  TEnsemble horsBornes;
  // Bit 2 of byte 1 is 8 + 2 = 10, one past dv9. It is set directly in the bytes, since the type
  // has no element to name it.
  horsBornes.FOctets[1] = 0x04;  // element 10
  EXPECT_THROW(Valeurs(f).Ecrire(&horsBornes, 0, TypeInfo<TEnsemble>()), ERangeError);

  TEnsemble lu;
  Valeurs(Lecteur({0x09, 0x02})).Lire(&lu, 0, TypeInfo<TEnsemble>());
  EXPECT_EQ(lu, ensemble);

  // Bits 10..15 are outside the element type.
  EXPECT_EQ(MessageLeve([&] { Valeurs(Lecteur({0x01, 0xFE})).Lire(&lu, 0, TypeInfo<TEnsemble>()); }),
            u"Erreur de lecture du flux");
  // The tolerant reading drops the bits outside the type: of 0xFE only bit 1 remains, which is
  // dv9, while 0x01 gives dv0.
  Valeurs(Lecteur({0x01, 0xFE})).Lire(&lu, ofLectureTolerante, TypeInfo<TEnsemble>());
  EXPECT_EQ(lu, (TEnsemble{dv0, dv9}));
}

TEST_F(BinaryFormatter, DynamicArraysAsCountAndElements) {
  IPtr<IBinaryFormatter> f = Ecrivain();
  const std::vector<int16_t> entiers{1, -1};
  const std::vector<std::vector<String>> chaines{{u"a"}, {}};
  Valeurs(f).Ecrire(&entiers, 0, TypeInfo<std::vector<int16_t>>());
  Valeurs(f).Ecrire(&chaines, 0, TypeInfo<std::vector<std::vector<String>>>());
  // Count 2 and the elements 1 and -1 on two bytes each; then 2 inner arrays, the first with one
  // text "a", the second with a count of 0.
  const TOctets attendu{2, 0, 0, 0, 1, 0, 0xFF, 0xFF, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0x61, 0, 0, 0, 0};
  EXPECT_EQ(Octets(f), attendu);

  IPtr<IBinaryFormatter> l = Lecteur(attendu);
  // Holds more elements than the stream, so that a reading which appended, or left old elements in
  // place, would be seen.
  std::vector<int16_t> entiersLus{9, 9, 9};
  std::vector<std::vector<String>> chainesLues;
  Valeurs(l).Lire(&entiersLus, 0, TypeInfo<std::vector<int16_t>>());
  Valeurs(l).Lire(&chainesLues, 0, TypeInfo<std::vector<std::vector<String>>>());
  EXPECT_EQ(entiersLus, entiers);
  EXPECT_EQ(chainesLues, chaines);

  // A copy of the description, so that removing its element type does not alter the one shared by
  // the other tests.
  TTypeInfo sansTypeElements = *TypeInfo<std::vector<int16_t>>();
  sansTypeElements.ElementType = nullptr;
  sansTypeElements.Name = "TTableauOpaque";
  const String message = u"Les éléments d'un tableau de type TTableauOpaque n'ont pas d'informations de type à l'exécution";
  EXPECT_EQ(MessageLeve([&] { Valeurs(f).Ecrire(&entiers, 0, &sansTypeElements); }), message);
  EXPECT_EQ(MessageLeve([&] { Valeurs(Lecteur(attendu)).Lire(&entiersLus, 0, &sansTypeElements); }), message);
}

TEST_F(BinaryFormatter, ExpectedValuesLeaveThePositionOnAMismatch) {
  IPtr<IBinaryFormatter> entier = Lecteur({6, 0, 0, 0});
  // The mismatch must leave the position unchanged, which the next reading proves by finding the
  // same 6.
  EXPECT_FALSE(entier->LireIntegerAttendu(5));
  EXPECT_EQ(entier->LireInteger(), 6);
  EXPECT_FALSE(entier->LireIntegerAttendu(6));  // nothing left: false, nothing consumed

  IPtr<IBinaryFormatter> f = Ecrivain();
  f->EcrireString(u"VERSION2");
  f->EcrireString(u"suite");
  f->EcrireBytes({});
  IPtr<IBinaryFormatter> l = Lecteur(Octets(f));
  // They differ from the written text in turn by the last character, by being shorter, by being
  // longer and by being empty, so neither a common prefix nor an equal length is enough to match.
  for (const char16_t* autre : {u"VERSION3", u"VERSION", u"VERSION22", u""}) {
    EXPECT_FALSE(l->LireStringAttendue(autre)) << StringVersUtf8(autre);
    EXPECT_EQ(l->GetFlux()->GetPosition(), 0);
  }
  EXPECT_TRUE(l->LireStringAttendue(u"VERSION2"));
  EXPECT_EQ(l->LireString(), u"suite");
  // An expected empty array still consumes its four-byte count, which brings the position to the
  // end.
  EXPECT_TRUE(l->LireOctetsAttendus({}));
  EXPECT_EQ(l->GetFlux()->GetPosition(), l->GetFlux()->GetSize());
  EXPECT_FALSE(l->LireOctetsAttendus({}));  // too short: false
  // The count announces the right length, 3, but only one byte follows: the answer is false, not
  // an exception.
  EXPECT_FALSE(Lecteur({3, 0, 0, 0, 0x61})->LireStringAttendue(u"abc"));
}

TEST_F(BinaryFormatter, NestedPayloadsThroughStreams) {
  IPtr<IBinaryFormatter> interne = Ecrivain();
  interne->EcrireString(u"abc");
  TMemoryStream vide;

  IPtr<IBinaryFormatter> f = Ecrivain();
  f->EcrireFlux(vide);
  // The inner stream is at its end after its writing, yet its full content of 7 bytes is copied,
  // so the caller need not rewind it.
  f->EcrireFlux(*interne->GetFlux());
  f->EcrireInteger(9);
  EXPECT_EQ(Octets(f), (TOctets{0, 0, 0, 0, 7, 0, 0, 0, 3, 0, 0, 0, 0x61, 0x62, 0x63, 9, 0, 0, 0}));

  IPtr<IBinaryFormatter> l = Lecteur(Octets(f));
  TMemoryStream rien;
  l->LireFlux(rien);
  EXPECT_EQ(rien.GetSize(), 0);
  TMemoryStream copie;
  l->LireFlux(copie);
  // Rewound before it is read, because the formatter starts from the stream's present position.
  copie.SetPosition(0);
  EXPECT_EQ(Creer<TBinaryFormatter>(TEncoding::UTF8(), &copie, false)->LireString(), u"abc");
  EXPECT_EQ(l->LireInteger(), 9);
}

TEST_F(BinaryFormatter, ObjectReadingErrors) {
  // Builds a class name as the stream holds it, with its count. The count fits in the first byte,
  // which holds for names of fewer than 256 bytes.
  auto nom = [](std::string_view ANom) {
    TOctets o{static_cast<uint8_t>(ANom.size()), 0, 0, 0};
    o.insert(o.end(), ANom.begin(), ANom.end());
    return o;
  };
  EXPECT_EQ(MessageLeve([&] { Lecteur(nom("TPARAMETREINCONNU"))->LireObjet(TFSTout::Classe()); }),
            u"Les méta-informations de nom \"TPARAMETREINCONNU\" sont incomplètes ou manquantes.");
  // The parameter's ancestor has an entry but was never declared itself.
  EXPECT_EQ(MessageLeve([&] { Lecteur(nom("tobjetserialisable"))->LireObjet(TFSTout::Classe()); }),
            u"Pas d'instanciateur pour les méta-informations de nom TOBJETSERIALISABLE");
  // An entry that is not a class's has no instantiator either.
  EXPECT_EQ(MessageLeve([&] { Lecteur(nom("IFSTout"))->LireObjet(TFSTout::Classe()); }),
            u"Pas d'instanciateur pour les méta-informations de nom IFSTout");
}

// One reader meeting the same class again checks it against each expected
// class it is asked for, whatever it was checked against before.
TEST_F(BinaryFormatter, EachObjectReadIsCheckedAgainstItsExpectedClass) {
  IPtr<IBinaryFormatter> f = Ecrivain();
  for (int32_t valeur : {1, 2, 3, 4}) {
    IPtr<TParametreInteger> parametre = Creer<TParametreInteger>(u"X", valeur, true);
    f->EcrireObjet(IPtr<IInterface>(static_cast<IFSTout*>(parametre.Get())), TFSTout::Classe());
  }
  IPtr<IBinaryFormatter> l = Lecteur(Octets(f));
  auto valeurLue = [&](TClasse AAttendue) {
    // A cast to a reference raises if the object has another class, so no null test is needed
    // before reading its value.
    return dynamic_cast<TParametreInteger&>(*l->LireObjet(TFSTout::Classe(), AAttendue)).GetValeur();
  };
  EXPECT_EQ(valeurLue(TParametreInteger::ClassInfo()), 1);
  EXPECT_EQ(valeurLue(TParametreInteger::ClassInfo()), 2);
  // The third object has the class just accepted twice; a result remembered without the class it
  // was checked against would let it through.
  EXPECT_THROW(l->LireObjet(TFSTout::Classe(), TParametreString::ClassInfo()), EInvalidCast);
  l->GetFlux()->SetPosition(0);
  // A null expected class means no check, and must not count as an acceptance for the refusal that
  // follows.
  EXPECT_EQ(valeurLue(nullptr), 1);
  EXPECT_THROW(l->LireObjet(TFSTout::Classe(), TParametreString::ClassInfo()), EInvalidCast);
}

// ---- Hostile data: lengths and counts are checked before allocation ----

TEST_F(BinaryFormatter, NegativeOrOversizedLengthsAreRefusedBeforeAllocation) {
  // Three counts, each followed by a single byte: -1, 0x7FFFFFFF, and 4, which is short by three
  // bytes.
  const TOctets negative{0xFF, 0xFF, 0xFF, 0xFF, 0x61};
  const TOctets enorme{0xFF, 0xFF, 0xFF, 0x7F, 0x61};
  const TOctets troisManquants{4, 0, 0, 0, 0x61};
  for (const TOctets& octets : {negative, enorme, troisManquants}) {
    EXPECT_THROW(Lecteur(octets)->LireBytes(), EReadError);
    EXPECT_THROW(Lecteur(octets)->LireString(), EReadError);
    String texte = u"avant";
    EXPECT_THROW(Lecteur(octets)->LireStringDans(texte), EReadError);
    EXPECT_THROW(Lecteur(octets)->LireTableauIntegers(), EReadError);
    EXPECT_THROW(Lecteur(octets)->LireTableauCardinals(), EReadError);
    // Objects are covered as well, since their class name starts with a count like any text.
    EXPECT_THROW(Lecteur(octets)->LireObjet(TFSTout::Classe()), EReadError);
    std::vector<std::vector<String>> tableau;
    // The check also holds for an array whose elements have no fixed size in the stream.
    EXPECT_THROW(Valeurs(Lecteur(octets)).Lire(&tableau, 0, TypeInfo<std::vector<std::vector<String>>>()), EReadError);
  }
  // A text's count itself cut short.
  String texte;
  EXPECT_THROW(Lecteur({1, 0})->LireStringDans(texte), EReadError);
  // The flux size is unsigned: 0xFFFFFFFF is 4 GiB announced for 1 byte.
  TMemoryStream cible;
  EXPECT_EQ(MessageLeve([&] { Lecteur(negative)->LireFlux(cible); }), u"Erreur de lecture du flux");
  // The refusal comes before the target is enlarged or filled.
  EXPECT_EQ(cible.GetSize(), 0);
  // A count the data could hold as bytes, but not as 4-byte elements.
  EXPECT_THROW(Lecteur({2, 0, 0, 0, 1, 2, 3, 4, 5})->LireTableauIntegers(), EReadError);
  // A count of elements of one byte at least: up to the bytes left.
  EXPECT_EQ(LireNombreElements(*Lecteur({3, 0, 0, 0, 1, 2, 3})), 3);
  for (const TOctets& octets : {negative, enorme, troisManquants})
    EXPECT_THROW(LireNombreElements(*Lecteur(octets)), EReadError);
}

TEST_F(BinaryFormatter, ExpectedClassRefusesAnotherClassBeforeCreatingIt) {
  IPtr<IBinaryFormatter> f = Ecrivain();
  IPtr<TParametreInteger> parametre = Creer<TParametreInteger>(u"X", 5, true);
  f->EcrireObjet(IPtr<IInterface>(static_cast<IFSTout*>(parametre.Get())), TFSTout::Classe());
  // The name is known and could be instantiated, so the refusal comes from the expected class
  // alone. The message names both the class found and the one wanted.
  EXPECT_EQ(MessageLeve([&] { Lecteur(Octets(f))->LireObjet(TFSTout::Classe(), TBinaryFormatter::ClassInfo()); }),
            u"Les méta-informations de nom TPARAMETREINTEGER ne désignent pas une classe TBinaryFormatter attendue");
}

// Texts go into a memory stream at its end, past its end (zeros in the gap)
// and over bytes already there, each as its count and exact UTF-8 bytes
// (a pair as 4 bytes, a lone surrogate as U+FFFD), the stream's size and
// position right after them.
TEST_F(BinaryFormatter, TextsInPlaceAtTheEndPastItAndWithin) {
  const String texte = u"a\U0001F600\xD800é";
  // 1 + 4 + 3 + 2 = 10 bytes after the count. The lone surrogate has no UTF-8 form and becomes EF
  // BF BD.
  const TOctets octetsTexte{10, 0, 0, 0, 'a', 0xF0, 0x9F, 0x98, 0x80, 0xEF, 0xBF, 0xBD, 0xC3, 0xA9};
  TMemoryStream flux;
  IPtr<IBinaryFormatter> f = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
  f->EcrireString(texte);
  EXPECT_EQ(flux.Bytes(), octetsTexte);
  EXPECT_EQ(flux.GetPosition(), 14);
  // Two past the end at 14: the gap must be filled with two zeros, and the second text ends at 16
  // + 14 = 30.
  flux.SetPosition(16);
  f->EcrireString(texte);
  EXPECT_EQ(flux.Bytes(), octetsTexte + TOctets({0, 0}) + octetsTexte);
  EXPECT_EQ(flux.GetPosition(), 30);
  f->EcrireInteger(-1);
  // Six bytes are written over offsets 2 to 7, across the old count and the start of the old text.
  // The size must stay 34 (30 and the integer's 4), and the bytes from offset 8 on must be kept.
  flux.SetPosition(2);
  f->EcrireString(u"é");
  EXPECT_EQ(flux.GetSize(), 34);
  EXPECT_EQ(flux.GetPosition(), 8);
  EXPECT_EQ(flux.Bytes(), TOctets({10, 0, 2, 0, 0, 0, 0xC3, 0xA9, 0x80, 0xEF, 0xBF, 0xBD, 0xC3, 0xA9, 0, 0}) +
                              octetsTexte + TOctets({0xFF, 0xFF, 0xFF, 0xFF}));

  // Short and long texts, counted or not before they are written.
  for (const size_t unites : {size_t{255}, size_t{256}, size_t{257}, size_t{5000}}) {
    String long_;
    // The units take 2, 1 and 3 bytes in turn, 6 for each group of three, so 255 units make 510
    // bytes and a count of units could not pass for the count of bytes.
    for (size_t i = 0; long_.size() < unites; ++i) long_ += i % 3 == 0 ? u'é' : i % 3 == 1 ? u'a' : u'€';
    const std::string utf8 = StringVersUtf8(long_);
    TMemoryStream autre;
    Creer<TBinaryFormatter>(TEncoding::UTF8(), &autre, false)->EcrireString(long_);
    const auto taille = static_cast<uint32_t>(utf8.size());
    // The expected count is built by shifts, low byte first, so it does not depend on the
    // machine's own byte order.
    const TOctets compte{static_cast<uint8_t>(taille), static_cast<uint8_t>(taille >> 8),
                         static_cast<uint8_t>(taille >> 16), static_cast<uint8_t>(taille >> 24)};
    EXPECT_EQ(autre.Bytes(), compte + TOctets(utf8.begin(), utf8.end()));
    EXPECT_EQ(autre.GetPosition(), autre.GetSize());
  }
}

// Texts are read in place while the encoding is UTF-8; set to another one,
// the formatter reads them in that one, and in place again once set back.
TEST_F(BinaryFormatter, TextsReadInTheEncodingOfTheMoment) {
  IPtr<IBinaryFormatter> l = Lecteur({2, 0, 0, 0, 'a', 0, 2, 0, 0, 0, 'b', 0, 2, 0, 0, 0, 'c', 'd'});
  String texte;
  l->LireStringDans(texte);
  // The length is given explicitly, as the text contains a zero unit where a plain literal would
  // end.
  EXPECT_EQ(texte, String(u"a\0", 2));
  // The same kind of bytes, a letter and a zero, now makes one UTF-16 unit instead of two UTF-8
  // characters.
  l->SetEncodage(TEncoding::Unicode());
  l->LireStringDans(texte);
  EXPECT_EQ(texte, u"b");
  l->SetEncodage(TEncoding::UTF8());
  l->LireStringDans(texte);
  EXPECT_EQ(texte, u"cd");
}

// A local formatter pointed at one stream after another is each time the
// formatter made for that stream: UTF-8 texts whatever encoding it was
// given, in place over a memory stream or through any other stream, the
// context of the moment.
TEST_F(BinaryFormatter, RetargetedLocalFormatterIsAsNewForEachStream) {
  const IPtr<IContexteSerialisation> premier = Creer<TContexteSerialisation>();
  const IPtr<IContexteSerialisation> second = Creer<TContexteSerialisation>();
  TMemoryStream memoire;
  TFluxPlein autre(1 << 10);
  TFormateurBinaireLocal formateur(memoire, premier);
  // Leaves the formatter with another encoding, a context and a memory stream, all of which the
  // first Cibler below has to replace.
  formateur.SetEncodage(TEncoding::Unicode());
  formateur.EcrireString(u"x");
  // The order passes from a memory stream to the other kind, back again, and once more, so each
  // way of writing must take over from the other.
  for (TStream* flux : {static_cast<TStream*>(&autre), static_cast<TStream*>(&memoire), static_cast<TStream*>(&autre)}) {
    // Emptied at each turn: the memory stream still holds the "x" written above, and the other
    // stream is used twice.
    flux->SetSize(0);
    flux->SetPosition(0);
    // Cibler answers a reference to the formatter itself, which is why the readings further down
    // can use formateur directly.
    TFormateurBinaireLocal& f = formateur.Cibler(*flux, second);
    EXPECT_EQ(f.GetFlux(), flux);
    EXPECT_EQ(f.GetContexteSerialisation(), second);
    EXPECT_EQ(f.GetEncodage(), TEncoding::UTF8());
    f.EcrireInteger(7);
    f.EcrireString(u"é");
    TOctets octets(static_cast<size_t>(flux->GetSize()));
    flux->SetPosition(0);
    flux->ReadBuffer(octets.data(), static_cast<int64_t>(octets.size()));
    EXPECT_EQ(octets, TOctets({7, 0, 0, 0, 2, 0, 0, 0, 0xC3, 0xA9}));
    flux->SetPosition(0);
    // Taken up again on the same stream, this time for reading: a null context must remove the one
    // given just before.
    formateur.Cibler(*flux, nullptr);
    EXPECT_FALSE(formateur.GetContexteSerialisation());
    EXPECT_EQ(formateur.LireInteger(), 7);
    EXPECT_EQ(formateur.LireString(), u"é");
    EXPECT_THROW(formateur.LireByte(), EReadError);
  }
}

// A local formatter kept over its stream from message to message is taken
// up again as new: UTF-8 texts whatever encoding the last message set, the
// context of the moment; a reading stream re-pointed reads its new bytes
// from their start.
TEST_F(BinaryFormatter, LocalFormatterTakenUpAgainIsAsNew) {
  const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
  TMemoryStream ecrit;
  TFormateurBinaireLocal ecrivain(ecrit, nullptr);
  ecrivain.SetEncodage(TEncoding::Unicode());
  ecrivain.EcrireString(u"x");
  // Empties the stream behind the formatter's back; the text written after Reprendre must start at
  // the first byte again.
  ecrit.SetSize(0);
  TFormateurBinaireLocal& e = ecrivain.Reprendre(contexte);
  EXPECT_EQ(e.GetFlux(), &ecrit);
  EXPECT_EQ(e.GetEncodage(), TEncoding::UTF8());
  EXPECT_EQ(e.GetContexteSerialisation(), contexte);
  e.EcrireString(u"é");
  EXPECT_EQ(ecrit.Bytes(), TOctets({2, 0, 0, 0, 0xC3, 0xA9}));

  TFluxLectureOctets lu;
  TFormateurBinaireLocal lecteur(lu, contexte);
  // Nothing has been given to the stream yet, so a reading fails at once; the same formatter must
  // work normally afterwards.
  EXPECT_THROW(lecteur.LireByte(), EReadError);
  const TOctets premier = {1, 0, 0, 0, 'a'};
  const TOctets second = ecrit.Bytes();
  lu.Relire(premier.data(), static_cast<int64_t>(premier.size()));
  EXPECT_EQ(lecteur.Reprendre(nullptr).LireString(), u"a");
  EXPECT_FALSE(lecteur.GetContexteSerialisation());
  // The second message is a different length from the first, so a size or position kept from the
  // first would show in the text or in the remaining count.
  lu.Relire(second.data(), static_cast<int64_t>(second.size()));
  EXPECT_EQ(lecteur.Reprendre(contexte).LireString(), u"é");
  EXPECT_EQ(lu.Restants(), 0);
}

TEST_F(BinaryFormatter, ShortWritesFail) {
  // Room for two bytes: the word fills the stream, so the integer and then the text have nowhere
  // to go and must raise instead of being silently cut.
  TFluxPlein flux(2);
  IPtr<IBinaryFormatter> f = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
  f->EcrireWord(1);
  EXPECT_EQ(MessageLeve([&] { f->EcrireInteger(1); }), u"Erreur d'écriture dans le flux");
  EXPECT_THROW(f->EcrireString(u"abc"), EWriteError);
}

}  // namespace
}  // namespace ql::test_BinaryFormatter
