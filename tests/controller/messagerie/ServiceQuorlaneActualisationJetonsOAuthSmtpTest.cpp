// The background refresh of the SMTP account's OAuth tokens, through the
// real settings store (its strategies in memory), on fake clocks (tick count
// and UTC), against the oauthlib token endpoint of
// tests/fixtures/point_jeton_oauth.py over HTTPS on 127.0.0.1.
#include "controller/messagerie/ServiceQuorlaneActualisationJetonsOAuthSmtp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "comm/http/SessionsClientsHttp.h"
#include "comm/http/TracesClientsHttp.h"
#include "controller/messagerie/StockageParametresInternet.h"
#include "framework/application/InformationApplication.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/traces/TraceSimple.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/PicMemoire.h"
#include "tests/commun/ServeurHttpLocal.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_ServiceQuorlaneActualisationJetonsOAuthSmtp {
namespace {

// Values the form encoding must carry: "&", "=", "+", blanks and accents.
constexpr const char* kClient = "cli&ent = é+";
constexpr const char* kSecret = "s&c=r+t é";
constexpr const char* kActualisation = "act &=+ é";
// The starting value of the fake UTC clock, in milliseconds. Expiries in the tests are set
// relative to it or to FUtc, where 60'000 is one minute.
constexpr int64_t kUtc = 133'500'000'000'000;

// Keeps the SMTP settings in memory and counts the writes. The tests edit Config directly, which
// leaves Ecritures alone, so the counter moves only when a refresh outcome is stored through
// Ecrire.
class TConfigMemoire : public TImplemente<TObjetInterfacable, IStrategieConfigSmtp> {
 public:
  TConfigMemoire() : TImplemente(true) {}
  TypeConfigSmtp Lire() override { return Config; }
  void Ecrire(const TypeConfigSmtp& AConfig) override {
    Config = AConfig;
    ++Ecritures;
  }
  TypeConfigSmtp Config;
  int Ecritures = 0;
};

class TComptesMemoire : public TImplemente<TObjetInterfacable, IStrategieComptesExpediteur> {
 public:
  TComptesMemoire() : TImplemente(true) {}
  TypeComptesExpediteur Lire() override { return Comptes; }
  void Ecrire(const TypeComptesExpediteur& AComptes) override { Comptes = AComptes; }
  TypeComptesExpediteur Comptes;
};

// The oauthlib endpoint, knowing kClient, kSecret and kActualisation.
class TPointJeton {
 public:
  // Starts the endpoint with the test server's certificate and the three values it must recognise,
  // then blocks until its first output line, which carries the port it listens on. With no such
  // line FPort stays 0, and a line that is not a number makes std::stoi throw. This must be done
  // before Requete, since both read the same output in order.
  TPointJeton()
      : FProcessus("/usr/bin/python3", {"python3", (DossierFixtures() / "point_jeton_oauth.py").string(),
                                        FichierCertificatServeurTLSDeTest(), kClient, kSecret, kActualisation}) {
    if (std::optional<std::string> ligne = FProcessus.LireLigne()) FPort = std::stoi(*ligne);
  }
  int Port() const { return FPort; }
  // The scheme can be changed to get an address on the same port that is not https, which is how
  // the refusal of other schemes is tested.
  String Url(const std::string& AChemin, const std::string& ASchema = "https") const {
    return Utf8VersString(ASchema + "://127.0.0.1:" + std::to_string(FPort) + AChemin);
  }
  // "REQUETE <target> <content-type> <body>" of the next request.
  std::string Requete() { return FProcessus.LireLigne().value_or(""); }

