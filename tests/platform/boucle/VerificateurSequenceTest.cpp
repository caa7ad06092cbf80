/*
 * Checks that an object meant for one thread binds to the first thread using it and stops the
 * program when another one calls it. A small class carrying the checker shows binding, hand-over
 * and copying; the event loop then shows the same rule on a real object, with posting and waking
 * left open to other threads.
 */
#include "platform/boucle/VerificateurSequence.h"

#include <gtest/gtest.h>

#include "platform/boucle/BoucleEvenements.h"
#include "tests/commun/ThreadsDeTest.h"

namespace ql::platform::test_VerificateurSequence {
namespace {

using test::SurUnAutreThread;

// An object of one thread, as the project's objects declare it.
class TObjetDUnThread {
 public:
  // Const, so even read-only use binds the object or is checked.
  void Utiliser() const { QL_VERIFIER_SEQUENCE(FSequence); }
  void Confier() { QL_DETACHER_SEQUENCE(FSequence); }

 private:
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

TEST(VerificateurSequence, BoundToTheFirstThreadThatUsesTheObject) {
  // Construction alone must not bind, or the first use below would already be refused.
  TObjetDUnThread objet;
  // Created here, first used elsewhere: that thread is the object's.
  SurUnAutreThread([&] { objet.Utiliser(); });
  QL_EXPECT_MAUVAIS_THREAD(objet.Utiliser(), "thread [0-9]+\\.");
}

TEST(VerificateurSequence, ACallFromAnotherThreadStopsNamingTheFunctionAndItsPlace) {
  TObjetDUnThread objet;
  objet.Utiliser();
  objet.Utiliser();
  QL_EXPECT_MAUVAIS_THREAD(SurUnAutreThread([&] { objet.Utiliser(); }),
                           "thread [0-9]+\\.");
#ifdef QL_VERIFICATION_THREADS
  // The pattern holds the method's signature and this file's path, so renaming or moving either
  // means changing it.
  EXPECT_DEATH(SurUnAutreThread([&] { objet.Utiliser(); }),
               "TObjetDUnThread::Utiliser\\(\\) const \\(.*tests/platform/boucle/VerificateurSequenceTest\\.cpp:[0-9]+\\)");
#endif
}

TEST(VerificateurSequence, DetachingHandsTheObjectOverToTheNextThread) {
  TObjetDUnThread objet;
  objet.Utiliser();
  objet.Confier();
  SurUnAutreThread([&] { objet.Utiliser(); });
  // The other thread's now, not back to this one.
  QL_EXPECT_MAUVAIS_THREAD(objet.Utiliser(), "thread [0-9]+\\.");
}

TEST(VerificateurSequence, ACopyBelongsToNoThreadYet) {
  TObjetDUnThread objet;
  objet.Utiliser();
  // Copied after the original is bound: a copy that took the binding along would stop on the other
  // thread.
  const TObjetDUnThread copie = objet;
  SurUnAutreThread([&] { copie.Utiliser(); });
}

TEST(VerificateurSequence, AKnownThreadIsCheckedUnderItsName) {
  // The condition is false on purpose; no checker object is involved, only a condition and the
  // name to report.
  QL_EXPECT_MAUVAIS_THREAD(QL_VERIFIER_THREAD(1 + 1 == 3, "the test's thread"), "the test's thread\\.");
}

TEST(VerificateurSequence, TheEventLoopBelongsToTheThreadThatRunsIt) {
  TBoucleEvenements boucle;
  // Posting and waking are for any thread, before and after the loop runs.
  SurUnAutreThread([&] { boucle.Poster([] {}); });
  // Running the loop here makes this thread its owner, although another thread posted first.
  EXPECT_EQ(boucle.ExecuterPrets(), 1u);
  SurUnAutreThread([&] {
    boucle.Poster([] {});
    boucle.Reveiller();
  });
  // Counts 2: the posted work and the wake-up.
  EXPECT_EQ(boucle.ExecuterPrets(), 2u);
  // Programming a timer and running the loop, unlike posting, are refused away from the owner.
  QL_EXPECT_MAUVAIS_THREAD(SurUnAutreThread([&] { boucle.ProgrammerMinuterie(0, [] {}); }), "thread [0-9]+\\.");
  QL_EXPECT_MAUVAIS_THREAD(SurUnAutreThread([&] { boucle.ExecuterPendant(0); }), "thread [0-9]+\\.");
}

}  // namespace
}  // namespace ql::platform::test_VerificateurSequence
