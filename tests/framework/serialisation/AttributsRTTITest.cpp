/*
 * Checks the comparison and serialisation routines that work on untyped addresses, and the
 * attributes that attach such routines to a type. Comparers receive the addresses of two values
 * and answer -1, 0 or 1; serialisers receive a direction, an address and a formatter, so one
 * routine both writes and reads. AllerRetour drives a serialiser both ways and returns the bytes
 * written. The last tests declare attributes on a type description and look them up again through
 * TContexteRtti.
 */
#include "framework/serialisation/AttributsRTTI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/serialisation/BinaryFormatter.h"

namespace ql::test_AttributsRTTI {

namespace {

using TOctets = std::vector<uint8_t>;

TEST(BaseComparer, OneByteRoutinesAreUnsigned) {
  const uint8_t petit = 0x01, grand = 0xFF;
  // Read as signed, 0xFF would be -1 and fall below 0x01, and both signs below would be reversed.
  for (TFonctionComparaison f :
       {&TBaseComparer::ComparerAnsiChar, &TBaseComparer::ComparerBoolean, &TBaseComparer::ComparerByte}) {
    EXPECT_EQ(f(&petit, &grand), -1);
    EXPECT_EQ(f(&grand, &petit), 1);
    EXPECT_EQ(f(&grand, &grand), 0);
  }
}

TEST(BaseComparer, IntegerRoutinesReadTheirOwnWidthAndSign) {
  // 0xFFFF is 65535 for a word; a signed 16-bit reading would make it -1 and reverse the answer.
  const uint16_t motPetit = 1, motGrand = 0xFFFF;
  EXPECT_EQ(TBaseComparer::ComparerWord(&motPetit, &motGrand), -1);
  EXPECT_EQ(TBaseComparer::ComparerChar(&motGrand, &motPetit), 1);
  const uint32_t cardPetit = 1, cardGrand = 0xFFFFFFFF;
  EXPECT_EQ(TBaseComparer::ComparerCardinal(&cardPetit, &cardGrand), -1);
  // The same bits as signed numbers: -1 is below 1.
  EXPECT_EQ(TBaseComparer::ComparerInteger(&cardGrand, &cardPetit), -1);
  const int64_t moins = -5, plus = 3;
  EXPECT_EQ(TBaseComparer::ComparerInt64(&moins, &plus), -1);
  EXPECT_EQ(TBaseComparer::ComparerInt64(&plus, &plus), 0);
}

TEST(BaseComparer, DatesAndDoubles) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Negating a not-a-number changes only its sign bit, which gives the double comparison a second
  // kind to order.
  const double un = 1.0, deux = 2.0, zero = 0.0, moinsZero = -0.0, moinsNan = -nan;
  EXPECT_EQ(TBaseComparer::ComparerDate(&un, &deux), -1);
  EXPECT_EQ(TBaseComparer::ComparerDate(&deux, &un), 1);
  // A not-a-number is equal to anything for dates.
  EXPECT_EQ(TBaseComparer::ComparerDate(&nan, &un), 0);
  EXPECT_EQ(TBaseComparer::ComparerDate(&un, &nan), 0);
  // Doubles keep the total order.
  EXPECT_EQ(TBaseComparer::ComparerDouble(&zero, &moinsZero), 0);
  // The sign of a not-a-number decides its place: the negative one falls below infinity, the
  // positive one above it, and one compared with itself is equal.
  EXPECT_EQ(TBaseComparer::ComparerDouble(&moinsNan, &inf), -1);
  EXPECT_EQ(TBaseComparer::ComparerDouble(&nan, &inf), 1);
  EXPECT_EQ(TBaseComparer::ComparerDouble(&nan, &nan), 0);
  const float f1 = 1.5f, fNan = std::numeric_limits<float>::quiet_NaN();
  // Singles follow the doubles here, not the dates: a number is below a positive not-a-number
  // instead of equal to it.
  EXPECT_EQ(TBaseComparer::ComparerSingle(&f1, &fNan), -1);
}

TEST(BaseComparer, TextIgnoresCase) {
  const String abc = u"abc", ABC = u"ABC", abd = u"abd";
  EXPECT_EQ(TBaseComparer::ComparerTexte(&abc, &ABC), 0);
  EXPECT_EQ(TBaseComparer::ComparerTexte(&abc, &abd), -1);
  EXPECT_EQ(TBaseComparer::ComparerTexte(&abd, &ABC), 1);
}

TEST(BaseComparer, ObjectsByAddress) {
  // Elements of one array, so that the order of their addresses is defined: the first is below the
  // second.
  TObject objets[2];
  // The comparer gets the address of the variable holding the pointer, as for other values, not
  // the address of the object.
  const TObject* premier = &objets[0];
  const TObject* second = &objets[1];
  EXPECT_EQ(TBaseComparer::ComparerTObject(&premier, &second), -1);
  EXPECT_EQ(TBaseComparer::ComparerTObject(&second, &premier), 1);
  EXPECT_EQ(TBaseComparer::ComparerTObject(&premier, &premier), 0);
}

TEST(BaseComparer, BytesFromTheFirst) {
  // D1 is little-endian: its low byte comes first and decides.
  const TGUID a = QL_GUID("{00000102-0000-0000-0000-000000000000}");
  const TGUID b = QL_GUID("{00000201-0000-0000-0000-000000000000}");
  EXPECT_EQ(TBaseComparer::ComparerTGUID(&a, &b), 1);
  EXPECT_EQ(TBaseComparer::ComparerTGUID(&a, &a), 0);

  const uint8_t gauche[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  uint8_t droite[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // 0x80 against 9 in the last byte: read as signed it would be the smaller, so the -1 below also
  // shows that set bytes are unsigned.
  droite[8] = 0x80;
  EXPECT_EQ(TBaseComparer::ComparerEnsembleNeufOctets(gauche, droite), -1);
  EXPECT_EQ(TBaseComparer::ComparerEnsembleHuitOctets(gauche, droite), 0);  // the 9th byte is not its own
  // The second byte now differs, 2 against 0, which lies within the two bytes that this routine
  // reads.
  droite[1] = 0;
  EXPECT_EQ(TBaseComparer::ComparerEnsembleDeuxOctets(gauche, droite), 1);

  IPtr<IComparateurNonType> trois = Creer<TComparateurEnsemble>(3);
  EXPECT_EQ(trois->Comparer(gauche, droite), 1);
  // With the second byte restored, the first three are equal. The ninth still differs but is
  // beyond the size given to the comparer.
  droite[1] = 2;
  EXPECT_EQ(trois->Comparer(gauche, droite), 0);
}

TEST(BaseComparer, Blobs) {
  // The single byte 9 is greater than the first byte of the other blobs, so only a comparison of
  // lengths first can put it below them.
  const std::vector<uint8_t> vide, aussiVide{}, a{1, 2}, b{1, 3}, court{9};
  EXPECT_EQ(TBaseComparer::ComparerBlob(&vide, &aussiVide), 0);
  EXPECT_EQ(TBaseComparer::ComparerBlob(&a, &b), -1);
  EXPECT_EQ(TBaseComparer::ComparerBlob(&b, &a), 1);
  // The shorter is less, whatever its bytes.
  EXPECT_EQ(TBaseComparer::ComparerBlob(&court, &a), -1);
  EXPECT_EQ(TBaseComparer::ComparerBlob(&vide, &court), -1);
}

TEST(ComparateurNonTypeFoncComparaison, CallsItsRoutine) {
  IPtr<IComparateurNonType> comparateur = Creer<TComparateurNonTypeFoncComparaison>(&TBaseComparer::ComparerInteger);
  const int32_t a = -1, b = 4;
  EXPECT_EQ(comparateur->Comparer(&a, &b), -1);
  EXPECT_EQ(comparateur->Comparer(&b, &a), 1);
}

// Writes with a routine into a binary formatter, then reads it back into ALu.
template <class T>
TOctets AllerRetour(TSerialiseur_ ARoutine, T AValeur, T& ALu) {
  // With no stream given, the formatter still has one to answer from GetFlux, and the cast below
  // relies on its being a TMemoryStream.
  IPtr<IBinaryFormatter> ecrivain = Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true);
  ARoutine(mSerialise, &AValeur, *ecrivain);
  const TOctets octets = static_cast<TMemoryStream*>(ecrivain->GetFlux())->Bytes();
  // The stream made with new is passed with true, which leaves it to the formatter; tests on a
  // local stream pass false.
  IPtr<IBinaryFormatter> lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(octets), true);
  ARoutine(mDeserialise, &ALu, *lecteur);
  // The reading must consume exactly what was written, or a value following this one in a stream
  // would be read from the wrong place.
  EXPECT_EQ(lecteur->GetFlux()->GetPosition(), static_cast<int64_t>(octets.size()));
  return octets;
}

TEST(BaseSerialiseur, EachRoutineWritesItsOperationAndReadsItBack) {
  int32_t entier = 0;
  // -2 is 0xFFFFFFFE in two's complement, written low byte first.
  EXPECT_EQ(AllerRetour<int32_t>(&TBaseSerialiseur::SerialiserInteger, -2, entier), (TOctets{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(entier, -2);
  uint32_t cardinal = 0;
  EXPECT_EQ(AllerRetour<uint32_t>(&TBaseSerialiseur::SerialiserCardinal, 0x01020304u, cardinal),
            (TOctets{4, 3, 2, 1}));
  EXPECT_EQ(cardinal, 0x01020304u);
  uint16_t mot = 0;
  EXPECT_EQ(AllerRetour<uint16_t>(&TBaseSerialiseur::SerialiserWord, 0xABCD, mot), (TOctets{0xCD, 0xAB}));
  char16_t caractere = 0;
  EXPECT_EQ(AllerRetour<char16_t>(&TBaseSerialiseur::SerialiserChar, u'é', caractere), (TOctets{0xE9, 0}));
  EXPECT_EQ(caractere, u'é');
  bool booleen = false;
  EXPECT_EQ(AllerRetour<bool>(&TBaseSerialiseur::SerialiserBool, true, booleen), (TOctets{1}));
  EXPECT_TRUE(booleen);
  String texte;
  // A text is a four-byte count followed by its bytes, here 3 and then "abc".
  EXPECT_EQ(AllerRetour<String>(&TBaseSerialiseur::SerialiserString, u"abc", texte),
            (TOctets{3, 0, 0, 0, 0x61, 0x62, 0x63}));
  EXPECT_EQ(texte, u"abc");
  double reel = 0, date = 0;
  // 1.0 is 0x3FF0000000000000, so its two non-zero bytes come last.
  EXPECT_EQ(AllerRetour<double>(&TBaseSerialiseur::SerialiserDouble, 1.0, reel),
            (TOctets{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  EXPECT_EQ(AllerRetour<double>(&TBaseSerialiseur::SerialiserTDateTime, 1.0, date).size(), 8u);
  EXPECT_EQ(date, 1.0);
  int16_t court = 0;
  EXPECT_EQ(AllerRetour<int16_t>(&TBaseSerialiseur::SerialiserSmallInt, -3, court).size(), 2u);
  EXPECT_EQ(court, -3);
  int8_t petit = 0;
  EXPECT_EQ(AllerRetour<int8_t>(&TBaseSerialiseur::SerialiserShortInt, -4, petit), (TOctets{0xFC}));
  EXPECT_EQ(petit, -4);
  float simple = 0;
  EXPECT_EQ(AllerRetour<float>(&TBaseSerialiseur::SerialiserSingle, 2.5f, simple).size(), 4u);
  EXPECT_EQ(simple, 2.5f);
}

TEST(BaseSerialiseur, ReadingStopsAtTheValue) {
  // A one-byte value next to others: reading it never touches its neighbours.
  uint8_t octets[3] = {0xAA, 0, 0xBB};
  IPtr<IBinaryFormatter> lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(TOctets{7}), true);
  TBaseSerialiseur::SerialiserByte(mDeserialise, &octets[1], *lecteur);
  EXPECT_EQ(octets[0], 0xAA);
  EXPECT_EQ(octets[1], 7);
  EXPECT_EQ(octets[2], 0xBB);
}

// ---- Attributes ----

struct TypeAvecAttributs {
  int32_t Valeur;
};

// Reverses the integer order by swapping the two addresses, so a test can tell from the sign of an
// answer which of the two declared comparers was used.
class TComparerInverse : public TComparerDecl {
 public:
  static int32_t ComparerInverse(const void* A, const void* B) { return TBaseComparer::ComparerInteger(B, A); }
  // Static, so that its address can be given to DefaultComparer; it hides the base's function of
  // the same name, which answers nothing.
  static IPtr<IComparateurNonType> GetComparateur() {
    return Creer<TComparateurNonTypeFoncComparaison>(&ComparerInverse);
  }
};

class TComparerDirect : public TComparerDecl {
 public:
  static IPtr<IComparateurNonType> GetComparateur() {
    return Creer<TComparateurNonTypeFoncComparaison>(&TBaseComparer::ComparerInteger);
  }
};

const TTypeInfo* InfoAvecAttributs() {
  // Both statics are set once, in this order, on the first call. The attributes are declared for
  // the address of info, so it has to stay put for the whole run, and a second call must not
  // declare them again.
  static const TTypeInfo info = CreerTypeInfoEnregistrement("TypeAvecAttributs");
  static const TTypeInfo* const declare = TContexteRtti::DeclarerAttributs(
      &info, DefaultComparer(&TComparerInverse::GetComparateur), DefaultComparer(&TComparerDirect::GetComparateur));
  return declare;
}

TEST(ContexteRtti, AttributesInDeclarationOrder) {
  const TTypeInfo* info = InfoAvecAttributs();
  EXPECT_EQ(info->Kind, TTypeKind::tkRecord);
  // Both attributes are kept although they are of the same class; PremierAttribut then picks the
  // earlier one.
  ASSERT_EQ(TContexteRtti::GetAttributes(info).size(), 2u);
  const DefaultComparer* premier = TContexteRtti::PremierAttribut<DefaultComparer>(info);
  ASSERT_NE(premier, nullptr);
  const int32_t a = 1, b = 2;
  EXPECT_EQ(premier->Comparateur()->Comparer(&a, &b), 1);  // the inverse one, declared first
  EXPECT_EQ(TContexteRtti::PremierAttribut<DefaultSerializer>(info), nullptr);
  // No type information and a type without attributes both answer an empty list, so callers need
  // no test of their own.
  EXPECT_TRUE(TContexteRtti::GetAttributes(nullptr).empty());
  EXPECT_TRUE(TContexteRtti::GetAttributes(TypeInfo<int32_t>()).empty());
}

TEST(ContexteRtti, BaseDeclarationsAnswerNothing) {
  // A declaration that does not replace these functions yields an empty comparer and a null
  // routine.
  EXPECT_FALSE(TComparerDecl::GetComparateur());
  EXPECT_EQ(TSerializerDecl::GetSerialiseur(), nullptr);
}

}  // namespace

}  // namespace ql::test_AttributsRTTI
