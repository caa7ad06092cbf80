/*
 * Drives a TControleBase through two stubs: a listener that counts its calls and a writer that
 * does nothing. The first test flips the command-writing switch and reads the count after each
 * change; the second installs a direct writer, reads it back and removes it.
 */
#include "data/netbase/ControleBase.h"

#include <gtest/gtest.h>

#include "data/tables/I_GetCustomXi.h"

namespace ql::test_ControleBase {
namespace {

class TEcouteurEssai : public TImplemente<TObjetInterfacable, IEcouteurEcritureCommandes> {
 public:
  TEcouteurEssai() : TImplemente(true) {}
  void SurActivationEcritureCommandes() override { ++Appels; }
  int Appels = 0;
};

class TEcrivainEssai : public TImplemente<TObjetInterfacable, IEcrivainDirectCommandesModifications> {
 public:
  TEcrivainEssai() : TImplemente(true) {}
  void EcrireCommandes(const std::vector<TypeCommandeSerialisee>&) override {}
};

TEST(ControleBase, StatesStartFalseAndTheListenerHearsEachSwitchingOn) {
  TControleBase controle;
  EXPECT_FALSE(controle.EcrivainDirectInstalle());
  EXPECT_FALSE(controle.EcritureCommandesActive());

  auto ecouteur = Creer<TEcouteurEssai>();
  controle.SetEcouteur(ecouteur);
  controle.SetEcritureCommandesActive(false);
  EXPECT_EQ(ecouteur->Appels, 0);
  controle.SetEcritureCommandesActive(true);
  // The switch is already on here, so the count stays at 1: only a change from false to true calls
  // the listener.
  controle.SetEcritureCommandesActive(true);
  EXPECT_EQ(ecouteur->Appels, 1);
  controle.SetEcritureCommandesActive(false);
  EXPECT_EQ(ecouteur->Appels, 1);
  EXPECT_FALSE(controle.EcritureCommandesActive());
  // Switching on after a switch-off is a new change, hence 2.
  controle.SetEcritureCommandesActive(true);
  EXPECT_EQ(ecouteur->Appels, 2);
}

TEST(ControleBase, AWriterInstalledOrUninstalled) {
  TControleBase controle;
  const IPtr<IEcrivainDirectCommandesModifications> ecrivain = Creer<TEcrivainEssai>();
  controle.SetEcrivainDirect(ecrivain, nullptr);
  EXPECT_TRUE(controle.EcrivainDirectInstalle());
  EXPECT_EQ(controle.GetEcrivain(), ecrivain);
  // Passing null is how a writer is removed; GetEcrivain then gives null as well.
  controle.SetEcrivainDirect(nullptr, nullptr);
  EXPECT_FALSE(controle.EcrivainDirectInstalle());
  EXPECT_FALSE(controle.GetEcrivain());
}

}  // namespace
}  // namespace ql::test_ControleBase
