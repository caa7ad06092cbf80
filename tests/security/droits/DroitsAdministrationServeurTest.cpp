/*
 * Checks how server administration rights held as a bit mask answer through their named
 * operations, and how the related enumerations map between names and ordinals. The mask tests
 * build a right from a number, ask it for each capability and rebuild a number from the answers,
 * so a swapped or extra bit shows as a different value. The others cover interface queries on the
 * marker rights and the parsing of names.
 */
#include "security/droits/DroitsAdministrationServeur.h"

#include <gtest/gtest.h>

#include <array>

#include "framework/base/Exception.h"
#include "security/droits/Type_GenresDroits.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_DroitsAdministrationServeur {
namespace {

// The position in this array is the bit number: ConfigurerBaseCourriers is bit 0 and
// CreerPremierSuperAdministrateur bit 4. Reordering it changes what ValeurLue returns.
constexpr std::array<TypeCapaciteAdministrationServeur, 5> kCapacites{
    TypeCapaciteAdministrationServeur::ConfigurerBaseCourriers, TypeCapaciteAdministrationServeur::AdministrerServeur,
    TypeCapaciteAdministrationServeur::GererMiseEnService, TypeCapaciteAdministrationServeur::ArreterServeur,
    TypeCapaciteAdministrationServeur::CreerPremierSuperAdministrateur};

// The value a right answers, rebuilt from its operations taken in slot order.
uint32_t ValeurLue(IDroitAdministrationServeur& ADroit) {
  uint32_t valeur = 0;
  for (size_t bit = 0; bit < kCapacites.size(); ++bit) {
    // With a right built from 8, only index 3 answers yes and 1u << 3 gives 8 back. Bits from 5 up
    // are never asked for, so the result can't exceed 31.
    if (AccordeCapacite(ADroit, kCapacites[bit])) valeur |= 1u << bit;
  }
  return valeur;
}

// Lue is what the operations must add up to, and Valeur what the right was built from. They differ
// for 0xFFFFFFE0, whose low five bits are clear: it grants nothing, yet GetValeur still returns it
// whole.
TEST(DroitsAdministrationServeur, EachOperationAnswersItsOwnBit) {
  struct TCas {
    uint32_t Valeur;
    uint32_t Lue;
  };
  // One bit at a time, the three session kinds, and bits past 4 granting
  // nothing.
  for (const TCas& c : {TCas{1, 1}, TCas{2, 2}, TCas{4, 4}, TCas{8, 8}, TCas{16, 16},
                        TCas{kDroitAdminServeurSuperAdministrateur, 15}, TCas{kDroitAdminServeurAnonyme, 0},
                        TCas{kDroitAdminServeurPremiereConnexion, 16}, TCas{0xFFFFFFE0u, 0}}) {
    SCOPED_TRACE(c.Valeur);
    const IPtr<TDroitAdministrationServeur> droit = Creer<TDroitAdministrationServeur>(c.Valeur);
    EXPECT_EQ(ValeurLue(*droit), c.Lue);
    EXPECT_EQ(droit->GetValeur(), c.Valeur);
  }
  // The operations themselves, in slot order, for the bit each names.
  const IPtr<IDroitAdministrationServeur> bit3 = Creer<TDroitAdministrationServeur>(8);
  EXPECT_FALSE(bit3->PeutConfigurerBaseCourriers());
  EXPECT_TRUE(bit3->PeutArreterServeur());
  const IPtr<IDroitAdministrationServeur> bit4 = Creer<TDroitAdministrationServeur>(16);
  EXPECT_TRUE(bit4->PeutCreerPremierSuperAdministrateur());
  EXPECT_FALSE(bit4->PeutArreterServeur());
}

// 15 is 1 + 2 + 4 + 8, so bit 4, worth 16, stays out.
TEST(DroitsAdministrationServeur, TheSuperAdministratorCannotCreateTheFirstSuperAdministrator) {
  const IPtr<TDroitAdministrationServeurSuperAdministrateur> droit =
      Creer<TDroitAdministrationServeurSuperAdministrateur>();
  EXPECT_EQ(ValeurLue(*droit), 15u);
  EXPECT_FALSE(droit->PeutCreerPremierSuperAdministrateur());
}

// The objects are held as plain IInterface, so each answer comes from the query at run time and
// not from the static type.
TEST(DroitsAdministrationServeur, MarkerRightsAnswerTheirInterfaceOnly) {
  const IPtr<IInterface> utilisateurs = Creer<TDroitAdministrationUtilisateurs>();
  const IPtr<IInterface> bee = Creer<TDroitBEE>();
  IPtr<IDroitAdministrationUtilisateurs> u;
  IPtr<IDroitBEE> b;
  EXPECT_TRUE(Supports<IDroitAdministrationUtilisateurs>(utilisateurs, u));
  EXPECT_FALSE(Supports<IDroitBEE>(utilisateurs, b));
  EXPECT_TRUE(Supports<IDroitBEE>(bee, b));
  EXPECT_FALSE(Supports<IDroitAdministrationUtilisateurs>(bee, u));
  IPtr<IDroitsApi> api;
  EXPECT_FALSE(Supports<IDroitsApi>(bee, api));
}

TEST(GenreIndividuAuthentifiable, ParsesItsValueNamesInAnyCase) {
  struct TCas {
    const char16_t* Nom;
    TypeGenreIndividuAuthentifiable Attendu;
  };
  for (const TCas& c : {TCas{u"giau_eleve", GIAU_Eleve}, TCas{u"GIAU_ELEVE", GIAU_Eleve},
                        TCas{u"GIAU_Eleve", GIAU_Eleve}, TCas{u"GIAU_Indefini", GIAU_Indefini},
                        TCas{u"giau_inspecteurpedagogique", GIAU_InspecteurPedagogique}}) {
    SCOPED_TRACE(StringVersUtf8(c.Nom));
    EXPECT_EQ(GenreIndividuAuthentifiableDeNom(c.Nom), c.Attendu);
  }
  // Pins the number behind the name, which the comparisons above would not notice changing.
  EXPECT_EQ(static_cast<int>(GenreIndividuAuthentifiableDeNom(u"giau_eleve")), 4);
}

// The whole name has to match: a bare prefix, a name without its prefix and a trailing space are
// all refused. The message repeats the input unchanged, so the empty name gives a message that
// starts with a space.
TEST(GenreIndividuAuthentifiable, AnUnknownNameRaisesWithTheName) {
  for (const char16_t* nom : {u"", u"GIAU_", u"Eleve", u"GIAU_Eleve "}) {
    SCOPED_TRACE(StringVersUtf8(nom));
    EXPECT_EQ(MessageLeve<EConvertError>([&] { static_cast<void>(GenreIndividuAuthentifiableDeNom(nom)); }),
              String(nom) + u" n'est pas un TypeGenreIndividuAuthentifiable");
  }
}

// Inserting or reordering a value in one of these enumerations shifts the ordinals and fails here.
TEST(GenresDroits, EnumerationsKeepTheirOrdinals) {
  EXPECT_EQ(static_cast<int>(GUA_SuperAdministrateur), 3);
  EXPECT_EQ(TypeInfo<TypeGenreUtilisateurAutorise>()->NomValeur(1), u"GUA_AdminsPotentiels");
  EXPECT_EQ(TypeInfo<TypeAcces>()->NomValeur(2), u"Consultation");
  EXPECT_EQ(static_cast<int>(GIAU_InspecteurPedagogique), 9);
}

}  // namespace
}  // namespace ql::test_DroitsAdministrationServeur
