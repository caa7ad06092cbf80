/*
 * Checks that a copied station record equals its source but holds its own address bytes, so
 * changing the copy leaves the source intact.
 */
#include "framework/reseau/Type_CommIp.h"

#include <gtest/gtest.h>

namespace ql::test_Type_CommIp {
namespace {

TEST(Type_CommIp, CopieSansPartage) {
  TypeIPPosteConnecte poste{ChaineEnAdresseIp(u"10.1.2.3"), u"machine-1", true, 2, 40, 123456789};
  TypeIPPosteConnecte copie = poste.Copie();
  EXPECT_EQ(copie, poste);
  EXPECT_NE(copie.IP.data(), poste.IP.data());
  copie.IP[0] = 11;
  EXPECT_EQ(AdresseIpEnChaine(poste.IP), u"10.1.2.3");
}

}  // namespace
}  // namespace ql::test_Type_CommIp
