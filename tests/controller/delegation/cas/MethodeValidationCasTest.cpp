/*
 * Checks the addresses, headers and bodies that the three CAS validation methods build, first as
 * text and then against a live test server. A method is built on a server address, a public
 * address and a response interpreter, and its Valider hands one request to a validation service.
 * Here that service is a recorder that sends nothing, so the first tests compare what it noted.
 * The fixture tests pass the recorded request to a separate client, which sends it over HTTPS and
 * returns the answer. Those tests depend on a ticket being issued for the same service text that
 * the method later presents.
 */
#include "controller/delegation/cas/MethodeValidationCas.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/RegexDeTest.h"
#include "tests/controller/delegation/cas/ServeurCasDeTest.h"

namespace ql::test_MethodeValidationCas {
namespace {

constexpr char16_t kPublique[] = u"https://ctl.example/castellan";
constexpr char16_t kParam[] = u"/cas?espace=3";
// kPublique and kParam combined, as the CAS server reads it back.
constexpr char kService[] = "https://ctl.example/castellan/cas?espace=3";
// Only '/' and '?' are percent-encoded here; ':' and '=' stay as they are. Decoding %2F and %3F
// gives back kService exactly, and the server tests rely on that match.
constexpr char16_t kServiceEncode[] = u"https:%2F%2Fctl.example%2Fcastellan%2Fcas%3Fespace=3";

// What a validation method hands to the validation service.
class TServiceValidationEnregistre : public TImplemente<TObjetInterfacable, IServiceValidationTicket> {
 public:
  TServiceValidationEnregistre() : TImplemente(true) {}
  void Executer(StringView AVerbe, StringView AUrl, const std::vector<uint8_t>& ACorps, StringView AEntetes) override {
    Verbe = String(AVerbe);
    Url = String(AUrl);
    // The body arrives as bytes and is kept as a std::string, so that it can be compared with
    // literals and passed on to the client as an argument.
    Corps.assign(ACorps.begin(), ACorps.end());
    Entetes = String(AEntetes);
    // Noted at the moment of the call: an interpreter set after Executer would leave this false,
    // and that is how the tests see the order of the two calls.
    InterpreteurAvantExecution = static_cast<bool>(Interpreteur);
  }
  void SetInterpreteur(TypeInterpreteurReponseCas AInterpreteur) override { Interpreteur = std::move(AInterpreteur); }

