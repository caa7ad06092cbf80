#include "framework/serialisation/resultats/RefJsonObject.h"

#include <gtest/gtest.h>


#include "framework/base/Exception.h"
#include "framework/base/ValeurJson.h"
#include "tests/commun/JsonDeTest.h"

namespace ql::test_RefJsonObject {

namespace {

TEST(RefJsonObject, ObjectFromTextAndBack) {
  IPtr<IRefJsonObject> ref = RefJsonObjectDepuisChaine(u"{ \"nom\" : \"Élodie\", \"âge\" : 12, \"liste\" : [1, 2] }");
  ASSERT_TRUE(ref);
  const nlohmann::json& objet = *ref->GetJsonObject();
  EXPECT_EQ(objet.at("nom").get<std::string>(), "Élodie");
  EXPECT_EQ(objet.at("âge").get<int>(), 12);

  const String texte = RefJsonObjectEnChaine(ref);
  EXPECT_EQ(texte, u"{\"liste\":[1,2],\"nom\":\"Élodie\",\"âge\":12}");
  const std::string utf8 = StringVersUtf8(texte);
  EXPECT_EQ(RefJsonObjectEnOctets(ref), std::vector<uint8_t>(utf8.begin(), utf8.end()));
  EXPECT_EQ(*RefJsonObjectDepuisOctets(RefJsonObjectEnOctets(ref))->GetJsonObject(), objet);
}

TEST(RefJsonObject, WhatIsNotAJsonObject) {
  EXPECT_FALSE(RefJsonObjectDepuisChaine(u""));
  EXPECT_FALSE(RefJsonObjectDepuisOctets({}));
  EXPECT_EQ(RefJsonObjectEnChaine(nullptr), u"");
  EXPECT_TRUE(RefJsonObjectEnOctets(nullptr).empty());

  // Text that does not parse gives an empty object.
  for (const std::vector<uint8_t>& illisible : {std::vector<uint8_t>{'{', '"', 'a'}, std::vector<uint8_t>{'x'},
                                                std::vector<uint8_t>{'{', '"', 0xC3, '"', ':', '1', '}'}}) {
    IPtr<IRefJsonObject> vide = RefJsonObjectDepuisOctets(illisible);
    ASSERT_TRUE(vide);
    EXPECT_TRUE(vide->GetJsonObject()->is_object());
    EXPECT_TRUE(vide->GetJsonObject()->empty());
    EXPECT_EQ(RefJsonObjectEnChaine(vide), u"{}");
  }
  // Nested deeper than kProfondeurMaxRefJson: not kept, so that writing it
  // back never recurses that deep.
  const auto imbrique = [](size_t AProfondeur) {
    const std::string texte = "{\"a\":" + std::string(AProfondeur, '[') + std::string(AProfondeur, ']') + "}";
    return RefJsonObjectDepuisOctets(std::vector<uint8_t>(texte.begin(), texte.end()));
  };
  EXPECT_EQ(RefJsonObjectEnOctets(imbrique(kProfondeurMaxRefJson - 1)).size(), 6u + 2 * (kProfondeurMaxRefJson - 1));
  EXPECT_EQ(RefJsonObjectEnChaine(imbrique(kProfondeurMaxRefJson)), u"{}");
  EXPECT_EQ(RefJsonObjectEnChaine(imbrique(200000)), u"{}");
  // A JSON value of another kind is a cast error.
  for (StringView autre : {u"[1, 2]", u"42", u"null", u"\"texte\"", u"true"})
    EXPECT_THROW(RefJsonObjectDepuisChaine(autre), EInvalidCast) << StringVersUtf8(autre);
}

TEST(RefJsonObject, OwnershipOfTheObjectHandedOver) {
  IPtr<IRefJsonObject> neuf = CreerRefJsonObject(nullptr, false);
  ASSERT_TRUE(neuf);
  EXPECT_TRUE(neuf->GetJsonObject()->is_object());

  // Not owned: the object outlives the reference and shares its changes.
  TValeurJson local = nlohmann::json::object();
  {
    IPtr<IRefJsonObject> emprunt = CreerRefJsonObject(&local, false);
    (*emprunt->GetJsonObject())["a"] = 1;
  }
  EXPECT_EQ(local.dump(), "{\"a\":1}");

  // Owned: freed with the reference (the sanitizer tells a leak).
  IPtr<IRefJsonObject> possede = CreerRefJsonObject(new TValeurJson({{"b", "é"}}), true);
  EXPECT_EQ(RefJsonObjectEnChaine(possede), u"{\"b\":\"é\"}");

  // A value that is no object is refused, and freed when it was handed over.
  EXPECT_THROW(CreerRefJsonObject(new TValeurJson(nlohmann::json::array()), true), EInvalidCast);
  TValeurJson nombre = 3;
  EXPECT_THROW(CreerRefJsonObject(&nombre, false), EInvalidCast);
}

TEST(RefJsonObject, InvalidTextPutByTheUserIsWrittenWithReplacement) {
  IPtr<IRefJsonObject> ref = CreerRefJsonObject(nullptr, true);
  (*ref->GetJsonObject())["x"] = std::string("a\xFF");
  EXPECT_EQ(RefJsonObjectEnChaine(ref), u"{\"x\":\"a\uFFFD\"}");
}

}  // namespace

}  // namespace ql::test_RefJsonObject
