/*
 * Checks that CreerSerialisateurParametre picks, from a type's run-time description, a serializer
 * of the right class whose size, alignment and field offsets agree with what the compiler gave the
 * C++ type. The sample types declared first are handed over as TypeInfo<T>(), and the result is
 * cast to the concrete class expected. For records and arrays a C++ value is then written to bytes
 * and read back into a container laid out by the serializer, which is viewed as the C++ type
 * again. The second half builds bounded serializers and feeds them altered bytes, to see which are
 * refused and which are brought back to a valid value.
 */
#include "framework/invocation/serialiseurs/CreerSerialisateurParametre.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/base/Flux.h"
#include "framework/base/SetOfOctet.h"
#include "framework/base/TypeInfoArticle.h"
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

// The ordinals run from 0 to 2, so a byte of 3 is the first that names no value, and a set of
// these colours uses bits 0 to 2 only.
QL_ENUMERATION(TypeCouleurEssai, tceRouge, tceVert, tceBleu)

struct TPointEssai {
  // One byte followed by a 4-byte integer: three bytes of padding put X at 4 and Y at 8, for 16
  // bytes in all. Fields laid end to end would not match.
  int8_t Genre;
  int32_t X;
  double Y;
};
QL_ARTICLE(TPointEssai, Genre, X, Y)

struct TFicheEssai {
  int32_t Numero;
  String Nom;
  TPointEssai Position;
  // Three 2-byte elements take 6 bytes after an 8-aligned Position, so the record ends with 2
  // bytes of padding that its size must count.
  TTableauStatique<int16_t, 3> Tab;
};
QL_ARTICLE(TFicheEssai, Numero, Nom, Position, Tab)

// Bounded values read straight into a record's storage.
struct TDrapeauxEssai {
  TypeCouleurEssai Couleur;
  // Sits at byte 1, right after the one-byte Couleur; the bounds test alters that byte by its
  // index.
  bool Actif;
  int32_t Nombre;
};
QL_ARTICLE(TDrapeauxEssai, Couleur, Actif, Nombre)

