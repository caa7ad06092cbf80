// The filters that keep request texts harmless in pages and journals.
#include <gtest/gtest.h>

#include "web/http/EchangeConnexionHttp.h"
#include "web/http/FiltreFailleXSS.h"
#include "web/http/SuiviConnexionHttp.h"

namespace ql::test_FiltreFailleXSS {
namespace {

TEST(FiltreFailleXSS, EachFilterLetsThroughOnlyItsCharacters) {
  struct Cas {
    String (*Filtre)(StringView);
    const char16_t* Entree;
    const char16_t* Attendu;
  };
  const Cas cas[] = {
      {TFiltreFailleXSS::HTMLEncode, u"a&b<c>d\"e'f", u"a&amp;b&lt;c&gt;d&quot;e&#39;f"},
      {TFiltreFailleXSS::HTMLEncode, u"l1\r\nl2\tx", u"l1&#13;&#10;l2&#9;x"},
      // Characters XML cannot hold; a pair of surrogates is kept.
      {TFiltreFailleXSS::HTMLEncode, u"\x01\x1F\uFFFE\uFFFF", u"????"},
      {TFiltreFailleXSS::HTMLEncode, u"\xD83D" "a\xDE00\U0001F600é", u"?a?\U0001F600é"},
      {[](StringView T) { return TFiltreFailleXSS::AutoriserAlphabetique(T, u"?"); }, u"GE T", u"GE?T"},
      {[](StringView T) { return TFiltreFailleXSS::AutoriserAlphabetique(T, u"?"); }, u"POST", u"POST"},
      {[](StringView T) { return TFiltreFailleXSS::AutoriserAlphabetique(T, u"?"); }, u"Gé1", u"G??"},
      {[](StringView T) { return TFiltreFailleXSS::FiltrerURIPourLog(T, u"?"); }, u"/a-b_c.d~e/%20:@!$()*+,;=?#[]",
       u"/a-b_c.d~e/%20:@!$()*+,;=?#[]"},
      {[](StringView T) { return TFiltreFailleXSS::FiltrerURIPourLog(T, u"?"); }, u"/x\"y'z<>& é\r\n",
       u"/x?y?z???????"},
      {[](StringView T) { return TFiltreFailleXSS::FiltrerXForwardedForPourLog(T, u"?"); },
       u"10.0.0.1, [::1]:80, proxy-1_a%eth0", u"10.0.0.1, [::1]:80, proxy-1_a%eth0"},
      {[](StringView T) { return TFiltreFailleXSS::FiltrerXForwardedForPourLog(T, u"?"); }, u"1.2.3.4\"><script>",
       u"1.2.3.4???script?"},
  };
  for (const Cas& c : cas) EXPECT_EQ(c.Filtre(c.Entree), c.Attendu) << StringVersUtf8(c.Entree);
}

TEST(FiltreFailleXSS, AnotherReplacementTextTakesEachRefusedCharacter) {
  EXPECT_EQ(TFiltreFailleXSS::FiltrerURIPourLog(u"a b", u"%20"), u"a%20b");
  EXPECT_EQ(TFiltreFailleXSS::AutoriserAlphabetique(u"a b", u""), u"ab");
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
