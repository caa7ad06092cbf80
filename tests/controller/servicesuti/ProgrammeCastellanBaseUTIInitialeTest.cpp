// The user base a new user's controller makes, seen from outside: the real
// program started on a fresh home and data root ("castellan -console
// -donnees <root>"), stopped with SIGTERM, leaves a "Planning.profils"
// whose groups and security policies the independent reader of user-base
// files lists; a second start leaves them as they were.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/controller/application/ProgrammeCastellanDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierProfilsIndependant.h"

namespace ql::test_ProgrammeCastellanBaseUTIInitiale {
namespace {

class ProgrammeCastellanBaseUTIInitiale : public test::TProgrammeCastellanDeTest {
 protected:
  // Up to the ADemarrage-th restart entry of the journal, then SIGTERM; the
  // run must end with 0.
  void DemarrerEtArreter(size_t ADemarrage) {
    const auto castellan = Lancer(FCastellan, {"-console", "-donnees", FRacine.string()});
    AttendreRedemarrages(ADemarrage);
    ASSERT_EQ(kill(castellan->Identifiant(), SIGTERM), 0);
    std::vector<std::string> lignes;
    while (const std::optional<std::string> ligne = castellan->LireLigne()) lignes.push_back(*ligne);
    ASSERT_EQ(castellan->Attendre(), 0) << ::testing::PrintToString(lignes);
  }
  // The user-base file anywhere under the data root; empty when none.
  std::filesystem::path Fichier() const {
    if (!std::filesystem::exists(FRacine)) return {};
    for (const auto& entree : std::filesystem::recursive_directory_iterator(FRacine))
      if (entree.path().filename() == "Planning.profils") return entree.path();
    return {};
  }

  const std::filesystem::path FRacine = FHome.Chemin() / "donnees";
};

// The groups' names with their authorisation, and the policies' kinds, of
// the reader's document, in the tables' order.
std::vector<std::string> Groupes(const nlohmann::json& ALu) {
  std::vector<std::string> groupes;
  for (const nlohmann::json& groupe : ALu["tables"]["GroupeUtilisateurs"]["articles"])
    groupes.push_back(groupe["Nom"].get<std::string>() + "/" + groupe["Autorisations"].dump());
  return groupes;
}
std::vector<int> GenresPolitiques(const nlohmann::json& ALu) {
  std::vector<int> genres;
  for (const nlohmann::json& politique : ALu["tables"]["POLITIQUESECURITE"]["articles"])
    genres.push_back(politique["GenreIndividuAuthentifiable"].get<int>());
  std::sort(genres.begin(), genres.end());
  return genres;
}

TEST_F(ProgrammeCastellanBaseUTIInitiale, ANewBaseHoldsItsInitialGroupsAndPoliciesOnce) {
  // The data folder below the root is the program's: a first start shows
  // it; the base's keys are then wrapped for the test certificate, whose
  // key the reader is given.
  DemarrerEtArreter(1);
  ASSERT_FALSE(HasFatalFailure());
  const std::filesystem::path dossier = Fichier().parent_path();
  ASSERT_FALSE(dossier.empty());
  std::filesystem::remove_all(FRacine);
  std::filesystem::create_directories(dossier);
  const std::filesystem::path certificat = dossier / "CertificatChiffrementBases.pem";
  std::filesystem::copy_file(DossierPkiTLS() / "rsa-chiffrement.pem", certificat);
  std::filesystem::permissions(certificat, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  DemarrerEtArreter(1);
  ASSERT_FALSE(HasFatalFailure());
  const nlohmann::json premier = test::LireFichierProfilsIndependant(Fichier());
  ASSERT_TRUE(premier.is_object());
  // GA_Admin 0, GA_Modif 1, GA_Consult 3; the seven kinds of the default
  // policies: Administratif 1, Professeur 2, Eleve 4, Responsable 5,
  // MaitreDeStage 6, Contact 7, Appariteur 8.
  EXPECT_EQ(Groupes(premier), (std::vector<std::string>{"Administration/0", "Modification/1", "Consultation/3"}))
      << premier["tables"]["GroupeUtilisateurs"].dump();
  EXPECT_EQ(GenresPolitiques(premier), (std::vector<int>{1, 2, 4, 5, 6, 7, 8}))
      << premier["tables"]["POLITIQUESECURITE"].dump();

  DemarrerEtArreter(2);
  ASSERT_FALSE(HasFatalFailure());
  const nlohmann::json second = test::LireFichierProfilsIndependant(Fichier());
  ASSERT_TRUE(second.is_object());
  EXPECT_EQ(second["tables"]["GroupeUtilisateurs"], premier["tables"]["GroupeUtilisateurs"]);
  EXPECT_EQ(second["tables"]["POLITIQUESECURITE"], premier["tables"]["POLITIQUESECURITE"]);
}

}  // namespace
}  // namespace ql::test_ProgrammeCastellanBaseUTIInitiale