 private:
  platform::TProcessusEnfant FProcessus;
  int FPort = 0;
};

// Joins the service, the real store and the endpoint on two clocks that move only when a test
// moves them. A test edits the settings through OAuth(), asks with Actualiser(), lets the outcome
// arrive with Terminer() and then reads what the endpoint saw with Requete(). Each request leaves
// one line at the endpoint, so a test that reads later lines must first consume the earlier ones.
class ActualisationJetonsOAuthSmtpService : public ::testing::Test {
 protected:
  void SetUp() override {
    TServicesApplication::Finaliser();
    FMagasins.InstallerAutorites();
    FStockage->SetStrategieConfigSmtp(FConfig);
    FStockage->SetStrategieComptesExpediteur(FComptes);
    FService->SetTimeOuts(0, 5000, 5000, 5000);
    // The token expired one millisecond ago, so without further preparation the first Actualiser()
    // starts a request and answers 4.
    FConfig->Config = ConfigOAuth(FPoint.Url("/jeton"), kUtc - 1);
  }
  // A request still running is brought to its end before the services are finalised, and the loop
  // then runs the queued work until a round reports none. Otherwise work belonging to this test
  // could run during the next one.
  void TearDown() override {
    Terminer();
    TServicesApplication::Finaliser();
    while (TBouclePrincipale::ExecuterTravauxPrets() > 0) {
    }
  }

  // Builds settings that qualify for a refresh in every respect: confirmed, authenticated by
  // OAuth, with an endpoint and both tokens. Each test then changes just what it is about.
  static TypeConfigSmtp ConfigOAuth(const String& APointJeton, int64_t AExpiration) {
    TypeConfigSmtp config;
    config.NomServeur = u"smtp.exemple.test";
    config.Confirmes = true;
    config.AvecAuthentification = true;
    config.Identifiant.SetValeur(u"moi@exemple.test");
    config.GenreAuthentification = gasOAuth;
    TypeConfigOAuthSmtp& oauth = config.ConfigOAuth;
    oauth.IdClient.SetValeur(Utf8VersString(kClient));
    oauth.SecretClient.SetValeur(Utf8VersString(kSecret));
    oauth.PointTermAutorisation = u"https://127.0.0.1/autoriser";
    oauth.PointTermJeton = APointJeton;
    oauth.Etendue = u"smtp";
    oauth.AvecJetons = true;
    oauth.JetonAcces.SetValeur(u"ancien-acces");
    oauth.JetonActualisation.SetValeur(Utf8VersString(kActualisation));
    oauth.ExpirationJetonAcces = AExpiration;
    return config;
  }

  // Answers expected by these tests: 0 when mail goes through the server, 1 when the settings are
  // unconfirmed or lack a token endpoint, 2 when OAuth is not the authentication in use, 3 while
  // the access token is still valid, even with a refresh running, 4 when it has expired and a
  // request is running, and 5 when it has expired and no request is running.
  uint8_t Actualiser() { return FService->Actualiser(*FStockage, FSessions); }
  // Runs the idle rounds until the running request's outcome is handled.
  void Terminer() {
    // The limit uses the real steady clock, because the fake clocks stand still during this loop
    // and could not end it.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (FService->EstEnCours() && std::chrono::steady_clock::now() < limite) {
      TServicesApplication::Invoquer(dsiIdle);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A fatal assertion leaves only this function. The calling test goes on, with the failure
    // recorded.
    ASSERT_FALSE(FService->EstEnCours());
  }
  // A reference into the strategy's own settings, so an edit made here is what the next Lire()
  // returns, even while a request is running.
  TypeConfigOAuthSmtp& OAuth() { return FConfig->Config.ConfigOAuth; }

  TMagasinsCertificatsDeTest FMagasins;
  TPointJeton FPoint;
  IPtr<test::THorlogeManuelle> FTicks = Creer<test::THorlogeManuelle>();
  int64_t FUtc = kUtc;
  IPtr<TSessionsClientsHttp> FSessions = Creer<TSessionsClientsHttp>(nullptr, nullptr, false);
  // The lambda reads FUtc at each call, so assigning FUtc moves the service's UTC clock. The tick
  // clock is separate and moves through FTicks->Maintenant.
  IPtr<TServiceQuorlaneActualisationJetonsOAuthSmtp> FService =
      Creer<TServiceQuorlaneActualisationJetonsOAuthSmtp>(FTicks, [this] { return FUtc; });
  IPtr<TConfigMemoire> FConfig = Creer<TConfigMemoire>();
  IPtr<TComptesMemoire> FComptes = Creer<TComptesMemoire>();
  // Declared last because its initialiser needs FSessions and FService. Members are destroyed in
  // reverse order, so the store also goes before the service it uses.
  IPtr<TStockageParametresInternet> FStockage = Creer<TStockageParametresInternet>(
      gspiRegistre, uint8_t{0},
      Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({3, 2, 0, 17}), win64,
                                     FRANCE, seAucune),
      nullptr, FSessions, nullptr, nullptr, nullptr, FService);
};

