/*
 * Checks waits that run the application loop until a condition holds. Attendre asks the condition,
 * then sleeps until something such as its timer or Reveiller wakes the loop, and asks again; the
 * interval is in milliseconds. A condition may itself call Attendre, so the tests nest waits by
 * starting the inner one from the outer condition. Once the end of the loop has been requested,
 * the condition is asked with AForcer set.
 */
#include "framework/boucle/AttenteApplicationVcl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "framework/valeurs/Horodatage.h"

namespace ql::test_AttenteApplicationVcl {
namespace {

// Turns a function into a wait condition; the second argument of EstAtteinte is dropped. The test
// lambdas capture locals by reference, so a condition must not be asked once those locals are
// gone.
class TConditionFonction : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  explicit TConditionFonction(std::function<bool(bool AForcer)> AFonction)
      : TImplemente(true), FFonction(std::move(AFonction)) {}
  bool EstAtteinte(bool AForcer, bool) override { return FFonction(AForcer); }

 private:
  std::function<bool(bool)> FFonction;
};

IPtr<IConditionFinDAttente> Condition(std::function<bool(bool AForcer)> AFonction) {
  return Creer<TConditionFonction>(std::move(AFonction));
}

// Leaves the services and the end request as it found them.
class AttenteApplicationVcl : public ::testing::Test {
 protected:
  void TearDown() override {
    // A loop of no turn clears a pending end request.
    if (FinBoucleApplicationDemandee()) ExecuterBoucleApplication();
    TServicesApplication::Finaliser();
  }
  // GoogleTest builds a new fixture for each test, so no wait state passes from one test to the
  // next.
  IPtr<TAttenteApplicationVcl> FAttente = Creer<TAttenteApplicationVcl>();
};

TEST_F(AttenteApplicationVcl, LesAttentesImbriqueesRestaurentLIntervalle) {
  std::vector<int64_t> vus;
  bool interieureFaite = false;
  FAttente->Attendre(Condition([&](bool) {
                       vus.push_back(FAttente->IntervalleMinuterie());
                       // Only the first check starts the inner wait; the second must end the outer
                       // one instead of nesting again.
                       if (!interieureFaite) {
                         interieureFaite = true;
                         FAttente->Attendre(Condition([&](bool) {
                                              vus.push_back(FAttente->IntervalleMinuterie());
                                              return true;
                                            }),
                                            200);
                         vus.push_back(FAttente->IntervalleMinuterie());
                         return false;
                       }
                       return true;
                     }),
                     1000);
  // 1000 at the first outer check, 200 within the inner wait, 1000 once it has returned, and 1000
  // again at the second outer check.
  EXPECT_EQ(vus, (std::vector<int64_t>{1000, 200, 1000, 1000}));
  EXPECT_EQ(FAttente->IntervalleMinuterie(), 0);

  // A longer interval inside a shorter one leaves the timer alone, and so
  // does an interval of 0.
  for (const int64_t interieur : {int64_t{5000}, int64_t{0}}) {
    vus.clear();
    FAttente->Attendre(Condition([&](bool) {
                         FAttente->Attendre(Condition([&](bool) {
                                              vus.push_back(FAttente->IntervalleMinuterie());
                                              return true;
                                            }),
                                            interieur);
                         return true;
                       }),
                       300);
    // The outer 300 stays in force both times: 5000 would wake the loop less often, and 0 asks for
    // no timer.
    EXPECT_EQ(vus, std::vector<int64_t>{300});
  }
  // With no timer to wake it, this wait must not depend on a second check, so its condition holds
  // at once.
  FAttente->Attendre(Condition([&](bool) { return true; }), 0);
  EXPECT_EQ(FAttente->IntervalleMinuterie(), 0);
}

TEST_F(AttenteApplicationVcl, LeTimerReveilleLaBoucleALIntervalle) {
  // Nothing else wakes the loop: without the timer this wait would sleep for
  // ever; with it, the condition is seen again every 20 ms, not in a spin.
  const int64_t debut = GetTickCountMs();
  int verifications = 0;
  FAttente->Attendre(Condition([&](bool) {
                       ++verifications;
                       return GetTickCountMs() - debut >= 100;
                     }),
                     20);
  // 100 ms at one check every 20 ms makes about six. The lower bound leaves room for a slow
  // machine, and the upper one still catches a loop that spins.
  EXPECT_GE(verifications, 3);
  EXPECT_LT(verifications, 40);
}

TEST_F(AttenteApplicationVcl, UneAttentePendantLArretArreteLeTimer) {
  bool forcee = false;
  FAttente->Attendre(Condition([&](bool) {
                       // The end is requested within the outer check, so the inner wait begins
                       // while the loop is already due to stop.
                       DemanderFinBoucleApplication();
                       FAttente->Attendre(Condition([&](bool AForcer) {
                                            forcee = AForcer;
                                            // Accepts only a forced check: if AForcer never came,
                                            // the inner wait would not end.
                                            return AForcer;
                                          }),
                                          200);
                       return true;
                     }),
                     1000);
  EXPECT_TRUE(forcee);
  EXPECT_EQ(FAttente->IntervalleMinuterie(), 0);
}

TEST_F(AttenteApplicationVcl, EstEnAttentePendantLaVerificationSeulement) {
  bool pendant = false;
  FAttente->Attendre(Condition([&](bool) {
                       // Attendre blocks this thread, so the flag is read from inside the
                       // condition.
                       pendant = FAttente->EstEnAttente();
                       return true;
                     }),
                     0);
  EXPECT_TRUE(pendant);
  EXPECT_FALSE(FAttente->EstEnAttente());
}

TEST_F(AttenteApplicationVcl, ReveillerDUnAutreThreadFinitLeSommeilImbrique) {
  // Atomic because one thread writes it while the waiting thread reads it.
  std::atomic<bool> pret{false};
  int64_t duree = 0;
  FAttente->Attendre(Condition([&](bool) {
                       std::thread reveilleur([&] {
                         std::this_thread::sleep_for(std::chrono::milliseconds(30));
                         // Must be set before the wake-up: in the other order the condition could
                         // be checked while still false, and the loop would go back to sleep for
                         // up to 60 seconds.
                         pret = true;
                         FAttente->Reveiller(nullptr);
                       });
                       const int64_t debut = GetTickCountMs();
                       // A wake-up interval far longer than the test: only
                       // Reveiller ends the sleep.
                       FAttente->Attendre(Condition([&](bool) { return pret.load(); }), 60000);
                       duree = GetTickCountMs() - debut;
                       // Must come before the lambda returns, because destroying a std::thread
                       // that is still joinable terminates the program.
                       reveilleur.join();
                       return true;
                     }),
                     60000);
  // Far above the 30 ms delay and far below the 60000 ms interval, so a lost wake-up fails here
  // without the test being sensitive to load.
  EXPECT_LT(duree, 5000);
}

}  // namespace
}  // namespace ql::test_AttenteApplicationVcl
