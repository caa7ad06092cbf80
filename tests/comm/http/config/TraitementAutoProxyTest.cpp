/*
 * Checks the treatment that finds a proxy by running an automatic configuration script. A local
 * server hands out the scripts, the configuration thread steps the treatment to its end, and the
 * answer is cut into a first proxy, which serves the request, and a list that joins the known
 * proxies. Real requests through small proxy processes confirm the choice, and python3-pacparser
 * evaluates the same scripts independently. Failed discovery, faulty or oversized scripts and
 * overlong answers must give an error code or a bounded list.
 */
#include "comm/http/config/TraitementAutoProxy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "comm/http/SessionsClientsHttp.h"
#include "comm/http/config/ThreadConfigClientsHttp.h"
#include "framework/boucle/Attente.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/reseau/ScriptProxy.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/ServeurHttpLocal.h"

namespace ql::test_TraitementAutoProxy {
namespace {

TEST(TraitementAutoProxy, FirstProxyOfAScriptsAnswer) {
  // The proxy list stops at the first "DIRECT"; the proxy is its first.
  const struct {
    const char16_t* Reponse;
    const char16_t* Proxy;
    const char16_t* Proxies;
  } cas[] = {
      {u"PROXY p:1; DIRECT", u"p:1", u"p:1"},
      {u"  proxy   p:1  ", u"p:1", u"p:1"},
      {u"DIRECT; PROXY p:1", u"", u""},
      {u"SOCKS s:1; PROXY p:2", u"p:2", u"p:2"},
      {u"PROXY; PROXY p:3", u"p:3", u"p:3"},
      {u"PROXYp:1", u"", u""},
      {u"", u"", u""},
      {u";;;", u"", u""},
      {u"PROXY a:1; PROXY b:2", u"a:1", u"a:1;b:2"},
      {u"PROXY a:1; SOCKS s:1; proxy b:2; DIRECT; PROXY c:3", u"a:1", u"a:1;b:2"},
  };
  // For the last case: a:1 is taken, the SOCKS entry skipped, b:2 taken whatever the case of its
  // keyword, and DIRECT ends the list before c:3, giving a:1;b:2. A keyword without a name, or
  // stuck to its name, gives no proxy.
  for (const auto& c : cas) {
    EXPECT_EQ(PremierProxyReponseScript(c.Reponse), String(c.Proxy)) << StringVersUtf8(c.Reponse);
    EXPECT_EQ(ProxiesReponseScript(c.Reponse), String(c.Proxies)) << StringVersUtf8(c.Reponse);
  }
  // Only the first entries are looked at.
  String longue;
  // Each entry is 10 characters long, so substr(10) further down removes exactly one. With the
  // full number of SOCKS entries the proxy comes one place too late and is not seen; with one
  // fewer it is the last entry looked at.
  for (std::size_t i = 0; i < kNombreMaxEntreesScriptProxy; ++i) longue += u"SOCKS s:1;";
  EXPECT_EQ(PremierProxyReponseScript(longue + u"PROXY p:9"), u"");
  EXPECT_EQ(PremierProxyReponseScript(longue.substr(10) + u"PROXY p:9"), u"p:9");
}

// A configuration thread started for a test.
class TThreadConfigDeTest {
 public:
  // Start and end of initialisation both happen here, so a test can use the thread as soon as the
  // object exists.
  TThreadConfigDeTest() : FThread(u"", u"Test") {
    FThread.Start();
    FThread.AttendreFinInitialisation();
  }
  TThreadConfigClientsHttp& operator*() { return FThread; }
  TThreadConfigClientsHttp* operator->() { return &FThread; }

