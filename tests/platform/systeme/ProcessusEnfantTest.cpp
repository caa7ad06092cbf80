#include "platform/systeme/ProcessusEnfant.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <memory>
#include <string>

#include "platform/systeme/Processus.h"

namespace ql::platform::test_ProcessusEnfant {
namespace {

TEST(TProcessusEnfant, ExchangesLinesThroughItsPipes) {
  TProcessusEnfant enfant("/bin/sh", {"sh", "-c", "read a; echo \"lu $a\"; printf fin"});
  EXPECT_GT(enfant.Identifiant(), 0);
  // Nothing is written to the child's input: closing it gives an empty line.
  enfant.FermerEntree();
  EXPECT_EQ(enfant.LireLigne(), "lu ");
  EXPECT_EQ(enfant.LireLigne(), "fin");  // the last line, without an end of line
  EXPECT_EQ(enfant.LireLigne(), std::nullopt);
  EXPECT_EQ(enfant.Attendre(), 0);
  EXPECT_EQ(enfant.Attendre(), 0);
}

TEST(TProcessusEnfant, WritesToItsInputUntilTheChildEnds) {
  TProcessusEnfant enfant("/bin/sh", {"sh", "-c", "read a; echo \"lu $a\""});
  EXPECT_TRUE(enfant.EcrireEntree("bonjour\n"));
  EXPECT_EQ(enfant.LireLigne(), "lu bonjour");
  EXPECT_EQ(enfant.Attendre(), 0);
  // The child reads no more: false, and no SIGPIPE ends the program.
  EXPECT_FALSE(enfant.EcrireEntree(std::string(1 << 20, 'x')));
  enfant.FermerEntree();
  EXPECT_FALSE(enfant.EcrireEntree("x"));
}

TEST(TProcessusEnfant, StatusOfAKilledChildAndOfAMissingProgram) {
  TProcessusEnfant dormeur("/bin/sh", {"sh", "-c", "read a"});
  dormeur.Tuer();
  EXPECT_EQ(dormeur.Attendre(), 128 + 9);

  TProcessusEnfant absent("/nonexistent/program", {"program"});
  EXPECT_EQ(absent.ErreurLancement(), ENOENT);
  EXPECT_EQ(absent.Attendre(), 127);
  TProcessusEnfant sortie("/bin/sh", {"sh", "-c", "exit 3"});
  EXPECT_EQ(sortie.Attendre(), 3);
}

// What a child started (a shell's job, a wrapper's command) ends with it,
// however the child goes: killed, destroyed while running, or ended by
// itself and waited for.
enum class TFinEnfant { Tue, Detruit, FiniSeul };

TEST(TProcessusEnfant, WhatTheChildStartedEndsWithIt) {
  const struct {
    const char* Script;
    TFinEnfant Fin;
  } cas[] = {
      {"sleep 600 & echo $!; wait", TFinEnfant::Tue},
      {"sleep 600 & echo $!; wait", TFinEnfant::Detruit},
      {"sleep 600 & echo $!", TFinEnfant::FiniSeul},
  };
  for (const auto& c : cas) {
    const int numero = static_cast<int>(c.Fin);
    auto enfant = std::make_unique<TProcessusEnfant>("/bin/sh", std::vector<std::string>{"sh", "-c", c.Script});
    const std::optional<std::string> ligne = enfant->LireLigne();
    ASSERT_TRUE(ligne) << numero;
    const auto petitEnfant = static_cast<uint32_t>(std::stoul(*ligne));
    switch (c.Fin) {
      case TFinEnfant::Tue:
        enfant->Tuer();
        EXPECT_EQ(enfant->Attendre(), 128 + 9);
        break;
      case TFinEnfant::Detruit:
        enfant.reset();
        break;
      case TFinEnfant::FiniSeul:
        EXPECT_EQ(enfant->Attendre(), 0);
        break;
    }
    EXPECT_TRUE(AttendreFinProcessus(petitEnfant, 10000)) << numero;
    if (!AttendreFinProcessus(petitEnfant, 0)) TuerProcessus(petitEnfant);
  }
}

TEST(TProcessusEnfant, AWaitOfAtMostAGivenTimeAnswersTheStatusOrNothing) {
  TProcessusEnfant rapide("/bin/sh", {"sh", "-c", "exit 5"});
  EXPECT_EQ(rapide.ErreurLancement(), 0);
  EXPECT_EQ(rapide.AttendreAuPlus(60000), 5);
  EXPECT_EQ(rapide.AttendreAuPlus(0), 5);

  // A child writing more than a pipe holds is not held by it.
  TProcessusEnfant bavard("/bin/sh", {"sh", "-c", "head -c 1000000 /dev/zero; exit 4"});
  EXPECT_EQ(bavard.AttendreAuPlus(60000), 4);

  TProcessusEnfant lent("/bin/sh", {"sh", "-c", "sleep 600 & echo $!; wait"});
  const std::optional<std::string> ligne = lent.LireLigne();
  ASSERT_TRUE(ligne);
  const auto petitEnfant = static_cast<uint32_t>(std::stoul(*ligne));
  EXPECT_EQ(lent.AttendreAuPlus(50), std::nullopt);
  EXPECT_EQ(lent.AttendreAuPlus(-1), std::nullopt);
  lent.Tuer();
  EXPECT_EQ(lent.AttendreAuPlus(0), 128 + 9);
  EXPECT_TRUE(AttendreFinProcessus(petitEnfant, 10000));
}

}  // namespace
}  // namespace ql::platform::test_ProcessusEnfant
