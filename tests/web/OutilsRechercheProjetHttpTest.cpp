/*
 * Checks which image names the search finds in the url() references of a style sheet to the
 * FichiersRessource folder, and what it hands to an optional watcher on the way. The returned
 * names are in lower case with percent codes decoded, while the watcher gets the lower-case name
 * still encoded, apart from its extension.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "web/OutilsRechercheProjetHttp.h"

namespace ql::test_OutilsRechercheProjetHttp {
namespace {

struct TCasRessourcesDll {
  const char16_t* Feuille;
  std::vector<std::string> Trouves;
  std::vector<std::string> Vus;  // name and extension, as the watcher gets them
};

TEST(OutilsRechercheProjetHttp, FindsTheResourceLibraryImagesOfAStyleSheet) {
  // The slash before the folder is optional, and text may follow the closing parenthesis, as
  // ",auto" does. A longer extension such as "pngx", a ";" within the name or another folder gives
  // no match.
  const TCasRessourcesDll cas[] = {
      {u".a{background:url(FichiersRessource/Ic%C3%B4ne%20Rouge.png)}",
       {"icône rouge.png"},
       {"ic%c3%b4ne%20rouge png"}},
      {u".a{background:url(/FichiersRessource/LOGO.PNG)}", {"logo.png"}, {"logo png"}},
      {u".a{cursor:url(FichiersRessource/main.cur),auto}", {"main.cur"}, {"main cur"}},
      {u".a{background:url(FichiersRessource/image.pngx)}", {}, {}},
      {u".a{background:url(FichiersRessource/coupe;image.png)}", {}, {}},
      {u".a{background:url(FichiersRessource/a.png)}.b{background:url(FichiersRessource/b.png)}",
       {"a.png", "b.png"},
       {"a png", "b png"}},
      {u".a{background:url(Autre/a.png)}", {}, {}},
  };
  for (const TCasRessourcesDll& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Feuille));
    std::vector<std::string> vus;
    const TypeEnsemble<String> trouves = TOutilsRechercheProjetHttp::RechercheRessourcesDll(
        c.Feuille, [&](const String& ANom, const String& AExtension) {
          // Joins both arguments with a space, so "main" and "cur" are compared as "main cur".
          vus.push_back(StringVersUtf8(ANom) + " " + StringVersUtf8(AExtension));
        });
    std::vector<std::string> noms;
    for (const String& nom : trouves) noms.push_back(StringVersUtf8(nom));
    EXPECT_EQ(noms, c.Trouves);
    EXPECT_EQ(vus, c.Vus);
  }
}

TEST(OutilsRechercheProjetHttp, SearchesWithoutAWatcher) {
  const TypeEnsemble<String> trouves =
      TOutilsRechercheProjetHttp::RechercheRessourcesDll(u"x{background:url(FichiersRessource/Fond.png)}");
  EXPECT_TRUE(trouves.IsEqual({String(u"fond.png")}));
}

}  // namespace
}  // namespace ql::test_OutilsRechercheProjetHttp
