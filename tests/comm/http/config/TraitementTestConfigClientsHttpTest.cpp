/*
 * Checks what testing one proxy configuration reports for each test URL: its state, its text, the
 * proxy used and the credentials asked for. Python scripts act as web server and proxy and give
 * their port, from which the tests build URLs and proxy addresses. The URLs go into a
 * configuration thread, Config derives the configuration to try, and Tester runs the test and
 * returns it once finished. Credentials are stored in the thread, apart from the configuration, so
 * one configuration can be tried before and after they are known.
 */
#include "comm/http/config/TraitementTestConfigClientsHttp.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "comm/http/config/ThreadConfigClientsHttp.h"
#include "framework/boucle/Attente.h"
#include "framework/internet/Type_UrlDecomposee.h"
#include "framework/internet/ExceptionWinhttp.h"
#include "platform/reseau/RequeteHttp.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_TraitementTestConfigClientsHttp {
namespace {

// The proxy script, curl and the stored credentials must all use this same value; ExpectSansSecret
// then looks for it in the results.
constexpr char16_t kMotDePasse[] = u"s3cret-du-proxy";

// A python3 script of the fixtures that prints its port first.
class TPairDeTest {
 public:
  TPairDeTest(const std::string& AScript, std::vector<std::string> AArguments)
      : FProcessus("/usr/bin/python3", Arguments(AScript, std::move(AArguments))) {
    // If the script prints nothing the port stays 0, which the tests check right after
    // construction.
    if (std::optional<std::string> ligne = FProcessus.LireLigne()) FPort = static_cast<uint16_t>(std::stoi(*ligne));
  }
  uint16_t Port() const { return FPort; }
  String Adresse() const { return Utf8VersString("127.0.0.1:" + std::to_string(FPort)); }
  // AChemin must begin with a slash, since it is appended directly to the port.
  String Url(const std::string& AChemin) const {
    return Utf8VersString("http://127.0.0.1:" + std::to_string(FPort) + AChemin);
  }

 private:
  static std::vector<std::string> Arguments(const std::string& AScript, std::vector<std::string> AArguments) {
    // The program name and the script path must come before the script's own arguments, so they
    // are inserted at the front.
    AArguments.insert(AArguments.begin(), {"python3", (DossierFixtures() / AScript).string()});
    return AArguments;
  }
  platform::TProcessusEnfant FProcessus;
  uint16_t FPort = 0;
};

// The configuration thread, testing the test's own URLs only.
class TThreadConfigDeTest {
 public:
  TThreadConfigDeTest(const TypeTabChaines& AUrlsTest, const String& AUrlBuiltIn = {}) : FThread(u"", u"Test") {
    FThread.Start();
    FThread.AttendreFinInitialisation();
    static_cast<void>(FThread.Modifier([&](TypeConfigClientsHttp& c) {
      // Replaces the built-in URL even when the test gives none: left in place, it would be
      // requested too and add a result.
      c.FUrlTestBuiltIn = AUrlBuiltIn;
      return c.SetTabUrlTest(AUrlsTest);
    }));
  }
  TThreadConfigClientsHttp& operator*() { return FThread; }
  TThreadConfigClientsHttp* operator->() { return &FThread; }

  // The configuration under test: the program's own proxy for both schemes
  // (empty: direct), or the kind given.
  TypeConfigClientsHttp Config(const String& AProxy, TypeGenreConfigProxyClientsHttp AGenre = gcpConfigQuorlane) {
    // Changes a copy, so the thread keeps its own configuration and one thread can serve several
    // configurations, as EachAnswerGivesItsState does with a direct one and one through a proxy.
    TypeConfigClientsHttp config = FThread.GetConfig();
    static_cast<void>(config.SetGenreConfigProxy(AGenre));
    static_cast<void>(config.SetProxyHttpQuorlane(AProxy));
    static_cast<void>(config.SetProxyHttpsQuorlane(AProxy));
    return config;
  }

