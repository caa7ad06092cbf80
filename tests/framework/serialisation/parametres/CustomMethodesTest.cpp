/*
 * Checks the static methods that write, read, empty and declare each kind of parameter value. The
 * typed tests run once for each type in TMembres and take from its TCas specialisation a sample
 * value, its exact bytes and its registered names. Writing and reading are both held against those
 * literal bytes, so an error made the same way on both sides cannot pass unnoticed. The last tests
 * cover points that the shared table cannot express: storage release, truncation of bytes and
 * names that must not clash.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/parametres/CustomMethodes.h"
#include "framework/serialisation/parametres/MethodesBooleen.h"
#include "framework/serialisation/parametres/MethodesByte.h"
#include "framework/serialisation/parametres/MethodesBytes.h"
#include "framework/serialisation/parametres/MethodesCardinal.h"
#include "framework/serialisation/parametres/MethodesDateTime.h"
#include "framework/serialisation/parametres/MethodesDouble.h"
#include "framework/serialisation/parametres/MethodesInt64.h"
#include "framework/serialisation/parametres/MethodesInteger.h"
#include "framework/serialisation/parametres/MethodesIntegerDynArray.h"
#include "framework/serialisation/parametres/MethodesString.h"

namespace ql::test_CustomMethodes {
namespace {

using TOctets = std::vector<uint8_t>;

// Per member: a value other than the empty one, its bytes in the binary
// form, and the names the member registers.
template <class TMethodes>
struct TCas;
// The general template has no body, so a type listed in TMembres without a case of its own does
// not compile.
template <>
struct TCas<TMethodesBooleen> {
  static bool Valeur() { return true; }
  static TOctets Octets() { return {1}; }
  static std::vector<String> Noms() { return {u"BOOLEAN"}; }
};
template <>
struct TCas<TMethodesByte> {
  static uint8_t Valeur() { return 0xC8; }
  // A byte takes four bytes, low byte first. 0xC8 is above 127, so a sign extension would show as
  // 0xFF in the last three.
  static TOctets Octets() { return {0xC8, 0, 0, 0}; }
  static std::vector<String> Noms() { return {u"BYTE"}; }
};
template <>
struct TCas<TMethodesBytes> {
  static std::vector<uint8_t> Valeur() { return {1, 2, 3}; }
  // The element count on four bytes, low byte first, then the raw bytes.
  static TOctets Octets() { return {3, 0, 0, 0, 1, 2, 3}; }
  // The first name is the one that GetNom returns; the others are further names for the same
  // entry.
  static std::vector<String> Noms() { return {u"TBYTES", u"TBYTEDYNARRAY"}; }
};
template <>
struct TCas<TMethodesCardinal> {
  // Larger than the greatest signed 32-bit value, so a signed treatment of the number would show.
  static uint32_t Valeur() { return 0xFFFFFFFE; }
  static TOctets Octets() { return {0xFE, 0xFF, 0xFF, 0xFF}; }
  static std::vector<String> Noms() { return {u"CARDINAL", u"LONGWORD", u"LONGCARD", u"UINT32"}; }
};
template <>
struct TCas<TMethodesDateTime> {
  static TDateTime Valeur() { return 2.5; }
  // 2.5 is the IEEE double 0x4004000000000000, stored low byte first.
  static TOctets Octets() { return {0, 0, 0, 0, 0, 0, 4, 0x40}; }
  static std::vector<String> Noms() { return {u"TDateTime"}; }
};
template <>
struct TCas<TMethodesDouble> {
  static double Valeur() { return -1.0; }
  // -1.0 is 0xBFF0000000000000; the sign bit lies in the last byte.
  static TOctets Octets() { return {0, 0, 0, 0, 0, 0, 0xF0, 0xBF}; }
  static std::vector<String> Noms() { return {u"DOUBLE", u"REAL"}; }
};
template <>
struct TCas<TMethodesInt64> {
  static int64_t Valeur() { return -2; }
  static TOctets Octets() { return {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}; }
  static std::vector<String> Noms() { return {u"INT64"}; }
};
template <>
struct TCas<TMethodesInteger> {
  static int32_t Valeur() { return -2; }
  static TOctets Octets() { return {0xFE, 0xFF, 0xFF, 0xFF}; }
  static std::vector<String> Noms() { return {u"INTEGER", u"LONGINT"}; }
};
template <>
struct TCas<TMethodesIntegerDynArray> {
  static std::vector<int32_t> Valeur() { return {1, -1}; }
  // Count 2, then 1 and -1 on four bytes each: twelve bytes in all.
  static TOctets Octets() { return {2, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}; }
  static std::vector<String> Noms() { return {u"TINTEGERDYNARRAY"}; }
};
template <>
struct TCas<TMethodesString> {
  static String Valeur() { return u"abc"; }
  // The prefix counts encoded bytes and no terminator follows.
  static TOctets Octets() { return {3, 0, 0, 0, 0x61, 0x62, 0x63}; }
  static std::vector<String> Noms() { return {u"STRING"}; }
};

// With a null stream the formatter writes to memory, where Octets fetches the result.
IPtr<IBinaryFormatter> Ecrivain() { return Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true); }
IPtr<IBinaryFormatter> Lecteur(const TOctets& AOctets) {
  return Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(AOctets), true);
}
TOctets Octets(const IPtr<IBinaryFormatter>& AFormateur) {
  return static_cast<TMemoryStream*>(AFormateur->GetFlux())->Bytes();
}

// Empty because the typed tests only need a class template to attach to; the data comes from TCas.
template <class TMethodes>
class MethodesValeur : public ::testing::Test {};

using TMembres =
    ::testing::Types<TMethodesBooleen, TMethodesByte, TMethodesBytes, TMethodesCardinal, TMethodesDateTime,
                     TMethodesDouble, TMethodesInt64, TMethodesInteger, TMethodesIntegerDynArray, TMethodesString>;
TYPED_TEST_SUITE(MethodesValeur, TMembres);

TYPED_TEST(MethodesValeur, RoundTripThroughTheBinaryFormatter) {
  using TCasMembre = TCas<TypeParam>;
  IPtr<IBinaryFormatter> f = Ecrivain();
  TypeParam::Serialiser(TCasMembre::Valeur(), *f, TFSTout::Classe());
  EXPECT_EQ(Octets(f), TCasMembre::Octets());

  // Reads the literal bytes rather than the output of the writer, so each direction is checked by
  // itself.
  IPtr<IBinaryFormatter> l = Lecteur(TCasMembre::Octets());
  EXPECT_EQ(TypeParam::Deserialiser(*l, TFSTout::Classe()), TCasMembre::Valeur());
  // The position must be at the end: a reader that left bytes behind would shift whatever value
  // follows.
  EXPECT_EQ(l->GetFlux()->GetPosition(), static_cast<int64_t>(TCasMembre::Octets().size()));
}

TYPED_TEST(MethodesValeur, ViderGivesTheEmptyValueWhateverTheFlag) {
  for (bool liberer : {false, true}) {
    // The sample differs from the empty value, so a Vider that did nothing would fail.
    typename TypeParam::TValeur valeur = TCas<TypeParam>::Valeur();
    TypeParam::Vider(valeur, liberer);
    EXPECT_EQ(valeur, typename TypeParam::TValeur{}) << liberer;
  }
}

TYPED_TEST(MethodesValeur, DeclarationRegistersTheTypeOnceUnderEachName) {
  IPtr<IMetaInfo> entree = TypeParam::DeclarerMetaInfo();
  ASSERT_TRUE(entree);
  // Declaring again returns the existing entry, so callers may declare in any order and more than
  // once.
  EXPECT_EQ(TypeParam::DeclarerMetaInfo(), entree);
  // The GUID decides: the entry is found although this name is not one of its own.
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfo(TypeParam::GuidMetaInfo, u"AUTRE"), entree);

  const std::vector<String> noms = TCas<TypeParam>::Noms();
  EXPECT_EQ(entree->GetNom(), noms.front());
  for (const String& nom : noms) EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom(nom), entree) << StringVersUtf8(nom);
  IPtr<ICacheGuid> cache = Interroger<ICacheGuid>(entree);
  ASSERT_TRUE(cache);
  EXPECT_EQ(cache->GetGuid(), TypeParam::GuidMetaInfo);
}

// Both kinds of array give their storage back, not only their elements.
TEST(MethodesValeurTableaux, ViderReleasesTheStorage) {
  // Clearing a vector keeps its capacity, so a capacity of 0 shows that the storage itself was
  // released.
  std::vector<uint8_t> octets(1000, 7);
  TMethodesBytes::Vider(octets, false);
  EXPECT_EQ(octets.capacity(), 0u);
  std::vector<int32_t> entiers(1000, 7);
  TMethodesIntegerDynArray::Vider(entiers, false);
  EXPECT_EQ(entiers.capacity(), 0u);
  String texte(1000, u'x');
  TMethodesString::Vider(texte, false);
  // A string may keep a small buffer inside the object, so its capacity need not fall to zero.
  EXPECT_LT(texte.capacity(), 1000u);
}

// A byte travels as a whole integer; a wider value read back keeps its low
// 8 bits.
TEST(MethodesValeurByte, ReadsAnIntegerTruncatedToEightBits) {
  // The bytes 2C 01 00 00 are 300, and 300 - 256 = 44, which is 0x2C.
  EXPECT_EQ(TMethodesByte::Deserialiser(*Lecteur({0x2C, 0x01, 0, 0}), TFSTout::Classe()), 0x2C);
}

// The byte type has a name of its own: declaring it leaves "INTEGER" and
// "LONGINT" naming the 32-bit integers alone, whatever the order.
TEST(MethodesValeurByte, IntegerNamesStayUnambiguous) {
  IPtr<IMetaInfo> octet = TMethodesByte::DeclarerMetaInfo();
  IPtr<IMetaInfo> entier = TMethodesInteger::DeclarerMetaInfo();
  EXPECT_NE(octet, entier);
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom(u"INTEGER"), entier);
  // The name is given in lower case: the search ignores case.
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom(u"longint"), entier);
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom(u"BYTE"), octet);
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfo(TMethodesByte::GuidMetaInfo, u"X"), octet);
}

}  // namespace
}  // namespace ql::test_CustomMethodes
