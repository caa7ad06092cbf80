/*
 * Tests the text form of proxy lists, the choice of a proxy for a protocol, and the merging of
 * authentication requests. A list is entries separated by ";", each an address with an optional
 * "protocol=" before it. An entry without a protocol serves any of them. Comparisons of protocols
 * and proxies ignore case.
 */
#include "comm/http/Type_ProxiesHttp.h"

#include <gtest/gtest.h>

#include "comm/http/Type_DemandeAuthProxy.h"

namespace ql::test_Type_ProxiesHttp {
namespace {

// TexteRefait is kept apart from Texte because writing a list back normalizes it: "  a:80 ;; b:81
// " comes back as "a:80;b:81", without the spaces and the empty entry.
struct CasListe {
  const char16_t* Texte;
  TypeTabProxiesHttp Attendu;
  const char16_t* TexteRefait;
};

TEST(Type_ProxiesHttp, ListsReadAndWritten) {
  const CasListe cas[] = {
      {u"http=a:80;https=b:443", {{u"http", u"a:80"}, {u"https", u"b:443"}}, u"http=a:80;https=b:443"},
      {u"  a:80 ;; b:81  ", {{u"", u"a:80"}, {u"", u"b:81"}}, u"a:80;b:81"},
      {u"", {}, u""},
      {u" ; ", {}, u""},
      // Only the first "=" separates.
      {u"http=a=b:1", {{u"http", u"a=b:1"}}, u"http=a=b:1"},
      {u"=x:1", {{u"", u"x:1"}}, u"x:1"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Texte));
    const TypeTabProxiesHttp liste = ChaineEnProxiesHttp(c.Texte);
    EXPECT_EQ(liste, c.Attendu);
    EXPECT_EQ(ProxiesHttpEnChaine(liste), c.TexteRefait);
  }
  EXPECT_EQ(ProxyHttpEnChaine(TypeProxyHttp::Create(u"http", u"p:8080")), u"http=p:8080");
  EXPECT_EQ(ProxyHttpEnChaine(TypeProxyHttp::Create(u"", u"p:8080")), u"p:8080");
}

// The first suitable entry wins, not the most precise one. With "x:1" for any protocol ahead of
// "y:2" for https, https gets "x:1". When no entry suits, as for ftp here, the answer is empty.
TEST(Type_ProxiesHttp, ProxyChosenByProtocol) {
  const TypeTabProxiesHttp sansProtocoleDabord{{u"", u"x:1"}, {u"https", u"y:2"}};
  EXPECT_EQ(ProxyPourProtocole(sansProtocoleDabord, u"https"), u"x:1");
  const TypeTabProxiesHttp parProtocole{{u"http", u"a:1"}, {u"HTTPS", u"b:2"}};
  EXPECT_EQ(ProxyPourProtocole(parProtocole, u"https"), u"b:2");
  EXPECT_EQ(ProxyPourProtocole(parProtocole, u"Http"), u"a:1");
  EXPECT_EQ(ProxyPourProtocole(parProtocole, u"ftp"), u"");
  EXPECT_EQ(ProxyPourProtocole({}, u"http"), u"");
}

struct CasHttpEtHttps {
  const char16_t* Http;
  const char16_t* Https;
  const char16_t* Attendu;  // the list's text form
};

// An empty side adds no entry. Equal addresses collapse into one entry without protocol, so
// "p:3128" twice becomes "p:3128", whereas different ones keep their prefixes.
TEST(Type_ProxiesHttp, ListBuiltFromHttpAndHttps) {
  const CasHttpEtHttps cas[] = {
      {u"", u"", u""},
      {u"p:3128", u"", u"http=p:3128"},
      {u"", u"q:443", u"https=q:443"},
      {u"p:3128", u"p:3128", u"p:3128"},
      {u"p:3128", u"q:443", u"http=p:3128;https=q:443"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Attendu));
    const TypeTabProxiesHttp liste = ProxiesHttpDepuisHttpEtHttps(c.Http, c.Https);
    EXPECT_EQ(ProxiesHttpEnChaine(liste), c.Attendu);
    // The round trip also holds: reading the text gives the very list that was built.
    EXPECT_EQ(ChaineEnProxiesHttp(c.Attendu), liste);
  }
}

// A request for a proxy already in the list is dropped and the held one stays as it was. Here
// "p:1" with kNtlm meets "P:1" with kBasic, which is kept, and only "q:2" is appended.
TEST(Type_ProxiesHttp, AuthenticationRequestsMerged) {
  constexpr uint32_t kBasic = 1, kNtlm = 2;
  TypeTabDemandesAuthProxy tab{TypeDemandeAuthProxy::Create(u"P:1", kBasic)};
  FusionnerTabDemandesAuthProxy(tab, {{u"p:1", kNtlm}, {u"q:2", kBasic}});
  EXPECT_EQ(tab, (TypeTabDemandesAuthProxy{{u"P:1", kBasic}, {u"q:2", kBasic}}));

  // Only the entries held before the merge count: two new entries for one
  // proxy are both appended.
  FusionnerTabDemandesAuthProxy(tab, {{u"r:3", kBasic}, {u"R:3", kNtlm}});
  // Two entries held plus both new ones, although "r:3" and "R:3" differ only in case.
  EXPECT_EQ(tab.size(), 4u);

  TypeTabDemandesAuthProxy vide;
  // Merging into an empty list thus copies the new entries unfiltered, in their order.
  const TypeTabDemandesAuthProxy nouvelles{{u"a:1", kBasic}, {u"A:1", kNtlm}};
  FusionnerTabDemandesAuthProxy(vide, nouvelles);
  EXPECT_EQ(vide, nouvelles);
}

}  // namespace
}  // namespace ql::test_Type_ProxiesHttp
