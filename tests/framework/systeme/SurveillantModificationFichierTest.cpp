#include "framework/systeme/SurveillantModificationFichier.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "framework/boucle/BouclePrincipale.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/fichiers/SurveillanceFichiers.h"

namespace ql::test_SurveillantModificationFichier {
namespace {

namespace fs = std::filesystem;

class THorlogeTest : public TImplemente<TObjetInterfacable, IHorlogeTicks> {
 public:
  THorlogeTest() : TImplemente(true) {}
  int64_t GetTickCountMs() override { return Maintenant; }
  int64_t Maintenant = 5000;
};

class TTraitementTest : public TImplemente<TObjetInterfacable, ITraitementSurModificationFichier> {
 public:
  TTraitementTest() : TImplemente(true) {}
  void SurModification(const String& ANomFichier) override {
    Noms.push_back(ANomFichier);
    SurThreadPrincipal = SurThreadPrincipal && TBouclePrincipale::EstThreadPrincipal();
  }
  void SurErreur(const String& ANomFichier, const Exception& AException) override {
    Noms.push_back(ANomFichier);
    Erreurs.push_back(StringVersUtf8(AException.Message()));
    SurThreadPrincipal = SurThreadPrincipal && TBouclePrincipale::EstThreadPrincipal();
  }
  size_t Modifications() const { return Noms.size() - Erreurs.size(); }

  std::vector<String> Noms;
  std::vector<std::string> Erreurs;
  bool SurThreadPrincipal = true;
};

// Reached when its predicate holds, or once ALimiteMs passed (so that a
// fault fails the test instead of hanging it).
class TConditionTest : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  TConditionTest(std::function<bool()> APredicat, int64_t ALimiteMs)
      : TImplemente(true), FPredicat(std::move(APredicat)), FLimite(GetTickCountMs() + ALimiteMs) {}
  bool EstAtteinte(bool, bool) override { return FPredicat() || GetTickCountMs() > FLimite; }

