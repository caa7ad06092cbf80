// The SOAP port ClientsHttp through python3-zeep on the served WSDL, over
// the program's real HTTP client sessions: each operation takes the changes
// made meanwhile before it reads or writes; the switch reads back and
// rebuilds the sessions only when it changes; a super administrator only.
#include "controller/soap/SWClientsHttp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/http/I_AbonneChangementConfigClientsHttp.h"
#include "comm/http/SessionsClientsHttp.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/controller/soap/PetitsServicesSoapDeTest.h"

namespace ql::test_SWClientsHttp {
namespace {

using json = nlohmann::json;

// The real sessions, recording the port's calls in order.
class TSessionsEspionnees : public TSessionsClientsHttp {
  QL_CLASSE(TSessionsEspionnees, TSessionsClientsHttp)

 public:
  TSessionsEspionnees() : TSessionsClientsHttp(nullptr, nullptr, false) {}
  // Notes the call before passing it to the real sessions, so Appels keeps the order in which
  // calls begin. The two names tell whether the system's configuration was to be checked too.
  void VerifierChangementConfig(bool AVerifierConfigSysteme) override {
    Appels.push_back(AVerifierConfigSysteme ? "VerifierAvecSysteme" : "Verifier");
    TSessionsClientsHttp::VerifierChangementConfig(AVerifierConfigSysteme);
  }
  // The real setter still runs, so the tests can check the recorded calls and their effect on the
  // sessions together.
  void SetAnciennesVersionsTLS(bool AValeur) override {
    Appels.push_back(AValeur ? "Set(true)" : "Set(false)");
    TSessionsClientsHttp::SetAnciennesVersionsTLS(AValeur);
  }
  std::vector<std::string> Appels;
};

// Counts the rebuilds of the sessions.
class TAbonneReconfigurations : public TImplemente<TObjetInterfacable, IAbonneChangementConfigClientsHttp> {
  QL_CLASSE(TAbonneReconfigurations, TObjetInterfacable)

 public:
  TAbonneReconfigurations() : TImplemente(true) {}
  void SurChangementConfig() override { ++Reconfigurations; }
  int Reconfigurations = 0;
};

// The port runs on a real server over the spied sessions; Abonne counts what those sessions
// announce.
class SWClientsHttp : public ::testing::Test {
 protected:
  // The subscription comes first, so that no rebuild goes uncounted once the server can take
  // calls.
  void SetUp() override {
    Sessions->AbonnerChangementConfig(Abonne);
    Serveur.Extensions.AjouterExtension(ISessionsClientsHttp::IID, IPtr<ISessionsClientsHttp>(Sessions));
    Serveur.Demarrer(u"ClientsHttp", ISWClientsHttp::IID);
  }
  // Ends the subscription made in SetUp, using the same subscriber object.
  void TearDown() override { Sessions->DesabonnerChangementConfig(Abonne); }
  // Sends a single operation and returns its answer as parsed JSON. ASession is a pointer so that
  // leaving it out can mean the super administrator's session.
  json Appeler(const std::string& AOperation, const json& AArguments,
               const IPtr<ISessionUtilisateur>* ASession = nullptr) {
    // json::array is needed here: plain nested braces holding a text and a value would be taken by
    // the library for an object {"operation": arguments} instead of a list of calls.
    const std::vector<std::string> lignes = Serveur.AppelerZeep(
        u"ClientsHttp", ASession ? *ASession : Serveur.SessionSuper, json::array({{AOperation, AArguments}}).dump());
    // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
    // The next line therefore covers the empty case itself and returns a null JSON.
    EXPECT_EQ(lignes.size(), 1u);
    return lignes.empty() ? json() : test::LireJson(lignes[0]);
  }
  json Poser(bool AAutoriser) { return Appeler("SetAutoriserAnciennesVersionsTLS", {{"AAutoriser", AAutoriser}}); }
  // json::object() sends {} for "no arguments"; a default json would be sent as null.
  json Lire() { return Appeler("GetAutoriserAnciennesVersionsTLS", json::object()); }

