/*
 * Exercises proxy selection by an auto-configuration script, from the parsing of one answer text
 * up to a request that really passes through a proxy. A local HTTP server hands out the scripts
 * and a python3 child plays the proxy, so nothing leaves the machine. The script's meaning is
 * first settled by a separate evaluator, then the same answer is expected from a session's
 * requests and from the treatment run alone. The failing scripts at the end must leave the proxy
 * empty and set an error code.
 */
#include "comm/http/TraitementAutoProxy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "comm/http/SessionsClientsHttp.h"
#include "framework/boucle/Attente.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/ServeurHttpLocal.h"

namespace ql::test_TraitementAutoProxy {
namespace {

// Entries are read in order, and DIRECT ends the search, so "DIRECT; PROXY p:1" gives no proxy.
// Another kind such as SOCKS, or a PROXY without an address, is passed over: "SOCKS s:1; PROXY
// p:2" gives "p:2". The keyword ignores case but needs a space after it, hence nothing for
// "PROXYp:1".
TEST(TraitementAutoProxy, FirstProxyOfAScriptsAnswer) {
  const struct {
    const char16_t* Reponse;
    const char16_t* Proxy;
  } cas[] = {
      {u"PROXY p:1; DIRECT", u"p:1"},
      {u"  proxy   p:1  ", u"p:1"},
      {u"DIRECT; PROXY p:1", u""},
      {u"SOCKS s:1; PROXY p:2", u"p:2"},
      {u"PROXY; PROXY p:3", u"p:3"},
      {u"PROXYp:1", u""},
      {u"", u""},
      {u";;;", u""},
  };
  for (const auto& c : cas) EXPECT_EQ(PremierProxyReponseScript(c.Reponse), String(c.Proxy)) << StringVersUtf8(c.Reponse);
  // Only the first entries are looked at.
  String longue;
  // Fills the whole allowance with entries that are passed over, so the PROXY added next is one
  // entry too far.
  for (std::size_t i = 0; i < kNombreMaxEntreesScriptProxy; ++i) longue += u"SOCKS s:1;";
  EXPECT_EQ(PremierProxyReponseScript(longue + u"PROXY p:9"), u"");
  // One "SOCKS s:1;" is 10 characters long, so substr(10) drops exactly one entry and the PROXY
  // becomes the last one still looked at.
  EXPECT_EQ(PremierProxyReponseScript(longue.substr(10) + u"PROXY p:9"), u"p:9");
}

// python3-pacparser's answer for a script, the independent evaluator.
std::string ReponsePythonPacparser(const std::string& AScript, const std::string& AUrl, const std::string& AHote) {
  // The script, URL and host travel as arguments, not inside the Python source, so they need no
  // quoting. After -c they are sys.argv[1] to sys.argv[3].
  platform::TProcessusEnfant python("/usr/bin/python3",
                                    {"python3", "-W", "ignore", "-c",
                                     "import sys, pacparser\n"
                                     "pacparser.init()\n"
                                     "pacparser.parse_pac_string(sys.argv[1])\n"
                                     "print(pacparser.find_proxy(sys.argv[2], sys.argv[3]), flush=True)\n",
                                     AScript, AUrl, AHote});
  // No output gives an empty text, which fails the caller's comparison.
  return python.LireLigne().value_or("");
}

// A proxy in a child process. It prints its port on its first line and then a line for a request
// it receives, so the reading order matters: the constructor takes the first line and Requete()
// the following one.
class TProxyDeTest {
 public:
  TProxyDeTest()
      : FProcessus("/usr/bin/python3", {"python3", (DossierFixtures() / "proxy_http.py").string()}) {
    // Without a first line the port stays 0, which the test checks before going on. A line that is
    // not a number makes std::stoi throw.
    if (std::optional<std::string> ligne = FProcessus.LireLigne()) FPort = static_cast<uint16_t>(std::stoi(*ligne));
  }
  uint16_t Port() const { return FPort; }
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
  // Confirms with pacparser what the script answers for both hosts, so that a later mismatch
  // points at the session and not at the script.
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
    // The proxy is already chosen once the request is built, before Executer sends anything.
    EXPECT_EQ(requete.Proxy(), Utf8VersString(adresseProxy));
    requete.Executer({}, u"", false, 0, nullptr);
    EXPECT_EQ(requete.StatutReponse(), u"200");
    // rfind with position 0 tests for a prefix. The absolute URL after GET is the form a client
    // uses towards a proxy, which shows that the request went through it.
    EXPECT_EQ(proxy.Requete().rfind("REQUETE GET http://127.0.0.1:" + port + "/page.txt", 0), 0u);
  }
  TClientHttp direct(sessions->SessionParDefaut(), u"localhost", serveur.Port());
  TRequeteHttp requete(direct, attente, u"GET", u"/page.txt", false, false, u"HTTP/1.1");
  // This request is built but not sent: DIRECT shows as an empty proxy.
  EXPECT_EQ(requete.Proxy(), u"");

  // The same treatment alone tells its answer in its trace.
  TSessionClientsHttp session({});
  TTraitementAutoProxy traitement(session, attente, Utf8VersString(serveur.Url("proxy.pac")), u"127.0.0.1",
                                  serveur.Port(), false);
  traitement.Executer();
  EXPECT_EQ(traitement.Proxy(), Utf8VersString(adresseProxy));
  EXPECT_EQ(traitement.CodeErreur(), 0);
  // Proxy() keeps just the address, so finding "; DIRECT" in the trace shows that the script's
  // full answer is recorded there.
  EXPECT_NE(traitement.Trace().find(u"; DIRECT"), String::npos);
}

TEST(TraitementAutoProxy, BadOrOversizedScriptsGiveNoProxy) {
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  // The script is valid and would answer "PROXY p:1". The filler alone has the maximum size and
  // sits in a comment, so the text before it pushes the file over the limit, and size is the one
  // reason to refuse it.
  serveur.EcrireFichier("gros.pac", "function FindProxyForURL(u, h) { return \"PROXY p:1\"; }\n//" +
                                        std::string(kTailleMaxScriptProxy, 'x'));
  // This one cannot be parsed, while the next parses and throws when called. Both must end in the
  // same bad-script code.
  serveur.EcrireFichier("faux.pac", "function FindProxyForURL(u, h) { return ");
  serveur.EcrireFichier("leve.pac", "function FindProxyForURL(u, h) { throw 1; }");
  const IPtr<IAttente> attente = Creer<TAttenteBloquante>();
  TSessionClientsHttp session({});
  // absent.pac is never written to the server, so its row covers a failed download, which has its
  // own code.
  const struct {
    const char* Fichier;
    int32_t Code;
  } cas[] = {{"gros.pac", platform::ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT},
             {"faux.pac", platform::ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT},
             {"leve.pac", platform::ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT},
             {"absent.pac", platform::ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Fichier);
    TTraitementAutoProxy traitement(session, attente, Utf8VersString(serveur.Url(c.Fichier)), u"127.0.0.1", 80,
                                    false);
    traitement.Executer();
    EXPECT_EQ(traitement.Proxy(), u"");
    // The trace is printed on a mismatch, to show how far the treatment went.
    EXPECT_EQ(traitement.CodeErreur(), c.Code) << StringVersUtf8(traitement.Trace());
  }
}

}  // namespace
}  // namespace ql::test_TraitementAutoProxy
