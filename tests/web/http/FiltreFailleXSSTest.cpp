// The filters that keep request texts harmless in pages and journals.
#include <gtest/gtest.h>

#include "web/http/EchangeConnexionHttp.h"
#include "web/http/FiltreFailleXSS.h"
#include "web/http/SuiviConnexionHttp.h"

namespace ql::test_FiltreFailleXSS {
namespace {

String AlphabetiqueXSS(StringView T) {
  return TFiltreFailleXSS::AutoriserAlphabetique(T, u"?");
}
String UrlXSS(StringView T) {
  return TFiltreFailleXSS::FiltrerURL(T, u"?");
}
String UriXSS(StringView T) {
  return TFiltreFailleXSS::FiltrerURIPourLog(T, u"?");
}
String XForwardedForXSS(StringView T) {
  return TFiltreFailleXSS::FiltrerXForwardedForPourLog(T, u"?");
}

TEST(FiltreFailleXSS, EachFilterLetsThroughOnlyItsCharacters) {
  struct Cas {
    String (*Filtre)(StringView);
    const char16_t* Entree;
    const char16_t* Attendu;
  };
  const Cas cas[] = {
      // The four characters as entities; the apostrophe and non-ASCII kept.
      {TFiltreFailleXSS::HTMLEncode, u"a&b<c>d\"e'f", u"a&amp;b&lt;c&gt;d&quot;e'f"},
      {TFiltreFailleXSS::HTMLEncode, u"<script>alert('é€')</script>", u"&lt;script&gt;alert('é€')&lt;/script&gt;"},
      {TFiltreFailleXSS::HTMLEncode, u"l1\r\nl2\tx", u"l1&#13;&#10;l2&#9;x"},
      // Characters XML cannot hold; a pair of surrogates is kept.
      {TFiltreFailleXSS::HTMLEncode, u"\x01\x1F\uFFFE\uFFFF", u"????"},
      {TFiltreFailleXSS::HTMLEncode, u"\xD83D" "a\xDE00\U0001F600é", u"?a?\U0001F600é"},
      {AlphabetiqueXSS, u"GE T", u"GE?T"},
      {AlphabetiqueXSS, u"POST", u"POST"},
      {AlphabetiqueXSS, u"G3T", u"G?T"},
      {AlphabetiqueXSS, u"Gé1", u"G??"},
      // Every allowed character of a URL, then what it refuses.
      {UrlXSS, u"https://cas.exemple.fr:8443/cas/login?a=1,b&c=%20$#~'_\\+-",
       u"https://cas.exemple.fr:8443/cas/login?a=1,b&c=%20$#~'_\\+-"},
      {UrlXSS, u"javascript:x(\"<é>\") ;|*!@^`{}[]", u"javascript:x???????????????????"},
      // Each slash as two backslashes, then letters, digits, "." and "\" only.
      {UriXSS, u"/a/b/c.html", u"\\\\a\\\\b\\\\c.html"},
      {UriXSS, u"///", u"\\\\\\\\\\\\"},
      {UriXSS, u"\\x y%20é.js", u"\\x?y?20?.js"},
      {UriXSS, u"/x\"y'z<>&?a=1\r\n", u"\\\\x?y?z????a?1??"},
      {UriXSS, u"-_~:@!$()*+,;#[]", u"????????????????"},
      // Digits, dots, white space and brackets only.
      {XForwardedForXSS, u"10.0.0.1, 192.168.1.2", u"10.0.0.1? 192.168.1.2"},
      {XForwardedForXSS, u"[2001:db8::1]", u"[2001???8??1]"},
      {XForwardedForXSS, u"1.2.3.4\"><script>", u"1.2.3.4??????????"},
      // A surrogate pair is one character; a lone surrogate is replaced too.
      {AlphabetiqueXSS, u"a\U0001F600b", u"a?b"},
      {UrlXSS, u"a\xD83D" "b\xDE00", u"a?b?"},
      {UriXSS, u"\xDE00/", u"?\\\\"},
      {XForwardedForXSS, u"1\xD83D", u"1?"},
      // Empty stays empty.
      {TFiltreFailleXSS::HTMLEncode, u"", u""},
      {AlphabetiqueXSS, u"", u""},
      {UrlXSS, u"", u""},
      {UriXSS, u"", u""},
      {XForwardedForXSS, u"", u""},
  };
  for (const Cas& c : cas) EXPECT_EQ(c.Filtre(c.Entree), c.Attendu) << StringVersUtf8(c.Entree);
}

TEST(FiltreFailleXSS, AnotherReplacementTextTakesEachRefusedCharacter) {
  EXPECT_EQ(TFiltreFailleXSS::FiltrerURIPourLog(u"a b", u"%20"), u"a%20b");
  EXPECT_EQ(TFiltreFailleXSS::AutoriserAlphabetique(u"a b", u""), u"ab");
  // The replacement is taken as it stands, group references included.
  EXPECT_EQ(TFiltreFailleXSS::AutoriserAlphabetique(u"a1b", u"$0\\1"), u"a$0\\1b");
  // An empty replacement removes: what a setting keeps of a URL.
  EXPECT_EQ(TFiltreFailleXSS::FiltrerURL(u"https://cas/\"><script>x</script>", u""), u"https://cas/scriptx/script");
}

// Headers: the known ones at their place whatever the case of their names,
// the others kept in order; the query's parameters decoded.
TEST(EchangeConnexionHttp, HeadersAndQueryParametersAreFound) {
  const IPtr<TEchangeConnexionHttp> tenu = Creer<TEchangeConnexionHttp>(4);
  TEchangeConnexionHttp& echange = *tenu;
  echange.AjouterEntete(u"user-agent", u"essai");
  echange.AjouterEntete(u"X-Forwarded-For", u"10.0.0.1");
  echange.Requete = u"a=1&n=Trace%73";
  EXPECT_EQ(echange.EntetesConnus[IndiceEnteteConnuHttp(u"User-Agent")], u"essai");
  EXPECT_EQ(echange.ValeurEntete(u"USER-AGENT"), u"essai");
  EXPECT_EQ(echange.ValeurEntete(u"x-forwarded-for"), u"10.0.0.1");
  EXPECT_EQ(echange.ValeurEntete(u"Absent"), u"");
  EXPECT_EQ(echange.ParametreRequete(u"n"), u"Traces");
  EXPECT_EQ(echange.ParametreRequete(u"b"), u"");
  EXPECT_EQ(IndiceEnteteConnuHttp(u"X-Forwarded-For"), -1);
  EXPECT_EQ(echange.GetNumero(), 4);

  echange.Suivi.NomAppel = u"Appel";
  echange.Suivi.IgnorerSuivi = true;
  echange.Suivi.NumeroOrdre = 2;
  echange.Suivi.Init();
  EXPECT_TRUE(echange.Suivi.NomAppel.empty());
  EXPECT_FALSE(echange.Suivi.IgnorerSuivi);
  EXPECT_EQ(echange.Suivi.NumeroOrdre, 0);
}

}  // namespace
}  // namespace ql::test_FiltreFailleXSS