 private:
  TThreadConfigClientsHttp FThread;
};

// Blocks until the test has ended, so its results can be read at once. Only the discovery test
// passes a source of its own.
IPtr<TTraitementTestConfigClientsHttp> Tester(TThreadConfigClientsHttp& AThread, const TypeConfigClientsHttp& AConfig,
                                              TypeSourceWpad ASource = {}) {
  const IPtr<IAttente> attente = Creer<TAttenteBloquante>();
  IPtr<TTraitementTestConfigClientsHttp> test =
      Creer<TTraitementTestConfigClientsHttp>(attente, AThread, AConfig, std::move(ASource));
  AttendreTraitementConfigClientsHttp(AThread, test, attente);
  return test;
}

// curl's status code through the proxy with those options.
std::string CodeCurl(const std::vector<std::string>& AOptions, const String& AUrl) {
  // The body is thrown away and progress is silenced, so the status code is the only output and
  // LireLigne returns it alone.
  std::vector<std::string> arguments{"curl", "-s", "-o", "/dev/null", "-w", "%{http_code}"};
  arguments.insert(arguments.end(), AOptions.begin(), AOptions.end());
  arguments.push_back(StringVersUtf8(AUrl));
  platform::TProcessusEnfant curl("/usr/bin/curl", arguments);
  // No output becomes an empty string, which makes the caller's comparison fail instead of
  // throwing here.
  return curl.LireLigne().value_or("");
}

// Looks through the two free texts of each result, the places where a password could end up in
// front of a user.
void ExpectSansSecret(const TypeTabResultatsTestsConfigClientsHttp& AResultats) {
  for (const auto& r : AResultats) {
    EXPECT_EQ(r.InfoCompl.find(kMotDePasse), String::npos);
    EXPECT_EQ(r.TracesAutoProxy.find(kMotDePasse), String::npos);
  }
}

TEST(TraitementTestConfigClientsHttp, ASquidAskingForCredentialsIsAnsweredOnceTheyAreStored) {
  TPairDeTest serveur("serveur_etats_http.py", {});
  ASSERT_NE(serveur.Port(), 0);
  const String page = serveur.Url("/page.html");
  // Schema is the word given to the proxy script, OptionCurl makes curl use the same scheme, and
  // Retenu is the flag expected in the request for credentials.
  const struct {
    const char* Schema;
    const char* OptionCurl;
    uint32_t Retenu;
  } cas[] = {{"basic", "--proxy-basic", platform::WINHTTP_AUTH_SCHEME_BASIC},
             {"digest", "--proxy-digest", platform::WINHTTP_AUTH_SCHEME_DIGEST}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Schema);
    // Each scheme gets its own proxy and its own thread, so credentials stored for basic can't
    // answer for digest.
    TPairDeTest squid("squid_de_test.py", {c.Schema, "alice", StringVersUtf8(kMotDePasse)});
    ASSERT_NE(squid.Port(), 0);
    const std::string proxy = StringVersUtf8(squid.Adresse());
    // The set-up first, as curl sees it.
    ASSERT_EQ(CodeCurl({"--proxy", proxy}, page), "407");
    ASSERT_EQ(CodeCurl({"--proxy", proxy, c.OptionCurl, "--proxy-user", "alice:" + StringVersUtf8(kMotDePasse)}, page),
              "200");

    TThreadConfigDeTest thread({page});
    const TypeConfigClientsHttp config = thread.Config(squid.Adresse());
    // The first run has no credentials: it must end in etcAuthProxyNecessaire and leave one
    // request naming the proxy and the scheme to use.
    const IPtr<TTraitementTestConfigClientsHttp> sans = Tester(*thread, config);
    TypeTabResultatsTestsConfigClientsHttp resultats = sans->GetTabResultats();
    ASSERT_EQ(resultats.size(), 1u);
    EXPECT_EQ(resultats[0].UrlTest, page);
    EXPECT_EQ(resultats[0].Etat, etcAuthProxyNecessaire) << StringVersUtf8(resultats[0].InfoCompl);
    EXPECT_EQ(resultats[0].Proxy, squid.Adresse());
    EXPECT_EQ(sans->GetTabDemandesAuthProxy(),
              TypeTabDemandesAuthProxy{TypeDemandeAuthProxy::Create(squid.Adresse(), c.Retenu)});

    // The credentials are filed under the proxy's address. The configuration isn't rebuilt, so the
    // success of the second run comes from what the thread now holds.
    thread->SetInfoAuthProxy(squid.Adresse(),
                             {c.Retenu, TypeLoginOffusque(u"alice"), TypeMotDePasseOffusque(kMotDePasse)});
    const IPtr<TTraitementTestConfigClientsHttp> avec = Tester(*thread, config);
    resultats = avec->GetTabResultats();
    ASSERT_EQ(resultats.size(), 1u);
    EXPECT_EQ(resultats[0].Etat, etcSucces) << StringVersUtf8(resultats[0].InfoCompl);
    EXPECT_EQ(resultats[0].InfoCompl, u"Code HTTP 200 (OK)");
    EXPECT_TRUE(avec->GetTabDemandesAuthProxy().empty());
    ExpectSansSecret(resultats);
  }
}

