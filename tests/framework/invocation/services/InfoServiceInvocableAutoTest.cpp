/*
 * Checks how a service interface declared by macro becomes the runtime description used to marshal
 * calls. The declaration is read back first: member pointers, method names and parameter names. A
 * description is then built from it and compared with tables giving, for each declared method, its
 * slot, stack layout, floating-point mask and parameter modes. A last table checks the rule that
 * turns a way of passing a parameter into its modes before the calling convention is applied.
 */
#include "framework/invocation/services/InfoServiceInvocableAuto.h"

#include <gtest/gtest.h>

#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql::test_InfoServiceInvocableAuto {
namespace {

struct TZoneTest {
  int32_t Gauche;
  int32_t Haut;
  int32_t Largeur;
};
QL_ARTICLE(TZoneTest, Gauche, Haut, Largeur)

QL_ENUMERATION(TypeCouleurTest, ctRouge, ctVert, ctBleu)

class TObjetTest : public TObjetInterfacable {
  QL_CLASSE(TObjetTest, TObjetInterfacable)

 public:
  using TObjetInterfacable::TObjetInterfacable;
};

struct ICallbackTest : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5B0E7C21-3D8A-4E19-B6F2-0A4C9D8E7F61}");
  virtual void Termine(int32_t ACode) = 0;
};

