/*
 * Checks TValue, which keeps a value together with its type description. Make copies from an
 * untyped pointer, so the pointer and the TTypeInfo must agree on the type. Later readings depend
 * on the kind: one that does not suit it raises EInvalidCast, and an index out of range raises
 * EArgumentOutOfRangeException.
 */
#include "framework/base/Valeur.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/base/TypeInfoArticle.h"

namespace ql::test_Valeur {
namespace {

QL_ENUMERATION(TypeFruit, tfPomme, tfPoire, tfPeche)

struct TPanier {
  int32_t Nombre;
  String Etiquette;
};
QL_ARTICLE(TPanier, Nombre, Etiquette)

template <class T>
String Texte(const T& AValeur) {
  // Takes both the address and the description from T, so the two agree.
  return TValue::Make(&AValeur, TypeInfo<T>()).ToString();
}

TEST(Valeur, TexteDesValeursSelonLeurGenre) {
  EXPECT_EQ(Texte<int32_t>(-12), u"-12");
  EXPECT_EQ(Texte<uint8_t>(200), u"200");
  EXPECT_EQ(Texte<uint32_t>(4000000000u), u"4000000000");
  EXPECT_EQ(Texte<int64_t>(std::numeric_limits<int64_t>::min()), u"-9223372036854775808");
  // This value exceeds the signed 64-bit range and would read as -1 if the sign of the type were
  // ignored.
  EXPECT_EQ(Texte<uint64_t>(std::numeric_limits<uint64_t>::max()), u"18446744073709551615");
  EXPECT_EQ(Texte<double>(1.5), u"1,5");
  EXPECT_EQ(Texte<bool>(true), u"True");
  EXPECT_EQ(Texte<char16_t>(u'é'), u"é");
  EXPECT_EQ(Texte<String>(u"texte"), u"texte");
  EXPECT_EQ(Texte<TypeFruit>(tfPeche), u"tfPeche");
  EXPECT_EQ(Texte(TSetOf<TypeFruit>{tfPomme, tfPeche}), u"[tfPomme,tfPeche]");
  EXPECT_EQ(Texte(TSetOf<TypeFruit>{}), u"[]");
  EXPECT_EQ(Texte(QL_GUID("{E6ADD6D5-013E-48E1-A802-9EACCB18B426}")), u"{E6ADD6D5-013E-48E1-A802-9EACCB18B426}");
  // Records and arrays give only their kind as text; their contents are read through Champs or
  // GetArrayElement.
  EXPECT_EQ(Texte(TPanier{3, u"x"}), u"(record)");
  EXPECT_EQ(Texte(std::vector<int32_t>{1}), u"(dynamic array)");
  EXPECT_EQ((Texte(TTableauStatique<int32_t, 2>{})), u"(array)");
  EXPECT_EQ(TValue().ToString(), u"(empty)");
  EXPECT_EQ(TValue::Make(nullptr, nullptr).ToString(), u"(empty)");
}

TEST(Valeur, UneEnumerationHorsDeSesBornesSeLitEnNombre) {
  // The names stop at tfPeche, ordinal 2, so 7 has none and the text falls back to the number.
  const uint8_t octet = 7;
  const TValue valeur = TValue::Make(&octet, TypeInfo<TypeFruit>());
  EXPECT_EQ(valeur.AsOrdinal(), 7);
  EXPECT_EQ(valeur.ToString(), u"7");
}

TEST(Valeur, LaValeurGardeSaPropreCopie) {
  TValue valeur;
  {
    std::vector<String> textes{u"un", u"deux"};
    valeur = TValue::Make(&textes, TypeInfo<std::vector<String>>());
  }
  // The source vector is destroyed by now, so the elements can only come from the value's own
  // copy.
  ASSERT_TRUE(valeur.IsArray());
  ASSERT_EQ(valeur.GetArrayLength(), 2);
  EXPECT_EQ(valeur.GetArrayElement(1).AsString(), u"deux");

  TValue article;
  {
    const TPanier panier{5, u"fruits"};
    article = TValue::Make(&panier, TypeInfo<TPanier>());
  }
  ASSERT_EQ(article.Champs().size(), 2u);
  EXPECT_EQ(article.Champs()[0].AsOrdinal(), 5);
  EXPECT_EQ(article.Champs()[1].AsString(), u"fruits");
}

TEST(Valeur, LesLecturesDUnAutreGenreSontRefusees) {
  const String texte = u"abc";
  const TValue chaine = TValue::Make(&texte, TypeInfo<String>());
  int64_t ordinal = 0;
  // The Try form reports a wrong kind by its result, where AsOrdinal throws.
  EXPECT_FALSE(chaine.TryAsOrdinal(ordinal));
  EXPECT_THROW(chaine.AsOrdinal(), EInvalidCast);
  EXPECT_THROW(chaine.AsExtended(), EInvalidCast);

  const int32_t entier = 3;
  EXPECT_THROW(TValue::Make(&entier, TypeInfo<int32_t>()).AsString(), EInvalidCast);
  // An integer may be read as a floating-point number, though not as a text.
  EXPECT_EQ(TValue::Make(&entier, TypeInfo<int32_t>()).AsExtended(), 3.0);

  const TTableauStatique<int32_t, 2> tableau{{4, 5}};
  const TValue valeur = TValue::Make(&tableau, TypeInfo<TTableauStatique<int32_t, 2>>());
  EXPECT_EQ(valeur.GetArrayElement(1).AsOrdinal(), 5);
  // Valid indices are 0 and 1, whatever the bounds of the type's dimension.
  EXPECT_THROW(valeur.GetArrayElement(2), EArgumentOutOfRangeException);
  EXPECT_THROW(valeur.GetArrayElement(-1), EArgumentOutOfRangeException);
}

}  // namespace
}  // namespace ql::test_Valeur
