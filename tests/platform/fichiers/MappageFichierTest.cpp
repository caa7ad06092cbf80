#include "platform/fichiers/MappageFichier.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/base/ErreurPlateforme.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_MappageFichier {
namespace {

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

}  // namespace
}  // namespace ql::test_MappageFichier
