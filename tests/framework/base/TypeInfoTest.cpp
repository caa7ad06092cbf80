/*
 * Checks the descriptions through which names, ordinals and contents are reached at run time.
 * Enumerations, sets and arrays go through TTypeInfo, which handles a value by an untyped pointer.
 * Classes go through ClassInfo, whose Parent links form a chain that ends at TObject. A class
 * without a declaration of its own shares its ancestor's reference but keeps its own name.
 */
#include "framework/base/TypeInfo.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/base/Exception.h"
#include "framework/base/SetOfOctet.h"

namespace ql::test_TypeInfo {
namespace {

QL_ENUMERATION(TypeCouleurTest, ctRouge, ctVert, ctBleu)

class TAvecEnumeration {
 public:
  enum TypeEtat : uint8_t { teArrete, teEnService };
};
// The enumeration lies inside a class, so it is described from outside, by its qualified name.
QL_TYPEINFO_ENUMERATION(TAvecEnumeration::TypeEtat, teArrete, teEnService)

TEST(TypeInfo, EnumerationsCarryTheirNames) {
  const TTypeInfo* info = TypeInfo<TypeCouleurTest>();
  EXPECT_EQ(info->Kind, TTypeKind::tkEnumeration);
  EXPECT_STREQ(info->Name, "TypeCouleurTest");
  EXPECT_EQ(info->MaxValue, 2);
  EXPECT_EQ(info->NomValeur(ctBleu), u"ctBleu");
  // Ordinals run from 0 to 2; one beyond them gives an empty name, not an error.
  EXPECT_EQ(info->NomValeur(3), u"");
  // Starts at a value no name has, so the 1 below can only come from the call.
  int64_t ordinal = -1;
  // The search ignores case, and an unknown name is reported by the return value.
  EXPECT_TRUE(info->OrdinalDeNom(u"CTVERT", ordinal));
  EXPECT_EQ(ordinal, 1);
  EXPECT_FALSE(info->OrdinalDeNom(u"ctJaune", ordinal));
  EXPECT_EQ(TypeInfo<TAvecEnumeration::TypeEtat>()->NomValeur(1), u"teEnService");
  EXPECT_EQ(TypeInfo<bool>()->NomValeur(1), u"True");
}

TEST(TypeInfo, BuiltInKindsSetsAndArrays) {
  EXPECT_EQ(TypeInfo<int32_t>()->Kind, TTypeKind::tkInteger);
  EXPECT_EQ(TypeInfo<uint16_t>()->OrdType, TOrdType::otUWord);
  EXPECT_EQ(TypeInfo<String>()->Kind, TTypeKind::tkUString);
  EXPECT_EQ(NomTypeKind(TypeInfo<TGUID>()->Kind), u"tkRecord");

  const TTypeInfo* ensemble = TypeInfo<TSetOf<TypeCouleurTest>>();
  EXPECT_EQ(ensemble->Kind, TTypeKind::tkSet);
  EXPECT_EQ(ensemble->TailleStockage, 1);
  TSetOf<TypeCouleurTest> couleurs{ctRouge, ctBleu};
  // Each value sets the bit of its ordinal: ctRouge bit 0 and ctBleu bit 2, hence 101 in binary.
  EXPECT_EQ(couleurs.FOctets[0], 0b101);

  std::vector<int32_t> tableau{4, 5};
  const TTypeInfo* infoTableau = TypeInfo<std::vector<int32_t>>();
  EXPECT_EQ(infoTableau->Kind, TTypeKind::tkDynArray);
  EXPECT_EQ(infoTableau->ElementType, TypeInfo<int32_t>());
  EXPECT_EQ(infoTableau->NombreElements(&tableau), 2);
  // The pointer is untyped, so it must really designate a vector of the described type. Element is
  // asked for only after the resize, which may move the storage and leave older element pointers
  // dangling.
  infoTableau->Redimensionner(&tableau, 3);
  *static_cast<int32_t*>(infoTableau->Element(&tableau, 2)) = 9;
  EXPECT_EQ(tableau, (std::vector<int32_t>{4, 5, 9}));
}

QL_ENUMERATION(TypeBitTest, btPremier, bt1, bt2, bt3, bt4, bt5, bt6, btSeptieme)
// The last value a 64-bit set holds, beyond the enumeration's names.
constexpr TypeBitTest btDernier = static_cast<TypeBitTest>(63);

// Both fixed sets are laid out inside records: their storage, bits and type
// names are what the formatters read.
TEST(TypeInfo, FixedSetsKeepTheirStorageBitsAndNames) {
  TSetOfOctet<TypeBitTest> octet{btPremier, btSeptieme};
  static_assert(sizeof(octet) == 1);
  // Ordinals 0 and 7 are the two ends of the byte: 0x01 + 0x80 = 0x81.
  EXPECT_EQ(octet.Bits, 0x81);
  EXPECT_STREQ(TypeInfo<TSetOfOctet<TypeBitTest>>()->Name, "TSetOfOctet");
  EXPECT_EQ(TypeInfo<TSetOfOctet<TypeBitTest>>()->TailleStockage, 1);

  TSetOf64<TypeBitTest> large{btPremier, btDernier};
  static_assert(sizeof(large) == 8);
  // Ordinals 0 and 63 are the two ends of the 64 bits; a shift done in 32 bits would lose the
  // upper one.
  EXPECT_EQ(large.Bits, 0x8000000000000001u);
  EXPECT_STREQ(TypeInfo<TSetOf64<TypeBitTest>>()->Name, "TSetOf64");
  EXPECT_EQ(TypeInfo<TSetOf64<TypeBitTest>>()->TailleStockage, 8);
  EXPECT_EQ(TypeInfo<TSetOf64<TypeBitTest>>()->Kind, TTypeKind::tkSet);

  large.Exclure(btDernier);
  EXPECT_TRUE(large.Contient(btPremier));
  EXPECT_FALSE(large.Contient(btDernier));
  // Only btPremier is left in large, so it is included in a set that holds it, while btSeptieme
  // alone is not included in large.
  EXPECT_TRUE(large.EstInclusDans(TSetOf64<TypeBitTest>{btPremier, btSeptieme}));
  EXPECT_FALSE((TSetOf64<TypeBitTest>{btSeptieme}).EstInclusDans(large));
  octet.Exclure(btSeptieme);
  EXPECT_TRUE(octet.EstInclusDans(TSetOfOctet<TypeBitTest>{btPremier}));
}

class TVehicule : public TObject {
  QL_CLASSE(TVehicule, TObject)
};
class TVoitureTest : public TVehicule {
  QL_CLASSE(TVoitureTest, TVehicule)
};
// Leaves out QL_CLASSE on purpose: the tests need a class whose reference and C++ name differ.
class TNonDeclaree : public TVoitureTest {};

TEST(Classe, ReferencesNameAndWalkTheAncestry) {
  TVoitureTest voiture;
  const TObject& objet = voiture;
  // Asked through a base reference, the object must answer its actual class, not TObject.
  EXPECT_EQ(objet.ClassType(), TVoitureTest::ClassInfo());
  EXPECT_STREQ(objet.ClassType()->Nom, "TVoitureTest");
  EXPECT_EQ(objet.ClassType()->Parent, TVehicule::ClassInfo());
  EXPECT_EQ(TVehicule::ClassInfo()->Parent, TObject::ClassInfo());
  // The null parent marks the root, where a walk up the ancestry stops.
  EXPECT_EQ(TObject::ClassInfo()->Parent, nullptr);
  EXPECT_TRUE(TVoitureTest::ClassInfo()->InheritsFrom(TVehicule::ClassInfo()));
  EXPECT_FALSE(TVehicule::ClassInfo()->InheritsFrom(TVoitureTest::ClassInfo()));
  // An undeclared class answers its nearest declared ancestor.
  TNonDeclaree autre;
  EXPECT_EQ(static_cast<const TObject&>(autre).ClassType(), TVoitureTest::ClassInfo());
}

TEST(Classe, OneNameForEachClass) {
  // A declared class goes by its declaration; one that declares none by its
  // C++ name, never by the ancestor whose reference it answers.
  TVoitureTest voiture;
  TNonDeclaree autre;
  EXPECT_EQ(static_cast<const TObject&>(voiture).ClassName(), u"TVoitureTest");
  EXPECT_EQ(static_cast<const TObject&>(autre).ClassName(), u"TNonDeclaree");
  EXPECT_EQ(NomClasse<TVoitureTest>(), u"TVoitureTest");
  EXPECT_EQ(NomClasse<TNonDeclaree>(), u"TNonDeclaree");
  EXPECT_TRUE(DeclareSaClasse<TVoitureTest>);
  // The declaration inherited from TVoitureTest must not count as its own.
  EXPECT_FALSE(DeclareSaClasse<TNonDeclaree>);
  EXPECT_FALSE(DeclareSaClasse<std::runtime_error>);
  // Exceptions: ours by their class, the others by their C++ name.
  EXPECT_EQ(NomClasseException(EArgumentOutOfRangeException(u"x")), u"EArgumentOutOfRangeException");
  // The C++ name comes without its namespace.
  EXPECT_EQ(NomClasseException(std::runtime_error("x")), u"runtime_error");
}

}  // namespace
}  // namespace ql::test_TypeInfo
