// The login service manager served by a process of its own behind the
// controller's TCP server on 127.0.0.1: a client process reaches it without
// a session over the network and gets the configurations.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/tcp/ServiceCommVclCS.h"
#include "comm/tcp/VclClient.h"
#include "comm/tcp/VclServeur.h"
#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "framework/application/InformationApplication.h"
#include "framework/boucle/ServicesApplication.h"
#include "security/ManagerServiceLogin.h"
#include "security/login/I_ServicesLogin.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/security/login/OperationsLoginCasDeTest.h"
#include "tests/commun/RoleEnfant.h"

namespace ql::test_ManagerServiceLoginTcp {
namespace {

// Both processes build their end through TExtremiteTcp, which passes this key on, so the two ends
// of the channel agree on it.
const std::vector<uint8_t> kCleCanal = {0x71, 0x72, 0x73, 0x74, 0x75,
                                        0x76, 0x77, 0x78, 0x79, 0x7A};
constexpr TGUID kDelegationEssai =
    QL_GUID("{8C2F4A61-7B90-4D3E-A512-6E0B9D4C7F18}");

// A CAS login service answering one entry at "https://cas.test".
class TServiceCasEssai
    : public test::TOperationsLoginCasRefusees<
          TImplemente<TObjetInterfacable, IServiceLoginConfigurable, IServiceLoginCAS>> {
public:
  TServiceCasEssai() : TOperationsLoginCasRefusees(true) {}
  // The client test compares against these same literals, written out again in its expected
  // vector; the two places must change together.
  TObjetPossede<TConfigurationGestionnaireLogin> GetConfiguration() override {
    TObjetPossede<TConfigurationGestionnaireLoginCAS> configuration =
        CreerPossede<TConfigurationGestionnaireLoginCAS>(false);
    configuration->Ajouter(u"https://cas.test", u"https://retour.test",
                           ac_PasDeReponse, kDelegationEssai, {});
    return configuration;
  }
};

// Both roles describe themselves through this function, so they share name, version, platform and
// language and differ in the kind alone: KAP_Controleur for the server, KAP_Client for the client.
IPtr<IInformationApplication>
InformationEssai(TypeGenreApplicationQuorlane AGenre) {
  return Creer<TInformationApplication>(u"VELMORA", PQL_KX, AGenre,
                                        TypeVersion::Create({2025, 3}), win64,
                                        FRANCE, seAucune);
}

// A TCP communicant behind its connector of exchange format 17 and the
// interlocutor over it.
struct TExtremiteTcp : test::TExtremiteInterlocuteur {
  // ACommunicant is used twice. The base is initialised before the member, so the connector
  // receives its copy first and the move into Communicant comes last; the pointer is still set
  // when the base needs it.
  TExtremiteTcp(IPtr<TQLClientServeur> ACommunicant, uint32_t ARoles)
      : TExtremiteInterlocuteur(
            Creer<TConnecteurVclCS>(
                ACommunicant, test::AttenteProcessusInterlocuteurs(),
                Creer<TFabriqueInvocateursInterlocuteurs>(
                    kTypeClientControleur,
                    test::AttenteProcessusInterlocuteurs(), nullptr)),
            ARoles, kCleCanal),
        Communicant(std::move(ACommunicant)) {}
  IPtr<TQLClientServeur> Communicant;
};

// The server process: the manager with one CAS service behind the
// controller's TCP server on 127.0.0.1 (its port, then its interlocutor's
// identifier told to the parent), serving until the client's channel has
// come and gone.
TEST(ManagerServiceLoginTcpRole, DISABLED_RoleServeur) {
  // The DISABLED_ prefix keeps this role out of an ordinary run of the tests; the client test
  // starts it by its full name in a child process.
  TServicesApplication::Finaliser();
  IPtr<TQLServeurLicences> communicant = Creer<TQLServeurLicences>(
      InformationEssai(KAP_Controleur), 0, nullptr, nullptr, nullptr);
  communicant->SetAdresseLocale(u"127.0.0.1");
  TExtremiteTcp serveur(communicant, 0x2000);
  test::TTypeClientCanauxDeTest typeClient{serveur, kTypeClientControleur};
  // The manager and its CAS service are in place before the connector is activated, so a client
  // that connects at once already finds them.
  const IPtr<TManagerServiceLogin> manager =
      CreerService<TManagerServiceLogin>(serveur.Interlocuteur->GetServices());
  manager->AjouterServiceLogin(Creer<TServiceCasEssai>());
  serveur.Interlocuteur->ActiverConnecteur(true);
  ASSERT_TRUE(communicant->EstActif());
  // The port is read back from the running server, hence after activation, instead of being fixed
  // in the test. The parent reads two lines in this order, port then identifier, so swapping the
  // signals would break it.
  test::SignalerAuParent(std::to_string(communicant->GetPort()));
  test::SignalerAuParent(
      StringVersUtf8(serveur.Interlocuteur->GetIdentifiant().EnTexte()));
  // Waiting in two stages tells a client that never arrives, which fails here, from one that never
  // leaves, which fails at the next wait.
  ASSERT_TRUE(serveur.Pomper([&] { return !serveur.Vus.empty(); }, 30));
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.Ferme(); }, 60));
  serveur.Arreter();
  // Reached when both waits succeeded, since a failed ASSERT returns earlier; the parent therefore
  // takes this line as proof of a complete run.
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

