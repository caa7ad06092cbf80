// The controller's program with its web administration switched on, on a
// data root of its own and a free port of 127.0.0.1 reserved for this user:
// python3-zeep reads the served WSDL documents of the small SOAP services
// and calls them as an outside client would.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "controller/administration/ParametresServiceWebAdmin.h"
#include "framework/application/DossiersApplication.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "platform/reseau/ConfigurationServeurHttp.h"
#include "platform/reseau/Sddl.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/controller/application/ProgrammeCastellanDeTest.h"
#include "tests/controller/http/PortOccupeDeTest.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"

namespace ql::test_ProgrammeCastellanServicesSoap {
namespace {

constexpr char kRacine[] = "/kx/administration/controleur";
const std::string kNonAuthentifie =
    test::FauteZeep("L'acc\xC3\xA8s est interdit aux utilisateurs non authentifi\xC3\xA9s.");

class ProgrammeCastellanServicesSoap : public test::TProgrammeCastellanDeTest {
 protected:
  void SetUp() override {
    FPort = test::PortLibreDeTest();
    // A first run makes the data root and its settings file, where the
    // web administration is then switched on.
    {
      const auto castellan = Lancer(FCastellan, {"-console", "-donnees", FRacineDonnees.string()});
      AttendreRedemarrages(1);
      ASSERT_EQ(kill(castellan->Identifiant(), SIGINT), 0);
      ASSERT_EQ(castellan->Attendre(), 0);
    }
    const std::filesystem::path dossierDonnees = CheminJournalOperations().parent_path().parent_path().parent_path();
    const String fichier = Utf8VersString((dossierDonnees / "castellan.xcfg").string());
    const String version = Creer<TPersistanceParametresApplicatif>(fichier, nullptr, u"1")->GetVersion().EnChaine(u".", 0);
    const auto parametres =
        Creer<TParametresServiceWebAdmin>(Creer<TPersistanceParametresApplicatif>(fichier, nullptr, version));
    parametres->SetPortTcp(FPort);
    parametres->SetAdministrable(1);
    platform::TConfigurationServeurHttp configuration((FRacineDonnees / StringVersUtf8(kNomDossierSociete)).string());
    ASSERT_EQ(configuration.AjouterReservation(
                  {"http://127.0.0.1:" + std::to_string(FPort) + kRacine + "/",
                   "D:(A;;GX;;;" + platform::SidUtilisateurLocal(::geteuid()) + ")"}),
              platform::ERROR_SUCCESS);
  }

  // The URL of the WSDL document ANom + ".wsdl".
  std::string UrlWsdl(const std::string& ANom) const {
    return "http://127.0.0.1:" + std::to_string(FPort) + kRacine + "/" + ANom + ".wsdl";
  }

  const std::filesystem::path FRacineDonnees = FHome.Chemin() / "donnees";
  uint16_t FPort = 0;
};

TEST_F(ProgrammeCastellanServicesSoap, ZeepReadsTheVersionAndStopPortsWhoseCallsNeedASession) {
  const auto castellan = Lancer(FCastellan, {"-console", "-donnees", FRacineDonnees.string()});
  AttendreRedemarrages(2);
  const nlohmann::json version = test::LireJson(R"([["GetInfosVersion", {}]])");
  const nlohmann::json arret = test::LireJson(R"([["ArreterServeur", {}]])");
  test::TClientZeepControleurDeTest aPropos(UrlWsdl("APropos"));
  test::TClientZeepControleurDeTest debogage(UrlWsdl("Debogage"));
  EXPECT_EQ(aPropos.AppelerSuite(version, std::string()), std::vector<std::string>{kNonAuthentifie});
  EXPECT_EQ(debogage.AppelerSuite(arret, std::string()), std::vector<std::string>{kNonAuthentifie});
  // A session the controller never opened is none.
  EXPECT_EQ(debogage.AppelerSuite(arret, std::string("{0C1D2E3F-4A5B-4C6D-8E7F-901A2B3C4D5E}")),
            std::vector<std::string>{kNonAuthentifie});
  // Nothing is expected during this short wait: the controller runs on,
  // and stops on its signal, normally.
  EXPECT_EQ(castellan->AttendreAuPlus(1500), std::nullopt);
  ASSERT_EQ(kill(castellan->Identifiant(), SIGINT), 0);
  EXPECT_EQ(castellan->Attendre(), 0);
}

}  // namespace
}  // namespace ql::test_ProgrammeCastellanServicesSoap