  String Verbe;
  String Url;
  std::string Corps;
  String Entetes;
  TypeInterpreteurReponseCas Interpreteur;
  bool InterpreteurAvantExecution = false;
};

// Returns the root element and false whatever the document holds. The tests in this file look at
// whether an interpreter was set, not at what it answers.
TypeInterpreteurReponseCas Interpreteur() {
  return [](const TDocumentDOM& ADocument, TypeJournalisationEchecCASCP&) {
    return TInterpretationReponseCas{ADocument->ElementRacine(), false};
  };
}

// Runs one validation against a new recorder, so nothing noted by an earlier call can satisfy a
// check. The service parameter is kParam for every call, which makes kServiceEncode the expected
// service.
IPtr<TServiceValidationEnregistre> Valider(IMethodeValidationCas& AMethode, StringView ATicket,
                                           StringView AComplement = u"") {
  const auto service = Creer<TServiceValidationEnregistre>();
  AMethode.Valider(ATicket, kParam, AComplement, service);
  return service;
}

TEST(MethodeValidationCas, AdressesDesMethodesGet) {
  // The bare address and three spellings of the suffix must all give the same request. The suffix
  // is recognised whatever its case, removed, then written again in the method's own spelling;
  // otherwise the second address would end in serviceValidate/serviceValidate.
  for (const char16_t* url : {u"https://cas.example/cas", u"https://cas.example/cas/serviceValidate",
                              u"https://cas.example/cas/SERVICEVALIDATE", u"https://cas.example/cas/ServiceValidate"}) {
    SCOPED_TRACE(StringVersUtf8(url));
    const auto methode = Creer<TMethodeServiceValidate>(url, kPublique, Interpreteur());
    EXPECT_EQ(methode->GetNomMethode(), u"serviceValidate");
    const auto service = Valider(*methode, u"ST-1");
    EXPECT_EQ(service->Verbe, u"GET");
    EXPECT_EQ(service->Url, String(u"https://cas.example/cas/serviceValidate?service=") + kServiceEncode +
                                u"&ticket=ST-1");
    EXPECT_EQ(service->Corps, "");
    EXPECT_EQ(service->Entetes, u"");
    EXPECT_TRUE(service->InterpreteurAvantExecution);
  }
  const auto proxy = Creer<TMethodeProxyValidate>(u"https://cas.example/cas/proxyvalidate", kPublique, Interpreteur());
  EXPECT_EQ(proxy->GetNomMethode(), u"proxyValidate");
  EXPECT_EQ(Valider(*proxy, u"ST-1")->Url,
            String(u"https://cas.example/cas/proxyValidate?service=") + kServiceEncode + u"&ticket=ST-1");
  // Another method's suffix is not the method's own: it stays.
  EXPECT_EQ(Creer<TMethodeProxyValidate>(u"https://cas.example/serviceValidate", kPublique, Interpreteur())
                ->ConstruireUrl(u"", u"", u""),
            u"https://cas.example/serviceValidate/proxyValidate?service=https:%2F%2Fctl.example%2Fcastellan");
}

TEST(MethodeValidationCas, TicketVideEtComplement) {
  const auto methode = Creer<TMethodeServiceValidate>(u"https://cas.example/cas", kPublique, Interpreteur());
  // An empty ticket drops the whole parameter rather than leaving "ticket=" with no value.
  EXPECT_EQ(methode->ConstruireUrl(u"", kParam, u""),
            String(u"https://cas.example/cas/serviceValidate?service=") + kServiceEncode);
  // The complement goes after the ticket. In the code 0123&x=1 the '&' becomes %26, so x=1 stays
  // part of the value and does not become a parameter of its own; the '=' needs no escape there.
  EXPECT_EQ(Valider(*methode, u"ST-1", ComplementCodeEtablissementCas(u"0123&x=1"))->Url,
            String(u"https://cas.example/cas/serviceValidate?service=") + kServiceEncode +
                u"&ticket=ST-1&CODE_ETABLISSEMENT=0123%26x=1");
}

TEST(MethodeValidationCas, UnTicketHostileResteUneValeur) {
  const auto methode = Creer<TMethodeServiceValidate>(u"https://cas.example/cas", kPublique, Interpreteur());
  // The '&' inside the ticket turns into %26 and each '/' into %2F, so the address still has one
  // service parameter, the method's own.
  EXPECT_EQ(methode->ConstruireUrl(u"ST-1&service=https://autre", kParam, u""),
            String(u"https://cas.example/cas/serviceValidate?service=") + kServiceEncode +
                u"&ticket=ST-1%26service=https:%2F%2Fautre");
  // The same rule for the XML body: '<' and '>' become entities, so the element closes only at the
  // tag the method writes. The null identifier and the zero instant play no part in this check.
  const String corps = TMethodeSamlValidate::CorpsRequete(u"ST-1</samlp:AssertionArtifact><x>", TGUID{}, 0);
  EXPECT_NE(corps.find(u"<samlp:AssertionArtifact>ST-1&lt;/samlp:AssertionArtifact&gt;&lt;x&gt;"
                       u"</samlp:AssertionArtifact>"),
            String::npos);
}

TEST(MethodeValidationCas, EnveloppeSamlValidate) {
  const TGUID id = QL_GUID("{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}");
  // 2026-12-19T10:11:12.345Z in milliseconds since 1601.
  const int64_t instant = Iso8601EnHorodatageUtcMs(u"2026-12-19T10:11:12.345Z");
  // The envelope is compared byte for byte, with its indentation and the CRLF after each line, the
  // last one included. The identifier is expected with its braces and in upper case, the instant
  // with its three decimals.
  const std::string attendu =
      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n"
      "  <SOAP-ENV:Header/>\r\n"
      "  <SOAP-ENV:Body>\r\n"
      "    <samlp:Request xmlns:samlp=\"urn:oasis:names:tc:SAML:1.0:protocol\"\r\n"
      "                   MajorVersion=\"1\"\r\n"
      "                   MinorVersion=\"1\"\r\n"
      "                   RequestID=\"{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}\"\r\n"
      "                   IssueInstant=\"2026-12-19T10:11:12.345Z\">\r\n"
      "      <samlp:AssertionArtifact>ST-42</samlp:AssertionArtifact>\r\n"
      "    </samlp:Request>\r\n"
      "  </SOAP-ENV:Body>\r\n"
      "</SOAP-ENV:Envelope>\r\n";
  // The static function takes the identifier and the instant as arguments, which is what makes an
  // exact comparison possible here.
  EXPECT_EQ(StringVersUtf8(TMethodeSamlValidate::CorpsRequete(u"ST-42", id, instant)), attendu);

  for (const char16_t* url : {u"https://cas.example/cas", u"https://cas.example/cas/SAMLVALIDATE"}) {
    const auto methode = Creer<TMethodeSamlValidate>(url, kPublique, Interpreteur());
    EXPECT_EQ(methode->GetNomMethode(), u"samlValidate");
    const auto service = Valider(*methode, u"ST-42");
    EXPECT_EQ(service->Verbe, u"POST");
    // No ticket in the address: it travels in the body.
    EXPECT_EQ(service->Url, String(u"https://cas.example/cas/samlValidate?TARGET=") + kServiceEncode);
    EXPECT_EQ(service->Entetes, u"Content-Type: application/xml; charset=\"utf-8\"");
    // Valider chooses the identifier and the instant itself, so only their shape can be checked.
    // [^]* matches across line ends, which '.' would not do, and the 19 spaces align IssueInstant
    // with the attributes above it.
    const test::TRegexDeTest forme(
        "[^]*RequestID=\"\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}\"\r\n"
        " {19}IssueInstant=\"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z\">\r\n"
        "      <samlp:AssertionArtifact>ST-42</samlp:AssertionArtifact>\r\n[^]*");
    EXPECT_TRUE(forme.Correspond(service->Corps)) << service->Corps;
  }
}

// The test suite's CAS server over HTTPS, and a new user's side of it.
class ServeurCasDeTest : public ::testing::Test {
 protected:
  // Each test has its own server process, so tickets issued in one test are unknown to the next.
  // Base is read only once the start is confirmed, since the address contains the port that the
  // server announces.
  void SetUp() override {
    Serveur.emplace();
    ASSERT_TRUE(Serveur->Demarre());
    Base = Serveur->Base();
  }
  void TearDown() override { Serveur.reset(); }

