/*
 * Runs tasks through the service loop's two triggers and checks which ones ran, in what order, and
 * when they are let go. Each TTache writes its name to a journal, so one turn of the loop becomes
 * a list of names that a test can compare. The fixture sets the main loop active, and after each
 * test it finalises the tasks and then the services, since registrations are process-wide. The
 * last part starts this same executable as a child that ends with tasks still registered, and
 * reads its exit code and output.
 */
#include "framework/boucle/TachesPlanifiees.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/systeme/Processus.h"
#include "platform/systeme/ProcessusEnfant.h"

namespace ql::test_TachesPlanifiees {
namespace {

// A task that writes its name to a journal each time it runs, then runs its
// optional action.
class TTache : public TImplemente<TObjetInterfacable, ITachePlanifieeMin> {
 public:
  // The journal is held by reference and the flag by pointer, so both must outlive the task,
  // including any reference a trigger's list still holds.
  TTache(std::string ANom, std::vector<std::string>& AJournal, bool* ADetruite = nullptr)
      : TImplemente(true), FNom(std::move(ANom)), FJournal(AJournal), FDetruite(ADetruite) {}

  // The name is written before the action runs, so a task whose action throws or removes the task
  // still shows in the journal.
  void Executer() override {
    FJournal.push_back(FNom);
    if (FAction) FAction();
  }

  std::function<void()> FAction;

 protected:
  // Raising the flag here lets a test see the moment the last reference to the task goes.
  ~TTache() override {
    if (FDetruite) *FDetruite = true;
  }

 private:
  std::string FNom;
  std::vector<std::string>& FJournal;
  bool* FDetruite;
};

using Liste = std::vector<std::string>;

// Tasks made by the fixture write to its Journal member, so none may stay registered once the test
// is over: a later turn would write to a destroyed vector.
class TachesPlanifiees : public ::testing::Test {
 protected:
  // With the main loop marked active, the two triggers keep separate lists.
  void SetUp() override { TServicesApplication::SetBouclePrincipaleActive(true); }
  void TearDown() override {
    TSingletonTachesPlanifiees::Finaliser();
    TServicesApplication::Finaliser();
    TServicesApplication::SetBouclePrincipaleActive(false);
  }

  // Plays one turn of the given trigger and returns the names it wrote. The journal is emptied
  // first, so the result never includes an earlier turn, and it is returned as a copy that the
  // next turn leaves alone.
  Liste Tour(TypeDeclenchementServiceQuorlane ADeclenchement) {
    Journal.clear();
    EXPECT_TRUE(TServicesApplication::Invoquer(ADeclenchement)) << "the tasks never keep the loop awake";
    return Journal;
  }

  IPtr<TTache> NouvelleTache(std::string ANom, bool* ADetruite = nullptr) {
    return Creer<TTache>(std::move(ANom), Journal, ADetruite);
  }