// The process's peak resident size (KiB), from /proc/self/status.
int64_t PointMemoireKio() {
  // VmHWM is a high-water mark, so the difference between two calls is how much the peak grew in
  // between, and memory that was freed again still counts. For "VmHWM:   51200 kB", substr(6)
  // drops the label, and std::stoll skips the blanks and stops at the unit, giving 51200. The
  // result is 0 if the line is missing.
  std::ifstream statut("/proc/self/status");
  for (std::string ligne; std::getline(statut, ligne);)
    if (ligne.starts_with("VmHWM:")) return std::stoll(ligne.substr(6));
  return 0;
}

std::string RequeteAttendue(const std::string& AChemin) {
  // The comparison is on the exact text, so the order of the fields counts too. In "cli&ent = é+"
  // the "&" becomes %26, each blank "+", "=" %3D, "é" its two UTF-8 bytes %C3%A9 and the final "+"
  // %2B, so a real plus cannot be confused with a blank.
  return "REQUETE " + AChemin +
         " application/x-www-form-urlencoded grant_type=refresh_token&client_id=cli%26ent+%3D+%C3%A9%2B"
         "&client_secret=s%26c%3Dr%2Bt+%C3%A9&refresh_token=act+%26%3D%2B+%C3%A9";
}

TEST_F(ActualisationJetonsOAuthSmtpService, TheSettingsAnswerZeroOneOrTwoWithoutARequest) {
  const struct {
    const char* Nom;
    void (*Modifier)(TypeComptesExpediteur&, TypeConfigSmtp&);
    uint8_t Reponse;
  } cas[] = {
      {"sent through the server", [](TypeComptesExpediteur& A, TypeConfigSmtp&) { A.EnvoyerSurLeServeur = true; }, 0},
      {"not confirmed", [](TypeComptesExpediteur&, TypeConfigSmtp& C) { C.Confirmes = false; }, 1},
      {"no token endpoint", [](TypeComptesExpediteur&, TypeConfigSmtp& C) { C.ConfigOAuth.PointTermJeton.clear(); },
       1},
      {"no authentication", [](TypeComptesExpediteur&, TypeConfigSmtp& C) { C.AvecAuthentification = false; }, 2},
      {"a password",
       [](TypeComptesExpediteur&, TypeConfigSmtp& C) {
         C.GenreAuthentification = gasIdentifiantMotDePasse;
         C.MotDePasse.SetValeur(u"mdp");
       },
       2},
  };
  // Every case starts again from these settings, so a change made by one case does not leak into
  // the next.
  const TypeConfigSmtp depart = FConfig->Config;
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    FComptes->Comptes = TypeComptesExpediteur();
    FConfig->Config = depart;
    c.Modifier(FComptes->Comptes, FConfig->Config);
    EXPECT_EQ(Actualiser(), c.Reponse);
    EXPECT_FALSE(FService->EstEnCours());
  }
  // The store answers the same and keeps it as its state.
  EXPECT_EQ(FStockage->MettreAJourJetonsOAuth(false), 2);
  // The last case's password settings are still in place, hence the same 2 as in its row.
  EXPECT_EQ(FStockage->GetEtatMajJetonsOAuth(), 2);
}