TEST(TraitementTestConfigClientsHttp, EachAnswerGivesItsState) {
  TPairDeTest serveur("serveur_etats_http.py", {});
  ASSERT_NE(serveur.Port(), 0);
  TPairDeTest ntlm("serveur_etats_http.py", {"--proxy-ntlm"});
  ASSERT_NE(ntlm.Port(), 0);
  const String page = serveur.Url("/page.html");
  const String absente = serveur.Url("/404");
  const String malformee = u"pas-une-adresse";
  TThreadConfigDeTest thread({page, absente});
  // An older file may hold a test URL that cannot be split.
  static_cast<void>(thread->Modifier([&](TypeConfigClientsHttp& c) { return c.AjouterUrlTest(malformee); }));

  const IPtr<TTraitementTestConfigClientsHttp> direct = Tester(*thread, thread.Config(u""));
  const TypeTabResultatsTestsConfigClientsHttp resultats = direct->GetTabResultats();
  // The malformed address still counts: it gets a result of its own and doesn't stop the other
  // two.
  ASSERT_EQ(resultats.size(), 3u);
  TypeResultatTestConfigClientsHttp r;
  ASSERT_TRUE(TryGetResultatTestConfigClientsHttp(resultats, page, r));
  EXPECT_EQ(r.Etat, etcSucces);
  EXPECT_EQ(r.InfoCompl, u"Code HTTP 200 (OK)");
  EXPECT_EQ(r.Proxy, u"");
  ASSERT_TRUE(TryGetResultatTestConfigClientsHttp(resultats, absente, r));
  EXPECT_EQ(r.Etat, etcErreurServeur);
  EXPECT_EQ(r.InfoCompl, u"Code HTTP 404 (Not Found)");
  ASSERT_TRUE(TryGetResultatTestConfigClientsHttp(resultats, malformee, r));
  EXPECT_EQ(r.Etat, etcErreurComm);
  // The expected text is taken from splitting the same address, so the check holds whatever the
  // wording of the error.
  EXPECT_EQ(r.InfoCompl, MessageLeve([&] { TypeUrlDecomposee().SetUrlComplete(malformee); }));
  EXPECT_TRUE(direct->GetTabDemandesAuthProxy().empty());

  // A proxy offering NTLM only: no scheme to retain, no request.
  const IPtr<TTraitementTestConfigClientsHttp> parNtlm = Tester(*thread, thread.Config(ntlm.Adresse()));
  ASSERT_TRUE(TryGetResultatTestConfigClientsHttp(parNtlm->GetTabResultats(), page, r));
  // The answer is a 407 as with the squid, but without a usable scheme there is nothing to ask the
  // user for. The state is therefore a communication error and not etcAuthProxyNecessaire.
  EXPECT_EQ(r.Etat, etcErreurComm);
  EXPECT_EQ(r.InfoCompl, u"Code HTTP 407 (Proxy Authentication Required)");
  EXPECT_EQ(r.Proxy, ntlm.Adresse());
  EXPECT_TRUE(parNtlm->GetTabDemandesAuthProxy().empty());
}

