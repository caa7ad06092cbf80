/*
 * Checks the refresh of SMTP OAuth tokens at three levels: the form body that is sent, the reader
 * of the JSON answer, and the whole exchange against a Python token endpoint run as a child
 * process. The first two are called directly, with no network. The exchange cases send over HTTPS
 * through the fixture's session object and then read back, from the child's output, the request
 * line it saw. Configurations start with recognisable old tokens, so an assertion can tell a
 * replaced value from one left alone. A request line has to be read after each call that reaches
 * the endpoint, or later reads would return an earlier one.
 */
#include "comm/courriel/ActualisationJetonsOAuthSmtp.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "comm/http/SessionsClientsHttp.h"
#include "framework/boucle/Attente.h"
#include "framework/boucle/BouclePrincipale.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/ServeurHttpLocal.h"

namespace ql::test_ActualisationJetonsOAuthSmtp {
namespace {

std::string Texte(const std::vector<uint8_t>& AOctets) { return std::string(AOctets.begin(), AOctets.end()); }
std::vector<uint8_t> Octets(const std::string& ATexte) { return {ATexte.begin(), ATexte.end()}; }

// The access token starts as "ancien-acces" for every caller, which is the value the failing cases
// expect to find again. The expiry is not set here, so a test that checks it exactly sets its own.
TypeConfigOAuthSmtp Config(StringView AIdClient, StringView ASecret, StringView AJetonActualisation) {
  TypeConfigOAuthSmtp config;
  config.IdClient.SetValeur(AIdClient);
  config.SecretClient.SetValeur(ASecret);
  config.JetonActualisation.SetValeur(AJetonActualisation);
  config.JetonAcces.SetValeur(u"ancien-acces");
  return config;
}

TEST(ActualisationJetonsOAuthSmtp, BodyFormEncodesTheThreeValuesAlwaysPresent) {
  // Form encoding: a space becomes "+", so a real "+" must become %2B. In "s&c=r+t" the "&" and
  // "=" are escaped as well, or they would split the field. The "é" goes out as its two UTF-8
  // bytes, %C3%A9, and "~" stays as it is.
  EXPECT_EQ(Texte(CorpsActualisationJetonsOAuth(Config(u"mon client", u"s&c=r+t", u"jeton/é~"))),
            "grant_type=refresh_token&client_id=mon+client&client_secret=s%26c%3Dr%2Bt"
            "&refresh_token=jeton%2F%C3%A9~");
  // Empty values keep their key and "=", so the body has the same four fields whatever the
  // configuration holds.
  EXPECT_EQ(Texte(CorpsActualisationJetonsOAuth(Config(u"id", u"", u""))),
            "grant_type=refresh_token&client_id=id&client_secret=&refresh_token=");
}

TEST(ActualisationJetonsOAuthSmtp, ResponseReader) {
  // Times are in milliseconds while expires_in is in seconds: 3600 gives kMaintenant + 3'600'000.
  // The current time is a parameter of the reader, which lets the table expect exact values.
  constexpr int64_t kMaintenant = 133'000'000'000'000;
  const struct {
    const char* Nom;
    const char16_t* Statut;
    const char16_t* Type;
    std::string Corps;
    bool Resultat;
    const char16_t* Acces;          // the access token afterwards
    const char16_t* Actualisation;  // the refresh token afterwards
    // In the refused rows this is 5, the value set before the call, meaning that the expiry was
    // not touched.
    int64_t Expiration;
  } cas[] = {
      {"complete", u"200", u"application/json",
       R"({"access_token":"a1","expires_in":3600,"refresh_token":"r1","token_type":"Bearer"})", true, u"a1", u"r1",
       kMaintenant + 3'600'000},
      {"no refresh token keeps the old one", u"200", u"application/json", R"({"access_token":"a1","expires_in":60})",
       true, u"a1", u"ancien", kMaintenant + 60'000},
      {"expires_in as digits, charset", u"200", u"application/json; charset=utf-8",
       R"({"access_token":"a1","expires_in":"120"})", true, u"a1", u"ancien", kMaintenant + 120'000},
      {"expires_in not digits", u"200", u"application/json", R"({"access_token":"a1","expires_in":"12a"})", false,
       u"a1", u"ancien", 5},
      {"expires_in negative", u"200", u"application/json", R"({"access_token":"a1","expires_in":-1})", false, u"a1",
       u"ancien", 5},
      {"no expires_in keeps the access token", u"200", u"application/json", R"({"access_token":"a1"})", false, u"a1",
       u"ancien", 5},
      {"no access_token", u"200", u"application/json", R"({"expires_in":60})", false, u"ancien-acces", u"ancien", 5},
      {"status 201", u"201", u"application/json", R"({"access_token":"a1","expires_in":60})", false,
       u"ancien-acces", u"ancien", 5},
      {"status 400", u"400", u"application/json", R"({"error":"invalid_grant"})", false, u"ancien-acces", u"ancien",
       5},
      {"not json type", u"200", u"text/html", R"({"access_token":"a1","expires_in":60})", false, u"ancien-acces",
       u"ancien", 5},
      {"not json text", u"200", u"application/json", "<html>", false, u"ancien-acces", u"ancien", 5},
      {"json array", u"200", u"application/json", R"([{"access_token":"a1","expires_in":60}])", false,
       u"ancien-acces", u"ancien", 5},
      {"nested too deep", u"200", u"application/json", std::string(5000, '[') + std::string(5000, ']'), false,
       u"ancien-acces", u"ancien", 5},
  };
  // The result and the tokens are checked separately because false does not mean unchanged: with a
  // valid access_token but a missing or bad expires_in, the new access token is stored and the
  // reader still answers false.
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    TypeConfigOAuthSmtp config = Config(u"id", u"s", u"ancien");
    // A value no accepted row can produce, so an expiry written by mistake shows up.
    config.ExpirationJetonAcces = 5;
    EXPECT_EQ(LireReponseActualisationJetonsOAuth(Octets(c.Corps), c.Statut, c.Type, config, kMaintenant),
              c.Resultat);
    EXPECT_EQ(config.JetonAcces.GetValeur(), String(c.Acces));
    EXPECT_EQ(config.JetonActualisation.GetValeur(), String(c.Actualisation));
    EXPECT_EQ(config.ExpirationJetonAcces, c.Expiration);
  }
}

// The token endpoint of tests/fixtures/point_jeton_oauth.py.
class TPointJetonDeTest {
 public:
  // Starts the endpoint with its certificate, the client identifier, the secret and the first
  // refresh token it accepts. The first line it prints is its port. If there is none, FPort stays
  // 0, which is why each test asserts a non-zero port before going on.
  TPointJetonDeTest(const std::string& ASecret)
      : FProcessus("/usr/bin/python3", {"python3", (DossierFixtures() / "point_jeton_oauth.py").string(),
                                        FichierCertificatServeurTLSDeTest(), "client é", ASecret, "actualisation-0"}) {
    if (std::optional<std::string> ligne = FProcessus.LireLigne()) FPort = static_cast<uint16_t>(std::stoi(*ligne));
  }
  uint16_t Port() const { return FPort; }
  // Uses the numeric address on purpose: the case that needs a certificate name mismatch builds
  // its own URL with localhost.
  String Url(const std::string& AChemin) const {
    return Utf8VersString("https://127.0.0.1:" + std::to_string(FPort) + AChemin);
  }
  // "REQUETE <target> <content-type> <body>" of the next request.
  std::string Requete() { return FProcessus.LireLigne().value_or(""); }

 private:
  platform::TProcessusEnfant FProcessus;
  uint16_t FPort = 0;
};

class ActualisationJetonsOAuthSmtpEchange : public ::testing::Test {
 protected:
  // The endpoint is reached over HTTPS with a test certificate, so the test authorities are put in
  // place before the first request.
  void SetUp() override { FMagasins.InstallerAutorites(); }
  void TearDown() override {
    // Runs ready work until a pass finds none, since one piece of work may queue another. This
    // happens before the members below are destroyed.
    while (TBouclePrincipale::ExecuterTravauxPrets() > 0) {
    }
  }

  TMagasinsCertificatsDeTest FMagasins;
  // Declared after FMagasins, so C++ destroys the sessions before the certificate stores.
  IPtr<TSessionsClientsHttp> FSessions = Creer<TSessionsClientsHttp>(nullptr, nullptr, false);
  IPtr<IAttente> FAttente = Creer<TAttenteBloquante>();
};

TEST_F(ActualisationJetonsOAuthSmtpEchange, RefreshAtAnOAuthlibTokenEndpoint) {
  // The "+" in the secret has to arrive as %2B; sent bare, a form decoder would read it as a
  // space.
  TPointJetonDeTest point("secret+1");
  ASSERT_NE(point.Port(), 0);
  const struct {
    const char* Chemin;
    bool Resultat;
    const char16_t* Acces;
    const char16_t* Actualisation;
  } cas[] = {
      {"/jeton?tenant=ecole&v=2", true, u"acces-1", u"actualisation-1"},
      {"/sans-actualisation", true, u"acces-2", u"actualisation-0"},
      {"/duree-texte", true, u"acces-3", u"actualisation-3"},
      {"/sans-duree", false, u"acces-4", u"actualisation-0"},
      {"/sans-acces", false, u"ancien-acces", u"actualisation-0"},
      {"/pas-json", false, u"ancien-acces", u"actualisation-0"},
      {"/statut-201", false, u"ancien-acces", u"actualisation-0"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Chemin);
    // A new configuration for each row, as a successful row replaces the tokens that the next
    // request must send.
    TypeConfigOAuthSmtp config = Config(u"client é", u"secret+1", u"actualisation-0");
    config.PointTermJeton = point.Url(c.Chemin);
    // Taken before the call, so that the expiry can be bounded from both sides without knowing
    // when the answer was read.
    const int64_t avant = GetHorodatageUtcMs();
    EXPECT_EQ(ActualiserJetonsOAuthSmtp(*FSessions, FAttente, config), c.Resultat);
    // The refused rows are checked too: their request did go out and only the answer was rejected.
    // The query string of the first row must stay in the target.
    EXPECT_EQ(point.Requete(), std::string("REQUETE ") + c.Chemin +
                                   " application/x-www-form-urlencoded grant_type=refresh_token"
                                   "&client_id=client+%C3%A9&client_secret=secret%2B1&refresh_token=actualisation-0");
    EXPECT_EQ(config.JetonAcces.GetValeur(), String(c.Acces));
    EXPECT_EQ(config.JetonActualisation.GetValeur(), String(c.Actualisation));
    // The accepted rows all expect a lifetime of 3600 seconds, counted from some instant between
    // the two clock readings.
    if (c.Resultat) {
      EXPECT_GE(config.ExpirationJetonAcces, avant + 3'600'000);
      EXPECT_LE(config.ExpirationJetonAcces, GetHorodatageUtcMs() + 3'600'000);
    }
  }
  // A refresh token the endpoint does not know: its 400 answers false.
  TypeConfigOAuthSmtp inconnu = Config(u"client é", u"secret+1", u"autre");
  inconnu.PointTermJeton = point.Url("/jeton");
  EXPECT_FALSE(ActualiserJetonsOAuthSmtp(*FSessions, FAttente, inconnu));
  // Proves that the false above came from the endpoint's answer and not from a request that was
  // never sent.
  EXPECT_NE(point.Requete().find("refresh_token=autre"), std::string::npos);
  EXPECT_EQ(inconnu.JetonAcces.GetValeur(), u"ancien-acces");
}

TEST_F(ActualisationJetonsOAuthSmtpEchange, EmptyClientSecretStillSent) {
  // The endpoint itself is started with an empty secret, so it is the empty client_secret field
  // that has to match.
  TPointJetonDeTest point("");
  ASSERT_NE(point.Port(), 0);
  TypeConfigOAuthSmtp config = Config(u"client é", u"", u"actualisation-0");
  config.PointTermJeton = point.Url("/jeton");
  EXPECT_TRUE(ActualiserJetonsOAuthSmtp(*FSessions, FAttente, config));
  EXPECT_EQ(point.Requete(), "REQUETE /jeton application/x-www-form-urlencoded grant_type=refresh_token"
                             "&client_id=client+%C3%A9&client_secret=&refresh_token=actualisation-0");
  EXPECT_EQ(config.JetonAcces.GetValeur(), u"acces-1");
}

TEST_F(ActualisationJetonsOAuthSmtpEchange, RefusedWithoutHttpsAndOnTransportFailures) {
  TPointJetonDeTest point("secret");
  ASSERT_NE(point.Port(), 0);
  const std::string port = std::to_string(point.Port());
  // The same object goes through every refusal below, so a token changed by any of them would be
  // seen in the single check that follows.
  TypeConfigOAuthSmtp config = Config(u"client é", u"secret", u"actualisation-0");
  // A plain HTTP endpoint, or none, gets nothing: the endpoint's next line
  // is the request sent after them.
  for (const String& url : {Utf8VersString("http://127.0.0.1:" + port + "/en-clair"),
                            Utf8VersString("ftp://127.0.0.1:" + port + "/autre"), String(u"pas une url"),
                            String()}) {
    SCOPED_TRACE(StringVersUtf8(url));
    config.PointTermJeton = url;
    EXPECT_FALSE(ActualiserJetonsOAuthSmtp(*FSessions, FAttente, config));
  }
  // A certificate not valid for the name, then a closed port.
  config.PointTermJeton = Utf8VersString("https://localhost:" + port + "/autre-nom");
  EXPECT_FALSE(ActualiserJetonsOAuthSmtp(*FSessions, FAttente, config));
  // Starting a server and stopping it gives a port number that was just in use and that nothing
  // should be listening on now.
  TServeurHttpLocal ferme;
  ASSERT_NE(ferme.Port(), 0);
  ferme.Arreter();
  config.PointTermJeton = Utf8VersString("https://127.0.0.1:" + std::to_string(ferme.Port()) + "/jeton");
  EXPECT_FALSE(ActualiserJetonsOAuthSmtp(*FSessions, FAttente, config));
  EXPECT_EQ(config.JetonAcces.GetValeur(), u"ancien-acces");

  config.PointTermJeton = point.Url("/jeton");
  // The same configuration and sessions succeed once the URL is right, so the failures above came
  // from the URLs and left nothing broken behind.
  EXPECT_TRUE(ActualiserJetonsOAuthSmtp(*FSessions, FAttente, config));
  // 15 is the length of "REQUETE /jeton " with its final space, so a longer path such as /jeton2
  // would not match.
  EXPECT_EQ(point.Requete().substr(0, 15), "REQUETE /jeton ");
}

}  // namespace
}  // namespace ql::test_ActualisationJetonsOAuthSmtp
