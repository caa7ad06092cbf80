// The folders and files shared with the product's group: what is made, what
// is left as it is, and what is refused.
#include "platform/fichiers/DroitsFichiers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/base/ErreurPlateforme.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::platform::test_DroitsFichiers {
namespace {

namespace fs = std::filesystem;

mode_t ModeDe(const fs::path& AChemin) {
  struct stat etat {};
  EXPECT_EQ(::lstat(AChemin.c_str(), &etat), 0) << AChemin;
  return etat.st_mode & 07777;
}

// The code of the ErreurPlateforme AAction raises; nothing when it raises none.
std::optional<int32_t> CodeLeve(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const ErreurPlateforme& e) {
    return e.Code();
  }
  return std::nullopt;
}

// The folders made are 02770 whatever the creation mask; the folders that
// existed keep their mode; made again, nothing changes.
TEST(DroitsFichiers, TheSharedFoldersMadeAre2770AndTheOthersAreLeftAsTheyAre) {
  TDossierTemporaireTest dossier;
  const mode_t masque = ::umask(077);
  const fs::path feuille = dossier.Chemin() / "a" / "b" / "c";
  CreerDossierPartageGroupe(feuille.string() + "/");
  CreerDossierPartageGroupe(feuille.string());
  ::umask(masque);
  EXPECT_EQ(ModeDe(dossier.Chemin()), 0700u);
  for (const fs::path& partie : {dossier.Chemin() / "a", dossier.Chemin() / "a" / "b", feuille}) {
    EXPECT_EQ(ModeDe(partie), 02770u) << partie;
    struct stat etat {};
    ASSERT_EQ(::stat(partie.c_str(), &etat), 0);
    const std::optional<uint32_t> groupe = GroupeProduit();
    EXPECT_TRUE(etat.st_gid == ::getegid() || (groupe && etat.st_gid == *groupe)) << partie;
  }
}

TEST(DroitsFichiers, ASharedFolderThatCannotBeTrustedIsRefused) {
  TDossierTemporaireTest dossier;
  const fs::path fichier = dossier.Chemin() / "fichier";
  std::ofstream(fichier) << "x";
  const fs::path ouvert = dossier.Chemin() / "ouvert";
  fs::create_directory(ouvert);
  fs::permissions(ouvert, fs::perms::owner_all | fs::perms::others_exec);
  const fs::path lien = dossier.Chemin() / "lien";
  fs::create_directory_symlink(dossier.Chemin() / "cible", lien);
  fs::create_directory(dossier.Chemin() / "cible");
  const struct {
    std::string Chemin;
    int32_t Code;
  } cas[] = {
      {"relatif/dossier", ERROR_INVALID_PARAMETER},
      {"", ERROR_INVALID_PARAMETER},
      {fichier.string(), ERROR_ALREADY_EXISTS},
      {(fichier / "sous").string(), ERROR_ALREADY_EXISTS},
      {ouvert.string(), ERROR_ACCESS_DENIED},
      {lien.string(), ERROR_ALREADY_EXISTS},
  };
  for (const auto& c : cas)
    EXPECT_EQ(CodeLeve([&] { CreerDossierPartageGroupe(c.Chemin); }), c.Code) << c.Chemin;
  // A parent reached through a link is followed.
  CreerDossierPartageGroupe((lien / "dessous").string());
  EXPECT_EQ(ModeDe(dossier.Chemin() / "cible" / "dessous"), 02770u);
}

// A shared file is made 0660, and a file of this user's gets that mode
// again; links, folders and pipes are refused.
TEST(DroitsFichiers, ASharedFileIs0660AndNeverALinkAFolderOrAPipe) {
  TDossierTemporaireTest dossier;
  const mode_t masque = ::umask(077);
  const fs::path nouveau = dossier.Chemin() / "nouveau.verrou";
  PreparerFichierPartageGroupe(nouveau.string());
  ::umask(masque);
  EXPECT_EQ(ModeDe(nouveau), 0660u);
  EXPECT_EQ(fs::file_size(nouveau), 0u);
  const fs::path prive = dossier.Chemin() / "prive.xml";
  std::ofstream(prive) << "<ROOT/>";
  fs::permissions(prive, fs::perms::owner_read | fs::perms::owner_write);
  PreparerFichierPartageGroupe(prive.string());
  EXPECT_EQ(ModeDe(prive), 0660u);
  EXPECT_EQ(fs::file_size(prive), 7u);

  const fs::path lien = dossier.Chemin() / "lien";
  fs::create_symlink(prive, lien);
  const fs::path sousDossier = dossier.Chemin() / "dossier";
  fs::create_directory(sousDossier);
  const fs::path tube = dossier.Chemin() / "tube";
  ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
  for (const fs::path& refuse : {lien, sousDossier, tube})
    EXPECT_NE(CodeLeve([&] { PreparerFichierPartageGroupe(refuse.string()); }), std::nullopt) << refuse;
  EXPECT_EQ(ModeDe(prive), 0660u);
}

}  // namespace
}  // namespace ql::platform::test_DroitsFichiers
