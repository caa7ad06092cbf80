/*
 * Checks that lock files live in a folder private to the user, that names leading out of it are
 * refused, and that two openers of one path exclude each other. The lock passes from one opener to
 * the other through a scoped hold, then through an explicit release.
 */
#include "platform/fichiers/VerrouFichier.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/ErreurPlateforme.h"

namespace ql::platform::test_VerrouFichier {
namespace {

TEST(VerrouFichier, DossierPriveAuxSeulsUtilisateur) {
  const std::filesystem::path dossier = DossierVerrous();
  EXPECT_TRUE(std::filesystem::is_directory(dossier));
  // The mask drops the bits outside rwx; what remains must be exactly 0700.
  EXPECT_EQ(std::filesystem::status(dossier).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  EXPECT_EQ(std::filesystem::path(CheminVerrou("ABC")).parent_path(), dossier);
}

TEST(VerrouFichier, NomsQuiSortiraientDuDossierRefuses) {
  for (const char* nom : {"", ".", "..", "a/b", "../x"}) EXPECT_THROW(CheminVerrou(nom), ErreurPlateforme) << nom;
}

// Two openers of one lock file exclude each other, even in one process.
TEST(VerrouFichier, ExclusionEntreDeuxOuvertures) {
  const std::string chemin = CheminVerrou("test-verrou-exclusion");
  TVerrouFichier premier(chemin);
  TVerrouFichier second(chemin);
  {
    // Held until the closing brace; the second opener's try returns false meanwhile instead of
    // waiting.
    TPriseVerrouFichier prise(premier);
    EXPECT_TRUE(premier.EstAcquis());
    EXPECT_FALSE(second.EssayerAcquerir());
  }
  EXPECT_FALSE(premier.EstAcquis());
  EXPECT_TRUE(second.EssayerAcquerir());
  EXPECT_FALSE(premier.EssayerAcquerir());
  second.Liberer();
  EXPECT_TRUE(premier.EssayerAcquerir());
}

}  // namespace
}  // namespace ql::platform::test_VerrouFichier