TEST_F(ActualisationJetonsOAuthSmtpService, ATokenExpiringSoonIsRefreshedOnceInTheBackground) {
  OAuth().PointTermJeton = FPoint.Url("/lent");
  // Four minutes are left, which is inside the five-minute margin (240,000 ms against 300,000).
  // The token is still usable, so the answer is 3 although a request starts.
  OAuth().ExpirationJetonAcces = kUtc + 4 * 60'000;
  // The UTC expiry against the UTC now: far from any tick count.
  EXPECT_EQ(Actualiser(), 3);
  EXPECT_TRUE(FService->EstEnCours());
  // A second call during the request must not start another one. The single write and the token
  // acces-1 further down depend on this.
  EXPECT_EQ(Actualiser(), 3);
  FUtc = kUtc + 5 * 60'000;  // expired meanwhile, the refresh still runs
  EXPECT_EQ(Actualiser(), 4);
  EXPECT_EQ(FStockage->MettreAJourJetonsOAuth(false), 4);
  Terminer();
  EXPECT_EQ(FPoint.Requete(), RequeteAttendue("/lent"));
  EXPECT_EQ(FConfig->Ecritures, 1);
  EXPECT_EQ(OAuth().JetonAcces.GetValeur(), u"acces-1");
  EXPECT_EQ(OAuth().JetonActualisation.GetValeur(), u"actualisation-1");
  // The hour is counted from the clock as it stands when the answer is handled: FUtc was moved
  // five minutes after the request started, and the expiry follows it rather than kUtc.
  EXPECT_EQ(OAuth().ExpirationJetonAcces, FUtc + 3'600'000);
  // The new token is valid; the re-run after the outcome sent nothing.
  EXPECT_EQ(Actualiser(), 3);
  EXPECT_FALSE(FService->EstEnCours());
  // A token 5 minutes and 1 ms from its expiry is left alone.
  OAuth().ExpirationJetonAcces = FUtc + 300'001;
  EXPECT_EQ(Actualiser(), 3);
  EXPECT_FALSE(FService->EstEnCours());
}

TEST_F(ActualisationJetonsOAuthSmtpService, AnAnswerWithoutRefreshTokenKeepsTheOldOne) {
  OAuth().PointTermJeton = FPoint.Url("/sans-actualisation");
  EXPECT_EQ(Actualiser(), 4);
  Terminer();
  EXPECT_EQ(FPoint.Requete(), RequeteAttendue("/sans-actualisation"));
  EXPECT_EQ(OAuth().JetonAcces.GetValeur(), u"acces-1");
  // The answer carried no refresh token, so the stored one must survive. Clearing it would leave
  // nothing to send at the next refresh.
  EXPECT_EQ(OAuth().JetonActualisation.GetValeur(), Utf8VersString(kActualisation));
  EXPECT_EQ(OAuth().ExpirationJetonAcces, kUtc + 3'600'000);
}

TEST_F(ActualisationJetonsOAuthSmtpService, TheEndpointReadsTheThreeValuesBack) {
  EXPECT_EQ(Actualiser(), 4);
  Terminer();
  const std::string ligne = FPoint.Requete();
  ASSERT_EQ(ligne, RequeteAttendue("/jeton"));
  // The body is what follows the last blank of the line. This cut works because the form encoding
  // writes blanks as "+", so the body itself contains none.
  const std::string corps = ligne.substr(ligne.rfind(' ') + 1);
  // Python's own parser decodes the body, which checks the encoding independently of the expected
  // text above. Strict parsing raises on a malformed field; the child then prints nothing and the
  // comparisons below fail on an empty line. The values come back in hexadecimal, so accents do
  // not depend on the child's output encoding.
  platform::TProcessusEnfant lecture(
      "/usr/bin/python3",
      {"python3", "-c",
       "import sys, urllib.parse\n"
       "v = urllib.parse.parse_qs(sys.argv[1], keep_blank_values=True, strict_parsing=True)\n"
       "print(sorted(v) == ['client_id', 'client_secret', 'grant_type', 'refresh_token'])\n"
       "for k in ('client_id', 'client_secret', 'refresh_token'): print(v[k][0].encode().hex())",
       corps});
  auto hex = [](const std::string& A) {
    std::string h;
    // The bytes are taken as unsigned so that those above 127 shift to a valid index: the first
    // byte of "é", 0xC3, gives "c" and then "3". The digits are lower case, as Python's hex()
    // writes them.
    for (const unsigned char c : A) {
      constexpr char kChiffres[] = "0123456789abcdef";
      h += kChiffres[c >> 4];
      h += kChiffres[c & 15];
    }
    return h;
  };
  EXPECT_EQ(lecture.LireLigne().value_or(""), "True");
  EXPECT_EQ(lecture.LireLigne().value_or(""), hex(kClient));
  EXPECT_EQ(lecture.LireLigne().value_or(""), hex(kSecret));
  EXPECT_EQ(lecture.LireLigne().value_or(""), hex(kActualisation));
}

