/*
 * Checks what a service notification returns and delivers, first through the real notifier and
 * NOTIFY_SOCKET, then through a fake one, and how specific codes map to exit statuses. The current
 * notifier is shared by the whole process, so the test that swaps it must put the first one back
 * before it ends.
 */
#include "platform/services/NotificationServiceSysteme.h"

#include <gtest/gtest.h>

#include "tests/commun/EcouteNotificationsService.h"

namespace ql::platform::test_NotificationServiceSysteme {
namespace {

TEST(NotificationServiceSysteme, SdNotifyEnvoieAuSocketDeNotifySocket) {
  test::TEcouteNotificationsService ecoute;
  EXPECT_TRUE(NotificateurServiceSysteme()->Notifier("STOPPING=1\nEXTEND_TIMEOUT_USEC=30000000"));
  EXPECT_EQ(ecoute.Recevoir(), "STOPPING=1\nEXTEND_TIMEOUT_USEC=30000000");
}

TEST(NotificationServiceSysteme, SansNotifySocketRienNEstEnvoyeEtCeNEstPasUnEchec) {
  TVariableEnvironnementTemporaire sansSocket("NOTIFY_SOCKET", nullptr);
  EXPECT_TRUE(NotificateurServiceSysteme()->Notifier("READY=1"));
}

TEST(NotificationServiceSysteme, UnSocketAbsentEstUnEchec) {
  TDossierTemporaireTest dossier;
  const std::string chemin = (dossier.Chemin() / "absent").string();
  // Set but leading nowhere, unlike the unset variable above, which counts as success.
  TVariableEnvironnementTemporaire socketAbsent("NOTIFY_SOCKET", chemin.c_str());
  EXPECT_FALSE(NotificateurServiceSysteme()->Notifier("READY=1"));
}

TEST(NotificationServiceSysteme, LeFacticeEnregistreEtPeutEchouerJusquAuRetourASdNotify) {
  const auto factice = std::make_shared<TNotificateurServiceFactice>();
  const std::shared_ptr<TNotificateurServiceSysteme> sdNotify = RemplacerNotificateurServiceSysteme(factice);
  EXPECT_EQ(NotificateurServiceSysteme(), factice);
  EXPECT_TRUE(NotificateurServiceSysteme()->Notifier("READY=1"));
  factice->Echouer(true);
  EXPECT_FALSE(NotificateurServiceSysteme()->Notifier("STOPPING=1"));
  // The refused STOPPING=1 leaves no trace: only the accepted text is recorded.
  EXPECT_EQ(factice->Notifications(), std::vector<std::string>{"READY=1"});
  // Passing nullptr brings back the notifier in place before the swap; without it, later tests
  // would reach the fake.
  EXPECT_EQ(RemplacerNotificateurServiceSysteme(nullptr), factice);
  EXPECT_EQ(NotificateurServiceSysteme(), sdNotify);
}

TEST(NotificationServiceSysteme, StatutsDeSortieDesCodesSpecifiques) {
  const std::pair<uint32_t, uint8_t> cas[] = {{0, 0}, {1000, 100}, {1001, 101}, {1002, 102}, {7, 1}, {1003, 1}};
  for (const auto& [code, statut] : cas) {
    EXPECT_EQ(StatutSortieDeCodeSpecifique(code), statut) << code;
    // 7 and 1003 both give 1, which cannot lead back to either, so only 100 to 102 are reversed,
    // as 101 to 1001.
    if (statut >= 100) {
      EXPECT_EQ(CodeSpecifiqueDeStatutSortie(statut), code) << code;
    }
  }
  // A status of no code of the table is read back as it stands.
  EXPECT_EQ(CodeSpecifiqueDeStatutSortie(3), 3u);
  EXPECT_EQ(CodeSpecifiqueDeStatutSortie(0), 0u);
}

}  // namespace
}  // namespace ql::platform::test_NotificationServiceSysteme
