#include "web/GenerationPageHtml.h"

#include <gtest/gtest.h>

namespace ql::test_GenerationPageHtml {
namespace {

TEST(TGenerationPageHtml, TheHeadEscapesItsTitleAndFollowsItsFlags) {
  EXPECT_EQ(TGenerationPageHtml::GetEntete(u"A <b> & \"c\"", false, true),
            u" <title>A &lt;b&gt; &amp; &quot;c&quot;</title>\r\n"
            u" <meta name=\"robots\" content=\"noindex\" />\r\n"
            u" <meta name=\"viewport\" content=\"initial-scale=1.0, width=device-width\" />\r\n");
  const String mobile = TGenerationPageHtml::GetEntete(u"", true, false);
  EXPECT_EQ(mobile.find(u"<title>"), String::npos);
  EXPECT_NE(mobile.find(u"content=\"index\""), String::npos);
  EXPECT_NE(mobile.find(u"maximum-scale=1.0"), String::npos);
  EXPECT_NE(mobile.find(u"apple-mobile-web-app-capable"), String::npos);
}

TEST(TGenerationPageHtml, TheSpacesScriptReportsLoadingErrors) {
  const String script = TGenerationPageHtml::GetScriptEspaces(false);
  EXPECT_TRUE(script.starts_with(u" <script>\r\nfunction messageErreur (e) {\r\n"));
  EXPECT_NE(script.find(u"alert (\"Erreur sur le chargement de la page. Veuillez vider le cache de votre navigateur.\")}"),
            String::npos);
  EXPECT_TRUE(script.ends_with(u" </script>\r\n"));
  EXPECT_NE(TGenerationPageHtml::GetScriptEspaces(true).find(u"getElementById(\"Cadres\").rows=\"0,*,0\""), String::npos);
}

TEST(TGenerationPageHtml, TheBodyStartsTheClientWithItsParametersEscaped) {
  const String corps = TGenerationPageHtml::GetBodyEspaces(u"{a:'x\"y'}", u"<p>fin</p>", true);
  // Inside a double-quoted attribute, the double quote is the one to escape.
  EXPECT_TRUE(corps.starts_with(u" <body id=\"id_body\" onload=\"try { Start ({a:'x&quot;y'}) } catch (e) { "
                                u"messageErreur (e) } \" class=\"EspaceMobileQuorlane\">\r\n"))
      << StringVersUtf8(corps);
  EXPECT_NE(corps.find(u"<p>fin</p> </body>\r\n"), String::npos);
  EXPECT_NE(TGenerationPageHtml::GetBodyEspaces(u"{}", u"", false).find(u"class=\"EspaceQuorlane\""), String::npos);
}

}  // namespace
}  // namespace ql::test_GenerationPageHtml
