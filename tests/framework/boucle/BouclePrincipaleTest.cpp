#include "framework/boucle/BouclePrincipale.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "framework/base/Exception.h"
#include "tests/commun/ThreadsDeTest.h"

namespace ql::test_BouclePrincipale {
namespace {

TEST(BouclePrincipale, LeThreadDesTestsEstLeThreadPrincipal) {
  EXPECT_TRUE(TBouclePrincipale::EstThreadPrincipal());
  bool ailleurs = true;
  std::thread([&] { ailleurs = TBouclePrincipale::EstThreadPrincipal(); }).join();
  EXPECT_FALSE(ailleurs);
}

// Work posted by 8 threads at once runs on the main thread, each item once,
// in posting order per thread. The received items are touched by the main
// thread only.
TEST(BouclePrincipale, TravailPosteDeHuitThreadsSurLeThreadPrincipal) {
  constexpr int kThreads = 8;
  constexpr int kParThread = 1000;
  std::vector<std::vector<int>> recus(kThreads);
  int total = 0;
  std::atomic<int> horsThreadPrincipal{0};

  std::vector<std::thread> posteurs;
  for (int t = 0; t < kThreads; ++t) {
    posteurs.emplace_back([&, t] {
      for (int i = 0; i < kParThread; ++i) {
        TBouclePrincipale::Poster([&, t, i] {
          if (!TBouclePrincipale::EstThreadPrincipal()) ++horsThreadPrincipal;
          recus[t].push_back(i);
          ++total;
        });
      }
    });
  }
  for (int tour = 0; tour < 100000 && total < kThreads * kParThread; ++tour) TBouclePrincipale::ExecuterTour(10);
  for (auto& posteur : posteurs) posteur.join();

  EXPECT_EQ(horsThreadPrincipal.load(), 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(recus[t].size(), size_t{kParThread}) << "thread " << t;
    for (int i = 0; i < kParThread; ++i) ASSERT_EQ(recus[t][i], i) << "thread " << t;
  }
}

TEST(BouclePrincipale, SynchroniserRendLExceptionAuThreadAppelant) {
  std::atomic<bool> fini{false};
  String message;
  std::thread appelant([&] {
    try {
      TBouclePrincipale::Synchroniser([] { throw EConvertError(u"refusé"); });
    } catch (const EConvertError& e) {
      message = e.Message();
    }
    fini = true;
  });
  while (!fini) TBouclePrincipale::ExecuterTour(10);
  appelant.join();
  EXPECT_EQ(message, u"refusé");
}

TEST(BouclePrincipale, MinuterieAnnuleeNeSExecutePas) {
  bool annuleeExecutee = false;
  bool temoin = false;
  const auto id = TBouclePrincipale::ProgrammerMinuterie(1, [&] { annuleeExecutee = true; });
  TBouclePrincipale::ProgrammerMinuterie(5, [&] { temoin = true; });
  EXPECT_TRUE(TBouclePrincipale::AnnulerMinuterie(id));
  for (int tour = 0; tour < 1000 && !temoin; ++tour) TBouclePrincipale::ExecuterTour(10);
  EXPECT_TRUE(temoin);
  EXPECT_FALSE(annuleeExecutee);
}

// Posted work may own what it carries: a std::unique_ptr crosses from the
// posting thread to the main thread with the work, as Synchroniser's does.
TEST(BouclePrincipale, TravailPosteQuiPossedeUnUniquePtr) {
  int recu = 0;
  std::atomic<bool> poste{false};
  std::unique_ptr<int> rendu;
  std::thread posteur([&] {
    TBouclePrincipale::Poster([&recu, valeur = std::make_unique<int>(5)] { recu = *valeur; });
    poste = true;
    TBouclePrincipale::Synchroniser([&rendu, valeur = std::make_unique<int>(6)]() mutable { rendu = std::move(valeur); });
  });
  for (int tour = 0; tour < 100000 && !(poste && rendu); ++tour) TBouclePrincipale::ExecuterTour(10);
  posteur.join();
  EXPECT_EQ(recu, 5);
  ASSERT_TRUE(rendu);
  EXPECT_EQ(*rendu, 6);
}

// Timers and runs of the loop belong to the main thread; posting and waking
// do not.
TEST(BouclePrincipale, LesMinuteriesEtLesToursSontAuThreadPrincipal) {
  test::SurUnAutreThread([] {
    TBouclePrincipale::Poster([] {});
    TBouclePrincipale::Reveiller();
  });
  TBouclePrincipale::ExecuterTravauxPrets();
  QL_EXPECT_MAUVAIS_THREAD(test::SurUnAutreThread([] { TBouclePrincipale::ProgrammerMinuterie(0, [] {}); }),
                           "the main thread\\.");
  QL_EXPECT_MAUVAIS_THREAD(test::SurUnAutreThread([] { TBouclePrincipale::ExecuterTour(0); }),
                           "the main thread\\.");
}

// Both keyboard tests answer false until a program installs its own, and an
// empty test restores that answer.
TEST(BouclePrincipale, TestsClavierFauxParDefautEtRemplacables) {
  EXPECT_FALSE(TBouclePrincipale::SaisieUtilisateurEnAttente());
  EXPECT_FALSE(TBouclePrincipale::ToucheCtrlEnfoncee());
  int appels = 0;
  TBouclePrincipale::InstallerTestSaisieUtilisateurEnAttente([&] { return ++appels > 0; });
  EXPECT_TRUE(TBouclePrincipale::SaisieUtilisateurEnAttente());
  EXPECT_FALSE(TBouclePrincipale::ToucheCtrlEnfoncee());
  TBouclePrincipale::InstallerTestToucheCtrlEnfoncee([] { return true; });
  EXPECT_TRUE(TBouclePrincipale::ToucheCtrlEnfoncee());
  TBouclePrincipale::InstallerTestSaisieUtilisateurEnAttente(nullptr);
  TBouclePrincipale::InstallerTestToucheCtrlEnfoncee(nullptr);
  EXPECT_FALSE(TBouclePrincipale::SaisieUtilisateurEnAttente());
  EXPECT_FALSE(TBouclePrincipale::ToucheCtrlEnfoncee());
  EXPECT_EQ(appels, 1);
}

}  // namespace
}  // namespace ql::test_BouclePrincipale
