// Latency of work posted from another thread to the main loop, from the post
// to the start of the work on the loop's thread: through the framework's main
// loop (TBouclePrincipale, run as a wait turn runs it), through the platform
// loop alone, and through a bare asio io_context as the baseline. One item is
// in flight at a time; the poster spins on an atomic so that its own wake-up
// does not count. Counters: median and 99th percentile in nanoseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include "framework/boucle/BouclePrincipale.h"
#include "platform/boucle/BoucleEvenements.h"

namespace ql {
namespace {

using THorloge = std::chrono::steady_clock;
// The loops' own kind of work item (move-only), posted to all three.
using TTravail = platform::TBoucleEvenements::TTravail;

int64_t MaintenantNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(THorloge::now().time_since_epoch()).count();
}

// APoster posts a work item from the poster thread; AExecuter runs the loop
// on the benchmark's thread until at least one item ran.
void MesurerLatence(benchmark::State& AEtat, const std::function<void(TTravail)>& APoster,
                    const std::function<void()>& AExecuter) {
  std::vector<int64_t> latences;
  latences.reserve(1 << 20);
  std::atomic<int64_t> demandes{0};  // items asked of the poster
  std::atomic<bool> fin{false};
  int64_t recus = 0;                  // loop's thread only
  std::atomic<int64_t> instantPoste{0};

  std::thread posteur([&] {
    int64_t postes = 0;
    while (!fin.load(std::memory_order_acquire)) {
      if (demandes.load(std::memory_order_acquire) == postes) continue;
      ++postes;
      instantPoste.store(MaintenantNs(), std::memory_order_release);
      APoster([&] {
        latences.push_back(MaintenantNs() - instantPoste.load(std::memory_order_acquire));
        ++recus;
      });
    }
  });

  for (auto _ : AEtat) {
    const int64_t attendu = recus + 1;
    demandes.fetch_add(1, std::memory_order_release);
    while (recus < attendu) AExecuter();
  }
  fin.store(true, std::memory_order_release);
  posteur.join();

  std::sort(latences.begin(), latences.end());
  if (latences.empty()) return;
  AEtat.counters["mediane_ns"] = static_cast<double>(latences[latences.size() / 2]);
  AEtat.counters["p99_ns"] = static_cast<double>(latences[latences.size() * 99 / 100]);
}

void BM_BouclePrincipale(benchmark::State& AEtat) {
  MesurerLatence(
      AEtat, [](TTravail ATravail) { TBouclePrincipale::Poster(std::move(ATravail)); },
      [] { TBouclePrincipale::ExecuterTour(-1); });
}
BENCHMARK(BM_BouclePrincipale)->UseRealTime();

void BM_BoucleEvenements(benchmark::State& AEtat) {
  platform::TBoucleEvenements boucle;
  MesurerLatence(
      AEtat, [&](TTravail ATravail) { boucle.Poster(std::move(ATravail)); },
      [&] { boucle.ExecuterPendant(-1); });
}
BENCHMARK(BM_BoucleEvenements)->UseRealTime();

void BM_AsioNu(benchmark::State& AEtat) {
  boost::asio::io_context contexte{1};
  auto garde = boost::asio::make_work_guard(contexte);
  MesurerLatence(
      AEtat, [&](TTravail ATravail) { boost::asio::post(contexte, std::move(ATravail)); },
      [&] { contexte.run_one(); });
}
BENCHMARK(BM_AsioNu)->UseRealTime();

}  // namespace
}  // namespace ql
