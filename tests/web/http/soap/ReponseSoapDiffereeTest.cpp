// Deferred answers of SOAP operations, through the run time as a request
// handler calls it inside a TPorteeAppelServi whose sender records what it
// is given: a port whose operations keep their answers for the test, beside
// the test port for the direct answers they are compared with.
#include "framework/invocation/services/ReponseDifferee.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/base/Flux.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/texte/Chaine.h"
#include "tests/web/http/soap/PortSoapDeTest.h"
#include "web/http/soap/InvocateurSoap.h"

namespace ql::test_ReponseSoapDifferee {

struct ISWPortDiffereDeTest : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{2D8F5A31-C7E4-4B96-8A03-F61B92D4E7C5}");
  // Keep their answers.
  virtual String Saluer(const String& ANom) = 0;
  virtual void Noter(int32_t AValeur) = 0;
  // A T& parameter: cannot defer, answers at once (twice ATotal).
  virtual int32_t Doubler(int32_t& ATotal) = 0;
};
QL_SERVICE_INVOCABLE(ISWPortDiffereDeTest, (Saluer, "ANom"), (Noter, "AValeur"), (Doubler, "ATotal"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(ISWPortDiffereDeTest)

namespace {

const std::string kNs = StringVersUtf8(test::kEspaceNomsSoapDeTest);
constexpr char16_t kPrefixeAction[] = u"urn:SvcAdminControleur-PortDiffereDeTest#";

// The answers the port's operations took.
std::vector<TReponseDifferee> ReponsesPrises;

class TSWPortDiffereDeTest final : public TImplemente<TInvokableClass, ISWPortDiffereDeTest> {
 public:
  String Saluer(const String&) override {
    ReponsesPrises.push_back(PrendreReponseDifferee());
    return u"jamais envoyé";
  }
  void Noter(int32_t) override { ReponsesPrises.push_back(PrendreReponseDifferee()); }
  int32_t Doubler(int32_t& ATotal) override {
    if (PrendreReponseDifferee()) ADD_FAILURE() << "a T& parameter deferred";
    ATotal *= 2;
    return ATotal;
  }
};

std::string Requete(const std::string& AOperation, const std::string& AParametres) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>"
         "<t:" + AOperation + " xmlns:t=\"" + kNs + "\">" + AParametres + "</t:" + AOperation +
         "></env:Body></env:Envelope>";
}

class ReponseSoapDifferee : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::EnregistrerPortSoapDeTest();
    TRegistreInvocationSoap& invocations = RegistreInvocationSoap();
    invocations.EnregistrerInterface<ISWPortDiffereDeTest>(test::kEspaceNomsSoapDeTest, u"UTF-8");
    invocations.EnregistrerOptionsInvocation(ISWPortDiffereDeTest::IID, {ioDocument, ioHasNamespace});
    invocations.EnregistrerActionSoapParDefaut(ISWPortDiffereDeTest::IID,
                                               String(kPrefixeAction) + kMarqueNomOperationSoap);
    invocations.EnregistrerClasseInvocable<ISWPortDiffereDeTest, TSWPortDiffereDeTest>();
  }
  void TearDown() override { ReponsesPrises.clear(); }

  // The envelope the run time answered at once for AAction (nullopt when
  // the operation deferred it), as a request handler serves it.
  std::optional<std::string> Servir(const String& AAction, const std::string& ARequete) {
    TDestinationReponseDifferee destination;
    destination.Envoyer = [this](uint8_t AStatut, std::vector<uint8_t> AOctets) {
      Envois.push_back({AStatut, std::string(AOctets.begin(), AOctets.end())});
    };
    destination.SerialiserException = [this](const std::exception& AException) {
      const std::string faute = FInvocateur->EnveloppeFaute(AException);
      return std::vector<uint8_t>(faute.begin(), faute.end());
    };
    TPorteeAppelServi appel(std::move(destination));
    TFluxLectureOctets requete(reinterpret_cast<const uint8_t*>(ARequete.data()),
                               static_cast<int64_t>(ARequete.size()));
    TMemoryStream reponse;
    FInvocateur->Dispatcher(u"/", AAction, requete, reponse);
    uint8_t statut = 0;
    std::vector<uint8_t> octets;
    if (appel.Differee()) {
      if (!appel.PrendreReponseTerminee(statut, octets)) return std::nullopt;
      return std::string(octets.begin(), octets.end());
    }
    const std::vector<uint8_t> direct = reponse.Bytes();
    return std::string(direct.begin(), direct.end());
  }
  static String Action(const char16_t* APrefixe, const std::string& AOperation) {
    return String(APrefixe) + Utf8VersString(AOperation);
  }
  static String ActionPortDeTest(const std::string& AOperation) {
    return String(test::kPrefixeActionSoapDeTest) + u"-Port" + test::kNomPortSoapDeTest + u"#" +
           Utf8VersString(AOperation);
  }

  IPtr<TInvocateurSoap> FInvocateur = Creer<TInvocateurSoap>();
  std::vector<std::pair<uint8_t, std::string>> Envois;
};

