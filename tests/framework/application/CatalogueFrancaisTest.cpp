#include "framework/application/CatalogueFrancais.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/application/ChangementDeLangue.h"
#include "framework/application/DictionnaireTraductions.h"
#include "framework/application/DossiersApplication.h"
#include "framework/application/VersionFichier.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/texte/CatalogueMO.h"
#include "framework/traces/CustomTraceur.h"
#include "platform/texte/LanguesInterface.h"
#include "tests/commun/CatalogueMsgfmt.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_CatalogueFrancais {
namespace {

namespace fs = std::filesystem;

QL_RESOURCESTRING(CatalogueFrancaisTest_RS_Echappements, u"Ligne \"1\"\r\nLigne\t2 \\ fin")

// A program "admin" in a temporary binaries folder with its stores there too,
// and no catalogue attached before or after.
class CatalogueFrancais : public ::testing::Test {
 protected:
  CatalogueFrancais() {
    fs::create_directories(FBinaires);
    DetacherCataloguesTraductions();
    platform::DefinirLanguesInterfaceProcessus({});
    platform::DefinirLanguesInterfaceThreadCourant({});
  }
  ~CatalogueFrancais() override {
    DetacherCataloguesTraductions();
    platform::DefinirLanguesInterfaceProcessus({});
    platform::DefinirLanguesInterfaceThreadCourant({});
  }
  // The module and its description, as the build installs them.
  fs::path Installer(const std::string& APo) const {
    std::ofstream(FBinaires / "admin.lng", std::ios::binary) << LngCatalogueFrancais(u"admin.mo");
    const fs::path mo = CompilerCatalogueMsgfmt(FBinaires, "admin", APo);
    EXPECT_FALSE(mo.empty()) << "msgfmt";
    return mo;
  }
  TypeEmplacementLangues Emplacement() const {
    return {Utf8VersString(FBinaires.string()), Utf8VersString((FBinaires / "admin").string())};
  }

  TDossierTemporaireTest FDossier;
  const fs::path FBinaires = FDossier.Chemin() / "bin";
  TVariableEnvironnementTemporaire FDonnees{kVariableDonnees, (FDossier.Chemin() / "donnees").c_str()};
  TVariableEnvironnementTemporaire FConfig{"XDG_CONFIG_HOME", (FDossier.Chemin() / "config").c_str()};
  TSimulationLigneDeCommande FLigne{{u"admin"}};
};

TEST_F(CatalogueFrancais, CatalogueGenereCompletEtInstallable) {
  const fs::path mo = Installer(PoCatalogueFrancais(VersionExecutable()));
  const TCatalogueMO catalogue(Utf8VersString(mo.string()));
  EXPECT_TRUE(ClesAbsentesDuCatalogue(catalogue).empty());

  TChangementDeLangue changement(Emplacement());
  TCustomTraceur traceur;
  std::string lignes;
  traceur.SetOnTraceChangeEvent([&](TCustomTraceur*, const String& ALigne) { lignes += StringVersUtf8(ALigne) + "\n"; });
  ASSERT_TRUE(changement.ChargerModuleDeRessources(&traceur)) << lignes;
  EXPECT_NO_THROW(VerifierModuleDeRessources());
  EXPECT_EQ(ChargerChaineRessource(CatalogueFrancaisTest_RS_Echappements), CatalogueFrancaisTest_RS_Echappements.Texte);
  // Every declared string reads through the translation layer as built in:
  // the layer trims the ends of every text it loads, so none may begin or end
  // with a blank (the build checks each program's catalogue the same way).
  std::string alterees;
  for (const TChaineRessourceDeclaree& declaree : ChainesRessourceDeclarees())
    if (ChargerChaineRessource({declaree.Cle, declaree.Texte}) != declaree.Texte)
      alterees += declaree.Cle + std::string(" ");
  EXPECT_EQ(alterees, "");
  EXPECT_EQ(ClesAltereesParLeDictionnaire(std::make_shared<const TCatalogueMO>(Utf8VersString(mo.string()))),
            std::vector<std::string>());
}

// The build's check names each declared text that the translation layer reads
// otherwise than built in: outer blanks and tabulations trimmed, a bare line
// feed made CR LF; a text whose value sits in its pattern passes.
TEST_F(CatalogueFrancais, TexteAltereParLeDictionnaireSignale) {
  const struct {
    const char* Cle;
    const char16_t* Texte;
    const char* Po;
    bool Altere;
  } cas[] = {
      {"CatalogueFrancaisTest_RS_BlancFinal", u"Nouveau poste ", "Nouveau poste ", true},
      {"CatalogueFrancaisTest_RS_BlancInitial", u" (non sauvegardé)", " (non sauvegardé)", true},
      {"CatalogueFrancaisTest_RS_Indentation", u"  - %s", "  - %s", true},
      {"CatalogueFrancaisTest_RS_TabulationFinale", u"TABLE\t", "TABLE\\t", true},
      {"CatalogueFrancaisTest_RS_SautNu", u"a\nb", "a\\nb", true},
      {"CatalogueFrancaisTest_RS_ValeurDansLeMotif", u"Nouveau poste %s", "Nouveau poste %s", false},
      {"CatalogueFrancaisTest_RS_SautComplet", u"a\r\nb", "a\\r\\nb", false},
  };
  std::string po = EnTetePo("1");
  std::vector<TChaineRessourceDeclaree> declarees;
  std::vector<std::string> attendues;
  uint32_t id = kIdRessourceMin;
  for (const auto& c : cas) {
    po += std::string("msgid \"") + c.Cle + "\"\nmsgstr \"" + c.Po + "\"\n\n";
    declarees.push_back({c.Cle, id++, c.Texte});
    if (c.Altere) attendues.emplace_back(c.Cle);
  }
  const fs::path mo = Installer(po);
  ASSERT_FALSE(mo.empty());
  EXPECT_EQ(ClesAltereesParLeDictionnaire(std::make_shared<const TCatalogueMO>(Utf8VersString(mo.string())), declarees),
            attendues);
}

TEST_F(CatalogueFrancais, CleDeclareeAbsenteSignalee) {
  const fs::path mo = Installer(EnTetePo("1") + "msgid \"CatalogueFrancaisTest_RS_Autre\"\nmsgstr \"x\"\n");
  const std::vector<std::string> absentes = ClesAbsentesDuCatalogue(TCatalogueMO(Utf8VersString(mo.string())));
  EXPECT_NE(std::find(absentes.begin(), absentes.end(), "CatalogueFrancaisTest_RS_Echappements"), absentes.end());
}

TEST_F(CatalogueFrancais, SansLeModuleLaVerificationDeDemarrageEchoue) {
  fs::remove(Installer(PoCatalogueFrancais(VersionExecutable())));
  try {
    TChangementDeLangue(Emplacement()).ChargerModuleDeRessources();
  } catch (const Exception&) {
    // The missing module is what the start-up check reports.
  }
  EXPECT_EQ(MessageLeve([] { VerifierModuleDeRessources(); }),
            u"Installation incorrecte : impossible de charger le module de ressources.");
}

}  // namespace
}  // namespace ql::test_CatalogueFrancais