  static std::string Fixture(const std::string& ANom) { return TServeurCasDeTest::Fixture(ANom); }
  static std::string Ca() { return TServeurCasDeTest::Ca(); }
  // The default service is the decoded form of what the methods send; a ticket taken for another
  // text would be refused as belonging to another service.
  std::string Ticket(const std::string& AService = kService) { return Serveur->Ticket(AService); }

  // Sends what the method handed to the validation service; the answer.
  std::string Envoyer(const TServiceValidationEnregistre& ARequete) {
    std::vector<std::string> arguments = {"envoyer", Ca(), StringVersUtf8(ARequete.Verbe), StringVersUtf8(ARequete.Url)};
    // The header argument is left out when there is none, while the body is pushed even when
    // empty: the client takes its last argument as the body.
    if (!ARequete.Entetes.empty()) arguments.push_back(StringVersUtf8(ARequete.Entetes));
    arguments.push_back(ARequete.Corps);
    const test::TSortiePython sortie = TServeurCasDeTest::ClientCas(arguments);
    // This is the status of the client's run, not the HTTP one. The HTTP status is the first line
    // of the output, as in "200\n", with the server's answer after it.
    EXPECT_EQ(sortie.Statut, 0) << sortie.Sortie;
    return sortie.Sortie;
  }

