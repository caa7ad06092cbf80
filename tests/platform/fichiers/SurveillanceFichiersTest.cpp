/*
 * Checks a folder watch that stays signalled until it is re-armed, and a stop event that takes
 * precedence over it and is consumed by the wait it ends. Each test builds a watch on its own
 * temporary folder, changes the folder, then looks at what the wait returns. The order wait,
 * re-arm, wait matters: without the re-arm a second wait reports the same change again. A guard
 * thread ends a wait that blocks by mistake.
 */
#include "platform/fichiers/SurveillanceFichiers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include "platform/base/ErreurPlateforme.h"

namespace ql::platform::test_SurveillanceFichiers {
namespace {

namespace fs = std::filesystem;

// Signals the stop event if a wait that should return at once blocks, so
// that a fault fails the test instead of hanging it.
class TGardeAttente {
 public:
  explicit TGardeAttente(TEvenementSurveillance& AArret)
      : FThread([this, &AArret] {
          std::unique_lock verrou(FMutex);
          // wait_for gives the flag's value: false after 10 s without the destructor having run.
          // The stop event then makes the blocked wait return Arret, where the guarded tests
          // expect Notification.
          if (!FCondition.wait_for(verrou, std::chrono::seconds(10), [this] { return FFini; })) AArret.Signaler();
        }) {}
  ~TGardeAttente() {
    {
      // The flag is set under the mutex, so the thread cannot miss it between testing it and going
      // to sleep. The join then makes sure no late signal reaches the stop event once the guard is
      // gone.
      std::lock_guard verrou(FMutex);
      FFini = true;
    }
    FCondition.notify_one();
    FThread.join();
  }