// The five methods are chosen for their signatures and are not implemented here: register and
// managed results, constants by reference, a set, an object, an open array and an interface.
struct IServiceTest : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{E2A94C10-7F3B-4D5E-8C61-9B0A2D4F6E37}");
  virtual int32_t Calculer(int32_t A, double B, String& C) = 0;
  virtual void Placer(const TZoneTest& AZone, const double& AFacteur, String& ATexte) = 0;
  virtual String Decrire(TSetOf<TypeCouleurTest> ACouleurs, TObjetTest* AObjet) = 0;
  virtual bool Sommer(std::span<const int32_t> AValeurs, int64_t& ATotal) = 0;
  virtual void CalculerAsync(int32_t A, const IPtr<ICallbackTest>& ACallback) = 0;
};
QL_SERVICE_INVOCABLE(IServiceTest,
                     (Calculer, "A, B, C"),
                     (Placer, "AZone, AFacteur, out ATexte"),
                     (Decrire, "ACouleurs, AObjet"),
                     (Sommer, "AValeurs, out ATotal"),
                     (CalculerAsync, "A, ACallback"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceTest)

using M = TypeModesParametre;

TEST(InfoServiceInvocableAuto, DeclarationCarriesMemberPointersInSlotOrder) {
  using TMethodes = TMethodesService<IServiceTest>;
  // The method list is a type, so its size, order and signatures are checked while compiling; a
  // wrong slot order stops the build instead of failing at run time.
  static_assert(std::tuple_size_v<TMethodes> == 5);
  static_assert(std::is_same_v<std::tuple_element_t<0, TMethodes>, TMethodeService<&IServiceTest::Calculer>>);
  static_assert(std::is_same_v<std::tuple_element_t<4, TMethodes>, TMethodeService<&IServiceTest::CalculerAsync>>);
  static_assert(std::is_same_v<std::tuple_element_t<1, TMethodes>::Signature::Parametres,
                               std::tuple<const TZoneTest&, const double&, String&>>);
  const TDeclarationServiceInvocable& declaration = DeclarationService<IServiceTest>();
  EXPECT_EQ(declaration.Nom, "IServiceTest");
  ASSERT_EQ(declaration.Methodes.size(), 5u);
  EXPECT_EQ(declaration.Methodes[3].Nom, "Sommer");
  // Index 2 counts from zero in "AZone, AFacteur, out ATexte". The word "out" is not part of the
  // name returned; it shows up as Sortie.
  EXPECT_EQ(NomParametreDeclare(declaration.Methodes[1].NomsParametres, 2).Nom, "ATexte");
  EXPECT_TRUE(NomParametreDeclare(declaration.Methodes[1].NomsParametres, 2).Sortie);
}

TEST(InfoServiceInvocableAuto, BuildsTheDescriptionOfADeclaredService) {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceTest>();
  EXPECT_EQ(info->GuidService, IServiceTest::IID);
  EXPECT_EQ(info->NomService, u"IServiceTest");
  EXPECT_EQ(info->AutorisationsSpeciales, 0u);
  // Three methods inherited from IInterface plus the five declared ones make 8, so the first
  // declared method, Calculer, is in slot 3.
  ASSERT_EQ(info->NombreMethodes(), 8);
  const char16_t* noms[] = {u"QueryInterface", u"_AddRef", u"_Release", u"Calculer",
                            u"Placer",         u"Decrire", u"Sommer",   u"CalculerAsync"};
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(info->GetMethode(i)->Nom, noms[i]);
  EXPECT_EQ(info->GetMethode(0)->TaillePile, 32);

  struct TAttendu {
    const char16_t* Nom;
    M APriori;
    // Differs from APriori where the calling convention changes the passing: ACallback starts as a
    // constant by reference and ends as a plain input.
    M Modes;
    // Zero for a result returned in a register, which takes no place among the arguments.
    int32_t Offset;
    int32_t Taille;
  };
  const int32_t texte = static_cast<int32_t>(sizeof(String));  // the String serializer's value is a String
  struct TMethodeAttendue {
    int32_t Slot;
    bool AvecValeurRetour;
    int32_t TaillePile;
    // One bit per register slot, the interface pointer at offset 24 being slot 0. B is at offset
    // 40, so its slot is (40 - 24) / 8 = 2 and the mask is 1 << 2 = 4.
    uint8_t MasqueSse;
    std::vector<TAttendu> Parametres;
  };
  const M E{mpEntrant}, ER{mpEntrant, mpParReference}, ESR{mpEntrant, mpSortant, mpParReference},
      SR{mpSortant, mpParReference};
  // A result is listed first even when it takes no argument slot. A String result does take one,
  // at offset 32, which pushes ACouleurs to 40 and AObjet to 48.
  const TMethodeAttendue attendues[] = {
      // The worked example: offsets 32/40/48, the double in register slot 2.
      {3, true, 32, 4,
       {{u"Result", SR, M{mpSortant}, 0, 4}, {u"A", E, E, 32, 4}, {u"B", E, E, 40, 8}, {u"C", ESR, ESR, 48, texte}}},
      // A 12-byte const record stays by reference; a const double by value.
      {4, false, 32, 4, {{u"AZone", ER, ER, 32, 12}, {u"AFacteur", E, E, 40, 8}, {u"ATexte", SR, SR, 48, texte}}},
      // A managed result by reference first; a set under the 32-bit rule;
      // an object whose content comes back.
      {5, true, 32, 0,
       {{u"Result", SR, SR, 32, texte}, {u"ACouleurs", M{mpEntrant, mpRegles32En64}, E, 40, 1},
        {u"AObjet", M{mpEntrant, mpSortant}, M{mpEntrant, mpSortant}, 48, 8}}},
      // An open array takes two register slots.
      {6, true, 32, 0,
       {{u"Result", SR, M{mpSortant}, 0, 1}, {u"AValeurs", E, E, 32, 16}, {u"ATotal", SR, SR, 48, 8}}},
      {7, false, 32, 0, {{u"A", E, E, 32, 4}, {u"ACallback", ER, E, 40, 8}}},
  };
  for (const auto& attendue : attendues) {
    TInfoMethodeServiceInvocable& m = *info->GetMethode(attendue.Slot);
    SCOPED_TRACE(StringVersUtf8(m.Nom));
    EXPECT_EQ(m.AvecValeurRetour, attendue.AvecValeurRetour);
    EXPECT_EQ(m.OffsetInterface, 24);
    EXPECT_EQ(m.TaillePile, attendue.TaillePile);
    EXPECT_EQ(m.MasqueSse, attendue.MasqueSse);
    // An assertion stops here on a wrong count, since the loop below indexes the expected
    // parameters with the actual count.
    ASSERT_EQ(m.NombreParametres(), static_cast<int32_t>(attendue.Parametres.size()));
    for (int32_t i = 0; i < m.NombreParametres(); ++i) {
      const TAttendu& a = attendue.Parametres[static_cast<size_t>(i)];
      const TInfoParametreServiceInvocable& p = *m.GetParametre(i);
      SCOPED_TRACE(StringVersUtf8(a.Nom));
      EXPECT_EQ(p.Nom, a.Nom);
      EXPECT_EQ(p.ModesAPriori, a.APriori);
      EXPECT_EQ(p.Modes, a.Modes);
      EXPECT_EQ(p.Offset, a.Offset);
      EXPECT_EQ(p.Taille(), a.Taille);
    }
  }
}

TEST(InfoServiceInvocableAuto, APrioriModesOfEachPassing) {
  using P = TypePassageParametre;
  // The two flags change the outcome for the same passing: ppConst alone adds mpParReference, with
  // the float or open array flag it does not, and the set flag adds mpRegles32En64.
  const struct {
    P Passage;
    bool FlottantOuTableauOuvert;
    bool Set;
    M Attendu;
  } cas[] = {
      {P::ppValeur, false, false, M{mpEntrant}},
      {P::ppAdresse, false, false, M{mpEntrant, mpSortant}},
      {P::ppVar, false, false, M{mpEntrant, mpSortant, mpParReference}},
      {P::ppConst, false, false, M{mpEntrant, mpParReference}},
      {P::ppConst, true, false, M{mpEntrant}},
      {P::ppOut, false, false, M{mpSortant, mpParReference}},
      {P::ppValeur, false, true, M{mpEntrant, mpRegles32En64}},
      {P::ppConst, false, true, M{mpEntrant, mpParReference, mpRegles32En64}},
  };
  for (const auto& c : cas)
    EXPECT_EQ(TInfoServiceInvocableAuto::ModesAPriori(c.Passage, c.FlottantOuTableauOuvert, c.Set), c.Attendu);
}

}  // namespace
}  // namespace ql::test_InfoServiceInvocableAuto
