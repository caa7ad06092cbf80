/*
 * Asks for the proxy of an address through scripts served by a local HTTP server, first from a
 * script whose address is given, then from one found by trying host names, and last from scripts
 * that must fail. Each call returns a code, 0 for success, and fills the answer and the address of
 * the script used. The same output variables go through all the calls, so a value left by an
 * earlier one would show in the checks.
 */
#include "platform/reseau/ScriptProxy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/ErreurPlateforme.h"
#include "tests/commun/ServeurHttpLocal.h"

namespace ql::test_ScriptProxy {
namespace {

TEST(ScriptProxy, TheProxyOfAnAddressComesFromTheScriptGivenOrDetected) {
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  const std::string script = "function FindProxyForURL(u, h) { return h == \"a.test\" ? \"PROXY p:1\" : \"DIRECT\"; }";
  serveur.EcrireFichier("proxy.pac", script);
  serveur.EcrireFichier("wpad.dat", "function FindProxyForURL(u, h) { return \"PROXY w:2\"; }");
  // Cut after "return": it downloads well but cannot be run, which tells a bad script from a
  // failed download.
  serveur.EcrireFichier("faux.pac", "function FindProxyForURL(u, h) { return ");
  // The valid script with a long comment behind it, so that under the cap of 1024 bytes its size
  // alone makes it fail.
  serveur.EcrireFichier("gros.pac", script + "\n//" + std::string(4096, 'x'));

  platform::TOptionsAutoProxy options;
  std::string reponse;
  std::string trouvee;
  options.UrlScript = serveur.Url("proxy.pac");
  EXPECT_EQ(platform::ObtenirProxyPourUrl("http://a.test/", "a.test", options, reponse, trouvee), 0u);
  EXPECT_EQ(reponse, "PROXY p:1");
  EXPECT_EQ(trouvee, options.UrlScript);
  EXPECT_EQ(platform::ObtenirProxyPourUrl("http://b.test/", "b.test", options, reponse, trouvee), 0u);
  EXPECT_EQ(reponse, "DIRECT");

  // Detection: the first name that resolves gives its wpad.dat.
  std::vector<std::string> essayes;
  platform::TOptionsAutoProxy detection;
  // Only the second name resolves: the first must be passed over and the third never tried, as the
  // list of tried names shows.
  detection.NomsWpad = {"wpad.absent.test", "127.0.0.1", "wpad.test"};
  detection.Resoudre = [&](const std::string& ANom) {
    essayes.push_back(ANom);
    return ANom == "127.0.0.1";
  };
  detection.PortWpad = serveur.Port();
  EXPECT_EQ(platform::ObtenirProxyPourUrl("http://a.test/", "a.test", detection, reponse, trouvee), 0u);
  EXPECT_EQ(reponse, "PROXY w:2");
  EXPECT_EQ(trouvee, serveur.Url("wpad.dat"));
  EXPECT_EQ(essayes, (std::vector<std::string>{"wpad.absent.test", "127.0.0.1"}));
  // With no name resolving, the code is that of detection and not of a download, and the answer
  // left by the call before is emptied.
  detection.Resoudre = [](const std::string&) { return false; };
  EXPECT_EQ(platform::ObtenirProxyPourUrl("http://a.test/", "a.test", detection, reponse, trouvee),
            static_cast<uint32_t>(platform::ERROR_WINHTTP_AUTODETECTION_FAILED));
  EXPECT_EQ(reponse, "");

  const struct {
    std::string Url;
    std::size_t TailleMax;
    int32_t Code;
  } echecs[] = {
      {serveur.Url("absent.pac"), 1 << 20, platform::ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT},
      {serveur.Url("gros.pac"), 1024, platform::ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT},
      {"ftp://127.0.0.1/proxy.pac", 1 << 20, platform::ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT},
      {"http://127.0.0.1:1/proxy.pac", 1 << 20, platform::ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT},
      {serveur.Url("faux.pac"), 1 << 20, platform::ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT},
  };
  for (const auto& e : echecs) {
    SCOPED_TRACE(e.Url);
    options.UrlScript = e.Url;
    options.TailleMaxScript = e.TailleMax;
    // Set to a value no script gives, so that finding it empty afterwards proves that the failed
    // call cleared it.
    reponse = "avant";
    EXPECT_EQ(platform::ObtenirProxyPourUrl("http://a.test/", "a.test", options, reponse, trouvee),
              static_cast<uint32_t>(e.Code));
    EXPECT_EQ(reponse, "");
  }
}

}  // namespace
}  // namespace ql::test_ScriptProxy
