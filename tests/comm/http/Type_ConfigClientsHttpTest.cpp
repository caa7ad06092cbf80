/*
 * Checks the configuration object of the HTTP clients: its setters, its lists of known proxies and
 * addresses, and what it answers for a given server. A change answers true and moves FRevision by
 * one, while a call that alters nothing answers false and leaves it alone. The kind of proxy
 * configuration selects which of the stored settings count, both for creating a session and for
 * finding the proxy of one server. Known entries and stored credentials are matched without regard
 * to case.
 */
#include "comm/http/Type_ConfigClientsHttp.h"

#include <gtest/gtest.h>

namespace ql::test_Type_ConfigClientsHttp {
namespace {

// The steps build on one object, so the lists and the revision expected at each point depend on
// the calls before it.
TEST(Type_ConfigClientsHttp, SettersAnswerChangesAndCountRevisions) {
  TypeConfigClientsHttp config;
  EXPECT_TRUE(config.SetAnciennesVersionsTLS(true));
  EXPECT_FALSE(config.SetAnciennesVersionsTLS(true));
  EXPECT_TRUE(config.SetGenreConfigProxy(gcpConfigQuorlane));
  EXPECT_FALSE(config.SetGenreConfigProxy(gcpConfigQuorlane));
  EXPECT_TRUE(config.SetUserAgent(u"Castellan/1"));
  // Three of the five calls changed something; the two repeated ones did not count.
  EXPECT_EQ(config.FRevision, 3);

  // The program's proxy joins the known ones; adding it again, or empty, or
  // in another case, changes nothing.
  EXPECT_TRUE(config.SetProxyHttpQuorlane(u"proxy.ecole:3128"));
  // Setting the proxy also put it in the known list, yet both effects count as one revision.
  EXPECT_EQ(config.FTabProxiesConnus, TypeTabChaines{u"proxy.ecole:3128"});
  EXPECT_FALSE(config.AjouterProxyConnu(u"PROXY.ecole:3128"));
  EXPECT_FALSE(config.AjouterProxyConnu(u""));
  EXPECT_TRUE(config.AjouterProxyConnu(u"autre:8080"));
  // Two more changes since 3: the proxy that was set and "autre:8080".
  EXPECT_EQ(config.FRevision, 5);

  // Renaming to the same name does nothing; a known proxy in use follows
  // its new name; a rename onto another entry is refused.
  EXPECT_FALSE(config.RenommerProxyConnu(u"autre:8080", u"autre:8080"));
  EXPECT_FALSE(config.RenommerProxyConnu(u"autre:8080", u"proxy.ecole:3128"));
  EXPECT_FALSE(config.RenommerProxyConnu(u"absent:1", u"neuf:1"));
  EXPECT_EQ(config.FRevision, 5);
  // The rename reaches the list and the proxy in use together, again for a single revision.
  EXPECT_TRUE(config.RenommerProxyConnu(u"proxy.ecole:3128", u"proxy2.ecole:3128"));
  EXPECT_EQ(config.FProxyHttpQuorlane, u"proxy2.ecole:3128");
  // An entry in use answers false here, even though the rename just above accepted it.
  EXPECT_FALSE(config.ProxyConnuModifiable(u"proxy2.ecole:3128"));
  EXPECT_TRUE(config.ProxyConnuModifiable(u"autre:8080"));

  // Removing: an empty list, or a proxy in use, changes nothing.
  EXPECT_FALSE(config.SupprimerTabProxiesConnus({}));
  EXPECT_FALSE(config.SupprimerTabProxiesConnus({u"proxy2.ecole:3128"}));
  // "AUTRE:8080" removes "autre:8080", and the unknown name beside it is ignored. One removal is
  // enough for the answer to be true.
  EXPECT_TRUE(config.SupprimerTabProxiesConnus({u"AUTRE:8080", u"absent"}));
  EXPECT_EQ(config.FTabProxiesConnus, TypeTabChaines{u"proxy2.ecole:3128"});
  // The rename and the removal took the count from 5 to 7; the refused removals added nothing.
  EXPECT_EQ(config.FRevision, 7);

  EXPECT_TRUE(config.SetUrlConfigProxies(u"http://127.0.0.1/proxy.pac"));
  // Script addresses follow the same pattern as proxies: setting one makes it known, and adding it
  // again is refused.
  EXPECT_EQ(config.FTabUrlConfigProxiesConnues, TypeTabChaines{u"http://127.0.0.1/proxy.pac"});
  EXPECT_FALSE(config.AjouterUrlConfigProxiesConnue(u"http://127.0.0.1/proxy.pac"));
  EXPECT_TRUE(config.AjouterUrlTest(u"https://exemple.fr/"));
  EXPECT_TRUE(config.RenommerUrlTest(u"https://exemple.fr/", u"https://exemple.fr/test"));
  EXPECT_EQ(config.FTabUrlTest, TypeTabChaines{u"https://exemple.fr/test"});
}

// All the settings are filled in once and stay in place. Only the kind changes from row to row, so
// a value leaking from another kind would show.
TEST(Type_ConfigClientsHttp, SessionProxyAndEffectiveProxyByKind) {
  TypeConfigClientsHttp config;
  ASSERT_TRUE(config.SetConfigSysteme(u"sys:3128", u"sys:3129", {u"*.interne", u"<local>"}));
  ASSERT_TRUE(config.SetProxyHttpQuorlane(u"prog:8080"));
  // The same proxy serves both protocols, so the session text below is the bare "prog:8080". The
  // two system proxies differ and are written "http=sys:3128;https=sys:3129".
  ASSERT_TRUE(config.SetProxyHttpsQuorlane(u"prog:8080"));
  ASSERT_TRUE(config.SetTabExceptionsProxiesQuorlane({u"direct.fr"}));
  ASSERT_TRUE(config.SetUrlConfigProxies(u"http://127.0.0.1/p.pac"));

  const struct {
    TypeGenreConfigProxyClientsHttp Genre;
    uint32_t GenreSession;
    const char16_t* ServeurProxy;
    const char16_t* PasDeProxyPour;
  } sessions[] = {
      {gcpConfigSysteme, WINHTTP_ACCESS_TYPE_NAMED_PROXY, u"http=sys:3128;https=sys:3129", u"*.interne;<local>"},
      {gcpConfigQuorlane, WINHTTP_ACCESS_TYPE_NAMED_PROXY, u"prog:8080", u"direct.fr"},
      {gcpUrlConfig, WINHTTP_ACCESS_TYPE_NO_PROXY, u"", u""},
      {gcpWpad, WINHTTP_ACCESS_TYPE_NO_PROXY, u"", u""},
  };
  // The two kinds that rely on a script create the session without a proxy, since the script
  // answers per host.
  for (const auto& s : sessions) {
    static_cast<void>(config.SetGenreConfigProxy(s.Genre));
    const TypeInfoProxyHttp info = config.ConstruireInfoCreation(true).InfoProxy;
    EXPECT_EQ(info.GenreConfig, s.GenreSession);
    EXPECT_EQ(info.ServeurProxy, String(s.ServeurProxy));
    EXPECT_EQ(info.PasDeProxyPour, String(s.PasDeProxyPour));
  }

  // Resultat true means that the configuration settles the matter alone, an empty proxy then
  // meaning direct access. False means a script is needed; Url names it, or is empty when no
  // address is given. "srv.INTERNE" matches "*.interne" in any case but "autreinterne.fr" does
  // not. "intranet" has no dot, so "<local>" exempts it under the system settings; the program's
  // exceptions lack "<local>", and it gets "prog:8080".
  const struct {
    TypeGenreConfigProxyClientsHttp Genre;
    const char16_t* Serveur;
    bool Https;
    bool Resultat;
    const char16_t* Proxy;
    const char16_t* Url;
  } cas[] = {
      {gcpConfigSysteme, u"www.exemple.fr", false, true, u"sys:3128", u""},
      {gcpConfigSysteme, u"www.exemple.fr", true, true, u"sys:3129", u""},
      {gcpConfigSysteme, u"srv.INTERNE", true, true, u"", u""},
      {gcpConfigSysteme, u"autreinterne.fr", true, true, u"sys:3129", u""},
      {gcpConfigSysteme, u"intranet", false, true, u"", u""},
      {gcpConfigQuorlane, u"direct.fr", false, true, u"", u""},
      {gcpConfigQuorlane, u"intranet", false, true, u"prog:8080", u""},
      {gcpUrlConfig, u"www.exemple.fr", false, false, u"", u"http://127.0.0.1/p.pac"},
      {gcpWpad, u"www.exemple.fr", false, false, u"", u""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Serveur));
    // The answer is dropped because it is false whenever a row keeps the kind of the row before.
    static_cast<void>(config.SetGenreConfigProxy(c.Genre));
    // Both start as "x", so an output left untouched would fail the comparison.
    String proxy = u"x", url = u"x";
    EXPECT_EQ(config.TryGetProxyEffectif(c.Serveur, c.Https, proxy, url), c.Resultat);
    EXPECT_EQ(proxy, String(c.Proxy));
    EXPECT_EQ(url, String(c.Url));
  }
}

// The first discovered address becomes the current one and joins the list. A later one joins the
// list without replacing it, and still answers true because the list grew. An empty or already
// known address answers false.
TEST(Type_ConfigClientsHttp, ADiscoveredScriptUrlJoinsTheKnownOnesOnceOneIsSet) {
  TypeConfigClientsHttp config;
  EXPECT_FALSE(config.AjouterUrlDecouverte(u""));
  EXPECT_TRUE(config.AjouterUrlDecouverte(u"http://wpad.ecole/wpad.dat"));
  EXPECT_EQ(config.FUrlConfigProxies, u"http://wpad.ecole/wpad.dat");
  EXPECT_TRUE(config.AjouterUrlDecouverte(u"http://wpad.autre/wpad.dat"));
  EXPECT_EQ(config.FUrlConfigProxies, u"http://wpad.ecole/wpad.dat");
  EXPECT_EQ(config.FTabUrlConfigProxiesConnues,
            (TypeTabChaines{u"http://wpad.ecole/wpad.dat", u"http://wpad.autre/wpad.dat"}));
  EXPECT_FALSE(config.AjouterUrlDecouverte(u"http://wpad.autre/wpad.dat"));
}

// Credentials are kept per proxy. Writing under "P:1" replaces the entry of "p:1", so one entry
// remains and carries the second password. Reading through the duplicate shows that credentials
// are carried over by Dupliquer.
TEST(Type_ConfigClientsHttp, StoredProxyCredentials) {
  TypeConfigClientsHttp config;
  TypeInfoAuthHttp info;
  EXPECT_FALSE(config.TryGetInfoAuthProxy(u"p:1", info));
  info.Schema = 1;
  info.Identifiant.SetValeur(u"moi");
  info.MotDePasse.SetValeur(u"secret");
  config.SetInfoAuthProxy(u"p:1", info);
  info.MotDePasse.SetValeur(u"nouveau");
  config.SetInfoAuthProxy(u"P:1", info);
  const TypeConfigClientsHttp copie = config.Dupliquer();
  TypeInfoAuthHttp lue;
  ASSERT_TRUE(copie.TryGetInfoAuthProxy(u"p:1", lue));
  EXPECT_EQ(lue.MotDePasse.GetValeur(), u"nouveau");
  EXPECT_EQ(copie.FTabProxiesAvecInfoAuth.size(), 1u);
}

}  // namespace
}  // namespace ql::test_Type_ConfigClientsHttp
