#include "framework/invocation/serialiseurs/SerialisateurParametreVecteur.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/TypeInfoArticle.h"
#include "framework/invocation/serialiseurs/CreerSerialisateurParametre.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreRecord.h"
#include "tests/commun/MessageLeve.h"
#include "tests/framework/invocation/serialiseurs/OutilsSerialiseurs.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace ql::test_SerialisateurParametreVecteur {

// A recipient, and a mail holding texts and recipients, each recipient
// holding texts in turn.
struct TDestinataireEssai {
  String Adresse;
  std::vector<String> Alias;
  uint8_t Genre = 0;
  friend bool operator==(const TDestinataireEssai&, const TDestinataireEssai&) = default;
};
QL_ARTICLE(TDestinataireEssai, Adresse, Alias, Genre)

struct TCourrierEssai {
  int32_t Numero = 0;
  std::vector<String> Adresses;
  std::vector<TDestinataireEssai> Destinataires;
  bool Lu = false;
  friend bool operator==(const TCourrierEssai&, const TCourrierEssai&) = default;
};
QL_ARTICLE(TCourrierEssai, Numero, Adresses, Destinataires, Lu)

// A record holding an array of itself cannot be described.
struct TNoeudEssai {
  int32_t Valeur = 0;
  std::vector<TNoeudEssai> Enfants;
};
QL_ARTICLE(TNoeudEssai, Valeur, Enfants)

