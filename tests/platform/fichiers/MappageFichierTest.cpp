/*
 * Checks a file mapping and an anonymous file through the bytes they expose. Real files are
 * written in a temporary folder and the mapped bytes compared with them, then refusals are turned
 * into codes by a helper. The anonymous file is read between appends as well as at the end, so a
 * view taken midway must not disturb later writes.
 */
#include "platform/fichiers/MappageFichier.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/ErreurPlateforme.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_MappageFichier {
namespace {

// Gives the code of the platform error thrown by the mapping, or 0 when it succeeds; another
// exception type goes through to gtest.
int32_t CodeErreurMappage(const std::string& AChemin) {
  try {
    platform::TMappageFichier mappage(AChemin);
  } catch (const platform::ErreurPlateforme& erreur) {
    return erreur.Code();
  }
  return 0;
}

TEST(MappageFichier, MapsTheWholeFileOrRefusesWhatIsNotOne) {
  const TDossierTemporaireTest dossier;
  // Needs its length, 9 letters + NUL + 0xFF = 11; a plain literal would stop at the NUL.
  const std::string contenu("catalogue\0\xFF", 11);
  const std::filesystem::path plein = dossier.Chemin() / "plein";
  std::ofstream(plein, std::ios::binary) << contenu;
  const platform::TMappageFichier mappage(plein.string());
  EXPECT_EQ(std::string(mappage.Octets().begin(), mappage.Octets().end()), contenu);

  const std::filesystem::path vide = dossier.Chemin() / "vide";
  std::ofstream(vide).close();
  EXPECT_TRUE(platform::TMappageFichier(vide.string()).Octets().empty());

  EXPECT_EQ(CodeErreurMappage((dossier.Chemin() / "absent").string()), platform::ERROR_FILE_NOT_FOUND);
  EXPECT_NE(CodeErreurMappage(dossier.Chemin().string()), 0);
}

TEST(FichierAnonyme, HoldsItsBytesWithoutANameAndReadsThemBackWhole) {
  const TDossierTemporaireTest dossier;
  std::string attendu;
  {
    platform::TFichierAnonyme fichier(dossier.Chemin().string());
    EXPECT_TRUE(fichier.Octets().empty());
    // 40 blocks of 50000 bytes, 2000000 in all; neighbours differ in letter, so a swapped block
    // shows.
    for (int i = 0; i < 40; ++i) {
      const std::string bloc(50000, static_cast<char>('a' + i % 26));
      fichier.Ajouter(reinterpret_cast<const uint8_t*>(bloc.data()), bloc.size());
      attendu += bloc;
      if (i == 20) {
        EXPECT_EQ(fichier.Octets().size(), attendu.size()) << "read back between two appends";
      }
    }
    EXPECT_EQ(fichier.Taille(), attendu.size());
    const std::span<const uint8_t> octets = fichier.Octets();
    EXPECT_EQ(std::string(octets.begin(), octets.end()), attendu);
    EXPECT_TRUE(std::filesystem::is_empty(dossier.Chemin())) << "the file never has a name";
  }
  EXPECT_THROW(platform::TFichierAnonyme((dossier.Chemin() / "absent").string()), platform::ErreurPlateforme);
}

}  // namespace
}  // namespace ql::test_MappageFichier
