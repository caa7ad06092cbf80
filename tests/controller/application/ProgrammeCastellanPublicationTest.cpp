// The controller's program putting its user base into and out of service at
// the request of the SOAP port PublicationControleur, as a new user would:
// its administration server switched on in its settings (a free port of
// 127.0.0.1 reserved for this user), its TCP server on another free port of
// 127.0.0.1 with the announcements off, the first super administrator
// created and its session opened through the port GestionUtilisateurs, every
// call made by python3-zeep from the WSDL the program serves; the python3
// order peer knocks on the TCP port.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "comm/signalement/ParamSignalementUdp.h"
#include "comm/tcp/VclServeur.h"
#include "controller/parametres/StockageParametresConnexionServeur.h"
#include "tests/comm/tcp/PairOrdresTcpDeTest.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/ProgrammeEnFond.h"
#include "tests/controller/application/ProgrammeCastellanDeTest.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"

namespace ql::test_ProgrammeCastellanPublication {
namespace {

using nlohmann::json;

constexpr char kRacine[] = "/kx/administration/controleur";

// Whether the order peer gets a connection to APort of the loopback.
bool PortOuvert(uint16_t APort) {
  tests::TPairPython pair;
  pair.Commande("connect " + std::to_string(APort));
  return pair.Reponse() == "ok";
}

class ProgrammeCastellanPublication : public test::TProgrammeCastellanDeTest {
 protected:
  void SetUp() override {
    FPort = test::PortLibreDeTest();
    PreparerAdministrationHttp(FRacineDonnees, FPort, Url("/"), FDossierDonnees);
    // The controller's TCP server on the loopback, announcing nothing.
    do FPortTcp = test::PortLibreDeTest();
    while (FPortTcp == FPort);
    EcrireServeurTcpLoopback(FDossierDonnees, FPortTcp);
  }

  std::string Url(const std::string& AChemin) const {
    return "http://127.0.0.1:" + std::to_string(FPort) + kRacine + AChemin;
  }

  const std::filesystem::path FRacineDonnees = FHome.Chemin() / "donnees";
  std::filesystem::path FDossierDonnees;
  uint16_t FPort = 0;
  uint16_t FPortTcp = 0;
};

TEST_F(ProgrammeCastellanPublication, ASuperAdministratorStopsAndRestartsTheTcpServer) {
  const auto castellan = Lancer(FCastellan, {"-console", "-donnees", FRacineDonnees.string()});
  AttendreRedemarrages(2);
  std::string session;
  {
    test::TClientZeepControleurDeTest utilisateurs(Url("/GestionUtilisateurs.wsdl"));
    const json premiere = utilisateurs.Appeler("CreerSessionPourCreationPremierSuperAdministrateur", {}, "");
    ASSERT_TRUE(premiere.contains("retour")) << premiere.dump();
    const json cree = utilisateurs.Appeler("CreerPremierSuperAdministrateur",
                                           {{"ANom", "Premier"}, {"APrenom", "Admin"}, {"ALogin", "premier"},
                                            {"AMotDePasse", "Ph1losophe-Du-Lundi!"}},
                                           premiere["retour"]["IdSession"].get<std::string>());
    ASSERT_TRUE(cree.contains("retour")) << cree.dump();
    session = cree["retour"]["IdSession"].get<std::string>();
  }
  test::TClientZeepControleurDeTest publication(Url("/PublicationControleur.wsdl"));
  // In service now that a super administrator can log in (a second putting
  // into service changes nothing).
  EXPECT_EQ(publication.Appeler("MettreEnService", {}, session), json({{"retour", nullptr}}));
  EXPECT_EQ(publication.Appeler("EstEnService", {}, session), json({{"retour", true}}));
  EXPECT_TRUE(PortOuvert(FPortTcp));

  EXPECT_EQ(publication.Appeler("ArreterMiseEnService", {{"AContexte", {{"ForcerArret", true}}}}, session),
            json({{"retour", nullptr}}));
  EXPECT_EQ(publication.Appeler("EstEnService", {}, session), json({{"retour", false}}));
  EXPECT_FALSE(PortOuvert(FPortTcp));

  EXPECT_EQ(publication.Appeler("MettreEnService", {}, session), json({{"retour", nullptr}}));
  EXPECT_TRUE(PortOuvert(FPortTcp));
  // Without a session nothing is done.
  EXPECT_EQ(publication.Appeler("ArreterMiseEnService", {{"AContexte", {{"ForcerArret", true}}}}, "")
                .value("faute", std::string()),
            "L'accès est interdit aux utilisateurs non authentifiés.");
  EXPECT_TRUE(PortOuvert(FPortTcp));

  ASSERT_EQ(kill(castellan->Identifiant(), SIGINT), 0);
  EXPECT_EQ(castellan->Attendre(), 0);
}

}  // namespace
}  // namespace ql::test_ProgrammeCastellanPublication
