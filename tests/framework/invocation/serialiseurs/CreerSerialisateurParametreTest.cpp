#include "framework/invocation/serialiseurs/CreerSerialisateurParametre.h"

#include <gtest/gtest.h>

#include "framework/base/TypeInfoArticle.h"
#include "framework/chiffrement/Type_ChaineChiffree.h"
#include "framework/serialisation/AttributsRTTI.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreFlottant.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreInterface.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreObject.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreRaw.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreRecord.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreString.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreTableauDynamique.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreTableauTailleFixe.h"
#include "tests/commun/MessageLeve.h"
#include "tests/framework/invocation/serialiseurs/OutilsSerialiseurs.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace ql::test_CreerSerialisateurParametre {

QL_ENUMERATION(TypeCouleurEssai, tceRouge, tceVert, tceBleu)

struct TPointEssai {
  int8_t Genre;
  int32_t X;
  double Y;
};
QL_ARTICLE(TPointEssai, Genre, X, Y)

struct TFicheEssai {
  int32_t Numero;
  String Nom;
  TPointEssai Position;
  TTableauStatique<int16_t, 3> Tab;
};
QL_ARTICLE(TFicheEssai, Numero, Nom, Position, Tab)

// Two views of the same bytes: carried as they are.
struct TVarianteEssai {
  union {
    int32_t Entier;
    float Reel;
  };
};
QL_ARTICLE(TVarianteEssai, Entier, Reel)

// A record that holds arrays of itself cannot be described.
struct TNoeudEssai {
  int32_t Valeur;
  std::vector<TNoeudEssai> Enfants;
};
QL_ARTICLE(TNoeudEssai, Valeur, Enfants)

