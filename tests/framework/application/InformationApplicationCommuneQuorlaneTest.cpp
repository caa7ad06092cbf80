#include "framework/application/InformationApplicationCommuneQuorlane.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_InformationApplicationCommuneQuorlane {
namespace {

class FichierDistributionTest : public ::testing::Test {
 protected:
  TDossierTemporaireTest FDossier;
  String FFichier = Utf8VersString((FDossier.Chemin() / "bailiwick.distrib").string());

  void Ecrire(const std::string& AContenu) { std::ofstream(StringVersUtf8(FFichier), std::ios::binary) << AContenu; }

  IPtr<IInformationApplication> Lire(TypePaysDistribution APaysDefaut = FRANCE) {
    return TInformationApplicationCommuneQuorlane::CreateAvecFichierDistribution(kProduitPlanning, KAP_AdminControleur,
                                                                                 FFichier, APaysDefaut);
  }
};

TEST_F(FichierDistributionTest, ReadsTheCountryWhateverCaseAndSurroundingBlanks) {
  struct Cas {
    std::string Contenu;
    TypePaysDistribution Attendu;
  };
  const Cas cas[] = {
      {"PAYSDISTRIBUTION=BELGIQUE", BELGIQUE},
      {"  paysdistribution=italie \r\n", ITALIE},
      {"\xEF\xBB\xBFPAYSDISTRIBUTION=PAYSBAS\n", PAYSBAS},  // UTF-8 mark
      {"PaysDistribution=Usa", USA},
  };
  for (const Cas& c : cas) {
    Ecrire(c.Contenu);
    TypePaysDistribution pays = FRANCE;
    EXPECT_TRUE(LirePaysDistributionFichier(FFichier, pays)) << c.Contenu;
    EXPECT_EQ(pays, c.Attendu) << c.Contenu;
    const IPtr<IInformationApplication> information = Lire(MAROC);
    EXPECT_EQ(information->GetPaysDistribution(), c.Attendu);
    EXPECT_FALSE(information->GetPaysParDefaut());
  }
}

TEST_F(FichierDistributionTest, AnythingElseGivesTheDefaultCountryAndMarksIt) {
  for (const std::string& contenu : {std::string("PAYSDISTRIBUTION = ITALIE"), std::string("PAYSDISTRIBUTION=Pays-Bas"),
                                     std::string("PAYSDISTRIBUTION=IT"), std::string(""),
                                     std::string("PAYSDISTRIBUTION=ITALIE\nPAYSDISTRIBUTION=USA"),
                                     std::string(5000, ' ') + "PAYSDISTRIBUTION=ITALIE"}) {
    Ecrire(contenu);
    const IPtr<IInformationApplication> information = Lire(MAROC);
    EXPECT_EQ(information->GetPaysDistribution(), MAROC) << contenu;
    EXPECT_TRUE(information->GetPaysParDefaut()) << contenu;
  }
  FFichier += u".absent";
  EXPECT_EQ(Lire(CANADA)->GetPaysDistribution(), CANADA);
  EXPECT_TRUE(Lire(CANADA)->GetPaysParDefaut());
}

TEST(TInformationApplicationCommuneQuorlane, NameTitleVersionAndBytes) {
  DefinirVersionExecutable(TypeVersion::Create({3, 2, 0, 17}));
  const IPtr<IInformationApplication> console =
      TInformationApplicationCommuneQuorlane::CreateAvecDistribution(kProduitPlanning, KAP_AdminControleur, false, SUISSE, 9);
  EXPECT_EQ(console->GetNom(), u"Velmora");
  EXPECT_EQ(console->GetTitre(), u"Velmora Administration Contrôleur");
  EXPECT_EQ(console->GetVersion(), TypeVersion::Create({3, 2, 0, 17}));
  EXPECT_EQ(console->GetPaysDistribution(), SUISSE);
  EXPECT_FALSE(console->GetPaysParDefaut());
  EXPECT_EQ(console->GetDrapeau(), 9);

  const IPtr<IInformationApplication> client = Creer<TInformationApplicationCommuneQuorlane>(
      kProduitPlanning, KAP_Client, TypeVersion::Create({1}), uint8_t{2}, uint8_t{ALLEMAGNE});
  EXPECT_EQ(client->GetTitre(), u"Velmora Client");
  EXPECT_EQ(client->GetEdition(), 2);
  EXPECT_EQ(client->GetPaysDistribution(), ALLEMAGNE);
  DefinirVersionExecutable(TypeVersion());
}

TEST(EstMemeApplication, ComparesNameProductKindCutVersionAndCountry) {
  auto information = [](TypeGenreApplicationQuorlane AGenre, TypeVersion AVersion, uint8_t APays,
                        String ANom = u"Velmora") {
    return Creer<TInformationApplication>(ANom, kProduitPlanning, AGenre, AVersion, 0, APays, 0);
  };
  const auto reference = information(KAP_Client, TypeVersion::Create({3, 2, 0, 17}), FRANCE);
  EXPECT_TRUE(EstMemeApplication(*reference, *information(KAP_Client, TypeVersion::Create({3, 2, 0, 18}), FRANCE), 3));
  EXPECT_FALSE(EstMemeApplication(*reference, *information(KAP_Client, TypeVersion::Create({3, 2, 0, 18}), FRANCE), 4));
  EXPECT_TRUE(EstMemeApplication(*information(KAP_Client, TypeVersion::Create({3, 2}), FRANCE),
                                 *information(KAP_Client, TypeVersion::Create({3, 2, 0}), FRANCE), 3));
  EXPECT_FALSE(EstMemeApplication(*reference, *information(KAP_Relais, TypeVersion::Create({3, 2, 0, 17}), FRANCE), 4));
  EXPECT_FALSE(EstMemeApplication(*reference, *information(KAP_Client, TypeVersion::Create({3, 2, 0, 17}), USA), 4));
  EXPECT_FALSE(
      EstMemeApplication(*reference, *information(KAP_Client, TypeVersion::Create({3, 2, 0, 17}), FRANCE, u"Autre"), 4));
}

}  // namespace
}  // namespace ql::test_InformationApplicationCommuneQuorlane
