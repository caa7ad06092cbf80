// The login service manager served to a client over the in-process
// connection: the client loads its proxies without a session and receives
// each configuration rebuilt with its own class, owned by it.
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "security/ManagerServiceLogin.h"
#include "security/login/I_ServicesLogin.h"
#include "tests/comm/interlocuteurs/ClientBoucleLocale.h"
#include "tests/security/login/OperationsLoginCasDeTest.h"

namespace ql::test_ManagerServiceLoginDistant {
namespace {

constexpr uint32_t kTypeClientEssai = 0x10;
constexpr TGUID kDelegationEssai = QL_GUID("{5B7E1C20-3D44-4F6A-9E81-2A6C0D9F4B35}");

// A login service answering one entry whose login address is AUrl in a
// configuration of its class; "raise" raises instead, "" answers nil.
template <class TConfiguration, class... I>
class TServiceConfigurable : public TImplemente<TObjetInterfacable, IServiceLoginConfigurable, I...> {
 public:
  explicit TServiceConfigurable(String AUrl)
      : TImplemente<TObjetInterfacable, IServiceLoginConfigurable, I...>(true), Url(std::move(AUrl)) {}

  TObjetPossede<TConfigurationGestionnaireLogin> GetConfiguration() override {
    if (Url == u"raise") throw Exception(u"configuration illisible");
    if (Url.empty()) return nullptr;
    // The object is built with the concrete class but leaves through the base pointer, so the
    // receiver can tell which class it got from ClassType() alone.
    TObjetPossede<TConfiguration> configuration = CreerPossede<TConfiguration>(false);
    configuration->Ajouter(Url, u"https://retour", ac_PasDeReponse, kDelegationEssai, {});
    configuration->Ajouter(Url + u"/2", u"", ac_ToutLeTemps, TGUID{}, {});
    return configuration;
  }

  // Public and read again at every GetConfiguration, so a test can change the behaviour of a
  // service that is already registered.
  String Url;
};
using TServiceCas =
    test::TOperationsLoginCasRefusees<TServiceConfigurable<TConfigurationGestionnaireLoginCAS, IServiceLoginCAS>>;
using TServiceSaml = TServiceConfigurable<TConfigurationGestionnaireLoginSaml>;
using TServiceWsFed = TServiceConfigurable<TConfigurationGestionnaireLoginWsFed>;

using TConfigurationPossedee = TObjetPossede<TConfigurationGestionnaireLogin>;

// The entries of AConfiguration when it is of class T exactly; empty
// otherwise.
template <class T>
auto EntreesDe(const TConfigurationPossedee& AConfiguration) {
  using TEntree = typename std::decay_t<decltype(std::declval<T>().GetConfigurations())>::value_type;
  // The class test guards the static_cast below. A nil pointer or another class, even a derived
  // one, gives an empty vector, which then differs from the two expected entries and fails as a
  // plain comparison.
  if (AConfiguration == nullptr || AConfiguration->ClassType() != T::ClassInfo()) return std::vector<TEntree>{};
  return static_cast<const T&>(*AConfiguration).GetConfigurations();
}

// Both entries GetConfiguration writes for AUrl.
template <class TEntree>
std::vector<TEntree> EntreesAttendues(const String& AUrl) {
  // These two entries repeat the literals of TServiceConfigurable::GetConfiguration; a change
  // there has to be made here too.
  return {TEntree(AUrl, u"https://retour", ac_PasDeReponse, kDelegationEssai, {}),
          TEntree(AUrl + u"/2", u"", ac_ToutLeTemps, TGUID{}, {})};
}

// Members are built in declaration order: the client, the reference to its service list, then the
// manager created on that list. Moving Client below the other two would bind them to an object not
// yet constructed.
class ManagerServiceLoginDistant : public ::testing::Test {
 protected:
  // Connects the client once the manager holds its services.
  IPtr<IManagerServiceLogin> Connecter() {
    Distant = Client.Service<IManagerServiceLogin>();
    return Distant;
  }

