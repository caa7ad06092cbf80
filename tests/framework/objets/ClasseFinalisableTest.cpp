/*
 * Checks the registry of classes to finalise, which keeps an early list, a late list and one list
 * per thread, and runs each from the last registration to the first. The holders are types whose
 * static Finaliser writes a letter to Journal, so the order of the letters is the order of the
 * calls. Recenser adds a holder to one list, and FinaliserTout runs the lists that its kind
 * covers. The fixture empties the lists and the journal around each test, as both outlive it.
 */
#include "framework/objets/ClasseFinalisable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "tests/commun/ThreadsDeTest.h"

namespace ql::test_ClasseFinalisable {
namespace {

static_assert(!std::is_default_constructible_v<TClasseNonInstanciable>);
static_assert(!std::is_default_constructible_v<TClasseFinalisable>);

// The order in which holders were finalised.
std::vector<std::string> Journal;

// Each letter gives a distinct type with its own Finaliser, so a journal entry names the holder
// that ran.
template <char Nom>
class THolder : public TClasseFinalisable {
 public:
  static void Finaliser() { Journal.push_back(std::string(1, Nom)); }
};
using TPrecoce = THolder<'P'>;
using TTardive = THolder<'T'>;
using TParThread = THolder<'H'>;
using TA = THolder<'A'>;
using TB = THolder<'B'>;
using TC = THolder<'C'>;

class TEchoue : public TClasseFinalisable {
 public:
  static void Finaliser() {
    // Written before the throw, so the journal shows that the failing holder was reached.
    Journal.push_back("!");
    throw std::runtime_error("finalisation failed");
  }
};

// Registers itself again at each finalisation while FRecenserEncore is set.
class TRecidiviste : public TClasseFinalisable {
 public:
  static void Finaliser() {
    ++FAppels;
    if (FRecenserEncore) Recenser<TRecidiviste>(cfFinalisationThread);
  }
  // Static, so both values last beyond a test; the test that uses them sets them first.
  static inline int FAppels = 0;
  static inline bool FRecenserEncore = true;
};

class ClasseFinalisable : public ::testing::Test {
 protected:
  // Every list empty, before and after each test.
  void SetUp() override { Vider(); }
  void TearDown() override { Vider(); }
  static void Vider() {
    // The late kind runs the early list, this thread's list and the late list, so one call empties
    // them all. The journal is cleared afterwards because the holders write to it.
    TClasseFinalisable::FinaliserTout(cfFinalisationTardive);
    Journal.clear();
  }