 private:
  std::function<bool()> FPredicat;
  int64_t FLimite;
};

class SurveillantModificationFichier : public ::testing::Test {
 protected:
  void SetUp() override {
    FRacine = fs::temp_directory_path() / ("surveillant-" + std::to_string(std::random_device{}()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    FDossier = FRacine / "réglages";
    fs::create_directories(FDossier);
    FFichier = FDossier / "application.ini";
    CreerFichier();
  }
  void TearDown() override {
    // The console wait stops the idle services as it goes.
    FAttente = nullptr;
    FSurveillant = nullptr;
    TServicesApplication::Finaliser();
    fs::remove_all(FRacine);
  }

  // The file, dated in the past so that any write changes its time.
  void CreerFichier() {
    std::ofstream(FFichier) << "[a]";
    fs::last_write_time(FFichier, fs::file_time_type::clock::now() - std::chrono::hours(24));
  }

  void Demarrer() {
    FSurveillant = Creer<TSurveillantModificationFichier>(Utf8VersString(FFichier.string()), FTraitement,
                                                           platform::FILE_NOTIFY_CHANGE_LAST_WRITE, FHorloge);
    TServicesApplication::Ajouter(FSurveillant, dsiIdle, psiIndifferent, true);
  }

  // Waits as a program without windows does (the idle services run) until
  // APredicat holds; false when it never did.
  bool AttendreQue(std::function<bool()> APredicat) {
    FAttente->Attendre(Creer<TConditionTest>(APredicat, 10000), 100);
    return APredicat();
  }

  // The watch starts on its thread some time after the watcher: changes
  // another file until the first notification arrives, which always reports
  // the watched file.
  void AttendreDebutSurveillance() {
    const size_t avant = FTraitement->Modifications();
    for (int essai = 0; essai < 100 && FTraitement->Modifications() == avant; ++essai) {
      std::ofstream(FDossier / "autre.txt") << essai;
      FAttente->Attendre(Creer<TConditionTest>([&] { return FTraitement->Modifications() > avant; }, 100), 20);
    }
    ASSERT_EQ(FTraitement->Modifications(), avant + 1);
  }

  fs::path FRacine;
  fs::path FDossier;
  fs::path FFichier;
  IPtr<THorlogeTest> FHorloge = Creer<THorlogeTest>();
  IPtr<TTraitementTest> FTraitement = Creer<TTraitementTest>();
  IPtr<IAttente> FAttente = Creer<TAttenteApplicationConsole>();
  IPtr<TSurveillantModificationFichier> FSurveillant;
};

TEST_F(SurveillantModificationFichier, ModificationsAreReportedOnTheMainThread) {
  Demarrer();
  AttendreDebutSurveillance();
  std::ofstream(FFichier) << "[b]";
  EXPECT_TRUE(AttendreQue([&] { return FTraitement->Modifications() == 2; }));
  // Two quick writes: reported once or twice, never missed. File times come
  // from the kernel's coarse clock (a few milliseconds a step), and the watcher
  // compares last write times: the writes must fall after the step of [b].
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ofstream(FFichier) << "[c]";
  std::ofstream(FFichier) << "[d]";
  EXPECT_TRUE(AttendreQue([&] { return FTraitement->Modifications() >= 3; }));
  EXPECT_LE(FTraitement->Modifications(), 4u);
  EXPECT_TRUE(FTraitement->Erreurs.empty());
  EXPECT_TRUE(FTraitement->SurThreadPrincipal);
  EXPECT_EQ(FTraitement->Noms.back(), Utf8VersString(FFichier.string()));
}

TEST_F(SurveillantModificationFichier, FileReplacedByRenameIsReported) {
  Demarrer();
  AttendreDebutSurveillance();
  std::ofstream(FDossier / "application.ini.tmp") << "[nouveau]";
  fs::rename(FDossier / "application.ini.tmp", FFichier);
  EXPECT_TRUE(AttendreQue([&] { return FTraitement->Modifications() == 2; }));
}

TEST_F(SurveillantModificationFichier, FailedWatchRestartsAfterAMinute) {
  Demarrer();
  AttendreDebutSurveillance();
  fs::remove_all(FDossier);
  ASSERT_TRUE(AttendreQue([&] { return FTraitement->Erreurs.size() == 1; }));
  EXPECT_NE(FTraitement->Erreurs[0].find("FindNextChangeNotification"), std::string::npos);
  EXPECT_TRUE(FTraitement->SurThreadPrincipal);
  EXPECT_FALSE(FSurveillant->EstEnSurveillance());

  // The delay starts at the first round without thread.
  TServicesApplication::Invoquer(dsiIdle);
  FHorloge->Maintenant += TSurveillantModificationFichier::kDelaiRedemarrageMs - 1;
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_FALSE(FSurveillant->EstEnSurveillance());
  // Restarted while the folder is still missing: fails again at once.
  FHorloge->Maintenant += 1;
  TServicesApplication::Invoquer(dsiIdle);
  ASSERT_TRUE(AttendreQue([&] { return FTraitement->Erreurs.size() == 2; }));
  EXPECT_NE(FTraitement->Erreurs[1].find("FindFirstChangeNotification"), std::string::npos);

  // Back once the folder is: the new thread reports the file again.
  fs::create_directories(FDossier);
  CreerFichier();
  TServicesApplication::Invoquer(dsiIdle);
  FHorloge->Maintenant += TSurveillantModificationFichier::kDelaiRedemarrageMs;
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_TRUE(FSurveillant->EstEnSurveillance());
  AttendreDebutSurveillance();
  EXPECT_EQ(FTraitement->Erreurs.size(), 2u);
}

TEST_F(SurveillantModificationFichier, DetachedWatcherReportsNothingAndDoesNotRestart) {
  Demarrer();
  AttendreDebutSurveillance();
  const size_t appels = FTraitement->Noms.size();
  EXPECT_EQ(FTraitement->CompteurReferences(), 2);
  FSurveillant->DetacherTraitement();
  EXPECT_EQ(FTraitement->CompteurReferences(), 1);  // released by the watcher
  std::ofstream(FFichier) << "[b]";
  fs::remove_all(FDossier);
  EXPECT_TRUE(AttendreQue([&] { return !FSurveillant->EstEnSurveillance(); }));
  for (int tour = 0; tour < 3; ++tour) {
    FHorloge->Maintenant += TSurveillantModificationFichier::kDelaiRedemarrageMs;
    TServicesApplication::Invoquer(dsiIdle);
  }
  EXPECT_FALSE(FSurveillant->EstEnSurveillance());
  EXPECT_EQ(FTraitement->Noms.size(), appels);
}

TEST_F(SurveillantModificationFichier, UnwatchableFolderIsReportedAsFailure) {
  FFichier = FRacine / "absent" / "application.ini";
  Demarrer();
  ASSERT_TRUE(AttendreQue([&] { return FTraitement->Erreurs.size() == 1; }));
  EXPECT_NE(FTraitement->Erreurs[0].find("FindFirstChangeNotification"), std::string::npos);
}

}  // namespace
}  // namespace ql::test_SurveillantModificationFichier
