/*
 * Pins the texts shown for the kinds of requested base and for the sexes, along with the
 * identifiers of four interfaces. The label tables also hold values beyond the last enumerator, to
 * fix what an unknown value gives.
 */
#include "controller/baseutilisateurs/LibellesBaseUtilisateurs.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "controller/baseutilisateurs/I_ContratsBaseUtilisateurs.h"
#include "framework/objets/Interface.h"

namespace ql::test_LibellesBaseUtilisateurs {
namespace {

TEST(LibellesBaseUtilisateurs, KindsOfRequestedBase) {
  const struct {
    // Kept as an int so that rows can hold values outside the enumeration, such as 255, and so
    // that a failure prints the number; the loop casts it back.
    int Valeur;
    const char16_t* Libelle;
  } cas[] = {{GBD_Nul, u"Nul"},
             {GBD_BasePubliee, u"Publiée"},
             {GBD_BaseAnneePrecedente, u"Année Précédente"},
             {GBD_BaseArchive, u"Archive"},
             {GBD_BaseSauvegarde, u"Sauvegarde"},
             {GBD_BaseLocaleClient, u"Locale"},
             {GBD_BaseSnapshot, u"Copie de travail"},
             {GBD_BaseSnapshot + 1, u"???"},
             {255, u"???"}};
  for (const auto& c : cas) {
    EXPECT_EQ(GenreBaseDemandeeEnChaine(static_cast<TypeGenreBaseDemandee>(c.Valeur)), c.Libelle) << c.Valeur;
  }
}

TEST(LibellesBaseUtilisateurs, SexLabelsAndAbbreviations) {
  const struct {
    int Valeur;
    const char16_t* Libelle;
    const char16_t* Abreviation;
  } cas[] = {{TS_Masculin, u"Masculin", u"M"},
             {TS_Feminin, u"Féminin", u"F"},
             {TS_Neutre, u"Neutre", u"N"},
             {TS_Neutre + 1, u"Neutre", u"N"},
             {200, u"Neutre", u"N"}};
  for (const auto& c : cas) {
    const auto sexe = static_cast<TypeSexe>(c.Valeur);
    EXPECT_EQ(SexeEnChaine(sexe), c.Libelle) << c.Valeur;
    EXPECT_EQ(SexeEnAbreviation(sexe), c.Abreviation) << c.Valeur;
  }
}

// The identifiers are compared as text, braces and capitals included, so changing a single digit
// of one fails here.
TEST(LibellesBaseUtilisateurs, ContractsCarryTheirIdentifiers) {
  EXPECT_EQ(IInfosGenreBaseInterlocuteurDistant::IID.EnTexte(), u"{76F3C8D6-9224-46F6-919E-C49C669B2B9E}");
  EXPECT_EQ(IGestionSynchroUtilisateursBaseHebergement::IID.EnTexte(),
            u"{B627095C-A8F3-41C5-AF11-1D011AEC7314}");
  EXPECT_EQ(IGestionUtilisateurAssistance::IID.EnTexte(), u"{C821CAB0-2812-40E6-8845-D2E78F7847F5}");
  EXPECT_EQ(IFournisseurBaseProduit::IID.EnTexte(), u"{96B87AD9-221F-4225-9D3C-F5E9A8BA5C47}");
}

}  // namespace
}  // namespace ql::test_LibellesBaseUtilisateurs
