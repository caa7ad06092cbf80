/*
 * Drives TVerrouillageCodePIN, the store of locks and failed-try series kept per user and per
 * check, through a hand-set clock, so every expiry is tested to the millisecond without waiting.
 * Locks and series share one set of entries: a lock takes the place of the series of the same user
 * and check, and both last for the delay given to the constructor. The cases cover expiry,
 * counting, the dropping of dead entries, eviction at the cap, the delay read from the settings
 * and the owning thread. Within a test the steps build on each other, since the clock and the
 * store carry over from one expectation to the next.
 */
#include "controller/securisationcompte/VerrouillageCodePIN.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "framework/base/Format.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/ThreadsDeTest.h"
#include "tests/controller/securisationcompte/SecurisationCompteDeTest.h"

namespace ql::test_VerrouillageCodePIN {
namespace {

// In milliseconds, the unit of the clock and of the delays. The 64-bit type makes the products
// below 64-bit too.
constexpr int64_t kMinute = 60 * 1000;

// The two locks start 4 minutes apart, so with a 10 minute delay they end at minutes 10 and 14
// counted from the first one. That gap lets the table show one ending while the other holds.
TEST(VerrouillageCodePIN, LocksEachUserAndEachCheckApartUntilItsDelayIsOver) {
  auto horloge = Creer<test::THorlogeManuelle>();
  TVerrouillageCodePIN verrouillage(10 * kMinute, horloge);
  EXPECT_FALSE(verrouillage.EstVerrouille(u"B-17", CVER_CodePIN));
  verrouillage.Verrouiller(u"B-17", CVER_CodePIN);
  horloge->Maintenant += 4 * kMinute;
  verrouillage.Verrouiller(u"B-18", CVER_CodeReinitialisation);

  struct TCas {
    int64_t Apres;  // since the first lock
    bool Pin17, Reinit17, Pin18, Reinit18;
  };
  // Each end is probed on both sides: at 10 min - 1 ms B-17 is still locked, at exactly 10 min it
  // is free, so a lock covers its start but not its end. Reinit17 and Pin18 stay false throughout,
  // as a lock on one check must not spill onto the other check or the other user. The cases are in
  // time order, so the clock does not run backwards.
  const TCas cas[] = {
      {4 * kMinute, true, false, false, true},
      {10 * kMinute - 1, true, false, false, true},
      {10 * kMinute, false, false, false, true},
      {14 * kMinute - 1, false, false, false, true},
      {14 * kMinute, false, false, false, false},
  };
  // The clock already stands 4 minutes after the first lock, so this gives the instant of that
  // lock, from which Apres is counted.
  const int64_t debut = horloge->Maintenant - 4 * kMinute;
  for (const TCas& c : cas) {
    horloge->Maintenant = debut + c.Apres;
    SCOPED_TRACE(c.Apres);
    EXPECT_EQ(verrouillage.EstVerrouille(u"B-17", CVER_CodePIN), c.Pin17);
    EXPECT_EQ(verrouillage.EstVerrouille(u"B-17", CVER_CodeReinitialisation), c.Reinit17);
    EXPECT_EQ(verrouillage.EstVerrouille(u"B-18", CVER_CodePIN), c.Pin18);
    EXPECT_EQ(verrouillage.EstVerrouille(u"B-18", CVER_CodeReinitialisation), c.Reinit18);
  }
  // Locking again during a lock starts its delay again.
  verrouillage.Verrouiller(u"B-17", CVER_CodePIN);
  horloge->Maintenant += 9 * kMinute;
  verrouillage.Verrouiller(u"B-17", CVER_CodePIN);
  horloge->Maintenant += 9 * kMinute;
  // With the relock at minute 14 and another at 23, the clock now reads 32. The earlier lock would
  // have ended at 24; the later one holds until 33.
  EXPECT_TRUE(verrouillage.EstVerrouille(u"B-17", CVER_CodePIN));
}

// Counting is checked through the value CompterEchec returns, which includes the try being
// counted, and through GetNombreEchecs, which reads without adding a try.
TEST(VerrouillageCodePIN, CountsEachUsersSeriesUntilARightTryALockOrTheDelayWithoutATry) {
  auto horloge = Creer<test::THorlogeManuelle>();
  TVerrouillageCodePIN verrouillage(10 * kMinute, horloge);
  EXPECT_EQ(verrouillage.CompterEchec(u"B-17", CVER_CodePIN), 1u);
  EXPECT_EQ(verrouillage.CompterEchec(u"B-17", CVER_CodePIN), 2u);
  EXPECT_EQ(verrouillage.CompterEchec(u"B-17", CVER_CodeReinitialisation), 1u);
  EXPECT_EQ(verrouillage.CompterEchec(u"B-18", CVER_CodePIN), 1u);
  // A right try ends the series of its check only.
  verrouillage.EffacerEchecs(u"B-17", CVER_CodePIN);
  EXPECT_EQ(verrouillage.GetNombreEchecs(u"B-17", CVER_CodePIN), 0u);
  EXPECT_EQ(verrouillage.GetNombreEchecs(u"B-17", CVER_CodeReinitialisation), 1u);
  EXPECT_EQ(verrouillage.CompterEchec(u"B-17", CVER_CodePIN), 1u);
  // Each wrong try keeps the series for the delay from it.
  horloge->Maintenant += 10 * kMinute - 1;
  EXPECT_EQ(verrouillage.CompterEchec(u"B-17", CVER_CodePIN), 2u);
  horloge->Maintenant += 1;
  // The reinitialisation series and B-18's PIN series both had their last try at minute 0, so at
  // exactly 10 minutes they are gone and B-18 starts again at 1.
  EXPECT_EQ(verrouillage.GetNombreEchecs(u"B-17", CVER_CodeReinitialisation), 0u);
  EXPECT_EQ(verrouillage.CompterEchec(u"B-18", CVER_CodePIN), 1u);
  horloge->Maintenant += 10 * kMinute - 2;  // 1 ms before B-17's series is forgotten
  // The last wrong PIN try was at 10 min - 1 ms and the clock is now at 20 min - 2 ms. A delay
  // counted from the first try of the series would have ended long ago and given 1 here, not 3.
  EXPECT_EQ(verrouillage.CompterEchec(u"B-17", CVER_CodePIN), 3u);
  // A lock ends the series; while it holds nothing is counted and a right
  // try does not end it; after it a new series starts.
  verrouillage.Verrouiller(u"B-17", CVER_CodePIN);
  EXPECT_EQ(verrouillage.GetNombreEchecs(u"B-17", CVER_CodePIN), 0u);
  EXPECT_EQ(verrouillage.CompterEchec(u"B-17", CVER_CodePIN), 0u);
  verrouillage.EffacerEchecs(u"B-17", CVER_CodePIN);
  EXPECT_TRUE(verrouillage.EstVerrouille(u"B-17", CVER_CodePIN));
  horloge->Maintenant += 10 * kMinute;
  EXPECT_FALSE(verrouillage.EstVerrouille(u"B-17", CVER_CodePIN));
  EXPECT_EQ(verrouillage.CompterEchec(u"B-17", CVER_CodePIN), 1u);
}

// Guards against the store growing with users who do not come back: entries that are over must go
// without anyone asking about those users again.
TEST(VerrouillageCodePIN, ForgetsTheLocksThatAreOver) {
  auto horloge = Creer<test::THorlogeManuelle>();
  TVerrouillageCodePIN verrouillage(kMinute, horloge);
  for (int32_t i = 0; i < 1000; ++i) {
    verrouillage.Verrouiller(Format(u"B-%d", i), CVER_CodePIN);
    verrouillage.Verrouiller(Format(u"B-%d", i), CVER_CodeReinitialisation);
  }
  // 1000 users times two checks, each pair being its own entry. It also shows that the default cap
  // leaves room for 2000 entries.
  EXPECT_EQ(verrouillage.GetNombreEntrees(), 2000u);
  horloge->Maintenant += kMinute;
  verrouillage.Verrouiller(u"B-1000", CVER_CodePIN);
  // All 2000 locks reached their end at this instant, so the new one is alone. B-1000 is outside
  // the loop's 0 to 999 and cannot be mistaken for a renewed lock.
  EXPECT_EQ(verrouillage.GetNombreEntrees(), 1u);
  horloge->Maintenant += kMinute;
  EXPECT_FALSE(verrouillage.EstVerrouille(u"B-1000", CVER_CodePIN));
  EXPECT_EQ(verrouillage.GetNombreEntrees(), 0u);
}

// The clock moves 3 minutes in all, well under the 10 minute delay, so any entry missing here was
// evicted and not expired.
TEST(VerrouillageCodePIN, AtItsCapDropsTheOldestSeriesFirstThenTheOldestLock) {
  auto horloge = Creer<test::THorlogeManuelle>();
  TVerrouillageCodePIN verrouillage(10 * kMinute, horloge, 3);
  verrouillage.Verrouiller(u"B-1", CVER_CodePIN);
  horloge->Maintenant += kMinute;
  static_cast<void>(verrouillage.CompterEchec(u"B-2", CVER_CodePIN));
  horloge->Maintenant += kMinute;
  static_cast<void>(verrouillage.CompterEchec(u"B-3", CVER_CodePIN));
  horloge->Maintenant += kMinute;
  // This is a fourth entry for a cap of 3. B-1's lock is the oldest entry, yet B-2's series goes:
  // losing a series costs a count, while losing a lock would let the user try again early.
  static_cast<void>(verrouillage.CompterEchec(u"B-4", CVER_CodePIN));
  EXPECT_EQ(verrouillage.GetNombreEntrees(), 3u);
  EXPECT_TRUE(verrouillage.EstVerrouille(u"B-1", CVER_CodePIN));
  EXPECT_EQ(verrouillage.GetNombreEchecs(u"B-2", CVER_CodePIN), 0u);
  EXPECT_EQ(verrouillage.GetNombreEchecs(u"B-3", CVER_CodePIN), 1u);
  // With locks only, the one closest to its end goes.
  verrouillage.Verrouiller(u"B-3", CVER_CodePIN);
  // B-3 and B-4 turn from series into locks in place, so the store still holds 3 entries. B-5 then
  // forces one out: B-1 ends at minute 10, the others at 13.
  verrouillage.Verrouiller(u"B-4", CVER_CodePIN);
  verrouillage.Verrouiller(u"B-5", CVER_CodePIN);
  EXPECT_EQ(verrouillage.GetNombreEntrees(), 3u);
  EXPECT_FALSE(verrouillage.EstVerrouille(u"B-1", CVER_CodePIN));
  for (const StringView cle : {u"B-3", u"B-4", u"B-5"}) EXPECT_TRUE(verrouillage.EstVerrouille(cle, CVER_CodePIN));
}

TEST(VerrouillageCodePIN, TheDelayIsTheSettingInMinutesKeptWithinADayAndAMinute) {
  // Read before any test setting is put in place, so this is the default of 15 minutes.
  EXPECT_EQ(TVerrouillageCodePIN::DureeSelonReglagesMs(), 15 * kMinute);
  struct TCas {
    int32_t Reglage;
    int64_t Duree;
  };
  // The bounds are 1 and 1440 minutes, a day. Zero and negative settings rise to one minute, so
  // the lock cannot be switched off by them; 1441 comes down to 1440. INT32_MAX minutes in
  // milliseconds would not fit in 32 bits, so it also catches a narrow multiplication.
  const TCas cas[] = {{2, 2 * kMinute},       {1, kMinute},          {0, kMinute},
                      {-30, kMinute},         {1440, 1440 * kMinute}, {1441, 1440 * kMinute},
                      {INT32_MAX, 1440 * kMinute}};
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Reglage);
    const test::TReglageDureeVerrouillageDeTest reglage(c.Reglage);
    EXPECT_EQ(TVerrouillageCodePIN::DureeSelonReglagesMs(), c.Duree);
    EXPECT_EQ(TVerrouillageCodePIN::CreerSelonReglages()->GetDureeMs(), c.Duree);
  }
}

// The first call, on the test's own thread, must pass; the same object used from another thread
// must be reported, with a message that gives a thread number.
TEST(VerrouillageCodePIN, BelongsToTheThreadOfTheUserBase) {
  TVerrouillageCodePIN verrouillage(kMinute);
  EXPECT_FALSE(verrouillage.EstVerrouille(u"B-17", CVER_CodePIN));
  QL_EXPECT_MAUVAIS_THREAD(test::SurUnAutreThread([&] { verrouillage.Verrouiller(u"B-17", CVER_CodePIN); }),
                           "thread [0-9]+\\.");
}

}  // namespace
}  // namespace ql::test_VerrouillageCodePIN