  std::optional<TServeurCasDeTest> Serveur;
  std::string Base;
};

TEST_F(ServeurCasDeTest, LeServeurAccepteLesRequetesDesTroisMethodes) {
  const String base = Utf8VersString(Base);
  // The first method gets the bare address and the other two an address that already ends in their
  // suffix, so both ways of configuring a server are tried on real requests.
  const std::vector<IPtr<TMethodeValidationCas>> methodes = {
      Creer<TMethodeServiceValidate>(base, kPublique, Interpreteur()),
      Creer<TMethodeProxyValidate>(base + u"/proxyValidate", kPublique, Interpreteur()),
      Creer<TMethodeSamlValidate>(base + u"/samlValidate", kPublique, Interpreteur())};
  for (const IPtr<TMethodeValidationCas>& methode : methodes) {
    SCOPED_TRACE(StringVersUtf8(methode->GetNomMethode()));
    const bool saml = methode->GetNomMethode() == u"samlValidate";
    // A new ticket for each method, because a validation uses it up.
    const std::string ticket = Ticket();
    const std::string reponse = Envoyer(*Valider(*methode, Utf8VersString(ticket)));
    EXPECT_TRUE(reponse.starts_with("200\n")) << reponse;
    EXPECT_NE(reponse.find(saml ? "<NameIdentifier>jdupont</NameIdentifier>" : "<cas:user>jdupont</cas:user>"),
              std::string::npos)
        << reponse;
    EXPECT_NE(reponse.find(saml ? "samlp:Success" : "authenticationSuccess"), std::string::npos) << reponse;

    // A ticket is used once.
    const std::string encore = Envoyer(*Valider(*methode, Utf8VersString(ticket)));
    // Checking that the user's name is missing suits both the CAS and the SAML answers, which word
    // their refusals differently.
    EXPECT_EQ(encore.find("jdupont"), std::string::npos) << encore;
  }
}

// A ticket issued for another service, or one that names another service
// inside it, is refused.
TEST_F(ServeurCasDeTest, UnTicketNeValideQueSonService) {
  const auto methode = Creer<TMethodeServiceValidate>(Utf8VersString(Base), kPublique, Interpreteur());
  const std::string autreService = "https://autre.example/";
  const std::string pourAutre = Ticket(autreService);
  // The ticket itself is genuine; what fails is the comparison between its service and the one the
  // method sends, hence INVALID_SERVICE.
  const std::string reponse = Envoyer(*Valider(*methode, Utf8VersString(pourAutre)));
  EXPECT_NE(reponse.find("INVALID_SERVICE"), std::string::npos) << reponse;

  // Spliced raw, this ticket would have validated the other service.
  const std::string ticket = Ticket(autreService);
  const auto forge = Valider(*methode, Utf8VersString(ticket + "&service=" + autreService));
  const std::string refuse = Envoyer(*forge);
  // INVALID_TICKET, and not INVALID_SERVICE, shows that the server read the whole spliced text as
  // one ticket that it does not know.
  EXPECT_NE(refuse.find("INVALID_TICKET"), std::string::npos) << refuse;
  EXPECT_EQ(refuse.find("jdupont"), std::string::npos) << refuse;

  const auto saml = Creer<TMethodeSamlValidate>(Utf8VersString(Base), kPublique, Interpreteur());
  // Ticket() is issued for the right service here, so the refusal can come only from the text
  // added after it. Escaped, that text stays inside the single artifact element instead of opening
  // a second one.
  const std::string samlForge =
      Envoyer(*Valider(*saml, Utf8VersString(Ticket() + "</samlp:AssertionArtifact><samlp:AssertionArtifact>x")));
  EXPECT_NE(samlForge.find("samlp:Responder"), std::string::npos) << samlForge;
}

}  // namespace
}  // namespace ql::test_MethodeValidationCas