// Child role of ActualisationJetonsOAuthSmtpMemoire.PassingFailuresWaitTenMinutesThenTryAgain:
// each passing failure waits ten minutes, then the next attempt runs; its
// lines for the parent are the growth of the peak resident size (KiB) each
// case brought.
TEST_F(ActualisationJetonsOAuthSmtpService, DISABLED_RolePassingFailures) {
  // GoogleTest skips a test whose name starts with DISABLED_ unless asked to run it, so this role
  // runs in the child its parent test launches.
  test::LimiterDureeRoleEnfant(300);
  TServeurHttpLocal ferme;
  ASSERT_NE(ferme.Port(), 0);
  // The server was started only to obtain a port. Once it is stopped nothing listens there, and
  // the connection fails without the endpoint seeing anything.
  ferme.Arreter();
  const struct {
    const char* Nom;
    String Url;
    bool AuPoint;  // the endpoint sees the request
  } cas[] = {
      {"no network", Utf8VersString("https://127.0.0.1:" + std::to_string(ferme.Port()) + "/jeton"), false},
      {"503", FPoint.Url("/statut-503"), true},
      {"429", FPoint.Url("/statut-429"), true},
      {"an answer beyond the bound", FPoint.Url("/enorme"), true},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Taken before the first of the case's two attempts, so the growth reported at the end covers
    // both.
    const int64_t pointAvant = PointMemoireKio();
    OAuth().PointTermJeton = c.Url;
    OAuth().ExpirationJetonAcces = FUtc - 1;
    EXPECT_EQ(Actualiser(), 4);
    Terminer();
    if (c.AuPoint) {
      EXPECT_EQ(FPoint.Requete(), RequeteAttendue(StringVersUtf8(c.Url.substr(c.Url.rfind(u'/')))));
    }
    EXPECT_EQ(OAuth().JetonAcces.GetValeur(), u"ancien-acces");
    EXPECT_EQ(FConfig->Ecritures, 0);
    EXPECT_EQ(Actualiser(), 5);
    // The wait runs on the tick clock, as FUtc does not move here. One millisecond short of the
    // delay the answer is still 5, and the millisecond added below makes it 4 with a new request.
    FTicks->Maintenant += kDelaiNouvelEssaiActualisationOAuthMs - 1;
    EXPECT_EQ(Actualiser(), 5);
    EXPECT_FALSE(FService->EstEnCours());
    FTicks->Maintenant += 1;
    EXPECT_EQ(Actualiser(), 4);
    Terminer();
    if (c.AuPoint) {
      EXPECT_EQ(FPoint.Requete(), RequeteAttendue(StringVersUtf8(c.Url.substr(c.Url.rfind(u'/')))));
    }
    // The second attempt failed as well and began a wait of its own. This lets it run out before
    // the next case starts.
    FTicks->Maintenant += kDelaiNouvelEssaiActualisationOAuthMs;
    test::SignalerAuParent(std::to_string(PointMemoireKio() - pointAvant));
  }
  // The endpoint back: the next attempt succeeds at once for other settings.
  OAuth().PointTermJeton = FPoint.Url("/jeton");
  EXPECT_EQ(Actualiser(), 4);
  Terminer();
  EXPECT_EQ(FPoint.Requete(), RequeteAttendue("/jeton"));
  EXPECT_EQ(OAuth().JetonAcces.GetValeur(), u"acces-1");
}