 private:
  TThreadConfigClientsHttp FThread;
};

// The treatment for that script and server, run by the thread to its end.
IPtr<TTraitementAutoProxy> Evaluer(TThreadConfigClientsHttp& AThread, TSessionClientsHttp& ASession,
                                   StringView AUrlScript, StringView AServeur, uint16_t APort,
                                   TypeSourceWpad ASource = {}) {
  // The same wait object serves as the treatment's wake-up and as what the caller waits on, so the
  // end of the treatment wakes this function. The treatment comes back finished, and its getters
  // can be read at once.
  const IPtr<IAttente> attente = Creer<TAttenteBloquante>();
  IPtr<TTraitementAutoProxy> traitement = Creer<TTraitementAutoProxy>(attente, AThread, ASession, String(AUrlScript),
                                                                       AServeur, APort, false, std::move(ASource));
  AttendreTraitementConfigClientsHttp(AThread, traitement, attente);
  return traitement;
}

// python3-pacparser's answer for a script, the independent evaluator.
std::string ReponsePythonPacparser(const std::string& AScript, const std::string& AUrl, const std::string& AHote) {
  // The script and its two arguments reach Python as separate arguments (sys.argv[1] to [3]), so
  // their quotes and line breaks need no escaping. The flush matters because output to a pipe is
  // otherwise held back.
  platform::TProcessusEnfant python("/usr/bin/python3",
                                    {"python3", "-W", "ignore", "-c",
                                     "import sys, pacparser\n"
                                     "pacparser.init()\n"
                                     "pacparser.parse_pac_string(sys.argv[1])\n"
                                     "print(pacparser.find_proxy(sys.argv[2], sys.argv[3]), flush=True)\n",
                                     AScript, AUrl, AHote});
  // One line is read; a Python that fails gives an empty string, which then differs from the
  // expected answer.
  return python.LireLigne().value_or("");
}

class TProxyDeTest {
 public:
  TProxyDeTest()
      : FProcessus("/usr/bin/python3", {"python3", (DossierFixtures() / "proxy_http.py").string()}) {
    // The process prints its port on its first line. Without that line the port stays 0, which the
    // tests check before going on.
    if (std::optional<std::string> ligne = FProcessus.LireLigne()) FPort = static_cast<uint16_t>(std::stoi(*ligne));
  }
  uint16_t Port() const { return FPort; }
  // Reads the next line the proxy prints, which for a request starts with REQUETE and the request
  // line. The port line must have been read before, as the constructor does.
  std::string Requete() { return FProcessus.LireLigne().value_or(""); }

