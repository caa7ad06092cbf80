/*
 * Exercises repeating timers known by number, which call one shared handler with the number that
 * fell due. Given a clock, they fire when ExecuterEchues is called, once for each due time passed,
 * and it answers how many fired. Without a clock, Qt's event loop drives them.
 */
#include "gui/boucle/MinuteriesNumerotees.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

#include "tests/commun/HorlogeManuelle.h"

namespace ql::test_MinuteriesNumerotees {
namespace {

TEST(MinuteriesNumerotees, AManualClockFiresEachNumberAtItsIntervalsWithoutSleeping) {
  const IPtr<test::THorlogeManuelle> horloge = Creer<test::THorlogeManuelle>(0);
  std::vector<uint32_t> tirs;
  TMinuteriesNumerotees minuteries([&](uint32_t ANumero) { tirs.push_back(ANumero); }, horloge);
  minuteries.SetTimer(1, 100);
  minuteries.SetTimer(2, 150);
  minuteries.SetTimer(3, 250);
  minuteries.SetTimer(4, 450);
  minuteries.SetTimer(5, 3000);
  EXPECT_EQ(minuteries.ExecuterEchues(), 0U);
  // The rows run on the same timers one after another, so each lists what fell due since the
  // instant before it.
  const struct {
    int64_t Instant;
    std::vector<uint32_t> Tires;  // in the order of their due times
  } etapes[] = {
      {99, {}},
      {100, {1}},
      {150, {2}},
      {300, {1, 3, 1, 2}},  // due at 200, 250, 300 and 300
      {450, {1, 2, 4}},     // 400, 450, 450
      {3000, {1, 2, 3, 5}},
  };
  for (const auto& [instant, tires] : etapes) {
    horloge->Maintenant = instant;
    tirs.clear();
    EXPECT_EQ(minuteries.ExecuterEchues(), tires.size()) << instant;
    EXPECT_EQ(tirs, tires) << instant;
    // Done after the 450 row alone: the jump to 2999 uses up all earlier due times, which leaves
    // the last row with those that fall on 3000.
    if (instant != 450) continue;
    // A long step fires each number as often as it fell due: 1 from 500 to
    // 2900, 2 from 600 to 2850, 3 from 500 to 2750, 4 from 900 to 2700.
    horloge->Maintenant = 2999;
    tirs.clear();
    minuteries.ExecuterEchues();
    // For number 1, (2900 - 500) / 100 + 1 = 25; for number 2, (2850 - 600) / 150 + 1 = 16. Number
    // 5 is first due at 3000.
    const std::vector<std::pair<uint32_t, int>> fois = {{1, 25}, {2, 16}, {3, 10}, {4, 5}, {5, 0}};
    for (const auto& [numero, nombre] : fois) EXPECT_EQ(std::count(tirs.begin(), tirs.end(), numero), nombre);
  }
  // A one-millisecond timer fires once per millisecond passed.
  minuteries.SetTimer(6, 1);
  horloge->Maintenant += 5;
  tirs.clear();
  minuteries.ExecuterEchues();
  EXPECT_EQ(std::count(tirs.begin(), tirs.end(), 6U), 5);
  EXPECT_TRUE(minuteries.KillTimer(6));
  // KillTimer answers whether the number was running, so a second call gives false.
  EXPECT_FALSE(minuteries.KillTimer(6));
  EXPECT_FALSE(minuteries.EnCours(6));
  // Set again, a number starts over from now.
  minuteries.SetTimer(1, 100);
  // Set at 3005, the timer is due at 3105 and the clock stops at 3104. Had it kept its old rhythm,
  // it would have fired at 3100.
  horloge->Maintenant += 99;
  tirs.clear();
  minuteries.ExecuterEchues();
  EXPECT_EQ(std::count(tirs.begin(), tirs.end(), 1U), 0);
}

TEST(MinuteriesNumerotees, AHandlerMayKillItsOwnTimer) {
  const IPtr<test::THorlogeManuelle> horloge = Creer<test::THorlogeManuelle>(0);
  int tirs = 0;
  // The handler is given to the constructor, before the object has an address it could use; the
  // pointer is filled in before a timer is set.
  TMinuteriesNumerotees* soi = nullptr;
  TMinuteriesNumerotees minuteries(
      [&](uint32_t ANumero) {
        ++tirs;
        static_cast<void>(soi->KillTimer(ANumero));
      },
      horloge);
  soi = &minuteries;
  minuteries.SetTimer(9, 100);
  // Ten due times have passed by now, from 100 to 1000. The kill in the first call must cancel the
  // other nine.
  horloge->Maintenant = 1000;
  EXPECT_EQ(minuteries.ExecuterEchues(), 1U);
  EXPECT_EQ(tirs, 1);
}

TEST(MinuteriesNumerotees, WithoutAClockTheTimersRunFromQtsLoop) {
  QEventLoop boucle;
  std::vector<uint32_t> tirs;
  TMinuteriesNumerotees minuteries([&](uint32_t ANumero) {
    tirs.push_back(ANumero);
    if (tirs.size() == 3) boucle.quit();
  });
  minuteries.SetTimer(150, 1);
  QTimer::singleShot(60000, &boucle, [&] { boucle.quit(); });
  boucle.exec();
  ASSERT_EQ(tirs.size(), 3U);
  // The handler receives the number, 150, and not the interval of 1.
  EXPECT_EQ(tirs[0], 150U);
  EXPECT_TRUE(minuteries.KillTimer(150));
  EXPECT_EQ(minuteries.ExecuterEchues(), 0U);
}

}  // namespace
}  // namespace ql::test_MinuteriesNumerotees