// Two views of the same bytes: carried as they are.
struct TVarianteEssai {
  union {
    // Both members start at offset 0, so the two declared fields overlap instead of following each
    // other.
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

// Gives null when the serializer is of another class, which is how the tests check the kind
// chosen. The pointer is borrowed: the IPtr passed in must stay alive while the result is used.
template <class TAttendu>
TAttendu* Comme(const IPtr<ISerialisateurParametre>& ASerialisateur) {
  return dynamic_cast<TAttendu*>(ASerialisateur.Get());
}

struct TCasRaw {
  // Only labels the failure messages, since the rows share one loop.
  const char* Type;
  const TTypeInfo* Info;
  int32_t Taille;
  int32_t Alignement;
  bool Flottant;
};

TEST(CreerSerialisateurParametre, ScalarsByKind) {
  // Size and alignment are separate columns because they can differ: the GUID takes 16 bytes but
  // is aligned on 4. The set of three colours needs 3 bits, hence one byte.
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
    // Leaves the whole test at the first row of the wrong kind, while the checks below let a row
    // report several mismatches.
    ASSERT_NE(Comme<TSerialisateurParametreRaw>(s), nullptr) << c.Type;
    EXPECT_EQ(s->Taille(), c.Taille) << c.Type;
    EXPECT_EQ(s->Alignement(), c.Alignement) << c.Type;
    // int32 and float agree on size and alignment (4 and 4), so this flag alone tells them apart.
    EXPECT_EQ(s->EstFlottant(), c.Flottant) << c.Type;
  }
}

TEST(CreerSerialisateurParametre, ReferencesTextsAndArrays) {
  EXPECT_NE(Comme<TSerialisateurParametreString>(CreerSerialisateurParametre(TypeInfo<String>())), nullptr);

  // Held in a named variable because objet, taken from it below, does not keep the serializer
  // alive.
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
  // The element serializer is built in turn from the vector's element type: double gives a
  // floating one.
  EXPECT_TRUE(tableau->Elements()->Serialisateur->EstFlottant());

  IPtr<ISerialisateurParametre> fixe = CreerSerialisateurParametre(TypeInfo<TTableauStatique<int16_t, 5>>());
  ASSERT_NE(Comme<TSerialisateurParametreTableauTailleFixe>(fixe), nullptr);
  // Five elements of 2 bytes make 10, and the array takes the alignment of one element, not of its
  // whole size.
  EXPECT_EQ(fixe->Taille(), 10);
  EXPECT_EQ(fixe->Alignement(), 2);
}

TEST(CreerSerialisateurParametre, RecordsFollowTheirDeclaration) {
  IPtr<ISerialisateurParametre> s = CreerSerialisateurParametre(TypeInfo<TFicheEssai>());
  auto* fiche = Comme<TSerialisateurParametreRecord>(s);
  ASSERT_NE(fiche, nullptr);
  // Includes the padding between fields and at the end; the container could not be viewed as a
  // TFicheEssai below if the sizes differed.
  EXPECT_EQ(fiche->Taille(), static_cast<int32_t>(sizeof(TFicheEssai)));
  EXPECT_FALSE(fiche->EstCompacte());
  ASSERT_EQ(fiche->NombreChamps(), 4);
  // Fields are numbered from 0 in the order given to QL_ARTICLE: Numero, Nom, Position, Tab.
  EXPECT_EQ(fiche->GetChamp(1)->Nom, u"Nom");
  EXPECT_EQ(fiche->GetChamp(2)->Offset, static_cast<int32_t>(offsetof(TFicheEssai, Position)));
  EXPECT_EQ(fiche->GetChamp(3)->Offset, static_cast<int32_t>(offsetof(TFicheEssai, Tab)));

  // A value written from the C++ record reads back into the same layout.
  TFicheEssai valeur{7, u"Nom assez long pour le tas", {2, -3, 1.5}, {}};
  // The last element is the one set, so a read that stopped short of the array's end would leave 0
  // here.
  valeur.Tab[2] = 11;
  test::TConteneurTenu conteneur(s);
  test::LireOctets(s, conteneur.Get(), test::OctetsEcrits(s, &valeur));
  // Views the container's storage as the C++ record, which is valid only because the size and
  // offsets were checked above.
  const auto& lue = conteneur.Comme<TFicheEssai>();
  EXPECT_EQ(lue.Nom, valeur.Nom);
  EXPECT_EQ(lue.Position.X, -3);
  EXPECT_EQ(lue.Position.Y, 1.5);
  EXPECT_EQ(lue.Tab[2], 11);
}

TEST(CreerSerialisateurParametre, AVariantRecordIsCarriedAsItsBytes) {
  IPtr<ISerialisateurParametre> s = CreerSerialisateurParametre(TypeInfo<TVarianteEssai>());
  ASSERT_NE(Comme<TSerialisateurParametreRaw>(s), nullptr);
  // The size is that of the shared storage, 4, and not the sum of the two declared fields, 8.
  EXPECT_EQ(s->Taille(), 4);
  EXPECT_EQ(s->Alignement(), 4);
}

TEST(CreerSerialisateurParametre, AStaticArrayOfRecordsIsDescribedElementByElement) {
  using TPoints = TTableauStatique<TPointEssai, 3>;
  IPtr<ISerialisateurParametre> s = CreerSerialisateurParametre(TypeInfo<TPoints>());
  auto* tableau = Comme<TSerialisateurParametreTableauTailleFixe>(s);
  ASSERT_NE(tableau, nullptr);
  EXPECT_EQ(s->Taille(), static_cast<int32_t>(sizeof(TPoints)));
  // Borrowed from tableau, itself borrowed from s, so s must live to the end of the test.
  auto* element = Comme<TSerialisateurParametreRecord>(tableau->Elements()->Serialisateur);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->NombreChamps(), 3);

  TPoints points{};
  // Only the third point is filled. With elements of 16 bytes its X lies at 2 * 16 + 4 = 36, so a
  // wrong step between elements would show.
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
  // No forbidden type is passed here: the nesting alone causes the refusal, with the same message
  // as above.
  EXPECT_EQ(MessageLeve([&] { CreerSerialisateurParametre(TypeInfo<TNoeudEssai>()); }),
            u"Type interdit dans une structure de ce genre");
  // The elements' serializer (a set's useful bytes) does not span the
  // declared elements.
  EXPECT_EQ(
      MessageLeve([&] { CreerSerialisateurParametre(TypeInfo<TTableauStatique<TSetOf<TypeCouleurEssai>, 2>>()); }),
      u"Erreur dans le calcul de la taille d'un tableau de taille fixe");
}

}  // namespace
}  // namespace ql::test_CreerSerialisateurParametre