namespace {

using TOctets = std::vector<uint8_t>;

IPtr<ISerialisateurParametre> SerialisateurCourrier() { return CreerSerialisateurParametre(TypeInfo<TCourrierEssai>()); }

// The value read back from what AValeur writes, through ASerialisateur.
TCourrierEssai AllerRetour(const IPtr<ISerialisateurParametre>& ASerialisateur, const TCourrierEssai& AValeur) {
  test::TConteneurTenu conteneur(ASerialisateur);
  test::LireOctets(ASerialisateur, conteneur.Get(), test::OctetsEcrits(ASerialisateur, &AValeur));
  return conteneur.Comme<TCourrierEssai>();
}

TEST(SerialisateurParametreVecteur, ARecordHoldsItsArraysOfTextsAndRecordsInPlace) {
  const IPtr<ISerialisateurParametre> s = SerialisateurCourrier();
  auto* courrier = dynamic_cast<TSerialisateurParametreRecord*>(s.Get());
  ASSERT_NE(courrier, nullptr);
  EXPECT_EQ(s->Taille(), static_cast<int32_t>(sizeof(TCourrierEssai)));
  EXPECT_TRUE(s->EstGere());
  for (int32_t champ : {1, 2})
    EXPECT_NE(dynamic_cast<TSerialisateurParametreVecteur*>(courrier->GetChamp(champ)->Serialisateur.Get()), nullptr);

  const std::vector<TDestinataireEssai> plusieurs{
      {u"a@exemple.fr", {}, 1}, {u"é@exemple.fr", {u"Élève", u"", u"Parent"}, 2}, {u"", {u"seul"}, 0}};
  const struct {
    const char* Nom;
    TCourrierEssai Valeur;
  } cas[] = {
      {"empty arrays", {7, {}, {}, true}},
      {"several texts", {-1, {u"un", u"", u"trois — 3"}, {}, false}},
      {"several records with nested arrays", {2, {u"x"}, plusieurs, true}},
      {"a long array", {3, std::vector<String>(1000, u"répété"), std::vector<TDestinataireEssai>(300, plusieurs[1]), false}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(AllerRetour(s, c.Valeur), c.Valeur);
    // The description travels under the same classes and reads alike.
    EXPECT_EQ(AllerRetour(test::CopieParFlux(s), c.Valeur), c.Valeur);
  }
}

TEST(SerialisateurParametreVecteur, WritesTheCountThenEachElement) {
  const IPtr<ISerialisateurParametre> s = SerialisateurCourrier();
  const TCourrierEssai valeur{1, {u"é"}, {{u"b", {u"c", u"d"}, 9}}, true};
  const TOctets attendu{1, 0, 0, 0,                          // Numero
                        1, 0, 0, 0, 2, 0, 0, 0, 0xC3, 0xA9,  // Adresses: one text of two UTF-8 bytes
                        1, 0, 0, 0,                          // Destinataires: one
                        1, 0, 0, 0, 'b',                     //   Adresse
                        2, 0, 0, 0, 1, 0, 0, 0, 'c', 1, 0, 0, 0, 'd',  //   Alias
                        9,                                   //   Genre
                        1};                                  // Lu
  EXPECT_EQ(test::OctetsEcrits(s, &valeur), attendu);
}

// A count past the bytes left is refused before anything is allocated, and
// an array cut short leaves the value empty and nothing leaked.
TEST(SerialisateurParametreVecteur, AHostileCountIsRefusedBeforeAllocating) {
  const IPtr<ISerialisateurParametre> s = SerialisateurCourrier();
  const struct {
    const char* Nom;
    TOctets Octets;
  } cas[] = {
      {"two billion texts announced", {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0}},
      {"a negative count", {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"more records than bytes", {1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0}},
      {"a nested count past the end", {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0}},
      {"the second text cut short", {1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 'a', 5, 0, 0, 0, 'b'}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    test::TConteneurTenu conteneur(s);
    EXPECT_THROW(test::LireOctets(s, conteneur.Get(), c.Octets), Exception);
    EXPECT_TRUE(conteneur.Comme<TCourrierEssai>().Adresses.empty());
    EXPECT_TRUE(conteneur.Comme<TCourrierEssai>().Destinataires.empty());
  }
}

// Vectors made by C++ code and by the serializer free each other's storage:
// a copy into a value read replaces it, and C++ code takes a value read.
TEST(SerialisateurParametreVecteur, VectorsPassBetweenCxxCodeAndTheSerializer) {
  const IPtr<ISerialisateurParametre> s = SerialisateurCourrier();
  const TCourrierEssai premier{1, {u"a", u"b"}, {{u"c", {u"d"}, 1}}, false};
  const TCourrierEssai second{2, {u"e"}, {}, true};
  test::TConteneurTenu conteneur(s);
  test::LireOctets(s, conteneur.Get(), test::OctetsEcrits(s, &premier));
  s->CopierValeur(&second, conteneur.Valeur(), true);
  EXPECT_EQ(conteneur.Comme<TCourrierEssai>(), second);
  TCourrierEssai pris = std::move(conteneur.Comme<TCourrierEssai>());
  EXPECT_EQ(pris, second);
  pris.Adresses.push_back(u"ajouté après");
  test::LireOctets(s, conteneur.Get(), test::OctetsEcrits(s, &premier));
  s->CopierValeur(conteneur.Valeur(), &pris, true);
  EXPECT_EQ(pris, premier);
}

TEST(SerialisateurParametreVecteur, ARecordHoldingAnArrayOfItselfIsRefused) {
  EXPECT_EQ(MessageLeve([] { CreerSerialisateurParametre(TypeInfo<TNoeudEssai>()); }),
            u"Type interdit dans une structure de ce genre");
}

// A description read from a peer nests arrays only so deep: the reading of
// values, which follows the description, is bounded with it.
TEST(SerialisateurParametreVecteur, ADescriptionNestedTooDeeplyIsRefused) {
  const auto imbrique = [](int ANiveaux) {
    IPtr<ISerialisateurParametre> s = CreerSerialisateurParametre(TypeInfo<String>());
    for (int i = 0; i < ANiveaux; ++i) {
      IPtr<TSerialisateurParametreVecteur> vecteur = Creer<TSerialisateurParametreVecteur>(true);
      vecteur->DefinirSerialisateurElements(s);
      s = IPtr<ISerialisateurParametre>(vecteur);
    }
    return s;
  };
  EXPECT_NE(dynamic_cast<TSerialisateurParametreVecteur*>(test::CopieParFlux(imbrique(20)).Get()), nullptr);
  EXPECT_THROW(test::CopieParFlux(imbrique(150)), Exception);
}

}  // namespace
}  // namespace ql::test_SerialisateurParametreVecteur
