/*
 * Checks how trials of test URLs through several proxies become an ordered list of proposed proxy
 * configurations. The first test hands written tables straight to the calculation. The other two
 * run a real search: a configuration thread receives the test URLs, Rechercher waits for the
 * search to end, and the propositions are read from the object it returns. Local servers, a
 * python3 proxy and a name resolver that finds nothing stand for the network, so the expected
 * lists don't depend on outside hosts.
 */
#include "comm/http/config/TraitementRechercheAutresConfigClientsHttp.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "comm/http/config/ThreadConfigClientsHttp.h"
#include "framework/boucle/Attente.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/ServeurHttpLocal.h"

namespace ql::test_TraitementRechercheAutresConfigClientsHttp {
namespace {

using TPropositions = TypeTabPropositionsModifConfigClientsHttp;

// In these four builders the values follow the order kind, HTTP proxy, HTTPS proxy, exceptions,
// script URL. Each leaves the values its kind doesn't use empty, because the tests compare whole
// propositions.
TypePropositionModifConfigClientsHttp Systeme() { return {gcpConfigSysteme, {}, {}, {}, {}}; }
TypePropositionModifConfigClientsHttp Paire(String AHttp, String AHttps, TypeTabChaines AExceptions = {}) {
  return {gcpConfigQuorlane, std::move(AHttp), std::move(AHttps), std::move(AExceptions), {}};
}
TypePropositionModifConfigClientsHttp Script(String AUrl) { return {gcpUrlConfig, {}, {}, {}, std::move(AUrl)}; }
TypePropositionModifConfigClientsHttp Detection() { return {gcpWpad, {}, {}, {}, {}}; }

// Gives a failed comparison a readable form. A pair through y:1 with p2.test as exception prints
// as "[N y:1 y:1 (p2.test,) ]", N being the number of its kind.
std::string Texte(const TPropositions& APropositions) {
  std::string texte;
  for (const auto& p : APropositions) {
    texte += "[" + std::to_string(static_cast<int>(p.GenreConfigProxy)) + " " + StringVersUtf8(p.ProxyHttpQuorlane) +
             " " + StringVersUtf8(p.ProxyHttpsQuorlane) + " (";
    for (const String& e : p.TabExceptionsProxiesQuorlane) texte += StringVersUtf8(e) + ",";
    texte += ") " + StringVersUtf8(p.UrlConfigProxies) + "]";
  }
  return texte;
}

TEST(TraitementRechercheAutresConfigClientsHttp, PropositionsFollowWhatWorksThroughWhichProxy) {
  // Columns: the test URLs; rows: direct, then the proxies.
  const String pac = u"http://config.test/proxy.pac";
  // Fonctionne[i][j] tells whether Urls[j] answers through Proxies[i], the empty proxy being the
  // direct connection. Trouves[k] holds what UrlsConfig[k] gave, one proxy per test URL, or
  // nothing when it failed; an empty UrlsConfig entry is discovery. With rows {true, true, false}
  // for direct and {true, false, true} for y:1, the second URL works only directly, so the pair
  // (y:1, y:1) needs p2.test as an exception. In the case about the order, "Y:1" must match the
  // known "y:1" in spite of the capital.
  const struct TCas {
    const char* Nom;
    TypeTabChaines Urls;
    TypeTabChaines Proxies;
    std::vector<std::vector<bool>> Fonctionne;
    TypeTabChaines UrlsConfig;
    std::vector<TypeTabChaines> Trouves;
    String ProxySysteme;
    TPropositions Attendues;
  } cas[] = {
      {"every test URL is HTTPS: no pair, the script still",
       {u"https://a.test/", u"https://b.test/"},
       {u"", u"y:1"},
       {{false, false}, {true, true}},
       {pac, u""},
       {{u"y:1", u"y:1"}, {}},
       u"",
       {Script(pac)}},
      {"plain HTTP direct only, HTTPS through Y only: (direct, Y)",
       {u"http://plain.test/", u"https://a.test/"},
       {u"", u"y:1"},
       {{true, false}, {false, true}},
       {u""},
       {{}},
       u"",
       {Paire(u"", u"y:1")}},
      {"plain HTTP through Y too: (Y, Y) without exceptions",
       {u"http://plain.test/", u"https://a.test/"},
       {u"", u"y:1"},
       {{true, false}, {true, true}},
       {u""},
       {{}},
       u"",
       {Paire(u"y:1", u"y:1")}},
      {"two plain HTTP direct, one through Y: (Y, Y) with the other as exception",
       {u"http://p1.test/", u"http://p2.test/", u"https://a.test/"},
       {u"", u"y:1"},
       {{true, true, false}, {true, false, true}},
       {u""},
       {{}},
       u"",
       {Paire(u"y:1", u"y:1", {u"p2.test"})}},
      {"a direct system configuration that works is not proposed again as a pair",
       {u"http://p.test/", u"https://a.test/"},
       {u"", u"y:1"},
       {{true, true}, {false, false}},
       {u""},
       {{}},
       u"",
       {Systeme()}},
      {"empty known lists: the direct tests and detection decide",
       {u"http://p.test/", u"https://a.test/"},
       {u""},
       {{true, true}},
       {u""},
       {{u"", u""}},
       u"",
       {Systeme(), Detection()}},
      {"the order: system, pairs, scripts, detection",
       {u"http://p.test/", u"https://a.test/"},
       {u"", u"s:1", u"y:1"},
       {{false, false}, {true, true}, {true, true}},
       {pac, u""},
       {{u"y:1", u"Y:1"}, {u"y:1", u"y:1"}},
       u"s:1",
       {Systeme(), Paire(u"y:1", u"y:1"), Script(pac), Detection()}},
      {"a script whose proxy fails one URL, a failed discovery: nothing from them",
       {u"http://p.test/", u"https://a.test/"},
       {u"", u"y:1"},
       {{false, false}, {true, false}},
       {pac, u""},
       {{u"y:1", u"y:1"}, {}},
       u"",
       {}},
      {"a test URL that cannot be split is left out",
       {u"pas-une-adresse", u"http://p.test/"},
       {u""},
       {{false, true}},
       {u""},
       {{}},
       u"",
       {Systeme()}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TypeConfigClientsHttp config;
    // The same system proxy is given twice, so one column of the table describes it; empty means a
    // direct system configuration.
    static_cast<void>(config.SetConfigSysteme(c.ProxySysteme, c.ProxySysteme, {}));
    TypeDonneesRechercheConfigClientsHttp donnees{c.Urls, c.Proxies, c.Fonctionne, c.UrlsConfig, c.Trouves};
    const TPropositions propositions = CalculerPropositionsModifConfigClientsHttp(config, donnees);
    EXPECT_EQ(propositions, c.Attendues) << Texte(propositions);
  }
}

// A configuration thread started for a test, whose test URLs are the
// test's own (no built-in one).
class TThreadConfigDeTest {
 public:
  // The thread must have finished its initialisation before its configuration is changed. The
  // built-in test URL is cleared because it would otherwise be tried beside the test's own, adding
  // an outside address to the results.
  explicit TThreadConfigDeTest(const TypeTabChaines& AUrlsTest) : FThread(u"", u"Test") {
    FThread.Start();
    FThread.AttendreFinInitialisation();
    static_cast<void>(FThread.Modifier([&](TypeConfigClientsHttp& c) {
      c.FUrlTestBuiltIn.clear();
      return c.SetTabUrlTest(AUrlsTest);
    }));
  }
  TThreadConfigClientsHttp& operator*() { return FThread; }
  TThreadConfigClientsHttp* operator->() { return &FThread; }

 private:
  TThreadConfigClientsHttp FThread;
};

TypeSourceWpad SansDetection() {
  TypeSourceWpad source;
  source.Domaine = u"ecole.test";
  // Every name fails to resolve, so discovery ends without a proxy whatever network the machine is
  // on.
  source.Resoudre = [](StringView) { return false; };
  return source;
}

// Runs one search to its end and returns it for inspection. The configuration is read from the
// thread at this call, so known proxies and script URLs must be added before it. The same wait
// object goes to the search and to the function that waits for it.
IPtr<TTraitementRechercheAutresConfigClientsHttp> Rechercher(TThreadConfigClientsHttp& AThread,
                                                              TSessionClientsHttp& ASessionScripts) {
  const IPtr<IAttente> attente = Creer<TAttenteBloquante>();
  IPtr<TTraitementRechercheAutresConfigClientsHttp> recherche = Creer<TTraitementRechercheAutresConfigClientsHttp>(
      attente, AThread, ASessionScripts, AThread.GetConfig(), SansDetection());
  AttendreTraitementConfigClientsHttp(AThread, recherche, attente);
  return recherche;
}

class TProxyDeTest {
 public:
  TProxyDeTest() : FProcessus("/usr/bin/python3", {"python3", (DossierFixtures() / "proxy_http.py").string()}) {
    // The script prints its port as its first line. Without that line the port stays 0, which the
    // tests check before they use the address.
    if (std::optional<std::string> ligne = FProcessus.LireLigne()) FPort = static_cast<uint16_t>(std::stoi(*ligne));
  }
  String Adresse() const { return Utf8VersString("127.0.0.1:" + std::to_string(FPort)); }
  uint16_t Port() const { return FPort; }

 private:
  platform::TProcessusEnfant FProcessus;
  uint16_t FPort = 0;
};

TEST(TraitementRechercheAutresConfigClientsHttp, AProxyFoundByAScriptIsTestedBeforeTheSearchEnds) {
  TProxyDeTest proxy;
  ASSERT_NE(proxy.Port(), 0);
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  serveur.EcrireFichier("page.html", "<html>page</html>");
  // The script ignores both arguments and names the same proxy for any URL. It is written here
  // because the proxy's port is known only once its process runs.
  serveur.EcrireFichier("proxy.pac", "function FindProxyForURL(u, h) { return \"PROXY " +
                                         StringVersUtf8(proxy.Adresse()) + "\"; }");
  const String page = Utf8VersString(serveur.Url("page.html"));
  const String pac = Utf8VersString(serveur.Url("proxy.pac"));
  TThreadConfigDeTest thread({page});
  TypeConfigClientsHttp copie = thread->GetConfig();
  static_cast<void>(thread->AjouterUrlConfigProxiesConnue(pac, copie));
  // The proxy must be unknown at the start, otherwise finding it in the list after the search
  // would prove nothing.
  ASSERT_TRUE(thread->GetConfig().FTabProxiesConnus.empty());
  TSessionClientsHttp scripts({});

  const IPtr<TTraitementRechercheAutresConfigClientsHttp> recherche = Rechercher(*thread, scripts);
  // The proxy the script gave joined the known ones, and its tests decided.
  EXPECT_EQ(thread->GetConfig().FTabProxiesConnus, TypeTabChaines{proxy.Adresse()});
  // A proxy learnt from a script can be tested only after the script has been evaluated, hence at
  // least two steps.
  EXPECT_GE(recherche->NombreEtapes(), 2);
  // The page answers directly and through the script's proxy, so both the system configuration and
  // the script are proposed. Discovery found nothing and is absent.
  EXPECT_EQ(recherche->GetTabPropositions(), (TPropositions{Systeme(), Script(pac)}))
      << Texte(recherche->GetTabPropositions());
  EXPECT_TRUE(recherche->GetTabDemandesAuthProxy().empty());
}

TEST(TraitementRechercheAutresConfigClientsHttp, TheWorkersRunEightAtATime) {
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  serveur.EcrireFichier("a.html", "a");
  serveur.EcrireFichier("b.html", "b");
  TThreadConfigDeTest thread({Utf8VersString(serveur.Url("a.html")), Utf8VersString(serveur.Url("b.html"))});
  // Twelve proxies that refuse connections: 13 × 2 tests and 2 discoveries.
  static_cast<void>(thread->Modifier([](TypeConfigClientsHttp& c) {
    bool change = false;
    // The call stands to the left of || so that it runs on each turn. With change first, the
    // evaluation would stop there once it was true, and only the first new proxy would be added.
    for (int port = 1; port <= 12; ++port) change = c.AjouterProxyConnu(Utf8VersString("127.0.0.1:" + std::to_string(port))) || change;
    return change;
  }));
  TSessionClientsHttp scripts({});
  const IPtr<TTraitementRechercheAutresConfigClientsHttp> recherche = Rechercher(*thread, scripts);
  // The peak is only bounded, not fixed: a refused connection may end before the next trial
  // starts. More than one at a time still shows that the trials overlap.
  EXPECT_LE(recherche->MaxTravauxSimultanes(), kNombreMaxTravauxSimultanesConfigClientsHttp);
  EXPECT_GT(recherche->MaxTravauxSimultanes(), 1u);
  // Only the direct connection works: the system configuration alone.
  EXPECT_EQ(recherche->GetTabPropositions(), TPropositions{Systeme()}) << Texte(recherche->GetTabPropositions());
}

}  // namespace
}  // namespace ql::test_TraitementRechercheAutresConfigClientsHttp