// A text result, completed later, goes in the envelope a direct answer of
// that text has (the operation's name aside), once.
TEST_F(ReponseSoapDifferee, ATextResultGoesInTheEnvelopeOfADirectAnswer) {
  EXPECT_FALSE(Servir(Action(kPrefixeAction, "Saluer"), Requete("Saluer", "<t:ANom>Léa</t:ANom>")).has_value());
  ASSERT_EQ(ReponsesPrises.size(), 1u);
  EXPECT_TRUE(Envois.empty());
  ReponsesPrises[0].Terminer(String(u"Bonjour <Léa> & co"));
  ReponsesPrises[0].Terminer(String(u"encore"));
  ASSERT_EQ(Envois.size(), 1u);
  EXPECT_EQ(Envois[0].first, 0);
  const std::optional<std::string> direct = Servir(
      ActionPortDeTest("EchoTexte"), Requete("EchoTexte", "<t:ATexte>Bonjour &lt;Léa&gt; &amp; co</t:ATexte>"));
  ASSERT_TRUE(direct.has_value());
  std::string attendu = *direct;
  const std::string nomDirect = "EchoTexteResponse";
  for (size_t position; (position = attendu.find(nomDirect)) != std::string::npos;)
    attendu.replace(position, nomDirect.size(), "SaluerResponse");
  EXPECT_EQ(Envois[0].second, attendu);
}

// A procedure answers its empty wrapper; a typed fault goes as the direct
// fault of the same exception, its detail included.
TEST_F(ReponseSoapDifferee, AProcedureAnswersItsWrapperAndATypedFaultItsDetail) {
  EXPECT_FALSE(Servir(Action(kPrefixeAction, "Noter"), Requete("Noter", "<t:AValeur>3</t:AValeur>")).has_value());
  EXPECT_FALSE(Servir(Action(kPrefixeAction, "Noter"), Requete("Noter", "<t:AValeur>4</t:AValeur>")).has_value());
  ASSERT_EQ(ReponsesPrises.size(), 2u);
  ReponsesPrises[0].Terminer();
  ReponsesPrises[1].TerminerEnEchec(test::ECriteresMdpSoapDeTest(u"Le mot de passe ne respecte pas les critères.", 5));
  ASSERT_EQ(Envois.size(), 2u);
  EXPECT_NE(Envois[0].second.find("<tns:NoterResponse"), std::string::npos) << Envois[0].second;
  EXPECT_NE(Envois[0].second.find("</tns:NoterResponse></env:Body></env:Envelope>"), std::string::npos);
  const std::optional<std::string> direct =
      Servir(ActionPortDeTest("ChangerMotDePasse"),
             Requete("ChangerMotDePasse", "<t:AMotDePasse>x</t:AMotDePasse><t:ACriteres>5</t:ACriteres>"));
  ASSERT_TRUE(direct.has_value());
  EXPECT_EQ(Envois[1].first, 1);
  EXPECT_EQ(Envois[1].second, *direct);
  EXPECT_NE(direct->find("env:Detail"), std::string::npos) << *direct;
}

// An operation with a T& parameter cannot defer: it answers at once.
TEST_F(ReponseSoapDifferee, AnOperationWithAnOutParameterAnswersAtOnce) {
  const std::optional<std::string> reponse =
      Servir(Action(kPrefixeAction, "Doubler"), Requete("Doubler", "<t:ATotal>21</t:ATotal>"));
  ASSERT_TRUE(reponse.has_value());
  EXPECT_NE(reponse->find(">42</tns:return>"), std::string::npos) << *reponse;
  EXPECT_TRUE(ReponsesPrises.empty());
}

}  // namespace
}  // namespace ql::test_ReponseSoapDifferee