 private:
  // The holders of the rest of the process are set aside for the test.
  TListesFinalisationIsolees FIsolement;
};

TEST_F(ClasseFinalisable, LastRegisteredIsFinalisedFirst) {
  TClasseFinalisable::Recenser<TA>(cfFinalisationPrecoce);
  TClasseFinalisable::Recenser<TB>(cfFinalisationPrecoce);
  TClasseFinalisable::Recenser<TC>(cfFinalisationPrecoce);
  TClasseFinalisable::Recenser<TA>(cfFinalisationPrecoce);  // no duplicate check
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  // TA was registered first and last, so its letter stands at both ends.
  EXPECT_EQ(Journal, (std::vector<std::string>{"A", "C", "B", "A"}));
}

TEST_F(ClasseFinalisable, EachKindRunsItsLists) {
  struct Cas {
    TypeGenreClasseFinalisable Genre;
    std::vector<std::string> Attendu;
  };
  // The early kind runs the early list, then the calling thread's; the late kind adds the late
  // list at the end; the thread kind leaves the other two alone.
  for (const Cas& cas : {Cas{cfFinalisationPrecoce, {"P", "H"}},
                         Cas{cfFinalisationTardive, {"P", "H", "T"}},
                         Cas{cfFinalisationThread, {"H"}}}) {
    SCOPED_TRACE(static_cast<int>(cas.Genre));
    // All three lists are filled for each kind. Those that the kind leaves untouched are emptied
    // by Vider at the end of the turn, so the next case starts afresh.
    TClasseFinalisable::Recenser<TPrecoce>(cfFinalisationPrecoce);
    TClasseFinalisable::Recenser<TTardive>(cfFinalisationTardive);
    TClasseFinalisable::Recenser<TParThread>(cfFinalisationThread);
    TClasseFinalisable::FinaliserTout(cas.Genre);
    EXPECT_EQ(Journal, cas.Attendu);
    Vider();
  }
}

TEST_F(ClasseFinalisable, LateFinalisationRunsTheEarlyListAgain) {
  TClasseFinalisable::Recenser<TTardive>(cfFinalisationTardive);
  TClasseFinalisable::Recenser<TPrecoce>(cfFinalisationPrecoce);
  // This takes P off the early list, so the late finalisation below does not run it a second time.
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  // Registered after the early finalisation: still run, before the late list.
  TClasseFinalisable::Recenser<TA>(cfFinalisationPrecoce);
  TClasseFinalisable::FinaliserTout(cfFinalisationTardive);
  EXPECT_EQ(Journal, (std::vector<std::string>{"P", "A", "T"}));
}

TEST_F(ClasseFinalisable, EachThreadHasItsOwnList) {
  TClasseFinalisable::Recenser<TA>(cfFinalisationThread);
  std::vector<std::string> journalAutre;
  std::thread autre([&] {
    TClasseFinalisable::Recenser<TB>(cfFinalisationThread);
    TClasseFinalisable::FinaliserTout(cfFinalisationThread);
    // Journal has no lock of its own: this is sound because the test thread does nothing but wait
    // in join meanwhile.
    journalAutre = Journal;
  });
  autre.join();
  EXPECT_EQ(journalAutre, (std::vector<std::string>{"B"}));
  TClasseFinalisable::FinaliserTout(cfFinalisationThread);
  // A was still waiting in this thread's list, since the other thread could finalise only its own.
  EXPECT_EQ(Journal, (std::vector<std::string>{"B", "A"}));
}

TEST_F(ClasseFinalisable, FailingFinaliserDoesNotStopTheOthers) {
  TClasseFinalisable::Recenser<TA>(cfFinalisationThread);
  TClasseFinalisable::Recenser<TEchoue>(cfFinalisationThread);
  TClasseFinalisable::Recenser<TB>(cfFinalisationThread);
  // From last to first: B runs, TEchoue writes its mark and throws, and A still runs. The
  // exception does not reach the caller.
  EXPECT_NO_THROW(TClasseFinalisable::FinaliserTout(cfFinalisationThread));
  EXPECT_EQ(Journal, (std::vector<std::string>{"B", "!", "A"}));
}

TEST_F(ClasseFinalisable, FinaliserRegisteringAgainStopsAfter101Growths) {
  TRecidiviste::FAppels = 0;
  TRecidiviste::FRecenserEncore = true;
  TClasseFinalisable::Recenser<TA>(cfFinalisationThread);
  TClasseFinalisable::Recenser<TRecidiviste>(cfFinalisationThread);
  TClasseFinalisable::FinaliserTout(cfFinalisationThread);
  // Each run puts the holder back on top of A, so the list would not empty by itself; after 101
  // runs the call gives up, with A and one new registration left.
  EXPECT_EQ(TRecidiviste::FAppels, 101);
  EXPECT_TRUE(Journal.empty());  // the rest of the list is left unfinalised

  // What was left is finalised next time.
  TRecidiviste::FRecenserEncore = false;
  TClasseFinalisable::FinaliserTout(cfFinalisationThread);
  // The registration made by the 101st run accounts for this 102nd call; nothing is added this
  // time, so A is reached.
  EXPECT_EQ(TRecidiviste::FAppels, 102);
  EXPECT_EQ(Journal, (std::vector<std::string>{"A"}));
}

// Counts its finalisations, from any thread.
class TCompte : public TClasseFinalisable {
 public:
  static void Finaliser() { ++FAppels; }
  static inline std::atomic<int> FAppels{0};
};

// The process-wide lists are shared by every thread: registrations from 8
// threads at once, while one of them finalises the early list again and
// again, are each finalised exactly once.
TEST_F(ClasseFinalisable, EightThreadsRegisterWhileTheEarlyListIsFinalised) {
  constexpr int kThreads = 8;
  constexpr int kParThread = 200;
  TCompte::FAppels = 0;
  test::EnMemeTemps(kThreads, [](int AThread) {
    for (int i = 0; i < kParThread; ++i) {
      TClasseFinalisable::Recenser<TCompte>(cfFinalisationPrecoce);
      TClasseFinalisable::Recenser<TCompte>(cfFinalisationTardive);
      // Thread 0 finalises on 20 of its 200 turns (0, 10, up to 190), while the others may be
      // registering.
      if (AThread == 0 && i % 10 == 0) TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
    }
  });
  TClasseFinalisable::FinaliserTout(cfFinalisationTardive);
  // Two lists, 8 threads and 200 turns give 3200. A lost registration would make the total
  // smaller, one run twice would make it larger.
  EXPECT_EQ(TCompte::FAppels.load(), 2 * kThreads * kParThread);
}

}  // namespace
}  // namespace ql::test_ClasseFinalisable
