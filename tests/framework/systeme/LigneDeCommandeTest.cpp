/*
 * Checks the lookup of switches and their values on simulated command lines, each in force for the
 * scope of its TSimulationLigneDeCommande. The first element is the program, at index 0, and a --
 * element ends the part that is searched. Without a simulation the process's own parameters are
 * used.
 */
#include "framework/systeme/LigneDeCommande.h"

#include <gtest/gtest.h>

namespace ql::test_LigneDeCommande {
namespace {

TEST(LigneDeCommande, LesSwitchsSontCherchesAvantLeSeparateur) {
  String valeur = u"ancienne";
  {
    TSimulationLigneDeCommande simulation({u"prog", u"-instance", u"A", u"--", u"-instance", u"B"});
    // The program name is not counted and counting stops before --, which leaves -instance and A.
    EXPECT_EQ(TLigneDeCommande::ParamCount(), 2);
    EXPECT_TRUE(TLigneDeCommande::ValeurParam(u"instance", valeur));
    EXPECT_EQ(valeur, u"A");
  }
  {
    TSimulationLigneDeCommande simulation({u"prog", u"a", u"b", u"--", u"-instance", u"B"});
    EXPECT_FALSE(TLigneDeCommande::ValeurParam(u"instance", valeur));
    // A failed search empties the output, so the A found earlier does not linger.
    EXPECT_EQ(valeur, u"");
    EXPECT_FALSE(TLigneDeCommande::ParametrePresent(u"instance"));
  }
}

TEST(LigneDeCommande, ParamStrHorsDesParametresEstVide) {
  TSimulationLigneDeCommande simulation({u"prog", u"a", u"b", u"c"});
  EXPECT_EQ(TLigneDeCommande::ParamStr(0), u"prog");
  EXPECT_EQ(TLigneDeCommande::ParamStr(3), u"c");
  // An index past the end or below zero gives an empty text instead of an error.
  EXPECT_EQ(TLigneDeCommande::ParamStr(5), u"");
  EXPECT_EQ(TLigneDeCommande::ParamStr(-1), u"");
}

TEST(LigneDeCommande, UnSwitchEnDernierAUneValeurVide) {
  TSimulationLigneDeCommande simulation({u"prog", u"-a", u"1", u"-a", u"2", u"/fin"});
  String valeur;
  EXPECT_TRUE(TLigneDeCommande::ValeurParam(u"a", valeur));
  EXPECT_EQ(valeur, u"1");  // the first occurrence wins
  valeur = u"x";
  // A switch with nothing after it is found all the same: the result is true and the old x is
  // replaced by an empty value.
  EXPECT_TRUE(TLigneDeCommande::ValeurParam(u"fin", valeur));
  EXPECT_EQ(valeur, u"");
}

TEST(LigneDeCommande, UnSwitchEstUnTiretOuUneBarreSuiviExactementDuNom) {
  TSimulationLigneDeCommande simulation({u"-zero", u"-Maj", u"/maj2", u"--maj", u"maj", u"-maj "});
  EXPECT_TRUE(TLigneDeCommande::IemeParametreEst(0, u"zero"));
  // The search for a present switch includes index 0, the program's own place.
  EXPECT_TRUE(TLigneDeCommande::ParametrePresent(u"zero"));
  EXPECT_TRUE(TLigneDeCommande::IemeParametreEst(1, u"Maj"));
  EXPECT_FALSE(TLigneDeCommande::IemeParametreEst(1, u"maj"));
  EXPECT_TRUE(TLigneDeCommande::IemeParametreEst(2, u"maj2"));
  // No element matches: -Maj differs in case, /maj2 is longer, --maj has a second dash, maj has no
  // prefix, and the last one ends with a blank.
  EXPECT_FALSE(TLigneDeCommande::ParametrePresent(u"maj"));
  EXPECT_FALSE(TLigneDeCommande::IemeParametreEst(9, u"maj"));
}

TEST(LigneDeCommande, SansSimulationCeSontLesParametresDuProcessus) {
  EXPECT_FALSE(TLigneDeCommande::ParamStr(0).empty());
}

}  // namespace
}  // namespace ql::test_LigneDeCommande