namespace {

template <class TAttendu>
TAttendu* Comme(const IPtr<ISerialisateurParametre>& ASerialisateur) {
  return dynamic_cast<TAttendu*>(ASerialisateur.Get());
}

struct TCasRaw {
  const char* Type;
  const TTypeInfo* Info;
  int32_t Taille;
  int32_t Alignement;
  bool Flottant;
};

TEST(CreerSerialisateurParametre, ScalarsByKind) {
  const TCasRaw cas[] = {
      {"int8", TypeInfo<int8_t>(), 1, 1, false},          {"uint16", TypeInfo<uint16_t>(), 2, 2, false},
      {"int32", TypeInfo<int32_t>(), 4, 4, false},        {"bool", TypeInfo<bool>(), 1, 1, false},
      {"char16", TypeInfo<char16_t>(), 2, 2, false},      {"enum", TypeInfo<TypeCouleurEssai>(), 1, 1, false},
      {"int64", TypeInfo<int64_t>(), 8, 8, false},        {"float", TypeInfo<float>(), 4, 4, true},
      {"double", TypeInfo<double>(), 8, 8, true},         {"GUID", TypeInfo<TGUID>(), 16, 4, false},
      {"set", TypeInfo<TSetOf<TypeCouleurEssai>>(), 1, 1, false},
  };
  for (const TCasRaw& c : cas) {
    IPtr<ISerialisateurParametre> s = CreerSerialisateurParametre(c.Info);
    ASSERT_NE(Comme<TSerialisateurParametreRaw>(s), nullptr) << c.Type;
    EXPECT_EQ(s->Taille(), c.Taille) << c.Type;
    EXPECT_EQ(s->Alignement(), c.Alignement) << c.Type;
    EXPECT_EQ(s->EstFlottant(), c.Flottant) << c.Type;
  }
}

TEST(CreerSerialisateurParametre, ReferencesTextsAndArrays) {
  EXPECT_NE(Comme<TSerialisateurParametreString>(CreerSerialisateurParametre(TypeInfo<String>())), nullptr);

  IPtr<ISerialisateurParametre> serialisateurObjet = CreerSerialisateurParametre(test::TypeInfoObjetTest());
  auto* objet = Comme<TSerialisateurParametreObject>(serialisateurObjet);
  ASSERT_NE(objet, nullptr);
  EXPECT_EQ(objet->ClasseDeclaree(), test::TObjetTestBase::ClassInfo());

  IPtr<ISerialisateurParametre> interface = CreerSerialisateurParametre(TypeInfo<IPtr<test::ITestValeur>>());
  ASSERT_NE(Comme<TSerialisateurParametreInterface>(interface), nullptr);
  EXPECT_EQ(Comme<TSerialisateurParametreInterface>(interface)->GetGuid(), test::ITestValeur::IID);

  IPtr<ISerialisateurParametre> dynamique = CreerSerialisateurParametre(TypeInfo<std::vector<double>>());
  auto* tableau = Comme<TSerialisateurParametreTableauDynamique>(dynamique);
  ASSERT_NE(tableau, nullptr);
  EXPECT_TRUE(tableau->Elements()->Serialisateur->EstFlottant());

  IPtr<ISerialisateurParametre> fixe = CreerSerialisateurParametre(TypeInfo<TTableauStatique<int16_t, 5>>());
  ASSERT_NE(Comme<TSerialisateurParametreTableauTailleFixe>(fixe), nullptr);
  EXPECT_EQ(fixe->Taille(), 10);
  EXPECT_EQ(fixe->Alignement(), 2);
}

TEST(CreerSerialisateurParametre, RecordsFollowTheirDeclaration) {
  IPtr<ISerialisateurParametre> s = CreerSerialisateurParametre(TypeInfo<TFicheEssai>());
  auto* fiche = Comme<TSerialisateurParametreRecord>(s);
  ASSERT_NE(fiche, nullptr);
  EXPECT_EQ(fiche->Taille(), static_cast<int32_t>(sizeof(TFicheEssai)));
  EXPECT_FALSE(fiche->EstCompacte());
  ASSERT_EQ(fiche->NombreChamps(), 4);
  EXPECT_EQ(fiche->GetChamp(1)->Nom, u"Nom");
  EXPECT_EQ(fiche->GetChamp(2)->Offset, static_cast<int32_t>(offsetof(TFicheEssai, Position)));
  EXPECT_EQ(fiche->GetChamp(3)->Offset, static_cast<int32_t>(offsetof(TFicheEssai, Tab)));

  // A value written from the C++ record reads back into the same layout.
  TFicheEssai valeur{7, u"Nom assez long pour le tas", {2, -3, 1.5}, {}};
  valeur.Tab[2] = 11;
  test::TConteneurTenu conteneur(s);
  test::LireOctets(s, conteneur.Get(), test::OctetsEcrits(s, &valeur));
  const auto& lue = conteneur.Comme<TFicheEssai>();
  EXPECT_EQ(lue.Nom, valeur.Nom);
  EXPECT_EQ(lue.Position.X, -3);
  EXPECT_EQ(lue.Position.Y, 1.5);
  EXPECT_EQ(lue.Tab[2], 11);
}

TEST(CreerSerialisateurParametre, AVariantRecordIsCarriedAsItsBytes) {
  IPtr<ISerialisateurParametre> s = CreerSerialisateurParametre(TypeInfo<TVarianteEssai>());
  ASSERT_NE(Comme<TSerialisateurParametreRaw>(s), nullptr);
  EXPECT_EQ(s->Taille(), 4);
  EXPECT_EQ(s->Alignement(), 4);
}

TEST(CreerSerialisateurParametre, AStaticArrayOfRecordsIsDescribedElementByElement) {
  using TPoints = TTableauStatique<TPointEssai, 3>;
  IPtr<ISerialisateurParametre> s = CreerSerialisateurParametre(TypeInfo<TPoints>());
  auto* tableau = Comme<TSerialisateurParametreTableauTailleFixe>(s);
  ASSERT_NE(tableau, nullptr);
  EXPECT_EQ(s->Taille(), static_cast<int32_t>(sizeof(TPoints)));
  auto* element = Comme<TSerialisateurParametreRecord>(tableau->Elements()->Serialisateur);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->NombreChamps(), 3);

  TPoints points{};
  points[2] = {4, -7, 2.25};
  test::TConteneurTenu conteneur(s);
  test::LireOctets(s, conteneur.Get(), test::OctetsEcrits(s, &points));
  const auto& lus = conteneur.Comme<TPoints>();
  EXPECT_EQ(lus[2].Genre, 4);
  EXPECT_EQ(lus[2].X, -7);
  EXPECT_EQ(lus[2].Y, 2.25);
}