// Passing failures (no network, 503, 429, an answer beyond the bound) each
// wait ten minutes, then the next attempt runs and the endpoint back serves
// at once. Two answers of 100 MiB were refused at the bound (1 MiB) without
// being kept: they grew the peak no more than two small 503 answers did,
// give or take a few times the bound. Run in a child copy without the
// sanitizer's quarantine (PicMemoire.h): in the whole test program the peak
// is the process's, which earlier tests, their threads and the quarantine
// filling up raise at any moment.
TEST(ActualisationJetonsOAuthSmtpMemoire, PassingFailuresWaitTenMinutesThenTryAgain) {
  const std::unique_ptr<platform::TProcessusEnfant> enfant =
      test::LancerRoleEnfantPourPicMemoire("ActualisationJetonsOAuthSmtpService.DISABLED_RolePassingFailures");
  std::vector<int64_t> croissances;
  std::string sortie;
  while (const std::optional<std::string> ligne = enfant->LireLigne()) {
    // Lines with the prefix carry a number, and the rest is kept to explain a failure. The prefix
    // is an array whose sizeof includes the terminating zero, hence the "- 1" when cutting it off.
    if (ligne->starts_with(test::kPrefixeRoleEnfant))
      croissances.push_back(std::stoll(ligne->substr(sizeof(test::kPrefixeRoleEnfant) - 1)));
    else
      sortie += *ligne + "\n";
  }
  ASSERT_EQ(enfant->Attendre(), 0) << sortie;
  // One number per case, in the order of the child's table: index 1 is the 503 case and index 3
  // the answer beyond the bound. A missing line would shift these positions.
  ASSERT_EQ(croissances.size(), 4u) << sortie;
  // The allowance is 8,192 KiB. Keeping even one 100 MiB answer whole would add 102,400 KiB, so
  // the margin absorbs noise without hiding that.
  EXPECT_LT(croissances[3], croissances[1] + 8 * 1024) << croissances[1] << " KiB for two 503 answers";
}

TEST_F(ActualisationJetonsOAuthSmtpService, ARefusalBlocksTheSameRequestUntilTheSettingsChange) {
  // Each case pairs a change that makes the endpoint's answer a refusal with the change that
  // undoes it. Both alter a value that goes into the request, which is what lifts the block.
  const struct {
    const char* Nom;
    void (*Fausser)(TypeConfigOAuthSmtp&);
    void (*Corriger)(TypeConfigOAuthSmtp&);
  } cas[] = {
      {"400, unknown refresh token", [](TypeConfigOAuthSmtp& O) { O.JetonActualisation.SetValeur(u"inconnu"); },
       [](TypeConfigOAuthSmtp& O) { O.JetonActualisation.SetValeur(Utf8VersString(kActualisation)); }},
      {"401, unknown client", [](TypeConfigOAuthSmtp& O) { O.IdClient.SetValeur(u"autre"); },
       [](TypeConfigOAuthSmtp& O) { O.IdClient.SetValeur(Utf8VersString(kClient)); }},
      {"401, wrong secret", [](TypeConfigOAuthSmtp& O) { O.SecretClient.SetValeur(u"faux"); },
       [](TypeConfigOAuthSmtp& O) { O.SecretClient.SetValeur(Utf8VersString(kSecret)); }},
      {"201, not the answer of a token endpoint",
       [](TypeConfigOAuthSmtp& O) { O.PointTermJeton.replace(O.PointTermJeton.rfind(u'/'), String::npos, u"/statut-201"); },
       [](TypeConfigOAuthSmtp& O) { O.PointTermJeton.replace(O.PointTermJeton.rfind(u'/'), String::npos, u"/jeton"); }},
      {"JSON nested 10,000 deep",
       [](TypeConfigOAuthSmtp& O) { O.PointTermJeton.replace(O.PointTermJeton.rfind(u'/'), String::npos, u"/imbrique"); },
       [](TypeConfigOAuthSmtp& O) { O.PointTermJeton.replace(O.PointTermJeton.rfind(u'/'), String::npos, u"/jeton"); }},
  };
  int ecritures = 0;
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    OAuth().ExpirationJetonAcces = FUtc - 1;
    c.Fausser(OAuth());
    EXPECT_EQ(Actualiser(), 4);
    Terminer();
    EXPECT_NE(FPoint.Requete(), "");
    EXPECT_EQ(FConfig->Ecritures, ecritures);
    EXPECT_EQ(Actualiser(), 5);
    // A full day on the tick clock changes nothing: a refusal does not expire, unlike the passing
    // failures, which are tried again after ten minutes.
    FTicks->Maintenant += 24LL * 3600 * 1000;
    EXPECT_EQ(Actualiser(), 5);
    EXPECT_FALSE(FService->EstEnCours());
    c.Corriger(OAuth());
    EXPECT_EQ(Actualiser(), 4);
    Terminer();
    EXPECT_NE(FPoint.Requete(), "");
    // A refused request writes nothing and a corrected one writes exactly once, so the expected
    // count grows by one per case.
    EXPECT_EQ(FConfig->Ecritures, ++ecritures);
    EXPECT_GT(OAuth().ExpirationJetonAcces, FUtc);
    // The endpoint issued a new refresh token: it is the one it knows now.
    OAuth().JetonActualisation.SetValeur(Utf8VersString(kActualisation));
  }
}

