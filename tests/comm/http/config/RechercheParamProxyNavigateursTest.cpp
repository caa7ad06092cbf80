/*
 * Checks how proxies, exceptions and script addresses found outside the program are brought into a
 * TypeConfigClientsHttp. One source is the system's settings, passed in as strings; the other is
 * the prefs.js of the Firefox profiles under a home folder. The text extraction is first tried
 * alone on short samples, then through the folder search on a temporary home where some profiles
 * must be refused and traced. A source that yields nothing has to leave the revision at 0.
 */
#include "comm/http/config/RechercheParamProxyNavigateurs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "comm/http/TracesClientsHttp.h"
#include "framework/traces/TraceSimple.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_RechercheParamProxyNavigateurs {
namespace {

// Creates the profile's folders as needed; the stream is closed when the statement ends, so the
// file is complete on return.
void EcrirePrefs(const std::filesystem::path& AHome, const std::string& AProfil, const std::string& ATexte) {
  const std::filesystem::path dossier = AHome / ".mozilla" / "firefox" / AProfil;
  std::filesystem::create_directories(dossier);
  std::ofstream(dossier / "prefs.js", std::ios::binary) << ATexte;
}

TEST(RechercheParamProxyNavigateurs, SystemSettingsFromTheEnvironment) {
  TypeConfigClientsHttp config;
  RechercherParamProxySysteme(config, {u"http://proxy.ecole:3128/", u"https://proxy-s.ecole:3129",
                                       u"localhost, .interne,,127.0.0.1"});
  EXPECT_EQ(config.FTabProxiesConnus, (TypeTabChaines{u"proxy.ecole:3128", u"proxy-s.ecole:3129"}));
  EXPECT_EQ(config.FTabExceptionsProxiesConnues, (TypeTabChaines{u"localhost", u".interne", u"127.0.0.1"}));
  TypeConfigClientsHttp vide;
  RechercherParamProxySysteme(vide, {});
  EXPECT_EQ(vide.FRevision, 0);
}

TEST(RechercheParamProxyNavigateurs, PrefsMarkersReadInTheirOrder) {
  // The keys are sought in one fixed order, each from where the last one was found. In the third
  // case no_proxies_on comes last in the text but is sought before ssl: once it is found, the ssl
  // lines lie behind, so x is kept and s:1 is not.
  const struct {
    const char* Nom;
    std::string Texte;
    TypeTabChaines Proxies;
    TypeTabChaines Exceptions;
    TypeTabChaines Urls;
  } cas[] = {
      {"all six",
       "user_pref(\"network.proxy.autoconfig_url\", \"http://127.0.0.1/p.pac\");\n"
       "user_pref(\"network.proxy.http\", \"proxy.ecole\");\n"
       "user_pref(\"network.proxy.http_port\", 3128);\n"
       "user_pref(\"network.proxy.no_proxies_on\", \"localhost,.interne\");\n"
       "user_pref(\"network.proxy.ssl\", \"proxy-s.ecole\");\n"
       "user_pref(\"network.proxy.ssl_port\", 3129);\n",
       {u"proxy.ecole:3128", u"proxy-s.ecole:3129"},
       {u"localhost", u".interne"},
       {u"http://127.0.0.1/p.pac"}},
      {"HTTP host without port", "user_pref(\"network.proxy.http\", \"proxy.ecole\");\n", {}, {}, {}},
      {"out of order: a key before the last one found is not seen",
       "user_pref(\"network.proxy.ssl\", \"s\");\nuser_pref(\"network.proxy.ssl_port\", 1);\n"
       "user_pref(\"network.proxy.no_proxies_on\", \"x\");\n",
       {},
       {u"x"},
       {}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    TypeConfigClientsHttp config;
    ExtrairePrefsFirefox(config, Utf8VersString(c.Texte));
    EXPECT_EQ(config.FTabProxiesConnus, c.Proxies);
    EXPECT_EQ(config.FTabExceptionsProxiesConnues, c.Exceptions);
    EXPECT_EQ(config.FTabUrlConfigProxiesConnues, c.Urls);
  }
}

TEST(RechercheParamProxyNavigateurs, EveryProfileReadWithinBounds) {
  TDossierTemporaireTest home;
  EcrirePrefs(home.Chemin(), "a.default", "user_pref(\"network.proxy.http\", \"pa\");\n"
                                          "user_pref(\"network.proxy.http_port\", 1);\n");
  EcrirePrefs(home.Chemin(), "b.autre", "user_pref(\"network.proxy.http\", \"pb\");\n"
                                        "user_pref(\"network.proxy.http_port\", 2);\n");
  // Too large, and a line too long: both skipped.
  EcrirePrefs(home.Chemin(), "c.gros",
              "user_pref(\"network.proxy.http\", \"pc\");\nuser_pref(\"network.proxy.http_port\", 3);\n" +
                  std::string(kTailleMaxPrefsFirefox, '\n'));
  // The proxy comes before the overlong line, yet pd:4 must not appear: one such line refuses the
  // whole file, not just what follows it.
  EcrirePrefs(home.Chemin(), "d.ligne",
              "user_pref(\"network.proxy.http\", \"pd\");\nuser_pref(\"network.proxy.http_port\", 4);\n" +
                  std::string(kLongueurMaxLignePrefsFirefox + 1, ' '));
  // A profile without prefs.js is passed over without a trace line, as the exact list expected
  // below shows.
  std::filesystem::create_directories(home.Chemin() / ".mozilla" / "firefox" / "sans-prefs");
  TDossierTemporaireTest traces;
  const std::filesystem::path fichierTrace = traces.Chemin() / "clients-http.log";
  {
    // Lives in its own block, so the trace object is gone before its file is read.
    TTraceSimple trace(kNomTraceClientsHttp, Utf8VersString(fichierTrace.string()), false, 1, false);
    trace.Activer(1);
    TypeConfigClientsHttp config;
    RechercherParamProxyFirefox(config, home.Chemin().string());
    TypeTabChaines proxies = config.FTabProxiesConnus;
    // The order in which a folder lists its profiles isn't fixed, so the result is sorted before
    // comparing.
    std::sort(proxies.begin(), proxies.end());
    EXPECT_EQ(proxies, (TypeTabChaines{u"pa:1", u"pb:2"}));
  }
  // Each file skipped leaves a trace line.
  std::ifstream lecture(fichierTrace);
  std::vector<std::string> lignes;
  // getline removes the \n alone; the cut at \r takes off the rest of the line end, and a line
  // without \r is kept whole.
  for (std::string ligne; std::getline(lecture, ligne);) lignes.push_back(ligne.substr(0, ligne.find('\r')));
  std::sort(lignes.begin(), lignes.end());
  const std::string firefox = (home.Chemin() / ".mozilla" / "firefox").string();
  EXPECT_EQ(lignes, (std::vector<std::string>{"prefs.js ignoré, ligne trop longue : " + firefox + "/d.ligne/prefs.js",
                                              "prefs.js ignoré, trop grand : " + firefox + "/c.gros/prefs.js"}));

  TypeConfigClientsHttp rien;
  RechercherParamProxyFirefox(rien, (home.Chemin() / "absent").string());
  RechercherParamProxyFirefox(rien, "");
  EXPECT_EQ(rien.FRevision, 0);
}

}  // namespace
}  // namespace ql::test_RechercheParamProxyNavigateurs