namespace ql::test_CreerSerialisateurParametre {
namespace {

// The value of type T read from AOctets by the serializer built for T.
template <class T>
T LireBorne(std::vector<uint8_t> AOctets, bool ABorner = true) {
  // The first empty list means that no type is forbidden; ABorner, the last argument, decides
  // whether values read are checked.
  IPtr<ISerialisateurParametre> serialisateur = CreerSerialisateurParametre(TypeInfo<T>(), {}, {}, ABorner);
  test::TConteneurTenu conteneur(serialisateur);
  test::LireOctets(serialisateur, conteneur.Get(), std::move(AOctets));
  // The value is copied out before the container's destructor releases the one it holds.
  return conteneur.Comme<T>();
}

// Writes with the default arguments. Callers start from these valid bytes and then alter some of
// them.
template <class T>
std::vector<uint8_t> EcrireBorne(const T& AValeur) {
  return test::OctetsEcrits(CreerSerialisateurParametre(TypeInfo<T>()), &AValeur);
}

// Copies out the stored byte instead of testing the Boolean, since a byte such as 5 could pass for
// true and hide that it was not brought to 1.
uint8_t OctetDe(const bool& AValeur) {
  uint8_t octet = 0;
  std::memcpy(&octet, &AValeur, 1);
  return octet;
}

const String kHorsLimites = u"Valeur reçue hors des limites de son type";

}  // namespace

// A peer's bytes may name no value of the type: built bounded, the serializer
// refuses an enumeration past its last value or a set with a member past it, on every road a value
// takes (alone, in a record read in runs, in an array read in one copy); a
// Boolean reads any byte but 0 as true and holds 1.
TEST(CreerSerialisateurParametre, ValuesReadStayWithinTheirTypes) {
  // 2 is the last ordinal and 3, below, the first one refused, so the limit is tested on both
  // sides.
  EXPECT_EQ(LireBorne<TypeCouleurEssai>({2}), tceBleu);
  EXPECT_EQ(MessageLeve<EReadError>([] { static_cast<void>(LireBorne<TypeCouleurEssai>({3})); }), kHorsLimites);
  // 0x07 sets bits 0, 1 and 2, the three colours; 0x08 sets bit 3 alone, a member past the last.
  EXPECT_EQ(LireBorne<TSetOfOctet<TypeCouleurEssai>>({0x07}), (TSetOfOctet<TypeCouleurEssai>{tceRouge, tceVert, tceBleu}));
  EXPECT_EQ(MessageLeve<EReadError>([] { static_cast<void>(LireBorne<TSetOfOctet<TypeCouleurEssai>>({0x08})); }),
            kHorsLimites);
  const bool vrai = LireBorne<bool>({0x05});
  EXPECT_EQ(OctetDe(vrai), 1);
  EXPECT_EQ(OctetDe(LireBorne<bool>({0x00})), 0);

  std::vector<uint8_t> fiche = EcrireBorne(TDrapeauxEssai{tceVert, true, 7});
  // Guards the writes to bytes 0 and 1 below.
  ASSERT_GE(fiche.size(), 2u);
  // Neither 0 nor 1 in the place of Actif: it must read as 1 and leave the fields on either side
  // unchanged.
  fiche[1] = 0x40;
  const TDrapeauxEssai lue = LireBorne<TDrapeauxEssai>(fiche);
  EXPECT_EQ(lue.Couleur, tceVert);
  EXPECT_EQ(OctetDe(lue.Actif), 1);
  EXPECT_EQ(lue.Nombre, 7);
  // Past the last colour, 2. Byte 1 still holds 0x40, which was accepted just above, so the
  // refusal comes from Couleur.
  fiche[0] = 9;
  EXPECT_EQ(MessageLeve<EReadError>([&] { static_cast<void>(LireBorne<TDrapeauxEssai>(fiche)); }), kHorsLimites);

  // An array of an enumeration, its elements read in one copy: the count,
  // then one byte each.
  IPtr<ISerialisateurParametre> tableau =
      CreerSerialisateurParametre(TypeInfo<std::vector<TypeCouleurEssai>>(), {}, {}, true);
  {
    test::TConteneurTenu conteneur(tableau);
    test::LireOctets(tableau, conteneur.Get(), {3, 0, 0, 0, 0, 1, 2});
    // The container holds a pointer to the first element, hence the void* view; index 2 is the
    // last of the three bytes read.
    EXPECT_EQ(static_cast<const uint8_t*>(conteneur.Comme<void*>())[2], 2);
  }
  test::TConteneurTenu conteneur(tableau);
  // Only the last element is out of range, so the check has to reach the end of the block.
  EXPECT_EQ(MessageLeve<EReadError>([&] { test::LireOctets(tableau, conteneur.Get(), {3, 0, 0, 0, 0, 1, 7}); }),
            kHorsLimites);
  // Unbounded (a file's reader), the value is left to its reader.
  EXPECT_EQ(static_cast<int>(LireBorne<TypeCouleurEssai>({3}, false)), 3);
}

}  // namespace ql::test_CreerSerialisateurParametre
