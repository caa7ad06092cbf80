/*
 * Checks the descriptions that QL_ARTICLE gives a record, at run time and at compile time: its
 * fields in declaration order with name, offset, size and type. Static arrays are described in the
 * same way, with their dimensions. The last test uses these descriptions to locate the booleans in
 * a record's raw bytes and to validate them. Types are compared by pointer, so a type must yield
 * the same TTypeInfo on each request.
 */
#include "framework/base/TypeInfoArticle.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>
#include <vector>

#include "framework/serialisation/AttributsRTTI.h"

namespace ql::test_TypeInfoArticle {
namespace {

QL_ENUMERATION(TypeSaison, tsPrintemps, tsEte, tsAutomne, tsHiver)

struct TCoin {
  // With 2 bytes before an 8-byte field, the usual alignment leaves padding here, so offsets
  // cannot be found by adding up sizes.
  int16_t X;
  int64_t Y;
};
QL_ARTICLE(TCoin, X, Y)

struct TCadre {
  uint8_t Marque;
  TCoin Coin;
  TTableauStatique<int32_t, 3> Tab;
  // The indices run from tsPrintemps to tsAutomne: three doubles, 24 bytes, and no slot for
  // tsHiver.
  TTableauIndexe<TypeSaison, double, tsAutomne> Moyennes;
  // A void* has no type information; the field is still listed, with its name, offset and size,
  // but a null type.
  void* Inconnu;
  double Date;
  std::vector<TCadre> Enfants;  // a record may hold an array of itself
};
// Date is a plain double in C++, so the pair form names the date-time type that the member's own
// type cannot tell.
QL_ARTICLE(TCadre, Marque, Coin, Tab, Moyennes, Inconnu, (Date, ::ql::TypeInfoDateTime), Enfants)

TEST(TypeInfoArticle, UnRecordListeSesChampsDansLOrdreAvecOffsetsTaillesEtTypes) {
  const TTypeInfo* info = TypeInfo<TCadre>();
  ASSERT_EQ(info->Kind, TTypeKind::tkRecord);
  EXPECT_STREQ(info->Name, "TCadre");
  const TDonneesArticle* article = DonneesArticle(info);
  ASSERT_NE(article, nullptr);
  EXPECT_EQ(article->Taille, sizeof(TCadre));

  struct TAttendu {
    std::string_view Nom;
    size_t Offset;
    size_t Taille;
    const TTypeInfo* Type;
  };
  const TAttendu attendus[] = {
      {"Marque", offsetof(TCadre, Marque), 1, TypeInfo<uint8_t>()},
      {"Coin", offsetof(TCadre, Coin), sizeof(TCoin), TypeInfo<TCoin>()},
      {"Tab", offsetof(TCadre, Tab), 12, TypeInfo<TTableauStatique<int32_t, 3>>()},
      {"Moyennes", offsetof(TCadre, Moyennes), 24, TypeInfo<TTableauIndexe<TypeSaison, double, tsAutomne>>()},
      {"Inconnu", offsetof(TCadre, Inconnu), sizeof(void*), nullptr},
      {"Date", offsetof(TCadre, Date), 8, TypeInfoDateTime()},
      {"Enfants", offsetof(TCadre, Enfants), sizeof(std::vector<TCadre>), TypeInfo<std::vector<TCadre>>()},
  };
  // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
  ASSERT_EQ(article->Champs.size(), std::size(attendus));
  for (size_t i = 0; i < std::size(attendus); ++i) {
    SCOPED_TRACE(attendus[i].Nom);
    EXPECT_EQ(article->Champs[i].Nom, attendus[i].Nom);
    EXPECT_EQ(article->Champs[i].Offset, static_cast<int32_t>(attendus[i].Offset));
    EXPECT_EQ(article->Champs[i].Taille, attendus[i].Taille);
    EXPECT_EQ(article->Champs[i].TypeInfo(), attendus[i].Type);
  }
  // Closes the circle: the array of TCadre inside TCadre leads back to the very description the
  // test began with.
  EXPECT_EQ(TypeInfo<std::vector<TCadre>>()->ElementType, info);
}

TEST(TypeInfoArticle, SesChampsALaCompilationOntLeursNomsEtLeursMembres) {
  // The form that gives a field's type information names its field too.
  using TAttendus = TChampsArticle<TCadre, TChampArticle<"Marque", &TCadre::Marque>, TChampArticle<"Coin", &TCadre::Coin>,
                                   TChampArticle<"Tab", &TCadre::Tab>, TChampArticle<"Moyennes", &TCadre::Moyennes>,
                                   TChampArticle<"Inconnu", &TCadre::Inconnu>, TChampArticle<"Date", &TCadre::Date>,
                                   TChampArticle<"Enfants", &TCadre::Enfants>>;
  // Names, members and their order are all part of the type, so a field left out, renamed or moved
  // stops the build.
  static_assert(std::is_same_v<ChampsArticle<TCadre>, TAttendus>);
  EXPECT_EQ((TChampArticle<"Moyennes", &TCadre::Moyennes>::Nom), "Moyennes");
}

TEST(TypeInfoArticle, LesTableauxStatiquesDonnentLeursDimensions) {
  const TDonneesTableauStatique* tab = DonneesTableauStatique(TypeInfo<TTableauStatique<int32_t, 3>>());
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->NombreElements, 3);
  EXPECT_EQ(tab->TailleElement, 4u);
  EXPECT_EQ(tab->Taille, 12u);
  EXPECT_EQ(tab->TypeElement, TypeInfo<int32_t>());
  ASSERT_EQ(tab->Dimensions.size(), 1u);
  EXPECT_EQ(tab->Dimensions[0]->Kind, TTypeKind::tkInteger);
  // An array declared by a count of 3 is indexed by an integer range from 0 to 2.
  EXPECT_EQ(tab->Dimensions[0]->MinValue, 0);
  EXPECT_EQ(tab->Dimensions[0]->MaxValue, 2);

