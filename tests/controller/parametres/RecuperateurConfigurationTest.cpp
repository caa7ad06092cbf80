#include "controller/parametres/RecuperateurConfiguration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/application/InformationApplication.h"
#include "framework/configuration/XMLUtils.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_RecuperateurConfiguration {
namespace {

// Special folders with two folders: the controller's own (level
// NDS_Application) and the models' one (any other level, created); they
// record the last question about the models' one.
class TDossiersModeles : public TImplemente<TObjetInterfacable, IDossierSpecial> {
 public:
  TDossiersModeles(std::filesystem::path AModeles, std::filesystem::path AAncien)
      : TImplemente(true), FModeles(std::move(AModeles)), FAncien(std::move(AAncien)) {}

  String GetDossier(int32_t ABase, TypeNiveauDossierSpecial ANiveau, uint32_t AOptions, StringView ANom) override {
    if (ANiveau == NDS_Application) return Utf8VersString(FAncien.string()) + u"/";
    Base = ABase;
    Niveau = ANiveau;
    Options = AOptions;
    Nom = String(ANom);
    std::filesystem::create_directories(FModeles);
    return Utf8VersString(FModeles.string()) + u"/";
  }
  String GetDossierPourBase(StringView, int32_t, TypeNiveauDossierSpecial, uint32_t, StringView) override {
    return String();
  }
  String GetDossierDonneesContexte(IContexteExecution&) override { return String(); }
  String GetDossierDonnees() override { return String(); }
  bool SetDossierDonnees(StringView) override { return false; }

  int32_t Base = -1;
  TypeNiveauDossierSpecial Niveau = NDS_Societe;
  uint32_t Options = 0;
  String Nom;

 private:
  std::filesystem::path FModeles, FAncien;
};

IPtr<IInformationApplication> InformationVersion(std::initializer_list<uint32_t> AVersion) {
  return Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create(AVersion), win64,
                                        FRANCE, seAucune, 0, 0, false);
}

class RecuperateurConfiguration : public ::testing::Test {
 protected:
  void EcrireModele(const std::string& ANom, const std::string& ARacine = "ROOT") {
    std::filesystem::create_directories(FModeles);
    std::ofstream(FModeles / ANom) << "<?xml version=\"1.0\"?><" << ARacine << "><Modele>" << ANom << "</Modele></"
                                   << ARacine << ">";
  }
  // The text of the chosen model's "Modele" element; empty without one.
  std::string ModeleLu(TRecuperateurConfiguration& ARecuperateur) {
    const TDocumentDOM document = ARecuperateur.RecupererModele();
    return document ? StringVersUtf8(TXMLUtils::ValeurTexte(document->ElementRacine(), u"Modele", u"")) : "";
  }

  TDossierTemporaireTest FDossier;
  std::filesystem::path FModeles = FDossier.Chemin() / "Modeles";
  std::filesystem::path FAncien = FDossier.Chemin() / "Controleur";
  IPtr<TDossiersModeles> FDossiers = Creer<TDossiersModeles>(FModeles, FAncien);
};

// The models folder is the "Modeles" of the country folder of the
// all-versions level of the machine's data root; the model chosen is the
// highest main version below the running one.
TEST_F(RecuperateurConfiguration, ChoisitLeModeleLePlusRecentDUneVersionAnterieure) {
  for (const char* nom : {"8_0.mxcfg", "9_0.mxcfg", "10_0.mxcfg", "0_0.mxcfg", "11_0.mxcfg", "9_1_2.mxcfg",
                          "abc.mxcfg", "9_.mxcfg", "9_5.xml"})
    EcrireModele(nom);
  const IPtr<TRecuperateurConfiguration> recuperateur =
      Creer<TRecuperateurConfiguration>(InformationVersion({10, 0x0007, 3}), FDossiers);
  String fichier;
  ASSERT_TRUE(recuperateur->TrouverFichierModele(fichier));
  EXPECT_EQ(std::filesystem::path(StringVersUtf8(fichier)), FModeles / "9_0.mxcfg");
  EXPECT_EQ(FDossiers->Base, kBaseDonneesMachine);
  EXPECT_EQ(FDossiers->Niveau, NDS_ApplicationCommun);
  EXPECT_EQ(FDossiers->Options, kOptionCreerDossier | kOptionSousDossierPays);
  EXPECT_EQ(FDossiers->Nom, u"Modeles");
  EXPECT_EQ(ModeleLu(*recuperateur), "9_0.mxcfg");
  // "9-1" is version 9.1, above 9.0.
  EcrireModele("9-1.mxcfg");
  EXPECT_EQ(ModeleLu(*recuperateur), "9-1.mxcfg");
  // A model whose root is not exactly "ROOT" is no model.
  EcrireModele("9-1.mxcfg", "root");
  EXPECT_EQ(recuperateur->RecupererModele(), nullptr);
}

// The running version's model is written beside the others and never read
// back as a model by the same version.
TEST_F(RecuperateurConfiguration, EnregistreLeModeleDeLaVersionCourante) {
  const IPtr<TRecuperateurConfiguration> recuperateur =
      Creer<TRecuperateurConfiguration>(InformationVersion({10, 0x0105}), FDossiers);
  EXPECT_EQ(std::filesystem::path(StringVersUtf8(recuperateur->GetFichierModele())), FModeles / "10_1.mxcfg");
  recuperateur->EnregistrerModele(TXMLUtils::NouveauDocumentAvecRacine(u"ROOT"));
  EXPECT_TRUE(std::filesystem::exists(FModeles / "10_1.mxcfg"));
  String fichier;
  EXPECT_FALSE(recuperateur->TrouverFichierModele(fichier));
  EXPECT_EQ(recuperateur->RecupererModele(), nullptr);
}

// The models an earlier release kept in the controller's own folder move
// into the models folder at creation, replacing those of the same name.
TEST_F(RecuperateurConfiguration, LesAnciensModelesRejoignentLeDossierDesModeles) {
  EcrireModele("8_0.mxcfg", "ancien");
  std::filesystem::create_directories(FAncien);
  std::ofstream(FAncien / "8_0.mxcfg") << "<?xml version=\"1.0\"?><ROOT><Modele>8_0 migré</Modele></ROOT>";
  std::ofstream(FAncien / "7_0.mxcfg") << "<?xml version=\"1.0\"?><ROOT><Modele>7_0</Modele></ROOT>";
  std::ofstream(FAncien / "Notes.txt") << "reste";
  const IPtr<TRecuperateurConfiguration> recuperateur =
      Creer<TRecuperateurConfiguration>(InformationVersion({9, 0}), FDossiers);
  EXPECT_FALSE(std::filesystem::exists(FAncien / "8_0.mxcfg"));
  EXPECT_TRUE(std::filesystem::exists(FModeles / "7_0.mxcfg"));
  EXPECT_TRUE(std::filesystem::exists(FAncien / "Notes.txt"));
  EXPECT_EQ(ModeleLu(*recuperateur), "8_0 migré");
}

}  // namespace
}  // namespace ql::test_RecuperateurConfiguration
