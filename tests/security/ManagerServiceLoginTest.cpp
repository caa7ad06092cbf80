/*
 * Registers fake login services with the manager and checks the configurations it hands back.
 * RecupererConfigurations goes through all the services and leaves out those that fail or answer
 * nothing, whereas VerifierCas asks a single CAS service and lets its exception out. The address
 * held by a fake decides whether it answers, answers nil or raises. The manager returns plain
 * pointers that the caller must free, so the tests put them into owners straight away.
 */
#include "security/ManagerServiceLogin.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/base/Exception.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "security/login/I_ServicesLogin.h"
#include "tests/security/login/OperationsLoginCasDeTest.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_ManagerServiceLogin {
namespace {

// A login service answering a configuration of its class with one entry
// whose login address is AUrl; "raise" raises instead, "" answers nil.
template <class TConfiguration, class... I>
class TServiceConfigurable : public TImplemente<TObjetInterfacable, IServiceLoginConfigurable, I...> {
 public:
  explicit TServiceConfigurable(String AUrl) : TImplemente<TObjetInterfacable, IServiceLoginConfigurable, I...>(true), Url(std::move(AUrl)) {}

  TObjetPossede<TConfigurationGestionnaireLogin> GetConfiguration() override {
    // Counted before the raise, so a failing request is included in Appels.
    ++Appels;
    // Url is read at each call, which lets a test make a registered service fail later by changing
    // it.
    if (Url == u"raise") throw Exception(u"configuration illisible");
    if (Url.empty()) return nullptr;
    TObjetPossede<TConfiguration> configuration = CreerPossede<TConfiguration>(false);
    configuration->Ajouter(Url, u"https://service", ac_Jamais, TGUID{}, {});
    return configuration;
  }

  String Url;
  int Appels = 0;
};
using TServiceCas =
    test::TOperationsLoginCasRefusees<TServiceConfigurable<TConfigurationGestionnaireLoginCAS, IServiceLoginCAS>>;
using TServiceSaml = TServiceConfigurable<TConfigurationGestionnaireLoginSaml>;
using TServiceWsFed = TServiceConfigurable<TConfigurationGestionnaireLoginWsFed>;

// The answers of the manager, owned.
using TConfigurationPossedee = TObjetPossede<TConfigurationGestionnaireLogin>;
// Takes over every pointer of the list, so it must be called once per list: a second call would
// give the same objects two owners.
std::vector<TConfigurationPossedee> Posseder(const TListeConfigurationsLogin& AListe) {
  std::vector<TConfigurationPossedee> possedees;
  for (TConfigurationGestionnaireLogin* configuration : AListe) possedees.emplace_back(configuration);
  return possedees;
}

// The login address of the first entry of AConfiguration, of class T.
template <class T>
String UrlDe(const TConfigurationPossedee& AConfiguration) {
  // The cast makes the class part of the check. An empty owner, another class or a configuration
  // without entries all give "?", which equals no expected address, instead of a null access or a
  // read past the end.
  const auto* configuration = dynamic_cast<const T*>(AConfiguration.get());
  if (configuration == nullptr || configuration->GetConfigurations().empty()) return u"?";
  return configuration->GetConfigurations()[0].UrlLogin;
}

class ManagerServiceLogin : public ::testing::Test {
 protected:
  // The manager is given the address of this list, so the list stays declared first: it is then
  // built before Manager and destroyed after it.
  TListeProxiesServicesInvocables Liste;
  IPtr<TManagerServiceLogin> Manager = CreerService<TManagerServiceLogin>(&Liste);
};

TEST_F(ManagerServiceLogin, WithoutServiceAnswersNothing) {
  EXPECT_TRUE(Manager->RecupererConfigurations().empty());
  // The owner built from the answer converts to false when VerifierCas returned null.
  EXPECT_FALSE(TConfigurationPossedee(Manager->VerifierCas()));
}

TEST_F(ManagerServiceLogin, RecupererConfigurationsSkipsARaisingServiceAndKeepsTheOrder) {
  Manager->AjouterServiceLogin(Creer<TServiceSaml>(u"https://saml"));
  const IPtr<TServiceWsFed> enPanne = Creer<TServiceWsFed>(u"raise");
  Manager->AjouterServiceLogin(enPanne);
  Manager->AjouterServiceLogin(Creer<TServiceWsFed>(u""));
  Manager->AjouterServiceLogin(Creer<TServiceCas>(u"https://cas"));
  const std::vector<TConfigurationPossedee> configurations = Posseder(Manager->RecupererConfigurations());
  // Four services give two answers: the raising one and the nil one leave no gap, and the SAML and
  // CAS ones keep the order in which they were added.
  ASSERT_EQ(configurations.size(), 2u);
  EXPECT_EQ(UrlDe<TConfigurationGestionnaireLoginSaml>(configurations[0]), u"https://saml");
  EXPECT_EQ(UrlDe<TConfigurationGestionnaireLoginCAS>(configurations[1]), u"https://cas");
  // The failing service was asked once and not tried again.
  EXPECT_EQ(enPanne->Appels, 1);
}

TEST_F(ManagerServiceLogin, VerifierCasAnswersTheFirstCasServiceAndPassesItsException) {
  const IPtr<TServiceSaml> saml = Creer<TServiceSaml>(u"https://saml");
  const IPtr<TServiceCas> premier = Creer<TServiceCas>(u"https://cas1");
  const IPtr<TServiceCas> second = Creer<TServiceCas>(u"https://cas2");
  Manager->AjouterServiceLogin(saml);
  Manager->AjouterServiceLogin(premier);
  Manager->AjouterServiceLogin(second);
  EXPECT_EQ(UrlDe<TConfigurationGestionnaireLoginCAS>(TConfigurationPossedee(Manager->VerifierCas())), u"https://cas1");
  // The SAML service comes first in the list yet is never asked, so the choice does not rest on
  // reading its configuration. The second CAS service is not asked either, as the search ends at
  // the first.
  EXPECT_EQ(saml->Appels, 0);
  EXPECT_EQ(second->Appels, 0);
  premier->Url = u"raise";
  // A failure of the first CAS service reaches the caller; the second one, which could answer,
  // does not take its place.
  EXPECT_EQ(MessageLeve([&] { TConfigurationPossedee(Manager->VerifierCas()); }), u"configuration illisible");
}

}  // namespace
}  // namespace ql::test_ManagerServiceLogin