  // Indexed by the first three seasons only.
  const TDonneesTableauStatique* moyennes =
      DonneesTableauStatique(TypeInfo<TTableauIndexe<TypeSaison, double, tsAutomne>>());
  ASSERT_NE(moyennes, nullptr);
  EXPECT_EQ(moyennes->NombreElements, 3);
  const TTypeInfo* dimension = moyennes->Dimensions[0];
  EXPECT_EQ(dimension->Kind, TTypeKind::tkEnumeration);
  EXPECT_EQ(dimension->MaxValue, 2);
  EXPECT_EQ(dimension->NomValeur(2), u"tsAutomne");
  // The dimension stops at ordinal 2, so tsHiver, ordinal 3, has no name here although TypeSaison
  // declares it.
  EXPECT_EQ(dimension->NomValeur(3), u"");

  TTableauIndexe<TypeSaison, double, tsAutomne> valeurs{};
  valeurs[tsEte] = 2.5;
  // An ordinal indexes the array as well as the enumerator does: tsEte is 1.
  EXPECT_EQ(valeurs[1], 2.5);
}

// A null, undeclared or wrong kind of type yields a null pointer instead of an error, so a caller
// must test the result before using it.
TEST(TypeInfoArticle, SeulsLesTypesDeclaresOntDesDonnees) {
  EXPECT_EQ(DonneesArticle(nullptr), nullptr);
  EXPECT_EQ(DonneesArticle(TypeInfo<TGUID>()), nullptr);  // a record, but no declared fields
  EXPECT_EQ(DonneesArticle(TypeInfo<int32_t>()), nullptr);
  EXPECT_EQ(DonneesTableauStatique(TypeInfo<TCadre>()), nullptr);
  EXPECT_EQ(DonneesTableauStatique(TypeInfo<std::vector<int32_t>>()), nullptr);
  EXPECT_EQ(TypeInfoSiDeclaree<void*>(), nullptr);
}

// Booleans wherever they lie: in the record, in a nested record, in each
// element of a static array; an enumeration is not one.
struct TSaisonnier {
  bool Actif;
  TypeSaison Saison;
};
QL_ARTICLE(TSaisonnier, Actif, Saison)

struct TCalendrier {
  uint32_t Ident;
  TSaisonnier Courant;
  TTableauStatique<bool, 2> Drapeaux;
  int32_t Nombre;
};
QL_ARTICLE(TCalendrier, Ident, Courant, Drapeaux, Nombre)

TEST(TypeInfoArticle, LesBooleensDUnRecordSontTrouvesEtVerifies) {
  // The list holds one byte offset per boolean, counted from the start of the outer record. For
  // the nested record the two offsets are added; each element of the static array has its own
  // entry.
  const std::vector<uint32_t> booleens = BooleensArticle(TypeInfo<TCalendrier>());
  const uint32_t actif = offsetof(TCalendrier, Courant) + offsetof(TSaisonnier, Actif);
  const uint32_t drapeaux = offsetof(TCalendrier, Drapeaux);
  EXPECT_EQ(booleens, (std::vector<uint32_t>{actif, drapeaux, drapeaux + 1}));
  EXPECT_TRUE(BooleensArticle(TypeInfo<bool>()).empty());

  struct TCas {
    const char* Nom;
    size_t Offset;
    uint8_t Valeur;
    bool Valide;
  };
  // A listed byte may hold 0 or 1, so 2 and 255 fail. Saison at 200 passes because its offset is
  // not in the list.
  const TCas cas[] = {{"Boolean 1", actif, 1, true},
                      {"Boolean 2", actif, 2, false},
                      {"second flag 255", drapeaux + 1, 255, false},
                      {"an enumeration is judged by its conversion",
                       offsetof(TCalendrier, Courant) + offsetof(TSaisonnier, Saison), 200, true}};
  for (const TCas& c : cas) {
    // Starts from zeroes so that each case sets one byte while the other booleans stay valid. Raw
    // bytes are needed because reading a C++ bool that holds 2 is undefined behaviour.
    uint8_t octets[sizeof(TCalendrier)] = {};
    octets[c.Offset] = c.Valeur;
    EXPECT_EQ(BooleensValides(booleens, octets), c.Valide) << c.Nom;
  }
}

}  // namespace
}  // namespace ql::test_TypeInfoArticle
