#include "platform/boucle/BoucleEvenements.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <stdexcept>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/boucle/SignauxArretPrecoces.h"
#include "tests/commun/RoleEnfant.h"

namespace ql::platform::test_BoucleEvenements {
namespace {

// Runs the loop until APret, with a generous bound so that a fault fails the
// test instead of hanging it.
template <class TPret>
bool TournerJusqua(TBoucleEvenements& ABoucle, TPret APret) {
  for (int tour = 0; tour < 10000 && !APret(); ++tour) ABoucle.ExecuterPendant(10);
  return APret();
}

TEST(BoucleEvenements, TravailPosteDeHuitThreadsUneFoisDansLOrdreDeChacun) {
  constexpr int kThreads = 8;
  constexpr int kParThread = 2000;
  TBoucleEvenements boucle;
  const std::thread::id threadBoucle = std::this_thread::get_id();
  std::vector<std::vector<int>> recus(kThreads);  // touched on the loop's thread only
  std::atomic<int> horsThread{0};
  int total = 0;

  std::vector<std::thread> posteurs;
  for (int t = 0; t < kThreads; ++t) {
    posteurs.emplace_back([&, t] {
      for (int i = 0; i < kParThread; ++i) {
        boucle.Poster([&, t, i] {
          if (std::this_thread::get_id() != threadBoucle) ++horsThread;
          recus[t].push_back(i);
          ++total;
        });
      }
    });
  }
  EXPECT_TRUE(TournerJusqua(boucle, [&] { return total == kThreads * kParThread; }));
  for (auto& posteur : posteurs) posteur.join();
  boucle.ExecuterPrets();

  EXPECT_EQ(horsThread.load(), 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(recus[t].size(), size_t{kParThread}) << "thread " << t;
    for (int i = 0; i < kParThread; ++i) ASSERT_EQ(recus[t][i], i) << "thread " << t;
  }
}

TEST(BoucleEvenements, MinuteriesEtAnnulation) {
  TBoucleEvenements boucle;
  std::vector<int> ordre;
  boucle.ProgrammerMinuterie(30, [&] { ordre.push_back(30); });
  const auto annulee = boucle.ProgrammerMinuterie(10, [&] { ordre.push_back(-1); });
  boucle.ProgrammerMinuterie(0, [&] { ordre.push_back(0); });
  const auto premiere = boucle.ProgrammerMinuterie(20, [&] { ordre.push_back(20); });
  EXPECT_EQ(boucle.NombreMinuteriesEnCours(), 4u);

  EXPECT_TRUE(boucle.AnnulerMinuterie(annulee));
  EXPECT_FALSE(boucle.AnnulerMinuterie(annulee));
  EXPECT_FALSE(boucle.AnnulerMinuterie(0));
  EXPECT_TRUE(TournerJusqua(boucle, [&] { return ordre.size() == 3; }));

  // The order depends on how far apart they were programmed, which a loaded
  // machine stretches: only the set of timers that ran is certain.
  std::sort(ordre.begin(), ordre.end());
  EXPECT_EQ(ordre, (std::vector<int>{0, 20, 30}));
  EXPECT_FALSE(boucle.AnnulerMinuterie(premiere));  // already fired
  EXPECT_EQ(boucle.NombreMinuteriesEnCours(), 0u);
}

// A timer cancelled by work that runs in the same batch as its expiry must
// not run.
TEST(BoucleEvenements, MinuterieAnnuleeParUnTravailDuMemeLotNeSExecutePas) {
  TBoucleEvenements boucle;
  bool executee = false;
  TBoucleEvenements::TIdMinuterie id = 0;
  boucle.ProgrammerMinuterie(0, [&] { boucle.AnnulerMinuterie(id); });
  id = boucle.ProgrammerMinuterie(0, [&] { executee = true; });
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  boucle.ExecuterPendant(50);
  boucle.ExecuterPrets();
  EXPECT_FALSE(executee);
}

TEST(BoucleEvenements, ReveillerDUnAutreThreadTermineLAttenteSansLimite) {
  TBoucleEvenements boucle;
  std::thread reveilleur([&] { boucle.Reveiller(); });
  EXPECT_GE(boucle.ExecuterPendant(-1), 1u);
  reveilleur.join();
}

TEST(BoucleEvenements, ExecuterPretsNAttendPas) {
  TBoucleEvenements boucle;
  EXPECT_EQ(boucle.ExecuterPrets(), 0u);
  EXPECT_EQ(boucle.ExecuterPendant(0), 0u);
}

// Work already posted runs in one call whatever its delay (none, bounded,
// unbounded), all of it, without a wait for something else.
TEST(BoucleEvenements, ExecuterPendantLanceToutCeQuiEstPretQuelQueSoitLeDelai) {
  for (const int64_t delai : {int64_t{0}, int64_t{10000}, int64_t{-1}}) {
    SCOPED_TRACE(delai);
    TBoucleEvenements boucle;
    int executes = 0;
    for (int i = 0; i < 3; ++i) boucle.Poster([&] { ++executes; });
    EXPECT_EQ(boucle.ExecuterPendant(delai), 3u);
    EXPECT_EQ(executes, 3);
  }
}

// A handler that runs the loop again: the inner run serves the outer
// timers and posted work.
TEST(BoucleEvenements, ExecutionImbriqueeServantLesMinuteriesExterieures) {
  TBoucleEvenements boucle;
  bool minuterieExterieure = false;
  bool travailExterieur = false;
  bool interieurFini = false;
  boucle.ProgrammerMinuterie(20, [&] { minuterieExterieure = true; });
  boucle.Poster([&] {
    std::thread posteur([&] { boucle.Poster([&] { travailExterieur = true; }); });
    posteur.join();
    interieurFini = TournerJusqua(boucle, [&] { return minuterieExterieure && travailExterieur; });
  });
  EXPECT_TRUE(TournerJusqua(boucle, [&] { return interieurFini; }));
}

TEST(BoucleEvenements, ExceptionDUnTravailQuitteLExecution) {
  TBoucleEvenements boucle;
  bool suivant = false;
  boucle.Poster([] { throw std::runtime_error("échec"); });
  boucle.Poster([&] { suivant = true; });
  EXPECT_THROW(boucle.ExecuterPrets(), std::runtime_error);
  boucle.ExecuterPrets();
  EXPECT_TRUE(suivant);
}

// Work is move-only: it may own what it carries, runs once, and what it
// owns goes with it (or with the loop, for work that never ran).
TEST(BoucleEvenements, TravailEtMinuterieQuiPossedentUnUniquePtr) {
  TBoucleEvenements boucle;
  std::vector<int> recus;
  std::thread posteur([&] {
    auto valeur = std::make_unique<int>(7);
    boucle.Poster([&recus, valeur = std::move(valeur)] { recus.push_back(*valeur); });
  });
  posteur.join();
  boucle.ProgrammerMinuterie(0, [&recus, valeur = std::make_unique<int>(8)] { recus.push_back(*valeur); });
  EXPECT_TRUE(TournerJusqua(boucle, [&] { return recus.size() == 2; }));
  boucle.ExecuterPrets();
  std::sort(recus.begin(), recus.end());
  EXPECT_EQ(recus, (std::vector<int>{7, 8}));

  auto temoin = std::make_shared<int>(0);
  {
    TBoucleEvenements autre;
    autre.Poster([garde = std::make_unique<std::shared_ptr<int>>(temoin)] {});
    autre.ProgrammerMinuterie(60'000, [garde = std::make_unique<std::shared_ptr<int>>(temoin)] {});
    EXPECT_EQ(temoin.use_count(), 3);
  }
  EXPECT_EQ(temoin.use_count(), 1);
}

class BoucleEvenementsSignaux : public ::testing::TestWithParam<int> {};

TEST_P(BoucleEvenementsSignaux, SignalLivreALaBouclePuisDispositionParDefautRendue) {
  const int signal = GetParam();
  {
    TBoucleEvenements boucle;
    std::vector<int> recus;
    boucle.InstallerGestionSignaux([&](int ASignal) { recus.push_back(ASignal); });
    ASSERT_EQ(std::raise(signal), 0);
    EXPECT_TRUE(TournerJusqua(boucle, [&] { return !recus.empty(); }));
    EXPECT_EQ(recus, std::vector<int>{signal});

    boucle.RetirerGestionSignaux();
    // std::signal answers the disposition it replaces.
    EXPECT_EQ(std::signal(signal, SIG_DFL), SIG_DFL);

    // Removed by the loop's destruction too.
    boucle.InstallerGestionSignaux([](int) {});
  }
  EXPECT_EQ(std::signal(signal, SIG_DFL), SIG_DFL);
}

// A stop signal held since the start is delivered once, at the first turn
// after the first installation listing it, to the handler installed then;
// the loop's removal gives back the default action.
TEST_P(BoucleEvenementsSignaux, SignalRetenuAvantLaGestionLivreALaPremiereInstallation) {
  const int signal = GetParam();
  RetenirSignauxArretPrecoces();
  ASSERT_EQ(std::raise(signal), 0);  // held: the test goes on
  {
    TBoucleEvenements boucle;
    std::vector<int> recus;
    boucle.InstallerGestionSignaux([&](int ASignal) { recus.push_back(ASignal); });
    EXPECT_TRUE(recus.empty());
    EXPECT_TRUE(TournerJusqua(boucle, [&] { return !recus.empty(); }));
    EXPECT_EQ(recus, std::vector<int>{signal});
    // Delivered once: a later installation finds nothing held.
    boucle.InstallerGestionSignaux([&](int ASignal) { recus.push_back(-ASignal); });
    boucle.ExecuterPendant(20);
    EXPECT_EQ(recus, std::vector<int>{signal});
  }
  EXPECT_EQ(std::signal(signal, SIG_DFL), SIG_DFL);
  EXPECT_FALSE(PrendreSignalArretRetenu(signal));
}

// Replacing the handling keeps each signal both installations list caught
// all along: under a flood of SIGTERM, thousands of replacements never let
// one reach its default action (which would end the role with 128 + 15);
// the last handler receives it.
TEST(BoucleEvenementsRole, DISABLED_RemplacementsSousUnFluxDeSigterm) {
  test::LimiterDureeRoleEnfant(60);
  TBoucleEvenements boucle;
  int recus = 0;
  const auto gestion = [&](int) { ++recus; };
  boucle.InstallerGestionSignaux(gestion, {SIGTERM});
  std::atomic<bool> fin{false};
  std::thread flux([&] {
    // Sent to the process, received by the loop's thread only.
    sigset_t terme;
    sigemptyset(&terme);
    sigaddset(&terme, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &terme, nullptr);
    while (!fin.load()) {
      ::kill(::getpid(), SIGTERM);
      std::this_thread::sleep_for(std::chrono::microseconds(5));
    }
  });
  for (int i = 0; i < 3000; ++i) {
    if (i % 2 == 0)
      boucle.InstallerGestionSignaux(gestion, {SIGINT, SIGTERM});
    else
      boucle.InstallerGestionSignaux(gestion, {SIGTERM});
    if (i % 100 == 0) boucle.ExecuterPrets();
  }
  fin = true;
  flux.join();
  ASSERT_EQ(std::raise(SIGTERM), 0);
  EXPECT_TRUE(TournerJusqua(boucle, [&] { return recus > 0; }));
  // The left-out signal has its default action back.
  EXPECT_EQ(std::signal(SIGINT, SIG_DFL), SIG_DFL);
  test::SignalerAuParent(recus > 0 ? "recu" : "rien");
}

TEST(BoucleEvenements, UnRemplacementGardeLesSignauxCapturesSansRetourAuDefaut) {
  const auto role = test::LancerRoleEnfant("BoucleEvenementsRole.DISABLED_RemplacementsSousUnFluxDeSigterm");
  std::vector<std::string> lignes;
  while (const std::optional<std::string> ligne = role->LireLigne())
    if (ligne->starts_with(test::kPrefixeRoleEnfant)) lignes.push_back(ligne->substr(2));
  EXPECT_EQ(role->Attendre(), 0);
  EXPECT_EQ(lignes, std::vector<std::string>{"recu"});
}

INSTANTIATE_TEST_SUITE_P(ArretProcessus, BoucleEvenementsSignaux, ::testing::Values(SIGINT, SIGTERM));

}  // namespace
}  // namespace ql::platform::test_BoucleEvenements
