/*
 * Runs scheduled tasks against a clock that the tests set by hand. A task compares that clock with
 * its reference date and period, and is set going in one of three ways: a direct call to
 * ExecuterSiNecessaire, the shared list run by TServicesApplication::Invoquer, or its own timer
 * run by the main loop. Moving the clock only makes a task due; one of these three must then run
 * it. The fixture owns the clock and the total of runs, which the tasks hold by reference.
 */
#include "controller/parametres/TachePlanifiee.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "framework/boucle/ServicesApplication.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "tests/commun/ThreadsDeTest.h"

namespace ql::test_TachePlanifieeTest {
namespace {

// A TDateTime counts in days, so an hour is 1/24, and adding 1 to a date gives the same time on
// the next day.
constexpr TDateTime kHeure = 1.0 / 24;
constexpr TDateTime kMinute = kHeure / 60;

TDateTime Le9Aout(int AHeure, int AMinute) { return EncoderDate(2025, 8, 9) + EncoderHeure(AHeure, AMinute, 0, 0); }

// A task that notes its runs; it raises when asked.
class TTacheTest : public TTachePlanifiee {
 public:
  // The clock and the total are kept by reference, so both must outlive the task. The clock
  // function reads the variable at each call and thus sees every change made by a test.
  TTacheTest(bool AUtiliserListe, TDateTime& AMaintenant, int& AExecutionsTotales)
      : TTachePlanifiee(AUtiliserListe, dsiBouclePrincApp, [&AMaintenant] { return AMaintenant; }),
        FMaintenant(AMaintenant),
        FExecutionsTotales(AExecutionsTotales) {}

  // The run is noted before the exception is raised, so a failed run counts as well.
  void ExecuterTache() override {
    Executions.push_back(FMaintenant);
    ++FExecutionsTotales;
    if (Leve) throw Exception(u"échec de la tâche");
  }
  void SurErreur(const Exception& AException) override { Erreurs.push_back(AException.Message()); }

  std::vector<TDateTime> Executions;
  std::vector<String> Erreurs;
  bool Leve = false;

 private:
  TDateTime& FMaintenant;
  // Held outside the task, so that runs can still be counted once the task has been released.
  int& FExecutionsTotales;
};

class TachePlanifiee : public ::testing::Test {
 protected:
  // Both singletons outlive a test, so they are ended here to keep a task list or a registered
  // service from reaching the next one.
  void TearDown() override {
    TSingletonTachesPlanifiees::Finaliser();
    TServicesApplication::Finaliser();
  }

  IPtr<TTacheTest> Tache(bool AUtiliserListe = true) { return Creer<TTacheTest>(AUtiliserListe, Maintenant, ExecutionsTotales); }

