// The controller as its administrator drives it through python3-zeep, from
// the WSDL the program serves: the first super administrator made over
// SOAP while nothing else is allowed, the user base put into service on the
// products' TCP port, then users and groups under that administrator's
// session, refused calls, and the data found again after SIGTERM or SIGKILL
// and a restart on the same data root.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/bout-en-bout/ProgrammeBoutEnBoutDeTest.h"
#include "tests/commun/ProgrammeEnFond.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"

namespace ql::test_AdministrateurZeep {
namespace {

using nlohmann::json;
using test::TClientZeepControleurDeTest;

constexpr char kNonAuthentifie[] = "L'accès est interdit aux utilisateurs non authentifiés.";
constexpr char kDroitsInsuffisants[] = "Droits insuffisants";

class AdministrateurZeep : public test::TProgrammeBoutEnBoutDeTest {
 protected:
  void SetUp() override {
    TProgrammeBoutEnBoutDeTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    do FPortProduits = test::PortLibreDeTest();
    while (FPortProduits == FPort);
    EcrireParametresServeurTcp(FPortProduits);
  }

  std::string EcouteProduits() const { return "tcp 127.0.0.1:" + std::to_string(FPortProduits); }
  bool EcouteLesProduits(int AIdentifiant) const {
    const std::vector<std::string> ecoutes = Ecoutes(AIdentifiant);
    return std::find(ecoutes.begin(), ecoutes.end(), EcouteProduits()) != ecoutes.end();
  }

  uint16_t FPortProduits = 0;
};

// The fault text of an answer, or what came instead.
std::string Faute(const json& AReponse) {
  return AReponse.contains("faute") ? AReponse["faute"].get<std::string>() : "<no fault> " + AReponse.dump();
}

// Until the first super administrator exists nobody may do anything but
// create it, under the first connection's session only: no user is
// created or listed, no responsible's session opened, the base is not put
// into service, and the products' port stays closed. Once it exists, a
// second creation is refused under either kind of first-connection
// session, and the base in service listens on the products' port.
TEST_F(AdministrateurZeep, OnlyTheFirstSuperAdministratorCanBeCreatedFirstAndOnlyOnce) {
  ASSERT_FALSE(HasFatalFailure());
  std::string pret;
  const auto castellan = Demarrer(pret);
  EXPECT_FALSE(EcouteLesProduits(castellan->Identifiant()));

  TClientZeepControleurDeTest utilisateurs(UrlWsdl("GestionUtilisateurs"));
  TClientZeepControleurDeTest publication(UrlWsdl("PublicationControleur"));
  const json premiere = utilisateurs.Appeler("CreerSessionPourCreationPremierSuperAdministrateur", {}, "");
  ASSERT_TRUE(premiere.contains("retour")) << premiere.dump();
  EXPECT_EQ(premiere["retour"]["IdentUtilisateur"], 4294967295u);
  const std::string sessionPremiere = premiere["retour"]["IdSession"].get<std::string>();

  struct TAppel {
    TClientZeepControleurDeTest& Client;
    std::string Operation;
    json Arguments;
  };
  const std::vector<TAppel> appels = {
      {utilisateurs, "GetListeUtilisateurs", {}},
      {utilisateurs,
       "CreerUtilisateur",
       {{"AIDConnexion", "intrus"}, {"ANom", "Intrus"}, {"APrenom", "Ivan"}, {"AFonctions", json::array()}}},
      {utilisateurs, "GetListeSuperAdministrateurs", {}},
      {utilisateurs, "CreerSessionPourResponsableHebergement", {}},
      {publication, "MettreEnService", {}},
  };
  for (const TAppel& appel : appels) {
    for (const std::string& session : {std::string(), sessionPremiere}) {
      const json reponse = appel.Client.Appeler(appel.Operation, appel.Arguments, session);
      EXPECT_EQ(Faute(reponse), session.empty() ? kNonAuthentifie : kDroitsInsuffisants)
          << appel.Operation << (session.empty() ? " without a session" : " under the first connection's session");
    }
  }
  EXPECT_FALSE(EcouteLesProduits(castellan->Identifiant()));

  TAdministrateurBoutEnBout admin;
  ASSERT_NO_FATAL_FAILURE(CreerPremierSuperAdministrateurEtMettreEnService(admin));
  EXPECT_TRUE(EcouteLesProduits(castellan->Identifiant())) << ::testing::PrintToString(Ecoutes(castellan->Identifiant()));

  const json superAdministrateurs = utilisateurs.Appeler("GetListeSuperAdministrateurs", {}, admin.IdSession);
  ASSERT_TRUE(superAdministrateurs.contains("retour")) << superAdministrateurs.dump();
  EXPECT_NE(std::find(superAdministrateurs["retour"].begin(), superAdministrateurs["retour"].end(), admin.Ident),
            superAdministrateurs["retour"].end())
      << superAdministrateurs.dump();

  // A second creation: under the former first-connection session, and no
  // new such session is handed out; the super administrators stay as they
  // were.
  const json seconde = utilisateurs.Appeler(
      "CreerPremierSuperAdministrateur",
      {{"ANom", "Autre"}, {"APrenom", "Camille"}, {"ALogin", "camille"}, {"AMotDePasse", "Second-Super-Admin-2026"}},
      sessionPremiere);
  EXPECT_EQ(Faute(seconde), kDroitsInsuffisants);
  const json nouvellePremiere = utilisateurs.Appeler("CreerSessionPourCreationPremierSuperAdministrateur", {}, "");
  EXPECT_EQ(Faute(nouvellePremiere), kDroitsInsuffisants);
  EXPECT_EQ(utilisateurs.Appeler("GetListeSuperAdministrateurs", {}, admin.IdSession), superAdministrateurs);
  EXPECT_EQ(Faute(utilisateurs.Appeler("GetListeUtilisateurs", {}, "")), kNonAuthentifie);

  EXPECT_EQ(Arreter(*castellan), 0);
}

}  // namespace
}  // namespace ql::test_AdministrateurZeep