class ManagerServiceLoginTcp : public ::testing::Test {
protected:
  void SetUp() override { TServicesApplication::Finaliser(); }
  // Client is still null when the test stopped before creating it. After a full run this is the
  // second call to Arreter, the test body having made the first, so Arreter has to bear being
  // called twice. The client is destroyed before the application services are finalised.
  void TearDown() override {
    if (Client)
      Client->Arreter();
    Client.reset();
    TServicesApplication::Finaliser();
  }

  std::unique_ptr<platform::TProcessusEnfant> Serveur;
  std::unique_ptr<TExtremiteTcp> Client;
};

// The client loads the server's proxies without a session and gets the CAS
// configuration rebuilt with its own class, from both operations; closing
// its channel ends the server process.
TEST_F(ManagerServiceLoginTcp,
       AClientProcessGetsTheConfigurationsWithoutASession) {
  // The text is the suite and test name of the role above; renaming either one requires changing
  // it here.
  Serveur =
      test::LancerRoleEnfant("ManagerServiceLoginTcpRole.DISABLED_RoleServeur");
  const std::optional<std::string> port = test::LigneRoleEnfant(*Serveur);
  const std::optional<std::string> id = test::LigneRoleEnfant(*Serveur);
  // Both lines must have arrived before they are dereferenced; a server that failed during its
  // start ends the test here.
  ASSERT_TRUE(port && id);
  const TGUID idServeur = TGUID::DepuisTexte(Utf8VersString(*id));
  IPtr<TQLClient> communicant = Creer<TQLClient>(InformationEssai(KAP_Client));
  // Address and port are set before ActiverConnecteur, which starts the connection with them.
  communicant->Client().SetAdresseDistant(u"127.0.0.1");
  communicant->Client().SetPortDistant(static_cast<uint16_t>(std::stoi(*port)));
  Client = std::make_unique<TExtremiteTcp>(communicant, 0x8);
  Client->Interlocuteur->ActiverConnecteur(true);
  // The code below dereferences Image(idServeur) without a check, so the wait requires that image
  // as well as an entry in Chiffres.
  ASSERT_TRUE(Client->Pomper(
      [&] { return !Client->Chiffres.empty() && Client->Image(idServeur); }));

  // Loading the proxies comes before GetService, which looks the manager up among the services of
  // the server's image.
  InterlocuteurRouteur(Client->Image(idServeur)).ChargerProxies(nullptr);
  const IPtr<IManagerServiceLogin> distant =
      Client->Image(idServeur)
          ->GetServices()
          ->GetService<IManagerServiceLogin>();
  ASSERT_TRUE(distant);
  std::vector<TObjetPossede<TConfigurationGestionnaireLogin>> configurations;
  for (TConfigurationGestionnaireLogin *configuration :
       distant->RecupererConfigurations())
    configurations.emplace_back(configuration);
  ASSERT_EQ(configurations.size(), 1u);
  // An ASSERT, not an EXPECT: the static_cast below is valid for this class alone.
  ASSERT_EQ(configurations[0]->ClassType(),
            TConfigurationGestionnaireLoginCAS::ClassInfo());
  EXPECT_EQ(static_cast<const TConfigurationGestionnaireLoginCAS &>(
                *configurations[0])
                .GetConfigurations(),
            (std::vector<TypeConfigurationLoginCas>{TypeConfigurationLoginCas(
                u"https://cas.test", u"https://retour.test", ac_PasDeReponse,
                kDelegationEssai, {})}));

  // The second operation hands over another object to own. Its class is enough here, the entries
  // having been compared above.
  const TObjetPossede<TConfigurationGestionnaireLogin> cas(
      distant->VerifierCas());
  ASSERT_NE(cas, nullptr);
  EXPECT_EQ(cas->ClassType(), TConfigurationGestionnaireLoginCAS::ClassInfo());

  // Closing the channel is what ends the server's second wait, so it precedes the reading of
  // "fin". The exit code comes last because it also covers what the role does after that signal.
  Client->Arreter();
  EXPECT_EQ(test::LigneRoleEnfant(*Serveur), "fin");
  EXPECT_EQ(Serveur->Attendre(), 0);
}

} // namespace
} // namespace ql::test_ManagerServiceLoginTcp
