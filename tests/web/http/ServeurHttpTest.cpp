/*
 * Feeds scripted notifications to the condition that waits for a server to start or stop, then
 * checks whether the wait is over and which failure it reports. The single test runs a table: the
 * texts of a row become calls on a fresh condition, in their order, and EstAtteinte and
 * VerifierEchec are asked once at the end. Order matters within a row, since an error fails the
 * start only when it comes before "fin".
 */
#include "web/http/ServeurHttp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/Exception.h"

namespace ql::test_ServeurHttp {
namespace {

// The outcome of a start or a stop from the notifications the server relays.
TEST(ConditionAttenteActivationServeurHttp, CollectsTheTextsOfAFailedStart) {
  const struct {
    const char* Nom;
    bool Activation;
    std::vector<std::string> Notifications;  // "fin", "erreur:<text>", "arret:<counter>", "force"
    bool Terminee;
    const char16_t* Echec;  // nullptr: no failure
  } cas[] = {
      {"a start that listens", true, {"fin"}, true, nullptr},
      {"errors before the end of the initialisation", true, {"erreur:a", "erreur:b", "arret:1"}, true, u"a\r\nb"},
      {"a thread ending without error", true, {"arret:1"}, true, u"Échec du démarrage du serveur HTTP."},
      {"a thread ending inside a nested cycle", true, {"arret:2"}, true, nullptr},
      {"errors after the start are not the start's", true, {"fin", "erreur:tard", "arret:1"}, true, nullptr},
      {"the application stopping", true, {"force"}, true, u"Arrêt de l'application en cours..."},
      {"a stop", false, {"erreur:x", "force"}, false, nullptr},
      {"a stop that ends", false, {"fin", "arret:1"}, true, nullptr},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    const IPtr<TConditionAttenteActivationServeurHttp> condition =
        Creer<TConditionAttenteActivationServeurHttp>(c.Activation);
    bool force = false;
    for (const std::string& notification : c.Notifications) {
      // The tests exclude one another and the argument is cut by prefix length: "erreur:" is 7
      // characters, "arret:" 6, so "arret:2" calls TraiterArret(2). "force" calls nothing; it
      // becomes an argument of EstAtteinte, whatever its place.
      if (notification == "fin") condition->TraiterFinInitialisation();
      if (notification.starts_with("erreur:")) condition->TraiterErreur(Utf8VersString(notification.substr(7)));
      if (notification.starts_with("arret:")) condition->TraiterArret(std::stoi(notification.substr(6)));
      if (notification == "force") force = true;
    }
    EXPECT_EQ(condition->EstAtteinte(force, false), c.Terminee);
    if (c.Echec) {
      try {
        condition->VerifierEchec();
        ADD_FAILURE() << "no failure raised";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), c.Echec);
      }
    } else {
      EXPECT_NO_THROW(condition->VerifierEchec());
    }
  }
}

}  // namespace
}  // namespace ql::test_ServeurHttp