TEST(TraitementTestConfigClientsHttp, DiscoveryWithoutServiceSendsTheRequestDirect) {
  TPairDeTest serveur("serveur_etats_http.py", {});
  ASSERT_NE(serveur.Port(), 0);
  const String page = serveur.Url("/page.html");
  TThreadConfigDeTest thread({page});
  TypeSourceWpad source;
  source.Domaine = u"ecole.test";
  // No name resolves, so discovery fails without depending on the machine's network.
  source.Resoudre = [](StringView) { return false; };
  const IPtr<TTraitementTestConfigClientsHttp> test = Tester(*thread, thread.Config(u"", gcpWpad), source);
  const TypeTabResultatsTestsConfigClientsHttp resultats = test->GetTabResultats();
  ASSERT_EQ(resultats.size(), 1u);
  EXPECT_EQ(resultats[0].Etat, etcSucces) << StringVersUtf8(resultats[0].InfoCompl);
  // The empty proxy together with the success shows that the request went out directly after
  // discovery failed.
  EXPECT_EQ(resultats[0].Proxy, u"");
  const String& traces = resultats[0].TracesAutoProxy;
  // Searching backwards from position 0 can match only at the start, so this requires the traces
  // to begin with these two lines. The address shown ends in "/" although the page is /page.html:
  // the path isn't part of it.
  EXPECT_EQ(traces.rfind(u"Appel au service AutoProxy en mode automatique\r\nAdresse évaluée : http://127.0.0.1:" +
                             Utf8VersString(std::to_string(serveur.Port())) + u"/\r\n",
                         0),
            0u)
      << StringVersUtf8(traces);
  EXPECT_NE(traces.find(u"WinHttpGetProxyForUrl"), String::npos) << StringVersUtf8(traces);
  EXPECT_TRUE(thread->GetConfig().FTabProxiesConnus.empty());
}

// The built-in URL and the listed one differ only in case, so a single result is expected, and it
// keeps the built-in spelling.
TEST(TraitementTestConfigClientsHttp, TwoURLsEqualButForCaseMakeOneTest) {
  TPairDeTest serveur("serveur_etats_http.py", {});
  ASSERT_NE(serveur.Port(), 0);
  const String page = serveur.Url("/page.html");
  TThreadConfigDeTest thread({page}, serveur.Url("/PAGE.html"));
  const IPtr<TTraitementTestConfigClientsHttp> test = Tester(*thread, thread.Config(u""));
  const TypeTabResultatsTestsConfigClientsHttp resultats = test->GetTabResultats();
  ASSERT_EQ(resultats.size(), 1u);
  EXPECT_EQ(resultats[0].UrlTest, serveur.Url("/PAGE.html"));
}

TEST(TraitementTestConfigClientsHttp, ATestURLThatCannotBeSplitIsRefused) {
  TThreadConfigDeTest thread({});
  TypeConfigClientsHttp copie = thread->GetConfig();
  // Read after the constructor's own change, so that only the calls below could move it.
  const int32_t revision = thread->Revision();
  // The message must be the one for the address without its surrounding spaces, which shows that
  // they are removed before the address is split.
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(thread->AjouterUrlTest(u" pas-une-adresse ", copie)); }),
            MessageLeve([] { TypeUrlDecomposee().SetUrlComplete(u"pas-une-adresse"); }));
  EXPECT_THROW(static_cast<void>(thread->RenommerUrlTest(u"x", u"pas-une-adresse", copie)), EExceptionWinhttp);
  // Neither refused call may have changed the stored configuration.
  EXPECT_EQ(thread->Revision(), revision);
  // A well-formed address is still accepted after the refusals. Nothing needs to listen on its
  // port, since no test is run here.
  EXPECT_TRUE(thread->AjouterUrlTest(u"http://127.0.0.1:1/", copie));
}

}  // namespace
}  // namespace ql::test_TraitementTestConfigClientsHttp
