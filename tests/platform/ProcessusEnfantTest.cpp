#include "platform/ProcessusEnfant.h"

#include <gtest/gtest.h>

#include <string>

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
  EXPECT_EQ(absent.Attendre(), 127);
  TProcessusEnfant sortie("/bin/sh", {"sh", "-c", "exit 3"});
  EXPECT_EQ(sortie.Attendre(), 3);
}

}  // namespace
}  // namespace ql::platform::test_ProcessusEnfant
