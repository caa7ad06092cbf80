/*
 * Checks the HTML text that TGenerationPageHtml and TypeParametresStartHtml build for a page:
 * doctype, head, file tags, error script and body. Most expectations are exact strings, so order,
 * spacing and CRLF line ends count as part of the result. Parameters are first gathered in a
 * TypeParametresStartHtml, which turns them into a script object literal; GetBodyEspaces then
 * places that literal inside the onload attribute. The output also depends on the global debug
 * option, which adds a comment block before the body, so the test that changes it uses a fixture
 * that restores it.
 */
#include "web/GenerationPageHtml.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/application/InformationApplication.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "web/http/ActivationFonctionnalite.h"

namespace ql::test_GenerationPageHtml {
namespace {

// Puts the debug option back after a test that changes it.
class TGenerationPageHtmlDebug : public ::testing::Test {
 protected:
  void SetUp() override { FDebug = OptionsLibrairies().debug; }
  // GoogleTest calls this even when an assertion in the test body has failed, so later tests still
  // find the option as it was.
  void TearDown() override { OptionsLibrairies().debug = FDebug; }

 private:
  bool FDebug = false;
};

// Builds application information in which the product alone varies. The name VELMORA is what the
// head tests expect in the title, the publisher and the application names.
IPtr<IInformationApplication> InformationProduit(uint8_t AProduit) {
  return Creer<TInformationApplication>(u"VELMORA", static_cast<TypeProduitQuorlane>(AProduit), KAP_Controleur,
                                        TypeVersion::Create({3, 2, 0, 17}), win64, FRANCE, seAucune);
}

TEST(TGenerationPageHtml, TheDoctypeIsTheW3CDeclarationOfItsKindAndEmptyOutsideTheEnumeration) {
  struct TCas {
    TypeDoctypeHttp Doctype;
    const char16_t* Attendu;
  };
  // The last two rows cast numbers outside the enumeration and expect an empty string, without
  // even the line end that the known kinds carry.
  const TCas cas[] = {
      {HTML_401_Transitionnal,
       u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">\r\n"},
      {XHTML_10_Transitionnal,
       u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
       u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n"},
      {XHTML_10_Strict,
       u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
       u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n"},
      {HTML_5, u"<!DOCTYPE html>\r\n"},
      {static_cast<TypeDoctypeHttp>(4), u""},
      {static_cast<TypeDoctypeHttp>(255), u""},
  };
  // The cast makes a failure print the doctype as a number.
  for (const TCas& c : cas)
    EXPECT_EQ(TGenerationPageHtml::GetDoctype(c.Doctype), c.Attendu) << static_cast<int>(c.Doctype);
}

TEST(TypeParametresStartHtml, TextValuesBecomeScriptStringsFitForADoubleQuotedAttribute) {
  // With no entry the result is still a valid empty object literal, so the call to Start stays
  // well formed.
  EXPECT_EQ(TypeParametresStartHtml().GetParametres(), u"{}");
  struct TCas {
    const char16_t* Valeur;
    const char16_t* Attendu;
  };
  // A value passes through two readers: the browser decodes the attribute's entities, then the
  // script engine reads the string literal. Hence both escapes. For l'a dit "x", the single quote
  // becomes \' for the script and the double quotes become &#34; for the attribute. For the value
  // &#39; the ampersand becomes &amp;, so decoding gives back the same five characters and not a
  // quote that would close the literal.
  const TCas cas[] = {
      {u"", u"''"},
      {u"simple é€😀", u"'simple é€😀'"},
      // The quotes as the page always wrote them: a single quote escaped
      // once, a double quote as an entity.
      {u"l'a dit \"x\"", u"'l\\'a dit &#34;x&#34;'"},
      // The backslash first, so that it can never undo the quote's escape.
      {u"\\';alert(1)//", u"'\\\\\\';alert(1)//'"},
      {u"\\", u"'\\\\'"},
      // No entity in a value decodes into a quote, no tag opens.
      {u"&#39;);x//", u"'&amp;#39;);x//'"},
      {u"</script><script>x()</script>", u"'&lt;/script&gt;&lt;script&gt;x()&lt;/script&gt;'"},
      {u"\"><img src=x onerror=y()>", u"'&#34;&gt;&lt;img src=x onerror=y()&gt;'"},
      // Line terminators of a script and controls an attribute would not
      // keep as they are.
      {u"a\r\nb", u"'a\\r\\nb'"},
      {u"a\u2028b\u2029c", u"'a\\u2028b\\u2029c'"},
      {u"a\tb\x01", u"'a\\u0009b\\u0001'"},
  };
  for (const TCas& c : cas) {
    // A new object for each case, because Add accumulates and the expected text holds a single
    // entry.
    TypeParametresStartHtml parametres;
    parametres.Add(u"p", c.Valeur, u"commentaire");
    // The name is written bare, without quotes or escaping in this expectation, so p gives
    // {p:'...'}.
    EXPECT_EQ(parametres.GetParametres(), u"{p:" + String(c.Attendu) + u"}") << StringVersUtf8(c.Valeur);
  }
}

TEST(TypeParametresStartHtml, EntriesKeepTheirOrderWithBareBooleansAndOneCommentLineEach) {
  TypeParametresStartHtml parametres;
  parametres.Add(u"a", true, u"premier");
  parametres.Add(u"b", u"x", u"second");
  parametres.Add(u"c", false, u"troisième");
  // Booleans stay unquoted so that the script receives true and false, not strings, which would
  // both be truthy when not empty.
  EXPECT_EQ(parametres.GetParametres(), u"{a:true,b:'x',c:false}");
  EXPECT_EQ(parametres.GetCommentaireParametres(),
            u"<!-- Commentaires debug : detail des parametres : \r\n"
            u"a : premier\r\n"
            u"b : second\r\n"
            u"c : troisième\r\n"
            u"-->\r\n");
  // Without entries the opening and closing lines remain, so the comment is still closed.
  EXPECT_EQ(TypeParametresStartHtml().GetCommentaireParametres(),
            u"<!-- Commentaires debug : detail des parametres : \r\n-->\r\n");
}

TEST(TGenerationPageHtml, TheHeadWritesEveryLineOfAFullApplicationPage) {
  const IPtr<IInformationApplication> information = InformationProduit(PQL_KX);
  // The two patterns take numbered arguments. In the title, %0 is the application name and %1 the
  // establishment, giving "VELMORA - Lycée ...". In the description, %0 is "Parents", %1 the
  // establishment and %2 "Nantes". Markup characters in the inserted text come out as entities, in
  // the title element as well as in the attributes, so a quote cannot end a content attribute
  // early.
  EXPECT_EQ(TGenerationPageHtml::GetEntete(information.Get(), u"%0:s - %1:s", u"Lycée \"A\" & <B>", u"Nantes",
                                           u"Parents", u"%0:s de %1:s à %2:s", u"#ff0000", false, false, true),
            u" <base target=\"_blank\" />\r\n"
            u" <link rel=\"schema.DC\" href=\"http://purl.org/dc/elements/1.1/\" />\r\n"
            u" <title>VELMORA - Lycée &quot;A&quot; &amp; &lt;B&gt;</title>\r\n"
            u" <meta name=\"DC.title\" content=\"VELMORA - Lycée &quot;A&quot; &amp; &lt;B&gt;\" />\r\n"
            u" <meta name=\"description\" content=\"Parents de Lycée &quot;A&quot; &amp; &lt;B&gt; à Nantes\" />\r\n"
            u" <meta name=\"DC.description\" content=\"Parents de Lycée &quot;A&quot; &amp; &lt;B&gt; à Nantes\" />\r\n"
            u" <meta name=\"DC.creator\" content=\"Lycée &quot;A&quot; &amp; &lt;B&gt;\" />\r\n"
            u" <meta name=\"DC.publisher\" content=\"VELMORA\" />\r\n"
            u" <meta name=\"DC.coverage\" content=\"Nantes\" />\r\n"
            u" <meta name=\"geo.placename\" content=\"Nantes\" />\r\n"
            u" <meta name=\"robots\" content=\"noindex\" />\r\n"
            u" <meta name=\"viewport\" content=\"initial-scale=1.0, width=device-width\" />\r\n"
            u" <link rel=\"apple-touch-icon\" sizes=\"180x180\" href=\"./images/apple-touch-icon.png\" />\r\n"
            u" <link rel=\"icon\" type=\"image/png\" href=\"./images/favicon-32x32.png\" sizes=\"32x32\" />\r\n"
            u" <link rel=\"icon\" type=\"image/png\" href=\"./images/favicon-16x16.png\" sizes=\"16x16\" />\r\n"
            u" <link rel=\"manifest\" href=\"./images/manifest.json\" />\r\n"
            u" <link rel=\"mask-icon\" href=\"./images/favicon.svg\">\r\n"
            u" <meta name=\"apple-mobile-web-app-title\" content=\"VELMORA\" />\r\n"
            u" <meta name=\"application-name\" content=\"VELMORA\" />\r\n"
            u" <meta name=\"theme-color\" content=\"#ff0000\" />\r\n");
}

TEST(TGenerationPageHtml, TheHeadLeavesOutWhatItIsNotGivenAndFollowsItsFlags) {
  // Without any text nor application information: no title, description,
  // creator, publisher or place; icons in "images"; empty names.
  const String nu = TGenerationPageHtml::GetEntete(nullptr, u"", u"", u"", u"", u"", u"", false, false, false);
  // These are substring searches, so "description" also rules out DC.description. The last name is
  // absent because the mobile flag is false.
  for (const char16_t* absent : {u"<title>", u"DC.title", u"description", u"DC.creator", u"DC.publisher",
                                 u"DC.coverage", u"geo.placename", u"apple-mobile-web-app-capable"})
    EXPECT_EQ(nu.find(absent), String::npos) << StringVersUtf8(absent);
  // With the last flag false the page may be indexed; the full page above passes true and expects
  // "noindex".
  EXPECT_NE(nu.find(u" <meta name=\"robots\" content=\"index\" />\r\n"), String::npos);
  EXPECT_NE(nu.find(u"href=\"./images/favicon-32x32.png\""), String::npos);
  // Unlike the title or the place, these three lines are written even when their value is empty,
  // and they close the head in this order.
  EXPECT_TRUE(nu.ends_with(u" <meta name=\"apple-mobile-web-app-title\" content=\"\" />\r\n"
                           u" <meta name=\"application-name\" content=\"\" />\r\n"
                           u" <meta name=\"theme-color\" content=\"\" />\r\n"));

  struct TCas {
    bool Mobile;
    bool IOS;
    const char16_t* Viewport;
  };
  // The iOS flag matters just together with the mobile one: {false, true} expects the same text as
  // {false, false}, and maximum-scale appears when both are set. Each expected text runs into the
  // following line, so it also proves whether the web-app-capable line comes directly after the
  // viewport.
  const TCas cas[] = {
      {false, false, u" <meta name=\"viewport\" content=\"initial-scale=1.0, width=device-width\" />\r\n"
                     u" <link rel=\"apple-touch-icon\""},
      {false, true, u" <meta name=\"viewport\" content=\"initial-scale=1.0, width=device-width\" />\r\n"
                    u" <link rel=\"apple-touch-icon\""},
      {true, false, u" <meta name=\"viewport\" content=\"initial-scale=1.0, width=device-width\" />\r\n"
                    u" <meta name=\"apple-mobile-web-app-capable\" content=\"yes\" />\r\n"},
      {true, true, u" <meta name=\"viewport\" content=\"initial-scale=1.0, maximum-scale=1.0, width=device-width\" />\r\n"
                   u" <meta name=\"apple-mobile-web-app-capable\" content=\"yes\" />\r\n"},
  };
  for (const TCas& c : cas) {
    const String entete = TGenerationPageHtml::GetEntete(nullptr, u"", u"", u"", u"", u"", u"", c.Mobile, c.IOS, false);
    // The two flags print as digits, so a failure showing 10 is the mobile case without iOS.
    EXPECT_NE(entete.find(c.Viewport), String::npos) << c.Mobile << c.IOS;
  }

  // The icons of the timetable product and of the primary-school edition.
  struct TCasIcones {
    uint8_t Produit;
    // Folder relative to the page, without the leading "./": images/ztb leads to
    // ./images/ztb/favicon-32x32.png.
    const char16_t* Dossier;
  };
  // The last two products have no folder of their own and fall back to "images", as a null
  // information pointer does above.
  for (const TCasIcones c : {TCasIcones{kProduitEmploiDuTemps, u"images/ztb"},
                             TCasIcones{kProduitVieScolairePrimaire, u"images/primaire"},
                             TCasIcones{PQL_KX, u"images"}, TCasIcones{PQL_Reserve3, u"images"}}) {
    const IPtr<IInformationApplication> information = InformationProduit(c.Produit);
    const String entete =
        TGenerationPageHtml::GetEntete(information.Get(), u"", u"", u"", u"", u"", u"", false, false, false);
    // Both sizes are checked because each has its own link line, and both must follow the
    // product's folder.
    for (const char16_t* taille : {u"32x32", u"16x16"})
      EXPECT_NE(entete.find(u"href=\"./" + String(c.Dossier) + u"/favicon-" + taille + u".png\""), String::npos)
          << int{c.Produit};
    // The touch icon, the manifest and the mask stay in "images".
    EXPECT_NE(entete.find(u"href=\"./images/manifest.json\""), String::npos);
  }
}

TEST(TGenerationPageHtml, FileTagsCarryTheSpaceVersionAndLanguagePrefix) {
  // The prefix is E_ and the space number, C_ and the version, L_ and the language. An empty
  // version keeps its place, which leaves two underscores in a row in the next expectation.
  EXPECT_EQ(TGenerationPageHtml::GetPrefixeDeclarationTraductions(3, u"AB12"), u"E_3_C_AB12_L_1036");
  EXPECT_EQ(TGenerationPageHtml::GetPrefixeDeclarationTraductions(0, u""), u"E_0_C__L_1036");
  // The largest 32-bit unsigned value shows that the number is written unsigned; a signed
  // conversion would print -1.
  EXPECT_EQ(TGenerationPageHtml::GetDeclarationFichierJs(4294967295u, u"X", u"dossier/a.js"),
            u"<script src=\"E_4294967295_C_X_L_1036/dossier/a.js\"></script>\r\n");
  // An empty medium leaves the media attribute out altogether, instead of writing it empty.
  EXPECT_EQ(TGenerationPageHtml::GetDeclarationFichierCss(2, u"C", u"css/a.css", u""),
            u"<link rel=\"stylesheet\" type=\"text/css\" href=\"E_2_C_C_L_1036/css/a.css\"/>\r\n");
  EXPECT_EQ(TGenerationPageHtml::GetDeclarationFichierCss(2, u"C", u"css/a.css", u"print"),
            u"<link rel=\"stylesheet\" type=\"text/css\" href=\"E_2_C_C_L_1036/css/a.css\" media=\"print\"/>\r\n");
}

TEST(TGenerationPageHtml, TheSpacesScriptReportsLoadingErrors) {
  // Kept as the reference for the comparison with a feature object further down.
  const String script = TGenerationPageHtml::GetScriptEspaces(nullptr, false);
  EXPECT_EQ(script,
            u" <script>\r\n"
            u"function messageErreur (e) {\r\n"
            u"$.get(\"erreur/\" + e).fail(function (){}); alert (\"Erreur sur le chargement de la page. Veuillez vider "
            u"le cache de votre navigateur.\")}\r\n"
            u" </script>\r\n");
  // The second argument adds the line that resizes the frames; with false, the exact text above
  // shows that it is absent.
  EXPECT_NE(TGenerationPageHtml::GetScriptEspaces(nullptr, true).find(u"getElementById(\"Cadres\").rows=\"0,*,0\""),
            String::npos);

  // The client's HTML sanitiser is turned off only by its switch.
  const IPtr<TActivationFonctionnalite> fonctionnalites = Creer<TActivationFonctionnalite>();
  // A newly created object, with nothing activated, must give the same script as no object at all.
  EXPECT_EQ(TGenerationPageHtml::GetScriptEspaces(fonctionnalites.Get(), false), script);
  static_cast<void>(fonctionnalites->SetActivation(kFonctionnaliteDesactiverDOMPurify, true));
  // Checking the end of the text also fixes the position: the assignment is the last statement
  // before the closing tag.
  EXPECT_TRUE(TGenerationPageHtml::GetScriptEspaces(fonctionnalites.Get(), false)
                  .ends_with(u"QL.DOMPurifyDisabled=true;\r\n </script>\r\n"));
}

TEST_F(TGenerationPageHtmlDebug, TheBodyStartsTheClientWithItsParametersAndCommentsThemInDebugOnly) {
  TypeParametresStartHtml parametres;
  parametres.Add(u"a", u"x\"y'", u"valeur a");
  // Set explicitly, since the exact comparison below would fail if the option were already on and
  // the comment block came first.
  OptionsLibrairies().debug = false;
  // Saved for the debug check at the end, which expects this same body after the comments.
  const String corps = TGenerationPageHtml::GetBodyEspaces(parametres, u"<p>fin</p>", true);
  // Inside the double-quoted attribute the value's quotes are escaped once.
  EXPECT_EQ(corps,
            u" <body id=\"id_body\" onload=\"try { Start ({a:'x&#34;y\\''}) } catch (e) { messageErreur (e) } \" "
            u"class=\"EspaceMobileQuorlane\">\r\n"
            u" <noscript style=\"position: absolute; top: 100px\" class=\"Texte12 Gras Espace\">Java script non "
            u"activé.<br>\r\nVeuillez le réactiver.</noscript>\r\n"
            u"  <div id=\"div\" data-role=\"page\" class=\"NePasImprimer\" style=\"height:100%\"></div>\r\n"
            u"<p>fin</p> </body>\r\n");
  // Empty parameters still call Start with an object, and the false flag changes the class from
  // EspaceMobileQuorlane to EspaceQuorlane.
  EXPECT_NE(TGenerationPageHtml::GetBodyEspaces({}, u"", false).find(u"Start ({}) } catch (e) { messageErreur (e) } "
                                                                      u"\" class=\"EspaceQuorlane\""),
            String::npos);

  OptionsLibrairies().debug = true;
  // Debug puts the parameter comments in front and leaves the body itself unchanged, so both modes
  // start the client in the same way.
  EXPECT_EQ(TGenerationPageHtml::GetBodyEspaces(parametres, u"<p>fin</p>", true),
            parametres.GetCommentaireParametres() + corps);
}

}  // namespace
}  // namespace ql::test_GenerationPageHtml