 private:
  platform::TProcessusEnfant FProcessus;
  uint16_t FPort = 0;
};

TEST(TraitementAutoProxy, AScriptServedLocallyChoosesTheProxyPerHost) {
  TProxyDeTest proxy;
  ASSERT_NE(proxy.Port(), 0);
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  const std::string adresseProxy = "127.0.0.1:" + std::to_string(proxy.Port());
  const std::string script = "function FindProxyForURL(url, host) {\n"
                             "  if (host == \"127.0.0.1\") return \"PROXY " + adresseProxy + "; DIRECT\";\n"
                             "  return \"DIRECT\";\n"
                             "}\n";
  serveur.EcrireFichier("proxy.pac", script);
  serveur.EcrireFichier("page.txt", "page");
  const std::string port = std::to_string(serveur.Port());
  // Checks the script itself with the other evaluator first, so that a later failure points to the
  // layer and not to the test's script.
  EXPECT_EQ(ReponsePythonPacparser(script, "http://127.0.0.1:" + port + "/", "127.0.0.1"),
            "PROXY " + adresseProxy + "; DIRECT");
  EXPECT_EQ(ReponsePythonPacparser(script, "http://localhost:" + port + "/", "localhost"), "DIRECT");

  IPtr<TSessionsClientsHttp> sessions = Creer<TSessionsClientsHttp>(nullptr, nullptr, false);
  sessions->SetUrlConfigProxies(Utf8VersString(serveur.Url("proxy.pac")));
  sessions->SetGenreConfigProxy(gcpUrlConfig);
  const IPtr<IAttente> attente = Creer<TAttenteBloquante>();
  {
    TClientHttp client(sessions->SessionParDefaut(), u"127.0.0.1", serveur.Port());
    TRequeteHttp requete(client, attente, u"GET", u"/page.txt", false, false, u"HTTP/1.1");
    // The proxy is known as soon as the request is built, before anything is sent.
    EXPECT_EQ(requete.Proxy(), Utf8VersString(adresseProxy));
    requete.Executer({}, u"", false, 0, nullptr);
    EXPECT_EQ(requete.StatutReponse(), u"200");
    // rfind from position 0 tests the start of the line alone. The full address in the request
    // line, and not just the path, is the form a client sends to a proxy.
    EXPECT_EQ(proxy.Requete().rfind("REQUETE GET http://127.0.0.1:" + port + "/page.txt", 0), 0u);
  }
  TClientHttp direct(sessions->SessionParDefaut(), u"localhost", serveur.Port());
  TRequeteHttp requete(direct, attente, u"GET", u"/page.txt", false, false, u"HTTP/1.1");
  // Same session and same script address, another host: the choice is made per host and not kept
  // from the request before.
  EXPECT_EQ(requete.Proxy(), u"");

  // The same treatment alone tells its answer in its trace.
  TThreadConfigDeTest thread;
  TSessionClientsHttp session({});
  const String url = Utf8VersString(serveur.Url("proxy.pac"));
  const IPtr<TTraitementAutoProxy> traitement = Evaluer(*thread, session, url, u"127.0.0.1", serveur.Port());
  EXPECT_TRUE(traitement->GetAcheve());
  EXPECT_TRUE(traitement->GetSucces());
  EXPECT_EQ(traitement->GetProxy(), Utf8VersString(adresseProxy));
  EXPECT_EQ(traitement->CodeErreur(), 0);
  // The script is given the server's root address, not the page's; the trace must show the same
  // one.
  const String urlEvaluee = u"http://127.0.0.1:" + Utf8VersString(port) + u"/";
  EXPECT_EQ(traitement->GetUrl(), urlEvaluee);
  EXPECT_EQ(traitement->GetTraces(),
            u"Appel au service AutoProxy en utilisant l'adresse de configuration automatique " + url +
                u"\r\nAdresse évaluée : " + urlEvaluee + u"\r\nServeurs proxy obtenus : " +
                Utf8VersString(adresseProxy) + u"\r\n");
  // The answer was a proxy followed by DIRECT: the proxy joins the list, DIRECT does not.
  EXPECT_EQ(thread->GetConfig().FTabProxiesConnus, std::vector<String>{Utf8VersString(adresseProxy)});
}

TEST(TraitementAutoProxy, EveryProxyOfTheAnswerJoinsTheKnownOnes) {
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  serveur.EcrireFichier("deux.pac", "function FindProxyForURL(u, h) { return \"PROXY b:2; PROXY a:1 ; DIRECT\"; }");
  serveur.EcrireFichier("direct.pac", "function FindProxyForURL(u, h) { return \"DIRECT\"; }");
  TThreadConfigDeTest thread;
  TSessionClientsHttp session({});
  const int32_t revision = thread->Revision();
  const IPtr<TTraitementAutoProxy> direct =
      Evaluer(*thread, session, Utf8VersString(serveur.Url("direct.pac")), u"ailleurs.test", 80);
  EXPECT_TRUE(direct->GetSucces());
  EXPECT_EQ(direct->GetProxy(), u"");
  // An answer without a proxy changes nothing, so copies held elsewhere don't become stale because
  // of it.
  EXPECT_EQ(thread->Revision(), revision);
  const IPtr<TTraitementAutoProxy> deux =
      Evaluer(*thread, session, Utf8VersString(serveur.Url("deux.pac")), u"ailleurs.test", 80);
  EXPECT_EQ(deux->GetProxy(), u"b:2");
  // The list is sorted while GetProxy() keeps the script's order: b:2 was written first and is the
  // one used. The blank before the semicolon after a:1 is trimmed.
  EXPECT_EQ(thread->GetConfig().FTabProxiesConnus, (std::vector<String>{u"a:1", u"b:2"}));
}

TEST(TraitementAutoProxy, TwoProxiesJoinSortedAndTheFirstAsWrittenServesTheRequest) {
  TProxyDeTest premier;
  TProxyDeTest second;
  ASSERT_NE(premier.Port(), 0);
  ASSERT_NE(second.Port(), 0);
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  // The second proxy sorts first among the known ones when its port is lower.
  const std::string p1 = "127.0.0.1:" + std::to_string(std::max(premier.Port(), second.Port()));
  const std::string p2 = "127.0.0.1:" + std::to_string(std::min(premier.Port(), second.Port()));
  const std::string deux = "function FindProxyForURL(u, h) { return \"PROXY " + p1 + "; PROXY " + p2 + "\"; }";
  const std::string direct = "function FindProxyForURL(u, h) { return \"DIRECT\"; }";
  serveur.EcrireFichier("deux.pac", deux);
  serveur.EcrireFichier("direct.pac", direct);
  serveur.EcrireFichier("page.txt", "page");
  const std::string url = "http://127.0.0.1:" + std::to_string(serveur.Port()) + "/";
  // The independent evaluator answers the same as the layer.
  EXPECT_EQ(ReponsePythonPacparser(deux, url, "127.0.0.1"), "PROXY " + p1 + "; PROXY " + p2);
  EXPECT_EQ(ReponsePythonPacparser(direct, url, "127.0.0.1"), "DIRECT");
  for (const std::string* script : {&deux, &direct}) {
    std::string reponse;
    // Calls the platform's evaluator directly, without server or treatment; it returns whether the
    // evaluation worked and puts the answer in its last argument.
    ASSERT_TRUE(platform::EvaluerScriptProxy(*script, url, "127.0.0.1", reponse));
    EXPECT_EQ(reponse, ReponsePythonPacparser(*script, url, "127.0.0.1"));
  }

  IPtr<TSessionsClientsHttp> sessions = Creer<TSessionsClientsHttp>(nullptr, nullptr, false);
  sessions->SetUrlConfigProxies(Utf8VersString(serveur.Url("deux.pac")));
  sessions->SetGenreConfigProxy(gcpUrlConfig);
  const IPtr<IAttente> attente = Creer<TAttenteBloquante>();
  TClientHttp client(sessions->SessionParDefaut(), u"127.0.0.1", serveur.Port());
  TRequeteHttp requete(client, attente, u"GET", u"/page.txt", false, false, u"HTTP/1.1");
  EXPECT_EQ(requete.Proxy(), Utf8VersString(p1));
  // The answer 200 shows that the proxy written first in the script really carried the request,
  // beyond being named in it.
  requete.Executer({}, u"", false, 0, nullptr);
  EXPECT_EQ(requete.StatutReponse(), u"200");
  TypeTabChaines connus = sessions->ThreadConfig()->GetConfig().FTabProxiesConnus;
  EXPECT_EQ(connus, (TypeTabChaines{Utf8VersString(p2), Utf8VersString(p1)}));
}

TEST(TraitementAutoProxy, DiscoveryFindingNoScriptGoesDirect) {
  TThreadConfigDeTest thread;
  TSessionClientsHttp session({});
  TypeSourceWpad source;
  source.Domaine = u"ecole.test";
  // Replaces name resolution by one that finds nothing, so the result doesn't depend on the
  // network on which the test runs.
  source.Resoudre = [](StringView) { return false; };
  const IPtr<TTraitementAutoProxy> traitement = Evaluer(*thread, session, u"", u"ailleurs.test", 80, source);
  EXPECT_FALSE(traitement->GetSucces());
  EXPECT_EQ(traitement->GetProxy(), u"");
  EXPECT_EQ(traitement->CodeErreur(), platform::ERROR_WINHTTP_AUTODETECTION_FAILED);
  const String traces = traitement->GetTraces();
  // Port 80 is left out of the evaluated address, unlike the server's own port in the earlier
  // test. Just the start is compared, as the error text follows.
  EXPECT_EQ(traces.rfind(u"Appel au service AutoProxy en mode automatique\r\nAdresse évaluée : http://ailleurs.test/\r\n",
                         0),
            0u)
      << StringVersUtf8(traces);
  // 0x00002F94 is 12180, the code checked above, written in hexadecimal in the trace.
  EXPECT_NE(traces.find(u"WinHttpGetProxyForUrl - 0x00002F94)"), String::npos) << StringVersUtf8(traces);
  EXPECT_TRUE(thread->GetConfig().FTabProxiesConnus.empty());
}

TEST(TraitementAutoProxy, BadOrOversizedScriptsGiveNoProxy) {
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  // The function comes first and is valid; the comment after it takes the text past the limit. The
  // expected code is the download one, so the script is refused on its size and never evaluated.
  serveur.EcrireFichier("gros.pac", "function FindProxyForURL(u, h) { return \"PROXY p:1\"; }\n//" +
                                        std::string(kTailleMaxScriptProxy, 'x'));
  // Cut off in the middle of the function, so it can't be parsed, whereas leve.pac parses and
  // fails when called. Both give the same code.
  serveur.EcrireFichier("faux.pac", "function FindProxyForURL(u, h) { return ");
  serveur.EcrireFichier("leve.pac", "function FindProxyForURL(u, h) { throw 1; }");
  TThreadConfigDeTest thread;
  TSessionClientsHttp session({});
  const struct {
    const char* Fichier;
    int32_t Code;
  } cas[] = {{"gros.pac", platform::ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT},
             {"faux.pac", platform::ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT},
             {"leve.pac", platform::ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT},
             {"absent.pac", platform::ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Fichier);
    const IPtr<TTraitementAutoProxy> traitement =
        Evaluer(*thread, session, Utf8VersString(serveur.Url(c.Fichier)), u"127.0.0.1", 80);
    EXPECT_FALSE(traitement->GetSucces());
    EXPECT_EQ(traitement->GetProxy(), u"");
    EXPECT_EQ(traitement->CodeErreur(), c.Code) << StringVersUtf8(traitement->GetTraces());
  }
}

TEST(TraitementAutoProxy, WhatAScriptGivesIsBoundedBeforeItJoinsTheKnownProxies) {
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  // 2 MiB of script: not downloaded, nothing added.
  serveur.EcrireFichier("deux-mio.pac", "function FindProxyForURL(u, h) { return \"PROXY gros:1\"; }\n//" +
                                            std::string(2u << 20, 'x'));
  // 10,000 proxies in the answer, and one name longer than a host name.
  std::string reponse = "PROXY " + std::string(kLongueurMaxProxyScriptProxy + 1, 'n') + ":1";
  // Follows the overlong name, so p0:1 is the second entry of the answer and the first one that
  // can be accepted.
  for (int i = 0; i < 10000; ++i) reponse += "; PROXY p" + std::to_string(i) + ":1";
  serveur.EcrireFichier("dix-mille.pac", "function FindProxyForURL(u, h) { return \"" + reponse + "\"; }");
  TThreadConfigDeTest thread;
  TSessionClientsHttp session({});
  const IPtr<TTraitementAutoProxy> gros =
      Evaluer(*thread, session, Utf8VersString(serveur.Url("deux-mio.pac")), u"127.0.0.1", 80);
  EXPECT_FALSE(gros->GetSucces());
  EXPECT_EQ(gros->CodeErreur(), platform::ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT);
  // 0x00002F87 is 12167, the code for a script that couldn't be downloaded.
  EXPECT_NE(gros->GetTraces().find(u"WinHttpGetProxyForUrl - 0x00002F87)"), String::npos)
      << StringVersUtf8(gros->GetTraces());
  EXPECT_TRUE(thread->GetConfig().FTabProxiesConnus.empty());

  const IPtr<TTraitementAutoProxy> nombreux =
      Evaluer(*thread, session, Utf8VersString(serveur.Url("dix-mille.pac")), u"127.0.0.1", 80);
  EXPECT_TRUE(nombreux->GetSucces());
  EXPECT_EQ(nombreux->GetProxy(), u"p0:1") << "the overlong name is skipped";
  const TypeTabChaines connus = thread->GetConfig().FTabProxiesConnus;
  // One less than the limit: the overlong name is skipped but still uses up one of the entries
  // looked at.
  EXPECT_EQ(connus.size(), kNombreMaxEntreesScriptProxy - 1);
  for (const String& p : connus) EXPECT_LE(p.size(), kLongueurMaxProxyScriptProxy);
}

TEST(TraitementAutoProxy, ReleasingADiscoveryWaitsForItsWorker) {
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  TThreadConfigDeTest thread;
  TSessionClientsHttp session({});
  // Taken before the treatment is built, because its worker starts fetching the script from then
  // on.
  const auto debut = std::chrono::steady_clock::now();
  {
    // Never handed to the thread: released while its script is on its way.
    const IPtr<TTraitementAutoProxy> traitement = Creer<TTraitementAutoProxy>(
        nullptr, *thread, session, Utf8VersString(serveur.Url("__lent?1500")), u"127.0.0.1", 80, false);
    // Still running at this point; the closing brace then releases the treatment, and that is
    // where the wait takes place.
    EXPECT_FALSE(traitement->GetAcheve());
  }
  // The bound is kept 100 below the 1500 in the script's address, to leave some room in the
  // timing. A release that didn't wait would come back almost at once.
  EXPECT_GE(std::chrono::steady_clock::now() - debut, std::chrono::milliseconds(1400));
}

}  // namespace
}  // namespace ql::test_TraitementAutoProxy