  TDateTime Maintenant = Le9Aout(10, 30);
  int ExecutionsTotales = 0;
};

TEST_F(TachePlanifiee, UneTacheQuotidienneEnRetardTourneAussitotPuisLeLendemainALHeure) {
  IPtr<TTacheTest> tache = Tache();
  // The clock stands at 10:30, so a reference of 8:00 makes the task late as soon as it is active.
  tache->SetDateReference(Le9Aout(8, 0));
  tache->SetPeriode(1);
  tache->SetActif(true);
  // The shared list runs it.
  TServicesApplication::Invoquer(dsiBouclePrincApp);
  ASSERT_EQ(tache->Executions.size(), 1u);
  // The next date is counted from the 8:00 reference and not from the run at 10:30, so a late run
  // does not shift the schedule.
  EXPECT_TRUE(SameDateTime(tache->DateProchaineExecution(), Le9Aout(8, 0) + 1));
  Maintenant = Le9Aout(23, 59);
  TServicesApplication::Invoquer(dsiBouclePrincApp);
  EXPECT_EQ(tache->Executions.size(), 1u);
  Maintenant = Le9Aout(8, 1) + 1;
  TServicesApplication::Invoquer(dsiBouclePrincApp);
  EXPECT_EQ(tache->Executions.size(), 2u);
  EXPECT_TRUE(tache->Actif());
}

TEST_F(TachePlanifiee, TroisPeriodesManqueesDonnentUneExecution) {
  IPtr<TTacheTest> tache = Tache();
  tache->SetDateReference(Le9Aout(8, 0));
  tache->SetPeriode(kHeure);
  tache->SetActif(true);
  // The first run at 8:30 leaves 9:00 as the next date. At 11:45 the slots of 9:00, 10:00 and
  // 11:00 have all passed, yet only one run follows, and the next date goes straight to 12:00.
  Maintenant = Le9Aout(8, 30);
  tache->ExecuterSiNecessaire();
  Maintenant = Le9Aout(11, 45);
  tache->ExecuterSiNecessaire();
  tache->ExecuterSiNecessaire();
  EXPECT_EQ(tache->Executions.size(), 2u);
  EXPECT_TRUE(SameDateTime(tache->DateProchaineExecution(), Le9Aout(12, 0)));
}

TEST_F(TachePlanifiee, PasDueAvantLaToleranceNiInactive) {
  IPtr<TTacheTest> tache = Tache();
  tache->SetDateReference(Maintenant);
  tache->SetPeriode(1);
  tache->ExecuterSiNecessaire();
  tache->SetActif(true);
  // Half the tolerance past the date is too early to run. The second step brings the total to one
  // and a half times the tolerance, and the task runs.
  Maintenant += TTachePlanifiee::kToleranceEcheance / 2;
  tache->ExecuterSiNecessaire();
  EXPECT_TRUE(tache->Executions.empty());
  Maintenant += TTachePlanifiee::kToleranceEcheance;
  tache->ExecuterSiNecessaire();
  EXPECT_EQ(tache->Executions.size(), 1u);
}

TEST_F(TachePlanifiee, ExecutionImmediateSurUneTacheInactiveUneSeuleFois) {
  IPtr<TTacheTest> tache = Tache();
  tache->SetDateReference(Le9Aout(8, 0));
  tache->SetPeriode(1);
  ASSERT_FALSE(tache->Actif());
  // The request overrides the daily plan: it activates the task, sets the period to 0 and moves
  // the reference to the current time.
  tache->SetExecutionImmediate(true);
  EXPECT_TRUE(tache->Actif());
  EXPECT_TRUE(tache->ExecutionUnique());
  EXPECT_EQ(tache->Periode(), 0);
  EXPECT_EQ(tache->DateReference(), Maintenant);
  // The reference is now the current time, so the clock has to move beyond the tolerance before
  // the task is due.
  Maintenant += kMinute;
  TServicesApplication::Invoquer(dsiBouclePrincApp);
  TServicesApplication::Invoquer(dsiBouclePrincApp);
  // Even a day later the task does not run again, as its single run has made it inactive.
  Maintenant += 1;
  TServicesApplication::Invoquer(dsiBouclePrincApp);
  EXPECT_EQ(tache->Executions.size(), 1u);
  EXPECT_FALSE(tache->Actif());
}

TEST_F(TachePlanifiee, UneExceptionDeLaTacheVaASurErreurEtLaDateSuivanteEstCalculee) {
  IPtr<TTacheTest> tache = Tache();
  tache->Leve = true;
  tache->SetDateReference(Le9Aout(8, 0));
  tache->SetPeriode(kHeure);
  tache->SetActif(true);
  tache->ExecuterSiNecessaire();
  EXPECT_EQ(tache->Erreurs, std::vector<String>{u"échec de la tâche"});
  // With hourly slots from 8:00 and the clock at 10:30, the next one is 11:00: the failure neither
  // stops the task nor makes it retry at once.
  EXPECT_TRUE(SameDateTime(tache->DateProchaineExecution(), Le9Aout(11, 0)));
  EXPECT_TRUE(tache->Actif());
}

TEST_F(TachePlanifiee, UneTacheLibereeQuitteLaListe) {
  IPtr<TTacheTest> tache = Tache();
  IPtr<TTacheTest> autre = Tache();
  // The braces hold copies of both pointers, which are gone when the loop ends. Setting tache to
  // null below therefore drops the last reference the test has.
  for (const auto& t : {tache, autre}) {
    t->SetDateReference(Le9Aout(8, 0));
    t->SetPeriode(kHeure);
    t->SetActif(true);
  }
  tache = nullptr;
  TServicesApplication::Invoquer(dsiBouclePrincApp);
  // Both tasks were due, so a total of 1 shows that the released one did not run.
  EXPECT_EQ(ExecutionsTotales, 1);
  EXPECT_EQ(autre->Executions.size(), 1u);
}

TEST_F(TachePlanifiee, LaMinuterieAttendLeDelaiPlusCinqPourCentAuPlusUneMinute) {
  const struct {
    int64_t Delai;
    int64_t Intervalle;
  } cas[] = {{1000, 1050}, {99, 99}, {100, 105}, {60000, 63000}, {1200000, 1260000}, {1200100, 1260100},
             {86400000, 86460000}};
  // The margin is 5 percent up to one minute: 60000 gives 63000, while 1200100 would earn 60005
  // and is held at 60000, giving 1260100. A delay of 99 gets no margin at all.
  for (const auto& c : cas) EXPECT_EQ(TTachePlanifiee::IntervalleMinuterie(c.Delai), c.Intervalle) << c.Delai;

  IPtr<TTacheTest> tache = Tache(false);
  tache->SetDateReference(Le9Aout(8, 0));
  tache->SetPeriode(kHeure);
  // An inactive task has no interval, which is an empty result and not zero.
  EXPECT_FALSE(tache->IntervalleMinuterieMs());
  tache->SetActif(true);
  // Next slot 11:00, 30 minutes away: 1800000 ms and a margin of a minute.
  EXPECT_EQ(tache->IntervalleMinuterieMs(), 1800000 + 60000);
  tache->SetActif(false);
  EXPECT_FALSE(tache->IntervalleMinuterieMs());

  // Without period: one second.
  tache->SetPeriode(0);
  tache->SetActif(true);
  // 1000 ms and its margin of 50.
  EXPECT_EQ(tache->IntervalleMinuterieMs(), 1050);
  // Tasks of the shared list have no timer.
  IPtr<TTacheTest> deLaListe = Tache(true);
  deLaListe->SetDateReference(Le9Aout(8, 0));
  deLaListe->SetActif(true);
  EXPECT_FALSE(deLaListe->IntervalleMinuterieMs());
}

TEST_F(TachePlanifiee, LaMinuterieDeLaTacheLaFaitTourner) {
  IPtr<TTacheTest> tache = Tache(false);
  tache->SetExecutionImmediate(true);
  ASSERT_EQ(tache->IntervalleMinuterieMs(), 1050);
  Maintenant += kMinute;
  // The timer has to elapse in the loop even though the task is already due, hence the repeated
  // turns. They stop at the first run, and the limit of 40 keeps a failure from looping forever.
  for (int tour = 0; tour < 40 && tache->Executions.empty(); ++tour) TBouclePrincipale::ExecuterTour(100);
  EXPECT_EQ(tache->Executions.size(), 1u);
  EXPECT_FALSE(tache->Actif());
  EXPECT_FALSE(tache->IntervalleMinuterieMs());
}

// A task released while its own timer is pending never runs, and the timer
// goes with it.
TEST_F(TachePlanifiee, AReleasedTaskNeverRunsFromItsPendingTimer) {
  IPtr<TTacheTest> tache = Tache(false);
  tache->SetExecutionImmediate(true);
  ASSERT_TRUE(tache->IntervalleMinuterieMs());
  // The count is taken just before the release, so other timers of the loop do not disturb the
  // comparison.
  const size_t minuteries = TBouclePrincipale::Boucle().NombreMinuteriesEnCours();
  tache = nullptr;
  EXPECT_EQ(TBouclePrincipale::Boucle().NombreMinuteriesEnCours(), minuteries - 1);
  Maintenant += kMinute;
  // These turns give a timer left behind the chance to fire. The total is checked in the fixture,
  // since the task itself no longer exists.
  for (int tour = 0; tour < 20; ++tour) TBouclePrincipale::ExecuterTour(100);
  EXPECT_EQ(ExecutionsTotales, 0);
}

TEST_F(TachePlanifiee, ACallFromAnotherThreadStops) {
  IPtr<TTacheTest> tache = Tache(false);
  tache->SetDateReference(Le9Aout(8, 0));
  // The expected text is a pattern because the thread number changes from run to run.
  QL_EXPECT_MAUVAIS_THREAD(test::SurUnAutreThread([&] { tache->SetActif(true); }), "thread [0-9]+\\.");
}

}  // namespace
}  // namespace ql::test_TachePlanifieeTest
