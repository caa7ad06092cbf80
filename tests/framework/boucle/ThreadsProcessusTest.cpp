#include "framework/boucle/ThreadsProcessus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "platform/boucle/Thread.h"

namespace ql::test_ThreadsProcessus {
namespace {

bool Contient(const std::vector<uint32_t>& AThreads, uint32_t AIdentifiant) {
  return std::find(AThreads.begin(), AThreads.end(), AIdentifiant) != AThreads.end();
}

TEST(ThreadsProcessus, ListsTheStartedWorkersAndTheCurrentThreadOnlyWhenAsked) {
  constexpr int kOuvriers = 2;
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
  EXPECT_EQ(sansCourant.size() + 1, avecCourant.size());
}

}  // namespace
}  // namespace ql::test_ThreadsProcessus
