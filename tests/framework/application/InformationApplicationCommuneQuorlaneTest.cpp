/*
 * Checks how an application's identity record is built: from a distribution file naming a country,
 * from explicit arguments, and from an environment variable. The fixture holds a temporary folder
 * and one file path; a test writes content there, then creates a record from it, so the write has
 * to come before the read. The other tests need no file and check titles, versions, country bytes
 * and the rule by which two records count as the same application. One of them replaces the
 * version shared by the whole process and restores it at its end.
 */
#include "framework/application/InformationApplicationCommuneQuorlane.h"

#include <gtest/gtest.h>

#include <fstream>

#include "framework/application/VersionFichier.h"

#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_InformationApplicationCommuneQuorlane {
namespace {

class FichierDistributionTest : public ::testing::Test {
 protected:
  TDossierTemporaireTest FDossier;
  // Built from FDossier, so it has to stay declared after it: members are initialised in
  // declaration order.
  String FFichier = Utf8VersString((FDossier.Chemin() / "bailiwick.distrib").string());

  // Binary mode keeps "\r\n" and the UTF-8 mark as given. Opening truncates what the previous case
  // wrote, and the unnamed stream closes at the end of the statement, so a read that follows sees
  // the whole content.
  void Ecrire(const std::string& AContenu) { std::ofstream(StringVersUtf8(FFichier), std::ios::binary) << AContenu; }

