// The controller's program on a fresh data root, its administration HTTP
// server on a free port of 127.0.0.1 reserved for this user, met by a new
// hosting console through python3-zeep and the served WSDL: the first super
// administrator created under the first connection's session, the
// operations of that stage refused afterwards, and the new super
// administrator's session carrying the calls that read the version and stop
// the controller.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/commun/JsonDeTest.h"
#include "tests/controller/application/ProgrammeCastellanDeTest.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"

namespace ql::test_ProgrammeCastellanConsoleHebergement {
namespace {

constexpr char kRacine[] = "/kx/administration/controleur";

class ProgrammeCastellanConsoleHebergement : public test::TProgrammeCastellanDeTest {
 protected:
  void SetUp() override {
    FPort = test::PortLibreDeTest();
    PreparerAdministrationHttp(FRacineDonnees, FPort, Url("/"), FDossierDonnees);
  }

  std::string Url(const std::string& AChemin) const {
    return "http://127.0.0.1:" + std::to_string(FPort) + kRacine + AChemin;
  }

  const std::filesystem::path FRacineDonnees = FHome.Chemin() / "donnees";
  std::filesystem::path FDossierDonnees;
  uint16_t FPort = 0;
};

// A new hosting console creates the first super administrator once, and
// that administrator's session stops the controller, which ends normally.
// No journal holds the passwords it sent.
TEST_F(ProgrammeCastellanConsoleHebergement, TheFirstSuperAdministratorIsCreatedOnceAndStopsTheController) {
  const auto castellan = Lancer(FCastellan, {"-console", "-donnees", FRacineDonnees.string()});
  AttendreRedemarrages(2);
  // The ports as a new hosting console reads them from the served WSDL.
  test::TClientZeepControleurDeTest utilisateurs(Url("/GestionUtilisateurs.wsdl"));
  test::TClientZeepControleurDeTest aPropos(Url("/APropos.wsdl"));
  test::TClientZeepControleurDeTest debogage(Url("/Debogage.wsdl"));
  const std::string aucune;
  // The field AChamp of an answer's record (null when none).
  const auto champ = [](const nlohmann::json& AReponse, const char* AChamp) {
    const nlohmann::json retour = AReponse.value("retour", nlohmann::json());
    return retour.is_object() ? retour.value(AChamp, nlohmann::json()) : nlohmann::json();
  };
  const auto session = [&](const nlohmann::json& AReponse) {
    const nlohmann::json id = champ(AReponse, "IdSession");
    return id.is_string() ? id.get<std::string>() : std::string();
  };
  EXPECT_EQ(utilisateurs.Appeler("NecessiteCreationPremierSuperAdministrateur", {}, aucune),
            (nlohmann::json{{"retour", true}}));
  const nlohmann::json premiere =
      utilisateurs.Appeler("CreerSessionPourCreationPremierSuperAdministrateur", {}, aucune);
  EXPECT_EQ(champ(premiere, "IdentUtilisateur"), 4294967295u) << premiere.dump();
  const std::string sessionPremiere = session(premiere);
  const nlohmann::json cree = utilisateurs.Appeler(
      "CreerPremierSuperAdministrateur",
      {{"ANom", "Durand"}, {"APrenom", "Alix"}, {"ALogin", "alix"}, {"AMotDePasse", "Premier-Super-Admin-2026"}},
      sessionPremiere);
  EXPECT_TRUE(champ(cree, "IdentUtilisateur").is_number()) << cree.dump();
  const std::string sessionCree = session(cree);
  EXPECT_EQ(utilisateurs.Appeler("NecessiteCreationPremierSuperAdministrateur", {}, aucune),
            (nlohmann::json{{"retour", false}}));
  // The operations of the first stage, and the hosting manager's session
  // without any, are refused.
  const nlohmann::json refusPremiere =
      utilisateurs.Appeler("CreerSessionPourCreationPremierSuperAdministrateur", {}, aucune);
  EXPECT_TRUE(refusPremiere.contains("faute")) << refusPremiere.dump();
  const nlohmann::json refusCreation = utilisateurs.Appeler(
      "CreerPremierSuperAdministrateur",
      {{"ANom", "Autre"}, {"APrenom", "Camille"}, {"ALogin", "camille"}, {"AMotDePasse", "Second-Super-Admin-2026"}},
      sessionPremiere);
  EXPECT_EQ(refusCreation.value("faute", ""), "Contexte inattendu") << refusCreation.dump();
  const nlohmann::json refusResponsable = utilisateurs.Appeler("CreerSessionPourResponsableHebergement", {}, aucune);
  EXPECT_EQ(refusResponsable.value("faute", ""), "L'accès est interdit aux utilisateurs non authentifiés.")
      << refusResponsable.dump();
  // The new super administrator's session reads the version and stops the
  // controller.
  const nlohmann::json version = aPropos.Appeler("GetInfosVersion", {}, sessionCree);
  EXPECT_TRUE(version.value("retour", nlohmann::json()).is_object()) << version.dump();
  const nlohmann::json arret = debogage.Appeler("ArreterServeur", {}, sessionCree);
  EXPECT_EQ(arret, (nlohmann::json{{"retour", nullptr}}));
  // Stopped by its own operation; a controller the calls could not stop is
  // stopped here, so that the test ends.
  if (arret != nlohmann::json{{"retour", nullptr}}) static_cast<void>(kill(castellan->Identifiant(), SIGINT));
  EXPECT_EQ(castellan->Attendre(), 0);

  for (const auto& entree : std::filesystem::recursive_directory_iterator(FDossierDonnees / "Journaux")) {
    if (!entree.is_regular_file()) continue;
    std::ifstream lecture(entree.path(), std::ios::binary);
    const std::string contenu{std::istreambuf_iterator<char>(lecture), std::istreambuf_iterator<char>()};
    EXPECT_EQ(contenu.find("Premier-Super-Admin-2026"), std::string::npos) << entree.path();
  }
}

}  // namespace
}  // namespace ql::test_ProgrammeCastellanConsoleHebergement