TEST(CreerSerialisateurParametre, RefusesWhatItCannotLayOut) {
  // A field of a type the caller forbids (texts, here).
  EXPECT_EQ(MessageLeve([&] { CreerSerialisateurParametre(TypeInfo<TFicheEssai>(), {TypeInfo<String>()}); }),
            u"Type interdit dans une structure de ce genre");
  EXPECT_EQ(MessageLeve([&] { CreerSerialisateurParametre(TypeInfo<TNoeudEssai>()); }),
            u"Type interdit dans une structure de ce genre");
  // The elements' serializer (a set's useful bytes) does not span the
  // declared elements.
  EXPECT_EQ(
      MessageLeve([&] { CreerSerialisateurParametre(TypeInfo<TTableauStatique<TSetOf<TypeCouleurEssai>, 2>>()); }),
      u"Erreur dans le calcul de la taille d'un tableau de taille fixe");
}

TEST(CreerSerialisateurParametre, ProtectedValuesTravelAsTheirBytes) {
  // An obfuscated value: its block as a byte array, then its mode's bits.
  for (const TTypeInfo* type : {TypeInfo<TypeLoginOffusque>(), TypeInfo<TypeMotDePasseOffusque>()}) {
    SCOPED_TRACE(type->Name);
    IPtr<ISerialisateurParametre> s = CreerSerialisateurParametre(type);
    auto* forme = Comme<TSerialisateurParametreRecord>(s);
    ASSERT_NE(forme, nullptr);
    EXPECT_EQ(forme->Taille(), static_cast<int32_t>(sizeof(TFormeTrameValeurOffusquee)));
    ASSERT_EQ(forme->NombreChamps(), 2);
    auto* bloc = Comme<TSerialisateurParametreTableauDynamique>(forme->GetChamp(0)->Serialisateur);
    ASSERT_NE(bloc, nullptr);
    EXPECT_EQ(bloc->Elements()->Serialisateur->Taille(), 1);
    EXPECT_EQ(forme->GetChamp(1)->Serialisateur->Taille(), 2);
  }
  // An enciphered text: its enciphered bytes.
  for (const TTypeInfo* type : {TypeInfo<TypeChaineChiffree>(), TypeInfo<TypeChaineChiffreeSensible>()}) {
    SCOPED_TRACE(type->Name);
    IPtr<ISerialisateurParametre> s = CreerSerialisateurParametre(type);
    auto* octets = Comme<TSerialisateurParametreTableauDynamique>(s);
    ASSERT_NE(octets, nullptr);
    EXPECT_EQ(octets->Elements()->Serialisateur->Taille(), 1);
  }
}

// A record that cannot be laid out (it holds a C++ container) and its
// remote form.
struct TAvecConteneurEssai {
  std::vector<int32_t> Valeurs;
};
const TTypeInfo* QlTypeInfo(const TAvecConteneurEssai*) {
  static const TTypeInfo info = CreerTypeInfoEnregistrement("TAvecConteneurEssai");
  return &info;
}

TEST(CreerSerialisateurParametre, ADeclaredRemoteFormStandsForItsTypeWhileItLives) {
  EXPECT_EQ(MessageLeve([&] { CreerSerialisateurParametre(TypeInfo<TAvecConteneurEssai>()); }),
            u"Aucun sérialisateur de paramètre pour le type TAvecConteneurEssai");
  {
    const TFormeDistanteDeclaree forme(TypeInfo<TAvecConteneurEssai>(), TypeInfo<TPointEssai>());
    IPtr<ISerialisateurParametre> s = CreerSerialisateurParametre(TypeInfo<TAvecConteneurEssai>());
    auto* point = Comme<TSerialisateurParametreRecord>(s);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->NombreChamps(), 3);
  }
  EXPECT_EQ(MessageLeve([&] { CreerSerialisateurParametre(TypeInfo<TAvecConteneurEssai>()); }),
            u"Aucun sérialisateur de paramètre pour le type TAvecConteneurEssai");
}

}  // namespace
}  // namespace ql::test_CreerSerialisateurParametre