 private:
  std::mutex FMutex;
  std::condition_variable FCondition;
  bool FFini = false;
  // Declared last: the thread starts in the constructor and uses the three members above, which
  // must be built before it.
  std::thread FThread;
};

class SurveillanceFichiers : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random number and the test's name keep simultaneous runs apart; the é puts non-ASCII
    // bytes in the watched path.
    FDossier = fs::temp_directory_path() /
               ("surveillance-é-" + std::to_string(std::random_device{}()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(FDossier);
  }
  void TearDown() override { fs::remove_all(FDossier); }

  void Ecrire(const char* ANom, const char* ATexte) {
    // The stream is a temporary, closed at the end of the statement, so the text has reached the
    // file when the caller goes on to wait.
    std::ofstream(FDossier / ANom) << ATexte;
  }

  fs::path FDossier;
  TEvenementSurveillance FArret;
};

TEST_F(SurveillanceFichiers, WriteInFolderSignalsUntilRearmed) {
  TNotificationChangementDossier notification(FDossier.string(), FILE_NOTIFY_CHANGE_LAST_WRITE);
  Ecrire("réglages.ini", "a=1");
  {
    TGardeAttente garde(FArret);
    EXPECT_EQ(notification.Attendre(FArret), TFinAttenteNotification::Notification);
    // Still signalled: nothing consumed the change yet.
    EXPECT_EQ(notification.Attendre(FArret), TFinAttenteNotification::Notification);
  }
  notification.Rearmer();
  // Re-armed: only the stop event can end the wait now, and it wins.
  FArret.Signaler();
  EXPECT_EQ(notification.Attendre(FArret), TFinAttenteNotification::Arret);
}

TEST_F(SurveillanceFichiers, ChangeAfterTheWakeIsKeptForTheNextWait) {
  TNotificationChangementDossier notification(FDossier.string(), FILE_NOTIFY_CHANGE_LAST_WRITE);
  Ecrire("a.txt", "1");
  TGardeAttente garde(FArret);
  EXPECT_EQ(notification.Attendre(FArret), TFinAttenteNotification::Notification);
  // Changed while the woken thread looks at the file, before it re-arms.
  Ecrire("b.txt", "2");
  // Re-arming must keep the change to b.txt: if it dropped it, the next wait would last until the
  // guard's signal and return Arret.
  notification.Rearmer();
  EXPECT_EQ(notification.Attendre(FArret), TFinAttenteNotification::Notification);
}

TEST_F(SurveillanceFichiers, StopEventWinsAndResetsItself) {
  TNotificationChangementDossier notification(FDossier.string(), FILE_NOTIFY_CHANGE_LAST_WRITE);
  Ecrire("f.txt", "x");
  FArret.Signaler();
  // Two signals before a wait count as one: the first wait uses them up, and the second one finds
  // the folder's change still there.
  FArret.Signaler();
  EXPECT_EQ(notification.Attendre(FArret), TFinAttenteNotification::Arret);
  TGardeAttente garde(FArret);
  EXPECT_EQ(notification.Attendre(FArret), TFinAttenteNotification::Notification);
}

TEST_F(SurveillanceFichiers, StopFromAnotherThreadEndsAWait) {
  TNotificationChangementDossier notification(FDossier.string(), FILE_NOTIFY_CHANGE_LAST_WRITE);
  // The signal may come before or during the wait; both must end it. Nothing is written in the
  // folder, so no notification can compete.
  std::thread arret([this] { FArret.Signaler(); });
  EXPECT_EQ(notification.Attendre(FArret), TFinAttenteNotification::Arret);
  arret.join();
}

TEST_F(SurveillanceFichiers, FileReplacedByRenameSignalsLastWriteWatch) {
  Ecrire("réglages.ini", "a=1");
  TNotificationChangementDossier notification(FDossier.string(), FILE_NOTIFY_CHANGE_LAST_WRITE);
  Ecrire("réglages.ini.tmp", "a=2");
  TGardeAttente garde(FArret);
  EXPECT_EQ(notification.Attendre(FArret), TFinAttenteNotification::Notification);
  notification.Rearmer();
  // A rename alone: nothing is written under either name.
  fs::rename(FDossier / "réglages.ini.tmp", FDossier / "réglages.ini");
  EXPECT_EQ(notification.Attendre(FArret), TFinAttenteNotification::Notification);
}

TEST_F(SurveillanceFichiers, DeletedFolderFailsTheRearm) {
  TNotificationChangementDossier notification(FDossier.string(), FILE_NOTIFY_CHANGE_LAST_WRITE);
  fs::remove_all(FDossier);
  {
    TGardeAttente garde(FArret);
    // The deletion ends the wait like an ordinary change; the loss of the folder is told by the
    // re-arm that follows.
    EXPECT_EQ(notification.Attendre(FArret), TFinAttenteNotification::Notification);
  }
  try {
    notification.Rearmer();
    FAIL() << "re-arming a watch on a deleted folder succeeded";
  } catch (const ErreurPlateforme& erreur) {
    EXPECT_EQ(erreur.Operation(), "FindNextChangeNotification");
    EXPECT_EQ(erreur.Code(), ERROR_PATH_NOT_FOUND);
  }
}

TEST_F(SurveillanceFichiers, UnwatchableFolderOrFilterFailsTheStart) {
  Ecrire("fichier", "x");
  const struct {
    fs::path Dossier;
    uint32_t Filtre;
    int32_t Code;
  } cas[] = {
      {FDossier / "absent", FILE_NOTIFY_CHANGE_LAST_WRITE, ERROR_FILE_NOT_FOUND},
      {FDossier / "fichier", FILE_NOTIFY_CHANGE_LAST_WRITE, CodeDepuisErrno(ENOTDIR)},
      {FDossier, 0, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Dossier.string() + " " + std::to_string(c.Filtre));
    try {
      TNotificationChangementDossier notification(c.Dossier.string(), c.Filtre);
      ADD_FAILURE() << "watch started";
    } catch (const ErreurPlateforme& erreur) {
      EXPECT_EQ(erreur.Operation(), "FindFirstChangeNotification");
      EXPECT_EQ(erreur.Code(), c.Code);
    }
  }
}

TEST_F(SurveillanceFichiers, LastWriteTimeIsAFileTime) {
  Ecrire("f.txt", "x");
  // 2021-01-01 00:00:00.5 UTC.
  const auto instant = std::chrono::sys_seconds{std::chrono::seconds{1609459200}} + std::chrono::milliseconds{500};
  fs::last_write_time(FDossier / "f.txt", fs::file_time_type::clock::from_sys(instant));
  const auto date = DateDerniereEcritureFichier((FDossier / "f.txt").string());
  ASSERT_TRUE(date.has_value());
  // 1609459200 + 11644473600 = 13253932800 s since 1601, in ticks of 100 ns, plus 5000000 ticks
  // for the half second: 132539328005000000.
  EXPECT_EQ(*date, (uint64_t{1609459200} + 11644473600u) * 10000000u + 5000000u);
  EXPECT_FALSE(DateDerniereEcritureFichier((FDossier / "absent").string()).has_value());
}

}  // namespace
}  // namespace ql::platform::test_SurveillanceFichiers
