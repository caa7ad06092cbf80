#include "framework/application/CatalogueFrancais.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
