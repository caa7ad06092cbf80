#include "security/GestionCallbackPasserellesLogin.h"

#include <gtest/gtest.h>

namespace ql::test_GestionCallbackPasserellesLogin {
namespace {

class TCallbackPasserelle : public TImplemente<TObjetInterfacable, ICallbackPasserelleLogin> {
 public:
  TCallbackPasserelle() : TImplemente(true) {}
};

// Each gateway's callback is found by its identifier; a new registration
// replaces the earlier one, a nil one forgets it.
TEST(GestionCallbackPasserellesLogin, TrouveLeDernierCallbackEnregistreDeChaquePasserelle) {
  const IPtr<TGestionCallbackPasserellesLogin> callbacks = Creer<TGestionCallbackPasserellesLogin>(nullptr);
  const TGUID passerelleA{1}, passerelleB{2};
  const IPtr<ICallbackPasserelleLogin> premier = Creer<TCallbackPasserelle>();
  const IPtr<ICallbackPasserelleLogin> second = Creer<TCallbackPasserelle>();
  IPtr<ICallbackPasserelleLogin> trouve = premier;
  EXPECT_FALSE(callbacks->TrouverCallback(passerelleA, trouve));
  EXPECT_EQ(trouve, nullptr);

  callbacks->EnregistrerCallback(passerelleA, premier);
  callbacks->EnregistrerCallback(passerelleB, second);
  ASSERT_TRUE(callbacks->TrouverCallback(passerelleA, trouve));
  EXPECT_EQ(trouve, premier);
  callbacks->EnregistrerCallback(passerelleA, second);
  ASSERT_TRUE(callbacks->TrouverCallback(passerelleA, trouve));
  EXPECT_EQ(trouve, second);

  callbacks->EnregistrerCallback(passerelleA, nullptr);
  EXPECT_FALSE(callbacks->TrouverCallback(passerelleA, trouve));
  EXPECT_TRUE(callbacks->TrouverCallback(passerelleB, trouve));
}

}  // namespace
}  // namespace ql::test_GestionCallbackPasserellesLogin