  std::vector<std::string> Journal;
};

TEST_F(TachesPlanifiees, EachTriggerRunsItsOwnTasksInRegistrationOrder) {
  auto a = NouvelleTache("a"), b = NouvelleTache("b"), c = NouvelleTache("c");
  TSingletonTachesPlanifiees::Ajouter(a, dsiBouclePrincApp);
  TSingletonTachesPlanifiees::Ajouter(b, dsiIdle);
  TSingletonTachesPlanifiees::Ajouter(c, dsiBouclePrincApp);
  // b is registered between a and c but on the other trigger, so it must be missing here without
  // disturbing their order.
  EXPECT_EQ(Tour(dsiBouclePrincApp), (Liste{"a", "c"}));
  EXPECT_EQ(Tour(dsiIdle), (Liste{"b"}));
  EXPECT_EQ(Tour(dsiBouclePrincApp), (Liste{"a", "c"}));

  // Removal from the other trigger's list changes nothing.
  TSingletonTachesPlanifiees::Enlever(a, dsiIdle);
  EXPECT_EQ(Tour(dsiBouclePrincApp), (Liste{"a", "c"}));
  TSingletonTachesPlanifiees::Enlever(a, dsiBouclePrincApp);
  EXPECT_EQ(Tour(dsiBouclePrincApp), (Liste{"c"}));
}

// The throwing tasks come first and c last, so c in the journal proves that neither exception
// ended the turn. One is a standard exception and the other the framework's own Exception.
TEST_F(TachesPlanifiees, ARaisingTaskDoesNotStopTheOthers) {
  auto a = NouvelleTache("a"), b = NouvelleTache("b"), c = NouvelleTache("c");
  a->FAction = [] { throw std::runtime_error("échec"); };
  b->FAction = [] { throw Exception(u"échec"); };
  for (const auto& t : {a, b, c}) TSingletonTachesPlanifiees::Ajouter(t, dsiIdle);
  EXPECT_EQ(Tour(dsiIdle), (Liste{"a", "b", "c"}));
}

TEST_F(TachesPlanifiees, ChangesMadeByATaskApplyFromTheNextTurn) {
  auto a = NouvelleTache("a"), b = NouvelleTache("b"), nouvelle = NouvelleTache("nouvelle");
  // The captures are by reference: a copy of a stored in its own action would be a counted
  // reference to itself, and the task would never be freed. The action is not called after the
  // first turn, because it takes a off the list.
  a->FAction = [&] {
    TSingletonTachesPlanifiees::Enlever(a, dsiBouclePrincApp);
    TSingletonTachesPlanifiees::Enlever(b, dsiBouclePrincApp);
    TSingletonTachesPlanifiees::Ajouter(nouvelle, dsiBouclePrincApp);
  };
  TSingletonTachesPlanifiees::Ajouter(a, dsiBouclePrincApp);
  TSingletonTachesPlanifiees::Ajouter(b, dsiBouclePrincApp);
  // b still runs although a removed it earlier in this same turn, and nouvelle, added in this
  // turn, waits for the next one.
  EXPECT_EQ(Tour(dsiBouclePrincApp), (Liste{"a", "b"}));
  EXPECT_EQ(Tour(dsiBouclePrincApp), (Liste{"nouvelle"}));
}

// Registrations are counted, not merged: two give two runs in a turn, and each removal takes away
// one, so the runs go 2, 1, 0.
TEST_F(TachesPlanifiees, ATaskAddedTwiceRunsTwiceUntilRemovedTwice) {
  auto a = NouvelleTache("a");
  TSingletonTachesPlanifiees::Ajouter(a, dsiIdle);
  TSingletonTachesPlanifiees::Ajouter(a, dsiIdle);
  EXPECT_EQ(Tour(dsiIdle), (Liste{"a", "a"}));
  TSingletonTachesPlanifiees::Enlever(a, dsiIdle);
  EXPECT_EQ(Tour(dsiIdle), (Liste{"a"}));
  TSingletonTachesPlanifiees::Enlever(a, dsiIdle);
  EXPECT_TRUE(Tour(dsiIdle).empty());
}

TEST_F(TachesPlanifiees, ATaskThatRunsTheTurnAgainIsNotReentered) {
  auto a = NouvelleTache("a");
  // Calls Invoquer directly, since Tour would clear the journal in mid-turn. Were the task entered
  // again, it would call itself without end; a single "a" shows the inner turn skipped it.
  a->FAction = [] { TServicesApplication::Invoquer(dsiIdle); };
  TSingletonTachesPlanifiees::Ajouter(a, dsiIdle);
  EXPECT_EQ(Tour(dsiIdle), (Liste{"a"}));
}

TEST_F(TachesPlanifiees, RemovalBeforeAnyRegistrationDoesNothing) {
  auto a = NouvelleTache("a");
  TSingletonTachesPlanifiees::Enlever(a, dsiBouclePrincApp);
  EXPECT_TRUE(Tour(dsiBouclePrincApp).empty());
  // The one reference left is the local variable a.
  EXPECT_EQ(a->CompteurReferences(), 1) << "no reference kept";
}

TEST_F(TachesPlanifiees, FinalisationRemovesTheServicesAndReleasesTheTasks) {
  bool detruite = false;
  // The task is passed as a temporary, so after this call no reference remains in the test. The
  // flag can then rise only when the registration lets go.
  TSingletonTachesPlanifiees::Ajouter(NouvelleTache("a", &detruite), dsiBouclePrincApp);
  EXPECT_EQ(Tour(dsiBouclePrincApp), (Liste{"a"}));
  TSingletonTachesPlanifiees::Finaliser();
  EXPECT_TRUE(detruite);
  EXPECT_TRUE(Tour(dsiBouclePrincApp).empty());
  EXPECT_TRUE(Tour(dsiIdle).empty());

  // Created again at the next registration.
  TSingletonTachesPlanifiees::Ajouter(NouvelleTache("b"), dsiIdle);
  EXPECT_EQ(Tour(dsiIdle), (Liste{"b"}));
}

TEST_F(TachesPlanifiees, RegistrationRefusedOnceTheApplicationStops) {
  // The stop is asked for on the idle trigger while the registration below aims at the main loop
  // one: the refusal covers the application, not one trigger.
  TServicesApplication::Arreter(dsiIdle);
  bool detruite = false;
  try {
    TSingletonTachesPlanifiees::Ajouter(NouvelleTache("a", &detruite), dsiBouclePrincApp);
    FAIL() << "registration accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Arrêt de l'application en cours...");
  }
  EXPECT_TRUE(detruite) << "the task is not kept";
  EXPECT_TRUE(Tour(dsiBouclePrincApp).empty());
  // Finalising the services also clears the stop, so the next registration is accepted.
  TServicesApplication::Finaliser();
  TSingletonTachesPlanifiees::Ajouter(NouvelleTache("b"), dsiBouclePrincApp);
  EXPECT_EQ(Tour(dsiBouclePrincApp), (Liste{"b"}));
}

// ---- A program that ends with tasks still scheduled ----
//
// Nothing finalises the tasks: the process-wide objects go with the other
// statics, in whatever order the program's units give them.

constexpr char kRoleSortieAvecTaches[] = "TachesPlanifieesEnfant.DISABLED_SortieAvecDesTachesInscrites";

// Plays the child's role: the DISABLED_ prefix keeps it out of ordinary runs. Its suite and name
// must stay equal to kRoleSortieAvecTaches, because GoogleTest by default exits with 0 when a
// filter selects no test.
TEST(TachesPlanifieesEnfant, DISABLED_SortieAvecDesTachesInscrites) {
  // Static: the tasks outlive the role, as those of a program do.
  static std::vector<std::string> journal;
  TServicesApplication::SetBouclePrincipaleActive(true);
  TSingletonTachesPlanifiees::Ajouter(Creer<TTache>("a", journal), dsiBouclePrincApp);
  TSingletonTachesPlanifiees::Ajouter(Creer<TTache>("b", journal), dsiIdle);
  // One trigger is played and the other is not, so the process ends with one task that has run and
  // one that never did, both still registered.
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiBouclePrincApp));
  EXPECT_EQ(journal, (Liste{"a"}));
}

