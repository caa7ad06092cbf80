#include "platform/reseau/RequeteHttp.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

#include "platform/base/ErreurPlateforme.h"
#include "tests/commun/ServeurHttpLocal.h"

namespace ql::platform::test_RequeteHttp {
namespace {

// Runs one GET to its end: the response, or the transfer's error raised.
ReponseHttp Obtenir(const std::string& AUrl, std::size_t ATailleMax, bool ASansCache = false) {
  std::promise<void> fin;
  TransfertHttp transfert({AUrl, "EssaiRequeteHttp", ASansCache, ATailleMax}, [&] { fin.set_value(); });
  fin.get_future().wait();
  EXPECT_TRUE(transfert.Termine());
  return transfert.Resultat();
}

int32_t CodeDeLEchec(const std::string& AUrl, std::size_t ATailleMax) {
  try {
    Obtenir(AUrl, ATailleMax);
  } catch (const ErreurPlateforme& erreur) {
    return erreur.Code();
  }
  ADD_FAILURE() << AUrl << " did not fail";
  return ERROR_SUCCESS;
}

TEST(RequeteHttp, StatutEtCorpsDansLaLimite) {
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  using namespace std::string_literals;
  const std::string contenu = "ligne 1\nligne 2\n\x00\xff fin"s;
  serveur.EcrireFichier("module.bin", contenu);

  for (bool sansCache : {false, true}) {
    const ReponseHttp reponse = Obtenir(serveur.Url("module.bin"), contenu.size(), sansCache);
    EXPECT_EQ(reponse.Statut, 200);
    EXPECT_EQ(reponse.Corps, contenu) << "a body of exactly the cap is kept whole";
  }
  EXPECT_EQ(Obtenir(serveur.Url("absent.bin"), 1 << 20).Statut, 404);
}

TEST(RequeteHttp, CorpsAuDelaDeLaLimiteEchoue) {
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  serveur.EcrireFichier("gros.bin", std::string(300000, 'x'));
  EXPECT_EQ(CodeDeLEchec(serveur.Url("gros.bin"), 299999), ERROR_MORE_DATA);
  EXPECT_EQ(CodeDeLEchec(serveur.Url("gros.bin"), 0), ERROR_MORE_DATA);
}

TEST(RequeteHttp, ServeurArreteRefuseLaConnexion) {
  TServeurHttpLocal serveur;
  ASSERT_NE(serveur.Port(), 0);
  serveur.Arreter();
  EXPECT_EQ(CodeDeLEchec(serveur.Url("module.bin"), 1024), WSAECONNREFUSED);
}

TEST(RequeteHttp, SchemasAutresQueHttpRefusesAvantToutTransfert) {
  for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/hostname", "127.0.0.1/x", "", "httpx://127.0.0.1/"}) {
    bool appele = false;
    try {
      TransfertHttp transfert({url, "EssaiRequeteHttp", false, 1024}, [&] { appele = true; });
      ADD_FAILURE() << url << " was accepted";
    } catch (const ErreurPlateforme& erreur) {
      EXPECT_EQ(erreur.Code(), ERROR_WINHTTP_UNRECOGNIZED_SCHEME) << url;
    }
    EXPECT_FALSE(appele) << url;
  }
}

}  // namespace
}  // namespace ql::platform::test_RequeteHttp
