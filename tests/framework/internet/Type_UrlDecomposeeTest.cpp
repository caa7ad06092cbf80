#include "framework/internet/Type_UrlDecomposee.h"

#include <gtest/gtest.h>

#include "framework/base/Format.h"
#include "framework/internet/ExceptionWinhttp.h"

namespace ql::test_Type_UrlDecomposee {
namespace {

// The parts after the scheme, as one text: "https|host|port|user|password|path|extra"
// ("http" for Https false).
String Parties(const TypeUrlDecomposee& AUrl) {
  return Format(u"%s|%s|%d|%s|%s|%s|%s", AUrl.Https ? u"https" : u"http", AUrl.NomServeur, int32_t{AUrl.PortTcp},
                AUrl.Identifiant, AUrl.MotDePasse, AUrl.ParamUrl, AUrl.ExtraInfo);
}

struct CasDecoupage {
  const char16_t* Url;
  int32_t Code;  // 0: cracked
  const char16_t* Protocole;
  const char16_t* Parties = u"";
};

TEST(Type_UrlDecomposee, CracksAndRefusesAsTheHttpClientDoes) {
  constexpr int32_t kUrlInvalide = ERROR_WINHTTP_INVALID_URL;
  constexpr int32_t kSchemaInconnu = ERROR_WINHTTP_UNRECOGNIZED_SCHEME;
  for (const CasDecoupage& c : {
           // Another scheme of letters and digits is read as http and kept.
           CasDecoupage{u"ftp://depot.exemple.fr/pub/a.txt", 0, u"ftp", u"http|depot.exemple.fr|80|||/pub/a.txt|"},
           CasDecoupage{u"h\u00E9las://h/", 0, u"h\u00E9las", u"http|h|80|||/|"},
           // One that holds another character is not recognised.
           CasDecoupage{u"svn+ssh://depot/projet", kSchemaInconnu, u""},
           CasDecoupage{u"www.exemple.fr/page", kSchemaInconnu, u""},
           // The URL reservations' wildcard hosts.
           CasDecoupage{u"http://+:80/x/", 0, u"http", u"http|+|80|||/x/|"},
           CasDecoupage{u"https://*:443/", 0, u"https", u"https|*|443|||/|"},
           CasDecoupage{u"HTTPS://u:p@Hote:8443/a/b?c=1#f", 0, u"https", u"https|Hote|8443|u|p|/a/b|?c=1#f"},
           CasDecoupage{u"http://moi@h", 0, u"http", u"http|h|80|moi|||"},
           CasDecoupage{u"http://a@b:c@h:1/", 0, u"http", u"http|h|1|a@b|c|/|"},
           CasDecoupage{u"http://h?x=/y#z", 0, u"http", u"http|h|80||||?x=/y#z"},
           CasDecoupage{u"http://h/p#ancre?q", 0, u"http", u"http|h|80|||/p|#ancre?q"},
           CasDecoupage{u"http://[::1]:8080/p", 0, u"http", u"http|[::1]|8080|||/p|"},
           CasDecoupage{u"http://h:65535", 0, u"http", u"http|h|65535||||"},
           // Ports that are not a number up to 65535, and other broken URLs.
           CasDecoupage{u"http://h:70000/", kUrlInvalide, u"http"},
           CasDecoupage{u"http://h:/", kUrlInvalide, u"http"},
           CasDecoupage{u"http://h:8o/", kUrlInvalide, u"http"},
           CasDecoupage{u"http://h:0000080/", kUrlInvalide, u"http"},
           CasDecoupage{u"http://[::1/", kUrlInvalide, u"http"},
           CasDecoupage{u"http://[::1]x/", kUrlInvalide, u"http"},
           CasDecoupage{u"http://u:p@/", kUrlInvalide, u"http"},
           CasDecoupage{u"http:/h/", kUrlInvalide, u"http"},
           CasDecoupage{u"mailto:moi@exemple.fr", kUrlInvalide, u"mailto"},
           CasDecoupage{u"https://", kUrlInvalide, u"https"},
       }) {
    SCOPED_TRACE(StringVersUtf8(c.Url));
    TypeUrlDecomposee url;
    url.NomServeur = u"avant";
    url.Protocole = u"avant";
    EXPECT_EQ(url.TrySetUrlComplete(c.Url), c.Code == 0);
    EXPECT_EQ(url.Protocole, c.Protocole);  // set even when cracking fails
    if (c.Code != 0) {
      EXPECT_EQ(url.NomServeur, u"avant");
      try {
        url.SetUrlComplete(c.Url);
        ADD_FAILURE() << "nothing raised";
      } catch (const EExceptionWinhttp& e) {
        EXPECT_EQ(e.Code(), static_cast<uint32_t>(c.Code));
        EXPECT_EQ(e.Message(), MessageErreurWinhttp(c.Code, u"WinHttpCrackUrl"));
      }
      continue;
    }
    EXPECT_EQ(Parties(url), c.Parties);
    // Composed back, then cracked again, it gives the same parts.
    const TypeUrlDecomposee relue(url.GetUrlComplete());
    EXPECT_EQ(relue.Protocole, url.Protocole);
    EXPECT_EQ(Parties(relue), c.Parties);
  }
}

TEST(Type_UrlDecomposee, ComposesWithoutTheDefaultPortAndWithItsOwnScheme) {
  TypeUrlDecomposee url(u"ftp://depot.exemple.fr/pub/a.txt?v=1");
  EXPECT_EQ(url.GetUrlComplete(), u"ftp://depot.exemple.fr/pub/a.txt?v=1");
  url.Protocole.clear();
  EXPECT_EQ(url.GetUrlComplete(), u"http://depot.exemple.fr/pub/a.txt?v=1");
  url.Https = true;
  EXPECT_EQ(url.GetUrlComplete(), u"https://depot.exemple.fr:80/pub/a.txt?v=1");
  url.PortTcp = 443;
  url.Identifiant = u"moi";
  EXPECT_EQ(url.GetUrlComplete(), u"https://moi@depot.exemple.fr/pub/a.txt?v=1");
  url.MotDePasse = u"secret";
  url.ParamUrl = u"pub";  // a path without its "/" does not run into the host
  EXPECT_EQ(url.GetUrlComplete(), u"https://moi:secret@depot.exemple.fr/pub?v=1");
  url.PortTcp = 0;
  EXPECT_EQ(url.GetUrlComplete(), u"https://moi:secret@depot.exemple.fr/pub?v=1");

  for (const char16_t* hote : {u"", u"a/b", u"a@b", u"a?b", u"a#b"}) {
    url.NomServeur = hote;
    String texte = u"avant";
    EXPECT_FALSE(url.TryGetUrlComplete(texte));
    EXPECT_EQ(texte, u"");
    try {
      url.GetUrlComplete();
      ADD_FAILURE() << "nothing raised";
    } catch (const EExceptionWinhttp& e) {
      EXPECT_EQ(e.Code(), 87u);
      EXPECT_EQ(e.Message(), MessageErreurWinhttp(87, u"WinHttpCreateUrl"));
    }
  }
}

TEST(Type_UrlDecomposee, BasicAuthenticationNeedsAUserName) {
  TypeUrlDecomposee url;
  url.MotDePasse = u"secret";
  EXPECT_EQ(url.AuthentificationBasique(), u"");
  url.Identifiant = u"u";
  url.MotDePasse.clear();
  EXPECT_EQ(url.AuthentificationBasique(), u"Authorization: Basic dTo=");  // "u:"
}

}  // namespace
}  // namespace ql::test_Type_UrlDecomposee