TEST_F(ActualisationJetonsOAuthSmtpService, APlainHttpEndpointIsNeverSentTheSecrets) {
  for (const std::string& schema : {"http", "ftp"}) {
    SCOPED_TRACE(schema);
    OAuth().PointTermJeton = FPoint.Url("/en-clair", schema);
    // The answer is already 5 on the first call, where an https address gives 4: the scheme is
    // judged before any request starts. The day added below does not lift this.
    EXPECT_EQ(Actualiser(), 5);
    EXPECT_FALSE(FService->EstEnCours());
    FTicks->Maintenant += 24LL * 3600 * 1000;
    EXPECT_EQ(Actualiser(), 5);
  }
  // The endpoint's next line is the https request that follows.
  OAuth().PointTermJeton = FPoint.Url("/jeton");
  EXPECT_EQ(Actualiser(), 4);
  Terminer();
  EXPECT_EQ(FPoint.Requete(), RequeteAttendue("/jeton"));
}

TEST_F(ActualisationJetonsOAuthSmtpService, AfterArreterTheRunningRequestCompletesAndNoneStarts) {
  OAuth().PointTermJeton = FPoint.Url("/lent");
  EXPECT_EQ(Actualiser(), 4);
  // Stopping does not cancel. The request already under way still ends normally and its tokens are
  // stored, which the new access token below shows.
  FService->Arreter();
  EXPECT_EQ(Actualiser(), 4);
  Terminer();
  EXPECT_EQ(FPoint.Requete(), RequeteAttendue("/lent"));
  EXPECT_EQ(OAuth().JetonAcces.GetValeur(), u"acces-1");
  OAuth().ExpirationJetonAcces = FUtc - 1;
  // The successful answer replaced the refresh token. Putting back the one the endpoint accepted
  // leaves the stop as the reason for the 5.
  OAuth().JetonActualisation.SetValeur(Utf8VersString(kActualisation));
  EXPECT_EQ(Actualiser(), 5);
  EXPECT_FALSE(FService->EstEnCours());
  // One minute before expiry is inside the refresh margin, so a request would normally start here.
  // After the stop the token is merely reported as still valid.
  OAuth().ExpirationJetonAcces = FUtc + 60'000;
  EXPECT_EQ(Actualiser(), 3);
  EXPECT_FALSE(FService->EstEnCours());
}