  test::TPetitServiceSoapDeTest Serveur;
  IPtr<TSessionsEspionnees> Sessions = Creer<TSessionsEspionnees>();
  IPtr<TAbonneReconfigurations> Abonne = Creer<TAbonneReconfigurations>();
};

TEST_F(SWClientsHttp, EachOperationTakesTheChangesMadeMeanwhileFirst) {
  EXPECT_EQ(Lire(), json({{"retour", false}}));
  EXPECT_EQ(Poser(true), json({{"retour", nullptr}}));
  // The read gives the first "Verifier"; the write gives the second, then "Set(true)". The check
  // must come before the set, and neither operation asks for the system's configuration.
  EXPECT_EQ(Sessions->Appels, (std::vector<std::string>{"Verifier", "Verifier", "Set(true)"}));
  // Another holder of the configuration turns it off: the next read sees it.
  Sessions->NouvellesSessions()->SetAnciennesVersionsTLS(false);
  EXPECT_EQ(Lire(), json({{"retour", false}}));
  // The default session must have taken the change as well, not only the value the port returns.
  EXPECT_FALSE(Sessions->SessionParDefaut().InfoCreation().AnciennesVersionsTLS);
}

TEST_F(SWClientsHttp, TheSwitchReadsBackAndRebuildsTheSessionsOnlyWhenItChanges) {
  // The reference is taken before the first change and read after each one, so the default session
  // must remain the same object when its settings are rebuilt.
  TSessionClientsHttp& defaut = Sessions->SessionParDefaut();
  EXPECT_EQ(Poser(true), json({{"retour", nullptr}}));
  EXPECT_EQ(Lire(), json({{"retour", true}}));
  EXPECT_TRUE(defaut.InfoCreation().AnciennesVersionsTLS);
  // The count goes to 1 on the first true, stays at 1 when true is set again, and reaches 2 on
  // false.
  EXPECT_EQ(Abonne->Reconfigurations, 1);
  EXPECT_EQ(Poser(true), json({{"retour", nullptr}}));
  EXPECT_EQ(Abonne->Reconfigurations, 1);
  EXPECT_EQ(Poser(false), json({{"retour", nullptr}}));
  EXPECT_EQ(Lire(), json({{"retour", false}}));
  EXPECT_FALSE(defaut.InfoCreation().AnciennesVersionsTLS);
  EXPECT_EQ(Abonne->Reconfigurations, 2);
}

TEST_F(SWClientsHttp, EveryOperationNeedsASuperAdministrator) {
  for (const IPtr<ISessionUtilisateur>* session : {&Serveur.SessionPotentiel, &Serveur.SessionSimple}) {
    // The expected fault is parsed too, because Appeler returns JSON and not the raw line.
    EXPECT_EQ(Appeler("SetAutoriserAnciennesVersionsTLS", {{"AAutoriser", true}}, session),
              test::LireJson(test::FauteZeep("Droits insuffisants")));
    EXPECT_EQ(Appeler("GetAutoriserAnciennesVersionsTLS", json::object(), session),
              test::LireJson(test::FauteZeep("Droits insuffisants")));
  }
  // Not even "Verifier" was recorded: the refusal comes before the port touches the sessions,
  // which keep their initial false.
  EXPECT_TRUE(Sessions->Appels.empty());
  EXPECT_FALSE(Sessions->GetAnciennesVersionsTLS());
}

// Has a suite name of its own because gtest does not allow TEST and TEST_F under one name. The
// sessions are not registered, yet the server starts and the lack shows only when an operation is
// called.
TEST(SWClientsHttpSansSessions, AServerWithoutTheSessionsAnswersActionNonSupportee) {
  test::TPetitServiceSoapDeTest serveur;
  serveur.Demarrer(u"ClientsHttp", ISWClientsHttp::IID);
  const std::vector<std::string> lignes = serveur.AppelerZeep(
      u"ClientsHttp", serveur.SessionSuper,
      R"([["GetAutoriserAnciennesVersionsTLS", {}], ["SetAutoriserAnciennesVersionsTLS", {"AAutoriser": true}]])");
  // Both calls must give this same fault, so the first failure does not stop the series. The
  // literal is cut before "e", which the \xA9 escape would otherwise absorb.
  const std::string faute = test::FauteZeep("Action non support\xC3\xA9""e");
  EXPECT_EQ(lignes, (std::vector<std::string>{faute, faute}));
}

}  // namespace
}  // namespace ql::test_SWClientsHttp
