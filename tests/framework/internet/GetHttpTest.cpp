/*
 * Runs real GET requests against a local HTTP server owned by the fixture, and checks both the
 * replies and the messages of failures. Each request blocks its caller while the main loop keeps
 * running posted work.
 */
#include "framework/internet/GetHttp.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/base/Exception.h"
#include "framework/boucle/Attente.h"
#include "framework/boucle/BouclePrincipale.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/ServeurHttpLocal.h"

namespace ql::test_GetHttp {
namespace {

class GetHttp : public ::testing::Test {
 protected:
  void TearDown() override {
    // Work still queued is run until none is ready, so that it can't leak into the next test.
    while (TBouclePrincipale::ExecuterTravauxPrets() > 0) {
    }
  }

  TReponseGetHttp Obtenir(const std::string& AUrl, std::size_t ATailleMax = 1 << 20) {
    return ExecuterGetHttp(Creer<TAttenteBloquante>(),
                           {Utf8VersString(AUrl), u"MiseAJourModuleDeRessources", true, ATailleMax});
  }

  // The message of the failure of a GET, checked to contain AExtrait.
  void VerifierEchec(const std::string& AUrl, std::size_t ATailleMax, const String& AExtrait) {
    const String message = MessageLeve([&] { Obtenir(AUrl, ATailleMax); });
    EXPECT_NE(message.find(AExtrait), String::npos) << AUrl << ": " << StringVersUtf8(message);
  }

  TServeurHttpLocal FServeur;
};

TEST_F(GetHttp, StatutEnTexteEtCorpsPendantQueLaBoucleTourne) {
  ASSERT_NE(FServeur.Port(), 0);
  FServeur.EcrireFichier("module.bin", "contenu du module");
  bool travailExecute = false;
  // Posted before the request and not run by hand, so the flag can turn true only if the wait
  // itself turns the loop.
  TBouclePrincipale::Poster([&] { travailExecute = true; });

  const TReponseGetHttp reponse = Obtenir(FServeur.Url("module.bin"));
  EXPECT_EQ(reponse.StatusCode, u"200");
  EXPECT_EQ(reponse.Corps, "contenu du module");
  EXPECT_TRUE(travailExecute) << "the main loop ran during the wait";

  // An HTTP error status is an ordinary reply and raises nothing.
  EXPECT_EQ(Obtenir(FServeur.Url("absent.bin")).StatusCode, u"404");
}

TEST_F(GetHttp, EchecsLevesAvecLeMessageDeLaPlateforme) {
  ASSERT_NE(FServeur.Port(), 0);
  FServeur.EcrireFichier("gros.bin", std::string(5000, 'x'));
  // The body has 5000 bytes, one more than the limit given.
  VerifierEchec(FServeur.Url("gros.bin"), 4999, u"La taille de la réponse dépasse la limite");
  VerifierEchec("ftp://127.0.0.1/gros.bin", 1 << 20, u"WinHttpCrackUrl");
  // This comes last because the server is needed above; the same URL now fails at the connection.
  FServeur.Arreter();
  VerifierEchec(FServeur.Url("gros.bin"), 1 << 20, u"Impossible d'établir une connexion avec le serveur");
}

}  // namespace
}  // namespace ql::test_GetHttp
