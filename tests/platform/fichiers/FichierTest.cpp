#include "platform/fichiers/Fichier.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_Fichier {
namespace {

namespace fs = std::filesystem;
using platform::TAccesFichier;
using platform::TCreationFichier;
using platform::TPartageFichier;

int32_t CodeCreationExclusive(const fs::path& AChemin) {
  try {
    platform::TFichier(AChemin.string(), TAccesFichier::Ecriture, TCreationFichier::CreerExclusif,
                       TPartageFichier::Aucun);
  } catch (const platform::ErreurPlateforme& e) {
    return e.Code();
  }
  return platform::ERROR_SUCCESS;
}

TEST(Fichier, ExclusiveCreationNeverOpensWhatIsPlantedUnderTheName) {
  TDossierTemporaireTest dossier;
  const fs::path nouveau = dossier.Chemin() / "nouveau";
  EXPECT_EQ(CodeCreationExclusive(nouveau), platform::ERROR_SUCCESS);
  EXPECT_EQ(fs::status(nouveau).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(CodeCreationExclusive(nouveau), platform::ERROR_ALREADY_EXISTS);

  // A link to another file, and a dangling one: neither is followed.
  const fs::path cible = dossier.Chemin() / "cible";
  std::ofstream(cible) << "intact";
  fs::create_symlink(cible, dossier.Chemin() / "lien");
  fs::create_symlink(dossier.Chemin() / "nulle-part", dossier.Chemin() / "pendant");
  EXPECT_EQ(CodeCreationExclusive(dossier.Chemin() / "lien"), platform::ERROR_ALREADY_EXISTS);
  EXPECT_EQ(CodeCreationExclusive(dossier.Chemin() / "pendant"), platform::ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(fs::exists(dossier.Chemin() / "nulle-part"));
  EXPECT_EQ(fs::file_size(cible), 6u);
}

TEST(Fichier, FolderOperationsForRecursiveDeletion) {
  TDossierTemporaireTest dossier;
  const fs::path sous = dossier.Chemin() / "sous";
  fs::create_directory(sous);
  std::ofstream(sous / "f") << "x";
  fs::create_directory_symlink(sous, dossier.Chemin() / "lien");
  bool lienVu = false;
  for (const platform::TEntreeDossier& entree : platform::ListerDossier(dossier.Chemin().string())) {
    if (entree.Nom == "lien") {
      lienVu = true;
      EXPECT_TRUE(entree.EstLien);
      EXPECT_TRUE(entree.EstDossier);
    } else {
      EXPECT_FALSE(entree.EstLien);
    }
  }
  EXPECT_TRUE(lienVu);

  fs::permissions(sous, fs::perms::owner_read | fs::perms::owner_exec);
  platform::RendreModifiable(sous.string());
  EXPECT_NE(fs::status(sous).permissions() & fs::perms::owner_write, fs::perms::none);
  try {
    platform::SupprimerDossierVide(sous.string());
    ADD_FAILURE() << "a folder with content was removed";
  } catch (const platform::ErreurPlateforme& e) {
    EXPECT_EQ(e.Code(), platform::ERROR_DIR_NOT_EMPTY);
  }
  fs::remove(sous / "f");
  platform::SupprimerDossierVide(sous.string());
  EXPECT_FALSE(fs::exists(sous));
}

// A second name of the same file, replacing a file that had that name.
TEST(Fichier, LienDurRemplaceLaCible) {
  TDossierTemporaireTest dossier;
  const std::string source = (dossier.Chemin() / "source").string();
  const std::string lien = (dossier.Chemin() / "lien").string();
  std::ofstream(source) << "contenu";
  std::ofstream(lien) << "ancien";
  platform::LierFichier(source, lien);
  EXPECT_TRUE(fs::equivalent(source, lien));
  fs::remove(source);
  std::string lu;
  std::ifstream(lien) >> lu;
  EXPECT_EQ(lu, "contenu");
  try {
    platform::LierFichier(source, lien);
    ADD_FAILURE() << "a missing file was linked";
  } catch (const platform::ErreurPlateforme& e) {
    EXPECT_EQ(e.Code(), platform::ERROR_FILE_NOT_FOUND);
  }
}

}  // namespace
}  // namespace ql::test_Fichier