TEST_F(ActualisationJetonsOAuthSmtpService, TheStoresEndCancelsTheRequestAndItsAnswerIsDropped) {
  OAuth().PointTermJeton = FPoint.Url("/lent");
  EXPECT_EQ(FStockage->MettreAJourJetonsOAuth(false), 4);
  EXPECT_EQ(FStockage->GetEtatMajJetonsOAuth(), 4);
  // The fixture still holds FService and FConfig, so the end of the request and the absence of a
  // write can be checked after the store is gone.
  FStockage = nullptr;  // its end cancels the refresh
  Terminer();
  EXPECT_EQ(FConfig->Ecritures, 0);
  EXPECT_EQ(OAuth().JetonAcces.GetValeur(), u"ancien-acces");
}

TEST_F(ActualisationJetonsOAuthSmtpService, SettingsChangedDuringTheRequestDropItsAnswerAndAreRefreshedInTurn) {
  OAuth().PointTermJeton = FPoint.Url("/lent");
  EXPECT_EQ(Actualiser(), 4);
  OAuth().PointTermJeton = FPoint.Url("/jeton");
  // The first answer is dropped; the re-run sends the new settings' request.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The loop waits for a write and not for the end of a request, because two requests follow each
  // other here and the first one ends without storing anything.
  while (FConfig->Ecritures == 0 && std::chrono::steady_clock::now() < limite) {
    TServicesApplication::Invoquer(dsiIdle);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(FPoint.Requete(), RequeteAttendue("/lent"));
  EXPECT_EQ(FPoint.Requete(), RequeteAttendue("/jeton"));
  EXPECT_EQ(FConfig->Ecritures, 1);
  // The endpoint gave acces-1 to the first request, whose answer was dropped. Finding acces-2
  // shows that the stored token comes from the second.
  EXPECT_EQ(OAuth().JetonAcces.GetValeur(), u"acces-2");
}

TEST_F(ActualisationJetonsOAuthSmtpService, NoSecretOrTokenInTheTraces) {
  TDossierTemporaireTest dossier;
  const std::filesystem::path fichier = dossier.Chemin() / "clients-http.log";
  {
    // The inner block ends the trace's life before the file is read.
    TTraceSimple trace(kNomTraceClientsHttp, Utf8VersString(fichier.string()), false, 1, false);
    trace.Activer(1);
    for (const char* chemin : {"/jeton", "/statut-503", "/statut-201"}) {
      OAuth().PointTermJeton = FPoint.Url(chemin);
      OAuth().ExpirationJetonAcces = FUtc - 1;
      // The success on the first path replaced the refresh token, so it is set again for each
      // path. The three paths give a success, a failure to be retried and a refusal, each with its
      // own trace message.
      OAuth().JetonActualisation.SetValeur(Utf8VersString(kActualisation));
      EXPECT_EQ(Actualiser(), 4);
      Terminer();
      EXPECT_NE(FPoint.Requete(), "");
    }
    OAuth().PointTermJeton = FPoint.Url("/en-clair", "http");
    EXPECT_EQ(Actualiser(), 5);
    while (TBouclePrincipale::ExecuterTravauxPrets() > 0) {
    }
  }
  const std::string traces = test::ContenuFichier(fichier);
  for (const char* attendu : {"jetons reçus", "nouvel essai dans dix minutes", "refusée (statut 201)",
                              "n'est pas en https"})
    EXPECT_NE(traces.find(attendu), std::string::npos) << attendu << " not in\n" << traces;
  // The secrets are looked for both as they are and as the form encoding writes them: "s%26c"
  // begins the encoded client secret and "act+%26" the encoded refresh token. The tokens received
  // from the endpoint are covered too.
  for (const std::string& secret : {std::string(kSecret), std::string(kActualisation), std::string("s%26c"),
                                   std::string("act+%26"), std::string("acces-1"), std::string("actualisation-1")})
    EXPECT_EQ(traces.find(secret), std::string::npos) << secret << " in\n" << traces;
}

}  // namespace
}  // namespace ql::test_ServiceQuorlaneActualisationJetonsOAuthSmtp
