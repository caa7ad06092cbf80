/*
 * Checks how TLancementADistance reads the command line to tell whether the program runs from a
 * remote disk, or is a local copy of a program first started from one. For a copy it rebuilds the
 * original command line, without the parameters added for the copy. Simulated command lines must
 * be in place before the object is built. The singleton version keeps its first reading until the
 * early finalisation.
 */
#include "framework/systeme/LancementADistance.h"

#include <gtest/gtest.h>

#include "framework/systeme/LigneDeCommande.h"

namespace ql::test_LancementADistance {
namespace {

TEST(LancementADistance, LeSwitchDeSimulationFaitCroireAUnDisqueDistant) {
  TSimulationLigneDeCommande simulation({u"/opt/prog", u"-DebugSimulerDistant"});
  const TLancementADistance lancement;
  EXPECT_TRUE(lancement.EstLanceSurDisqueDistant());
  EXPECT_FALSE(lancement.EstInitialementLanceSurDisqueDistant());
  EXPECT_EQ(lancement.ExeOriginalDistant(), u"");
}

TEST(LancementADistance, LaCopieLocaleRetrouveLaLigneDeCommandeDuPremierLancement) {
  TSimulationLigneDeCommande simulation(
      {u"/tmp/copie/prog", u"-CopieLocale", u"-ExeOriginal", u"/mnt/partage/prog", u"-X", u"1"});
  const TLancementADistance lancement;
  EXPECT_TRUE(lancement.EstInitialementLanceSurDisqueDistant());
  EXPECT_EQ(lancement.ExeOriginalDistant(), u"/mnt/partage/prog");
  // The value of -ExeOriginal takes the program's place, the copy's own switches disappear, and a
  // blank follows every item, the last included.
  EXPECT_EQ(lancement.LigneDeCommandeOriginale(), u"/mnt/partage/prog -X 1 ");
  EXPECT_EQ(lancement.ParametresLigneDeCommandeOriginale(), (std::vector<String>{u"/mnt/partage/prog", u"-X", u"1"}));
}

TEST(LancementADistance, LesParametresDeLaCopieSontRetiresOuQuIlsSoient) {
  // Switches are recognised with a dash or a slash, wherever they stand. /Contexte and
  // /ExeOriginal go together with their values, /CopieLocale goes alone, and everything from the
  // -- separator on is dropped.
  TSimulationLigneDeCommande simulation({u"/tmp/copie/prog", u"a b", u"/Contexte", u"C1", u"/CopieLocale", u"-Y",
                                         u"/ExeOriginal", u"/mnt/p", u"--", u"apres"});
  const TLancementADistance lancement;
  // The text form does not quote a b, so the parameter boundary is lost there; the vector checked
  // next keeps it.
  EXPECT_EQ(lancement.LigneDeCommandeOriginale(), u"/mnt/p a b -Y ");
  EXPECT_EQ(lancement.ParametresLigneDeCommandeOriginale(), (std::vector<String>{u"/mnt/p", u"a b", u"-Y"}));
}

TEST(LancementADistance, SansExeOriginalLaLigneCommenceParUnBlanc) {
  TSimulationLigneDeCommande simulation({u"/opt/prog", u"-X"});
  // With no original program the first item is empty but still followed by its blank, which gives
  // a blank, then -X and its own blank.
  EXPECT_EQ(TLancementADistance().LigneDeCommandeOriginale(), u" -X ");
  TSimulationLigneDeCommande sansParametre({u"/opt/prog"});
  EXPECT_EQ(TLancementADistance().LigneDeCommandeOriginale(), u" ");
}

TEST(SingletonLancementADistance, LInstanceDuProcessusViveJusquALaFinalisationPrecoce) {
  TListesFinalisationIsolees isolement;
  {
    TSimulationLigneDeCommande simulation({u"/opt/prog", u"-CopieLocale", u"-ExeOriginal", u"/mnt/p"});
    // This first call creates the instance, so it has to happen while the simulated copy's command
    // line is in force.
    EXPECT_TRUE(TSingletonLancementADistance::EstInitialementLanceSurDisqueDistant());
    EXPECT_EQ(TSingletonLancementADistance::ExeOriginalDistant(), u"/mnt/p");
    EXPECT_EQ(TSingletonLancementADistance::LigneDeCommandeOriginale(), u"/mnt/p ");
  }
  TSimulationLigneDeCommande simulation({u"/opt/prog", u"-DebugSimulerDistant"});
  // Still the instance made at first use.
  EXPECT_EQ(TSingletonLancementADistance::ExeOriginalDistant(), u"/mnt/p");
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  // Once finalised, the earlier reading is gone and the answers come from the command line now in
  // force, which has -DebugSimulerDistant.
  EXPECT_TRUE(TSingletonLancementADistance::EstLanceSurDisqueDistant());
  EXPECT_FALSE(TSingletonLancementADistance::EstInitialementLanceSurDisqueDistant());
  EXPECT_EQ(TSingletonLancementADistance::ExeOriginalDistant(), u"");
}

}  // namespace
}  // namespace ql::test_LancementADistance