  IPtr<IInformationApplication> Lire(TypePaysDistribution APaysDefaut = FRANCE) {
    return TInformationApplicationCommuneQuorlane::CreateAvecFichierDistribution(PQL_KX, KAP_AdminControleur,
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
    // No row expects FRANCE, so the equality below shows that the call really stored a country.
    // MAROC plays the same part for the record: a fallback would be noticed.
    TypePaysDistribution pays = FRANCE;
    EXPECT_TRUE(LirePaysDistributionFichier(FFichier, pays)) << c.Contenu;
    EXPECT_EQ(pays, c.Attendu) << c.Contenu;
    const IPtr<IInformationApplication> information = Lire(MAROC);
    EXPECT_EQ(information->Pays(), c.Attendu);
    EXPECT_FALSE(information->PaysNonLu());
  }
}

// Blanks around the equals sign, a hyphen, a short form, an empty file and a second assignment are
// all refused. Leading blanks alone are accepted in the test above, so in the last case it is
// their number, 5000, that makes the difference.
TEST_F(FichierDistributionTest, AnythingElseGivesTheDefaultCountryAndMarksIt) {
  for (const std::string& contenu : {std::string("PAYSDISTRIBUTION = ITALIE"), std::string("PAYSDISTRIBUTION=Pays-Bas"),
                                     std::string("PAYSDISTRIBUTION=IT"), std::string(""),
                                     std::string("PAYSDISTRIBUTION=ITALIE\nPAYSDISTRIBUTION=USA"),
                                     std::string(5000, ' ') + "PAYSDISTRIBUTION=ITALIE"}) {
    Ecrire(contenu);
    const IPtr<IInformationApplication> information = Lire(MAROC);
    EXPECT_EQ(information->Pays(), MAROC) << contenu;
    EXPECT_TRUE(information->PaysNonLu()) << contenu;
  }
  // From here the path names a file that was never written. A missing file gives the default as
  // well, without throwing; CANADA instead of MAROC shows that the default is the caller's.
  FFichier += u".absent";
  EXPECT_EQ(Lire(CANADA)->Pays(), CANADA);
  EXPECT_TRUE(Lire(CANADA)->PaysNonLu());
}

TEST(TInformationApplicationCommuneQuorlane, NameTitleVersionAndBytes) {
  // The executable version belongs to the process, so it is kept here and put back by the last
  // line. The checks between are EXPECT, which do not leave the test early.
  const TypeVersion versionAvant = VersionExecutable();
  DefinirVersionExecutable(TypeVersion::Create({3, 2, 0, 17}));
  const IPtr<IInformationApplication> console =
      TInformationApplicationCommuneQuorlane::CreateAvecDistribution(PQL_KX, KAP_AdminControleur, false, SUISSE, 9);
  EXPECT_EQ(console->IdProduit(), u"VELMORA");
  EXPECT_EQ(console->Titre(), u"Administration Contrôleur VELMORA");
  EXPECT_EQ(console->Plateforme(), win64);
  EXPECT_EQ(console->GetVersion(), TypeVersion::Create({3, 2, 0, 17}));
  EXPECT_EQ(console->Pays(), SUISSE);
  EXPECT_FALSE(console->PaysNonLu());
  EXPECT_EQ(console->GetDrapeau(), 9);

  // This time the version and both bytes go straight to the constructor: 2 comes back as the
  // edition and the country byte as Pays, whatever the executable version is.
  const IPtr<IInformationApplication> client = Creer<TInformationApplicationCommuneQuorlane>(
      PQL_KX, KAP_Client, TypeVersion::Create({1}), uint8_t{2}, uint8_t{ALLEMAGNE});
  EXPECT_EQ(client->Titre(), u"Client VELMORA");
  EXPECT_EQ(client->GetEdition(), 2);
  EXPECT_EQ(client->Pays(), ALLEMAGNE);
  DefinirVersionExecutable(versionAvant);
}

TEST(TInformationApplicationCommuneQuorlane, TheControllerReadsItsEnvironmentFromTheVariable) {
  const TVariableEnvironnementTemporaire variable("QL_ENVIRONNEMENT", "staging");
  const IPtr<IInformationApplication> controleur = InformationApplicationControleur();
  EXPECT_EQ(controleur->Produit(), PQL_KX);
  EXPECT_EQ(controleur->GenreApplication(), KAP_Controleur);
  EXPECT_EQ(controleur->Titre(), u"Contrôleur VELMORA");
  EXPECT_EQ(controleur->Environnement(), edStaging);
  // The variable still says staging, yet this record stays at production: it does not take its
  // environment from there.
  EXPECT_EQ(InformationApplicationConsole()->Environnement(), edProduction);
}

TEST(EstMemeApplication, ComparesNameProductKindCutVersionAndCountry) {
  auto information = [](TypeGenreApplicationQuorlane AGenre, TypeVersion AVersion, uint8_t APays,
                        String ANom = u"VELMORA") {
    return Creer<TInformationApplication>(ANom, PQL_KX, AGenre, AVersion, win64, static_cast<TypePaysDistribution>(APays),
                                          seAucune);
  };
  const auto reference = information(KAP_Client, TypeVersion::Create({3, 2, 0, 17}), FRANCE);
  EXPECT_TRUE(EstMemeApplication(*reference, *information(KAP_Client, TypeVersion::Create({3, 2, 0, 18}), FRANCE), 3));
  EXPECT_FALSE(EstMemeApplication(*reference, *information(KAP_Client, TypeVersion::Create({3, 2, 0, 18}), FRANCE), 4));
  // A number that is absent counts as zero, so 3.2 equals 3.2.0.
  EXPECT_TRUE(EstMemeApplication(*information(KAP_Client, TypeVersion::Create({3, 2}), FRANCE),
                                 *information(KAP_Client, TypeVersion::Create({3, 2, 0}), FRANCE), 3));
  // The remaining cases keep the reference's version and change one thing each, so the kind, the
  // country or the name alone causes the refusal.
  EXPECT_FALSE(EstMemeApplication(*reference, *information(KAP_Relais, TypeVersion::Create({3, 2, 0, 17}), FRANCE), 4));
  EXPECT_FALSE(EstMemeApplication(*reference, *information(KAP_Client, TypeVersion::Create({3, 2, 0, 17}), USA), 4));
  EXPECT_FALSE(
      EstMemeApplication(*reference, *information(KAP_Client, TypeVersion::Create({3, 2, 0, 17}), FRANCE, u"Autre"), 4));
}

}  // namespace
}  // namespace ql::test_InformationApplicationCommuneQuorlane
