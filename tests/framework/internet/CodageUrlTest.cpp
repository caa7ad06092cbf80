/*
 * Checks the helpers that read, rewrite, join and escape URLs, mostly through tables that pair an
 * input with the exact text expected. Parameter lists and the joining of two URLs match names
 * without regard to case, while the extraction of one parameter compares them exactly. Escaping is
 * held against fixed texts and against Python's quote_plus, run in a child process over a shared
 * list of samples. The same samples then go through encoding, decoding and extraction, so a change
 * to one direction alone breaks the round trip.
 */
#include "framework/internet/CodageUrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/texte/ConversionChaine.h"
#include "platform/systeme/ProcessusEnfant.h"

namespace ql::test_CodageUrl {
namespace {

using Parametres = std::vector<TypeParametreUrl>;

TEST(CodageUrl, ExtractsAParameterAndRemovesIt) {
  struct Cas {
    const char16_t* Nom;
    const char16_t* Url;
    const char16_t* Valeur;
    const char16_t* UrlApres;
  };
  // Removal takes one separator along with the parameter: "?x=2&b=3" becomes "?b=3", and "?x=2"
  // alone loses its "?" too. An absent name gives an empty value and leaves the URL as it was, so
  // the value alone can't tell "absent" from "x=".
  for (const Cas& c : {
           Cas{u"x", u"http://h/p?a=1&x=2&b=3", u"2", u"http://h/p?a=1&b=3"},
           Cas{u"x", u"http://h/p?x=2", u"2", u"http://h/p"},
           Cas{u"x", u"http://h/p?x=2&b=3", u"2", u"http://h/p?b=3"},
           Cas{u"x", u"http://h/p?a=1&x=2", u"2", u"http://h/p?a=1"},
           // A fragment ends the value and stays after the query.
           Cas{u"x", u"http://h/p?a=1&x=2#f", u"2", u"http://h/p?a=1#f"},
           Cas{u"x", u"http://h/p?x=#f", u"", u"http://h/p#f"},
           // Names are compared exactly; a name that only ends like it is another.
           Cas{u"x", u"http://h/p?X=1&ax=2", u"", u"http://h/p?X=1&ax=2"},
           Cas{u"x", u"", u"", u""},
       }) {
    SCOPED_TRACE(StringVersUtf8(c.Url));
    // The URL is edited in place, so each case works on its own copy.
    String url = c.Url;
    EXPECT_EQ(ExtraireParametreUrl(c.Nom, url, false), c.Valeur);
    EXPECT_EQ(url, c.UrlApres);
  }
  // With the last argument true the value is decoded: "+" becomes a space and %C3%A9 one accented
  // letter. The table above passes false and expects raw text.
  String url = u"/p?x=a+b%C3%A9&y=1";
  EXPECT_EQ(ExtraireParametreUrl(u"x", url, true), u"a b\u00E9");
  EXPECT_EQ(url, u"/p?y=1");
}

TEST(CodageUrl, ParametersOfAUrl) {
  struct Cas {
    const char16_t* Url;
    Parametres Attendus;
  };
  for (const Cas& c : {
           Cas{u"http://h/p?a=1&b=x%20y", {{u"a", u"1"}, {u"b", u"x%20y"}}},
           // An empty value is not a parameter; the one after it is.
           Cas{u"?a=&b=2", {{u"b", u"2"}}},
           // A name seen again keeps its place and first spelling.
           Cas{u"?a=1&b=2&A=3", {{u"a", u"3"}, {u"b", u"2"}}},
           Cas{u"http://h/p", {}},
           Cas{u"", {}},
       }) {
    SCOPED_TRACE(StringVersUtf8(c.Url));
    TypeParametresUrl parametres;
    // The stale entry shows that decoding replaces the list instead of adding to it, even when the
    // URL holds no parameters.
    parametres.Liste = {{u"vieux", u"0"}};
    parametres.DecoderUrl(c.Url);
    EXPECT_EQ(parametres.Liste, c.Attendus);
  }

  TypeParametresUrl parametres;
  parametres.DecoderUrl(u"?a=0");
  // Unlike DecoderUrl, Ajouter merges: "A" matches the existing "a", whose value goes from 0 to 1
  // under its first spelling. The call returns an object whose list can be read at once.
  EXPECT_EQ(parametres.Ajouter(u"?A=1").Liste, (Parametres{{u"a", u"1"}}));
  // A leading "&" is accepted as well as "?". The text built from the list starts with "?" again,
  // and an empty list gives no "?" at all.
  parametres.Ajouter(u"&c=3");
  EXPECT_EQ(parametres.EnChaine(), u"?a=1&c=3");
  EXPECT_EQ(TypeParametresUrl().EnChaine(), u"");
}

TEST(CodageUrl, ParametersOfAnOverlongUrlAreRefused) {
  // Each "?" would otherwise start a scan to the end of the text.
  String url(kLongueurMaxUrlParametres + 1, u'?');
  TypeParametresUrl parametres;
  EXPECT_THROW(parametres.DecoderUrl(url), EArgumentOutOfRangeException);
  // Dropping one character brings the text to exactly the maximum, which is still accepted. The
  // final "=" has no value after it, so the list stays empty.
  url.pop_back();
  url.back() = u'=';
  parametres.DecoderUrl(url);
  EXPECT_TRUE(parametres.Liste.empty());
}

TEST(CodageUrl, CombinesABaseWithARelativeUrl) {
  struct Cas {
    const char16_t* Base;
    const char16_t* Relative;
    bool ParametresSeulement;
    const char16_t* Resultat;
  };
  // In the first row "B=3" overrides "b=2" but keeps the base's place and spelling, and "c" is
  // appended. The third field set to true drops the relative path, leaving "/base". The slash
  // before the base's query goes away when something is joined, yet an empty relative URL returns
  // the base with its slash.
  for (const Cas& c : {
           Cas{u"http://h/base/?a=1&b=2", u"/sous/page?B=3&c=4", false, u"http://h/base/sous/page?a=1&b=3&c=4"},
           Cas{u"http://h/base/?a=1&b=2", u"/sous/page?B=3&c=4", true, u"http://h/base?a=1&b=3&c=4"},
           Cas{u"http://h/base", u"page", false, u"http://h/base/page"},
           Cas{u"http://h/base/", u"?x=1", false, u"http://h/base?x=1"},
           Cas{u"http://h/base/", u"", false, u"http://h/base/"},
       }) {
    SCOPED_TRACE(StringVersUtf8(String(c.Base) + u" + " + c.Relative));
    EXPECT_EQ(CombinerUrl(c.Base, c.Relative, c.ParametresSeulement), c.Resultat);
  }
}

TEST(CodageUrl, Slashes) {
  EXPECT_EQ(SansBarreFinale(u"/a/"), u"/a");
  EXPECT_EQ(SansBarreFinale(u"a"), u"a");
  EXPECT_EQ(SansBarreInitiale(u"/a/"), u"a/");
  EXPECT_EQ(SansBarreInitiale(u""), u"");
  EXPECT_EQ(AvecBarreFinale(u"a"), u"a/");
  EXPECT_EQ(AvecBarreFinale(u"a/"), u"a/");
  // Empty text stays empty; adding a slash would turn "no path" into the root.
  EXPECT_EQ(AvecBarreFinale(u""), u"");
  // The cut falls at the first "?", so a later one goes with the rest. A fragment without a query
  // is kept.
  EXPECT_EQ(UrlSansParametres(u"/p?a=1?b"), u"/p");
  EXPECT_EQ(UrlSansParametres(u"/p#f"), u"/p#f");
}

TEST(CodageUrl, EscapesByTheFlagsRules) {
  // Without SEGMENT_ONLY a URL keeps its "/" and its extra information.
  EXPECT_EQ(EchapperUrl(u"/a b/\u00E9%<>?c d#e", 0), u"/a%20b/%C3%A9%%3C%3E?c d#e");
  // A literal "%" is escaped only when this flag asks for it; the call above, with no flags,
  // leaves it alone.
  EXPECT_EQ(EchapperUrl(u"/a%b?c", URL_ESCAPE_PERCENT), u"/a%25b?c");
  // As a segment, the text loses its structure: "/", "?", "#" and "&" are escaped too, while "=",
  // "+" and ";" still pass.
  EXPECT_EQ(EchapperUrl(u"/a b?c#d&e=f+g;h", URL_ESCAPE_SEGMENT_ONLY), u"%2Fa%20b%3Fc%23d%26e=f+g;h");
  // The component flag goes further and escapes "!", "*", "(", ")" and the apostrophe, leaving
  // "-", ".", "_" and "~".
  EXPECT_EQ(EchapperUrl(u"a-b.c_d~e!f*g(h)i'j", URL_ESCAPE_ASCII_URI_COMPONENT | URL_ESCAPE_SEGMENT_ONLY),
            u"a-b.c_d~e%21f%2Ag%28h%29i%27j");
  EXPECT_EQ(EchapperUrl(String(u"\x01\x7F", 2), URL_ESCAPE_SEGMENT_ONLY), u"%01%7F");
  EXPECT_EQ(EncoderParametreUrl(u"a b"), u"a+b");
  EXPECT_EQ(DecoderParametreUrl(u"a+b"), u"a b");
}

TEST(CodageUrl, UnescapesUtf8Bytes) {
  // Hex digits may be in either case. A "%" not followed by two of them is kept as ordinary text,
  // even at the very end.
  EXPECT_EQ(DecoderUrl(u"%C3%a9t%C3%A9 %zz%4%"), u"\u00E9t\u00E9 %zz%4%");
  // Here "+" stays a plus; turning it into a space belongs to DecoderParametreUrl.
  EXPECT_EQ(DecoderUrl(u"a+b%2B"), u"a+b+");
  // The four bytes must be gathered before conversion, since together they form one character,
  // stored as two UTF-16 units.
  EXPECT_EQ(DecoderUrl(u"\u00E9%F0%9F%98%80"), u"\u00E9\U0001F600");
  EXPECT_EQ(DecoderUrl(u"%C3x"), u"\uFFFDx");  // an ill-formed sequence
  // Unescaping stops at the "?", so the escapes in the query and the fragment survive.
  EXPECT_EQ(DesechapperUrl(u"a%20b?c%20d#e%20f", URL_DONT_UNESCAPE_EXTRA_INFO), u"a b?c%20d#e%20f");
}

// Texts for the peer and the round trips: spaces, reserved characters,
// accents, a character outside the BMP.
const std::vector<String> kTextesComposants = {
    u"",
    u"simple",
    u"deux mots  et fin ",
    u"a+b=c&d?e/f#g%h",
    u"!*'();:@&=+$,/?#[]",
    u"-._~",
    u"\"<>\\^`{|}",
    u"\u00E9t\u00E9 \u00E0 l'\u0153uvre \u20AC",
    u"\U0001F600 sourire",
    u"100% s\u00FBr\ttab\r\n",
};

// The peer's quote_plus(s, safe='') of each text; the texts travel as the
// hexadecimal of their UTF-8 bytes, whatever the child's locale.
std::vector<String> QuotePlusDePython(const std::vector<String>& ATextes) {
  // The first entry is the child's argv[0]. Under "-c" Python's own sys.argv[0] is "-c", hence the
  // slice from 1. The "=" printed before each result gives even the empty text a visible line, and
  // substr(1) below takes it off again.
  std::vector<std::string> arguments = {
      "python3", "-c",
      "import sys, urllib.parse\n"
      "for a in sys.argv[1:]:\n"
      "    print('=' + urllib.parse.quote_plus(bytes.fromhex(a).decode('utf-8'), safe=''))\n"};
  for (const String& texte : ATextes) {
    const std::string utf8 = StringVersUtf8(texte);
    arguments.push_back(StringVersUtf8(OctetsEnHexa(utf8.data(), utf8.size(), false)));
  }
  platform::TProcessusEnfant python("/usr/bin/python3", arguments);
  std::vector<String> resultats;
  while (std::optional<std::string> ligne = python.LireLigne()) resultats.push_back(Utf8VersString(ligne->substr(1)));
  // The output is read to its end before the exit code is awaited. EXPECT is used because a fatal
  // ASSERT can't stand in a function that returns a value.
  EXPECT_EQ(python.Attendre(), 0);
  return resultats;
}

TEST(CodageUrl, ComponentEncodingAgreesWithPythonQuotePlus) {
  const std::vector<String> attendus = QuotePlusDePython(kTextesComposants);
  // Fatal on purpose: if the child failed, attendus could be shorter and the loop would index past
  // its end.
  ASSERT_EQ(attendus.size(), kTextesComposants.size());
  for (std::size_t i = 0; i < kTextesComposants.size(); ++i)
    EXPECT_EQ(EncoderComposantUrl(kTextesComposants[i]), attendus[i]) << StringVersUtf8(kTextesComposants[i]);
}

TEST(CodageUrl, ParameterEncodingReadsBack) {
  for (const String& texte : kTextesComposants) {
    const String encode = EncoderParametreUrl(texte);
    // Any of these characters left raw would end the value early or break the query once the text
    // is placed in a URL.
    EXPECT_EQ(encode.find_first_of(u" &#?/"), String::npos) << StringVersUtf8(encode);
    EXPECT_EQ(DecoderParametreUrl(encode), texte) << StringVersUtf8(encode);
    // The value read from a URL is the text again.
    String url = u"/p?v=" + encode + u"&w=1";
    // The parameter "w" placed behind the value proves that extraction stops at the right "&".
    EXPECT_EQ(ExtraireParametreUrl(u"v", url, true), texte);
  }
}

}  // namespace
}  // namespace ql::test_CodageUrl
