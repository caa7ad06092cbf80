/*
 * Builds the help page's URL for a few versions, countries, languages and contexts, then has
 * Python's urllib take it apart again. The test gets each URL from GetUrlAideRenforcerSecurite and
 * hands it to LireAvecPython, which runs a child process and turns its output lines into a
 * TUrlLue. Ordered pairs are compared, so a missing, added or moved key fails just as a wrong
 * value does. The tests need /usr/bin/python3 on the machine.
 */
#include "controller/parametres/UrlAideRenforcerSecurite.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/application/InformationApplication.h"
#include "platform/systeme/ProcessusEnfant.h"

namespace ql::test_UrlAideRenforcerSecurite {
namespace {

using TParametres = std::vector<std::pair<std::string, std::string>>;

// Python's reading of the URL: its scheme and host, then each query key and
// its decoded value in order ("key=value" per line, blanks kept).
struct TUrlLue {
  std::string Origine;
  TParametres Parametres;
};

// The URL goes in as sys.argv[1], apart from the script, so its characters cannot alter the Python
// source. strict_parsing makes a malformed query raise, which ends Python with a non-zero status.
TUrlLue LireAvecPython(const String& AUrl) {
  platform::TProcessusEnfant python(
      "/usr/bin/python3",
      {"python3", "-c",
       "import sys, urllib.parse as u\n"
       "p = u.urlsplit(sys.argv[1])\n"
       "print(p.scheme + '://' + p.netloc + p.path)\n"
       "for k, v in u.parse_qsl(p.query, keep_blank_values=True, strict_parsing=True):\n"
       "    print(k + '=' + v)\n",
       StringVersUtf8(AUrl)});
  TUrlLue lue;
  bool premiere = true;
  while (const auto ligne = python.LireLigne()) {
    if (premiere) {
      lue.Origine = *ligne;
      premiere = false;
      continue;
    }
    // Cuts at the first '=' so that a value may hold others: "flag=a+b=c/d?e#f%20é" gives "flag"
    // and "a+b=c/d?e#f%20é". A value holding a line break would be read as two lines.
    const size_t egal = ligne->find('=');
    lue.Parametres.emplace_back(ligne->substr(0, egal), ligne->substr(egal + 1));
  }
  EXPECT_EQ(python.Attendre(), 0);
  return lue;
}

TEST(UrlAideRenforcerSecurite, PythonReadsBackEveryKeyInOrderWithTheValueGiven) {
  const struct {
    TypeVersion Version;
    TypePaysDistribution Pays;
    const char16_t* Langue;
    const char16_t* Contexte;
    TParametres Attendus;
  } cas[] = {
      {TypeVersion::Create({3, 2, 0, 17}), FRANCE, u"fr", u"ConsoleControleur",
       {{"produit", "VELMORA"}, {"page", "comment-renforcer-securite"}, {"version", "3.2.0.17"},
        {"distrib", "FRANCE"}, {"lg", "fr"}, {"flag", "ConsoleControleur"}, {"type", "LienDocProduit"}}},
      // No context: no "flag" key at all; the country by its value name.
      {TypeVersion::Create({3, 2, 0, 17}), BELGIQUE, u"fr", u"",
       {{"produit", "VELMORA"}, {"page", "comment-renforcer-securite"}, {"version", "3.2.0.17"},
        {"distrib", "BELGIQUE"}, {"lg", "fr"}, {"type", "LienDocProduit"}}},
      // Texts that would add or change keys if written as they are, and a
      // version always given with four numbers.
      {TypeVersion::Create({2025, 8, 9, 0, 5}), FRANCE, u"f r&type=x", u"a+b=c/d?e#f%20é",
       {{"produit", "VELMORA"}, {"page", "comment-renforcer-securite"}, {"version", "2025.8.9.0"},
        {"distrib", "FRANCE"}, {"lg", "f r&type=x"}, {"flag", "a+b=c/d?e#f%20é"}, {"type", "LienDocProduit"}}},
      {TypeVersion::Create({3, 2}), FRANCE, u"", u"x",
       {{"produit", "VELMORA"}, {"page", "comment-renforcer-securite"}, {"version", "3.2.0.0"},
        {"distrib", "FRANCE"}, {"lg", ""}, {"flag", "x"}, {"type", "LienDocProduit"}}},
  };
  for (const auto& c : cas) {
    const IPtr<IInformationApplication> information =
        Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, c.Version, win64, c.Pays, seAucune);
    const String url = GetUrlAideRenforcerSecurite(*information, c.Langue, c.Contexte);
    SCOPED_TRACE(StringVersUtf8(url));
    EXPECT_TRUE(url.starts_with(kRedirectionDocumentationControleur));
    const TUrlLue lue = LireAvecPython(url);
    // Python leaves the fragment out of what it prints, so a bare '#' in a value would show as
    // lost keys in the next check.
    EXPECT_EQ(lue.Origine, StringVersUtf8(kRedirectionDocumentationControleur));
    EXPECT_EQ(lue.Parametres, c.Attendus);
  }
}

}  // namespace
}  // namespace ql::test_UrlAideRenforcerSecurite
