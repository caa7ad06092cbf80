/*
 * Checks the listing of the process's threads and the freezing of the program's own threads, using
 * real threads. Latches or counters put the threads in a known state before each measurement. A
 * freeze returns a TThreadsSuspendus that must be handed back to ReprendreThreads, and nested
 * freezes are undone from the inside out.
 */
#include "framework/boucle/ThreadsProcessus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <latch>
#include <thread>
#include <vector>

#include "platform/boucle/SuspensionThreads.h"
#include "platform/boucle/Thread.h"
#include "tests/commun/ThreadCompteurDeTest.h"

namespace ql::test_ThreadsProcessus {
namespace {

bool Contient(const std::vector<uint32_t>& AThreads, uint32_t AIdentifiant) {
  return std::find(AThreads.begin(), AThreads.end(), AIdentifiant) != AThreads.end();
}

TEST(ThreadsProcessus, ListsTheStartedWorkersAndTheCurrentThreadOnlyWhenAsked) {
  constexpr int kOuvriers = 2;
  // The first latch holds the test until both workers have stored their identifiers; the second
  // keeps them alive while the lists are taken.
  std::latch prets(kOuvriers);
  std::latch fin(1);
  std::atomic<uint32_t> identifiants[kOuvriers];
  std::vector<std::thread> ouvriers;
  for (int i = 0; i < kOuvriers; ++i) {
    ouvriers.emplace_back([&, i] {
      identifiants[i] = platform::IdentifiantThreadCourant();
      prets.count_down();
      fin.wait();
    });
  }
  prets.wait();
  const uint32_t courant = platform::IdentifiantThreadCourant();
  const std::vector<uint32_t> avecCourant = ThreadsDuProcessus(true);
  const std::vector<uint32_t> sansCourant = ThreadsDuProcessus(false);
  fin.count_down();
  for (std::thread& ouvrier : ouvriers) ouvrier.join();

  EXPECT_TRUE(Contient(avecCourant, courant));
  EXPECT_FALSE(Contient(sansCourant, courant));
  for (const std::atomic<uint32_t>& identifiant : identifiants) {
    EXPECT_TRUE(Contient(avecCourant, identifiant));
    EXPECT_TRUE(Contient(sansCourant, identifiant));
  }
  // The lists may differ by the current thread alone, which requires that no thread starts or ends
  // between the two calls.
  EXPECT_EQ(sansCourant.size() + 1, avecCourant.size());
}

// Two counting threads started through the program's thread class must stop, while a plain
// std::thread must go on. The nesting depth goes 0, 1, 2, 1, 0, and the threads move again only at
// the return to 0.
TEST(ThreadsProcessus, AFreezeStopsTheProgramsThreadsOnlyAndNestsWithoutFreezingAgain) {
  test::TThreadCompteur premier;
  test::TThreadCompteur second;
  premier.Start();
  second.Start();
  premier.AttendreFinInitialisation();
  second.AttendreFinInitialisation();
  // A thread the program did not start through TQLThread (the toolkit's,
  // the HTTP client's) goes on.
  std::atomic<bool> fin{false};
  std::atomic<uint64_t> etranger{0};
  std::thread autre([&] {
    while (!fin.load()) {
      etranger.fetch_add(1);
      std::this_thread::yield();
    }
  });
  // The counter must be seen moving before the freeze, or standing still afterwards would prove
  // nothing.
  ASSERT_TRUE(premier.Avance());
  const std::vector<uint32_t> programme = ThreadsProgramme();
  EXPECT_TRUE(Contient(programme, premier.Identifiant()));
  EXPECT_TRUE(Contient(programme, second.Identifiant()));

  const TThreadsSuspendus exterieure = SuspendreAutresThreads();
  EXPECT_TRUE(exterieure.Exterieure);
  EXPECT_TRUE(Contient(exterieure.Threads, premier.Identifiant()));
  EXPECT_TRUE(Contient(exterieure.Threads, second.Identifiant()));
  // A lower bound, since the program may have other registered threads than these two.
  EXPECT_GE(platform::NombreThreadsSuspendus(), 2);
  EXPECT_TRUE(premier.Immobile(50));
  EXPECT_TRUE(second.Immobile(1));
  // The foreign thread goes on counting: waited for up to 5 s, since on a
  // loaded machine it may not be given a core within a few milliseconds.
  const uint64_t etrangerAvant = etranger.load();
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (etranger.load() == etrangerAvant && std::chrono::steady_clock::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GT(etranger.load(), etrangerAvant);
  {
    // A box inside the box: nothing more is frozen, and its end lets
    // nothing go.
    const TThreadsSuspendus imbriquee = SuspendreAutresThreads();
    EXPECT_FALSE(imbriquee.Exterieure);
    EXPECT_TRUE(imbriquee.Threads.empty());
    EXPECT_EQ(ImbricationSuspension(), 2);
    // The inner result lists no thread, so handing it back lowers the depth from 2 to 1 and wakes
    // nobody.
    ReprendreThreads(imbriquee);
  }
  EXPECT_EQ(ImbricationSuspension(), 1);
  EXPECT_TRUE(premier.Immobile(30));
  ReprendreThreads(exterieure);
  EXPECT_EQ(ImbricationSuspension(), 0);
  EXPECT_TRUE(premier.Avance());
  EXPECT_TRUE(second.Avance());
  // The foreign thread uses locals of this test by reference, and destroying a std::thread that is
  // still joinable ends the process, so it is stopped and joined here.
  fin = true;
  autre.join();
  premier.Terminate();
  second.Terminate();
  premier.AttendreArret();
  second.AttendreArret();
  // An ended thread leaves the registry.
  EXPECT_FALSE(Contient(ThreadsProgramme(), premier.Identifiant()));
}

// The thread is joined before its identifier is used, so the identifier no longer names a running
// thread. The join also makes the plain variable fini safe to read without an atomic.
TEST(ThreadsProcessus, AThreadThatEndedBeforeTheFreezeIsSkipped) {
  uint32_t fini = 0;
  std::thread([&] { fini = platform::IdentifiantThreadCourant(); }).join();
  const auto debut = std::chrono::steady_clock::now();
  const std::vector<uint32_t> suspendus = platform::SuspendreThreads({fini});
  platform::ReprendreThreads(suspendus);
  EXPECT_TRUE(suspendus.empty());
  // A dead thread must be given up on at once: waiting for it to stop would use up the whole
  // maximum delay.
  EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::milliseconds(platform::kAttenteMaxSuspensionMs));
}

}  // namespace
}  // namespace ql::test_ThreadsProcessus