TEST(TachesPlanifieesSortie, AProgramEndingWithScheduledTasksExitsCleanly) {
  // What a fault at the end touches varies from run to run: enough runs to
  // see one that shows in only part of them. Each run's standard error is
  // read too, where the sanitizers write.
  const std::string programme = platform::CheminExecutable();
  for (int essai = 0; essai < 20; ++essai) {
    // The filter alone would not be enough: a disabled test runs only with the second option.
    platform::TProcessusEnfant enfant(
        programme,
        {programme, std::string("--gtest_filter=") + kRoleSortieAvecTaches, "--gtest_also_run_disabled_tests"}, true);
    std::string sortie;
    while (std::optional<std::string> ligne = enfant.LireLigne()) sortie += *ligne + "\n";
    // A nonzero code covers a failed expectation in the child as well as a crash after its tests
    // have passed, while statics are destroyed.
    ASSERT_EQ(enfant.Attendre(), 0) << "run " << essai << "\n" << sortie;
    // The text is searched as well because a sanitizer can report a fault and still let the
    // process exit with 0; UBSan, which writes "runtime error", does so by default.
    ASSERT_EQ(sortie.find("Sanitizer"), std::string::npos) << "run " << essai << "\n" << sortie;
    ASSERT_EQ(sortie.find("runtime error"), std::string::npos) << "run " << essai << "\n" << sortie;
  }
}

}  // namespace
}  // namespace ql::test_TachesPlanifiees