  test::TClientBoucleLocale Client{kTypeClientEssai};
  TListeProxiesServicesInvocables& Services = Client.Services;
  IPtr<TManagerServiceLogin> Manager = CreerService<TManagerServiceLogin>(&Services);
  IPtr<IManagerServiceLogin> Distant;
};

TEST_F(ManagerServiceLoginDistant, ItsMethodsAreDeclaredUnderTheFixedKeyForEveryClient) {
  const IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IManagerServiceLogin>();
  // Indexes 3 and 4 are read below, so the size is asserted first and a shorter description stops
  // the test here.
  ASSERT_EQ(info->Methodes.size(), 5u);
  EXPECT_EQ(info->Methodes[3]->Nom, u"VerifierCas");
  EXPECT_EQ(info->Methodes[4]->Nom, u"RecupererConfigurations");
  // The proxy comes from the serving list, where creating the manager in the fixture has put it.
  // No login service has been added, so the declaration does not depend on one.
  const IPtr<IProxyServiceInvocable> proxy = Services.GetProxy(IManagerServiceLogin::IID);
  ASSERT_TRUE(proxy);
  EXPECT_EQ(proxy->GetTypesClients(), kTousTypesClients);
  auto* generique = dynamic_cast<TProxyGeneriqueServiceInvocable*>(proxy.Get());
  ASSERT_NE(generique, nullptr);
  IPtr<IInfoServiceInvocable> servi = generique->GetInfoService();
  // The flags are read from the description held by the served proxy, not from the one freshly
  // created above, so this checks what callers really meet.
  for (int32_t slot : {3, 4}) EXPECT_EQ(servi->GetMethode(slot)->AutorisationsSpeciales, kAutorisationsManagerServiceLogin);
}

TEST_F(ManagerServiceLoginDistant, WithoutServiceTheClientGetsAnEmptyArrayAndNothing) {
  ASSERT_TRUE(Connecter());
  EXPECT_TRUE(Distant->RecupererConfigurations().empty());
  // VerifierCas returns a raw pointer that the caller owns. Wrapping it at once frees an
  // unexpected configuration even when the comparison fails.
  EXPECT_EQ(TConfigurationPossedee(Distant->VerifierCas()), nullptr);
}

TEST_F(ManagerServiceLoginDistant, ConfigurationsComeBackInOrderWithTheirOwnClassesSkippingARaisingService) {
  // Five services are registered and three configurations come back: the raising one and the one
  // answering nil leave no gap or nil element, and the others keep their registration order.
  Manager->AjouterServiceLogin(Creer<TServiceCas>(u"https://cas"));
  Manager->AjouterServiceLogin(Creer<TServiceWsFed>(u"raise"));
  Manager->AjouterServiceLogin(Creer<TServiceWsFed>(u"https://wsfed"));
  Manager->AjouterServiceLogin(Creer<TServiceSaml>(u""));
  Manager->AjouterServiceLogin(Creer<TServiceSaml>(u"https://saml"));
  ASSERT_TRUE(Connecter());
  std::vector<TConfigurationPossedee> configurations;
  // The array holds raw pointers handed over to the caller. They are wrapped before the first
  // assertion, because a failing ASSERT returns from the test and would leak them.
  for (TConfigurationGestionnaireLogin* configuration : Distant->RecupererConfigurations())
    configurations.emplace_back(configuration);
  ASSERT_EQ(configurations.size(), 3u);
  EXPECT_EQ(EntreesDe<TConfigurationGestionnaireLoginCAS>(configurations[0]),
            EntreesAttendues<TypeConfigurationLoginCas>(u"https://cas"));
  EXPECT_EQ(EntreesDe<TConfigurationGestionnaireLoginWsFed>(configurations[1]),
            EntreesAttendues<TypeConfigurationLoginWsFed>(u"https://wsfed"));
  EXPECT_EQ(EntreesDe<TConfigurationGestionnaireLoginSaml>(configurations[2]),
            EntreesAttendues<TypeConfigurationLoginSaml>(u"https://saml"));
}

TEST_F(ManagerServiceLoginDistant, VerifierCasAnswersTheFirstCasServiceAndItsExceptionReachesTheClient) {
  // A SAML service comes first, so the expected answer is the first CAS service and not simply the
  // first service registered.
  Manager->AjouterServiceLogin(Creer<TServiceSaml>(u"https://saml"));
  const IPtr<TServiceCas> premier = Creer<TServiceCas>(u"https://cas1");
  Manager->AjouterServiceLogin(premier);
  Manager->AjouterServiceLogin(Creer<TServiceCas>(u"https://cas2"));
  ASSERT_TRUE(Connecter());
  EXPECT_EQ(EntreesDe<TConfigurationGestionnaireLoginCAS>(TConfigurationPossedee(Distant->VerifierCas())),
            EntreesAttendues<TypeConfigurationLoginCas>(u"https://cas1"));
  // Neither the registration nor the connection is renewed: the next call reaches the same object,
  // which now raises.
  premier->Url = u"raise";
  try {
    TConfigurationPossedee(Distant->VerifierCas());
    // ADD_FAILURE records a failure without throwing, so a call that returns normally is not
    // mistaken for the expected exception by the handler below.
    ADD_FAILURE() << "exception expected";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"configuration illisible");
  }
}

}  // namespace
}  // namespace ql::test_ManagerServiceLoginDistant
