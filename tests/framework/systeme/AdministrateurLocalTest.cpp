/*
 * Checks that EstAdministrateurLocal answers from the effective user id, and that a
 * TAdministrateurLocalSimule overrides it for its scope: nested ones stack, and the end of each
 * scope brings back the answer in force before it.
 */
#include "framework/systeme/AdministrateurLocal.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace ql::test_AdministrateurLocal {
namespace {

TEST(AdministrateurLocal, ReponduParLUtilisateurEffectifOuLaSimulation) {
  const bool reel = geteuid() == 0;
  EXPECT_EQ(EstAdministrateurLocal(), reel);
  {
    TAdministrateurLocalSimule administrateur(true);
    EXPECT_TRUE(EstAdministrateurLocal());
    {
      TAdministrateurLocalSimule simple(false);
      EXPECT_FALSE(EstAdministrateurLocal());
    }
    EXPECT_TRUE(EstAdministrateurLocal());
  }
  EXPECT_EQ(EstAdministrateurLocal(), reel);
}

}  // namespace
}  // namespace ql::test_AdministrateurLocal
