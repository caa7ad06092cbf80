/*
 * Checks the delegation factory's static tables by registering entries, looking them up and
 * emptying them. A single test goes through login modes, parameter instantiators and client
 * instantiators in turn, then tries a protocol value outside the enumeration. Its steps share the
 * tables, so their order matters: the first lookups need them empty and the last ones need the
 * earlier entries.
 */
#include "controller/delegation/FabriqueDelegationAuthentification.h"

#include <gtest/gtest.h>

#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "security/ModesDeLoginDelegationKX.h"

namespace ql::test_FabriqueDelegationAuthentification {
namespace {

class FabriqueDelegationAuthentification : public ::testing::Test {
 protected:
  // Entries left by another test in the same process would break the first lookups, so the tables
  // are emptied before as well as after.
  FabriqueDelegationAuthentification() { TFabriqueDelegationAuthentification::Nettoyer(); }
  ~FabriqueDelegationAuthentification() override { TFabriqueDelegationAuthentification::Nettoyer(); }
};

// Each protocol has its own entries, a later one replaces an earlier one,
// the two client kinds have their own tables, and a value outside the
// enumeration is ignored; Nettoyer empties everything.
TEST_F(FabriqueDelegationAuthentification, UneEntreeParProtocoleJusquAuNettoyage) {
  using F = TFabriqueDelegationAuthentification;
  EXPECT_EQ(F::GetModesDeLoginSupportes(daCAS), TypeModesDeLogin());
  EXPECT_EQ(F::GetEspacesSupportes(daCAS), TypeOrdinauxEspaces());
  F::AjouterEspacesModesDeLoginSupportes(daCAS, Creer<TModesDeLoginDelegationKX>(TypeModesDeLogin{ML_ModeEnseignant}));
  F::AjouterEspacesModesDeLoginSupportes(daCAS,
                                         Creer<TModesDeLoginDelegationKX>(TypeModesDeLogin{ML_ModeAdministratif}));
  // Only the second mode remains: the two registrations are not merged.
  EXPECT_EQ(F::GetModesDeLoginSupportes(daCAS), TypeModesDeLogin{ML_ModeAdministratif});
  EXPECT_EQ(F::GetModesDeLoginSupportes(daSAML), TypeModesDeLogin());

  const IPtr<IInstanciateurParametresDelegationAuthentification> parametres =
      Creer<TInstanciateurParametresDelegationCas>();
  F::AjouterInstanciateurParametres(daCAS, parametres);
  EXPECT_EQ(F::GetInstanciateurParametres(daCAS), parametres);
  EXPECT_EQ(F::GetInstanciateurParametres(daWsFed), nullptr);

  const IPtr<IInstanciateurClientAuthentification> client = Creer<TInstanciateurClientWsFedCastellan>(nullptr);
  F::AjouterInstanciateurClient(daWsFed, dcLeger, client);
  EXPECT_EQ(F::GetInstanciateurClient(daWsFed, dcLeger), client);
  // The same protocol with the other client kind still finds nothing.
  EXPECT_EQ(F::GetInstanciateurClient(daWsFed, dcLourd), nullptr);

  const auto horsEnumeration = static_cast<TypeDelegationAuthentification>(7);
  F::AjouterInstanciateurDelegation(horsEnumeration, Creer<TInstanciateurDelegationCasControleur>(nullptr));
  // The lookup with this value must answer nil, and the one below an empty set, rather than fail.
  EXPECT_EQ(F::GetInstanciateurDelegation(horsEnumeration), nullptr);
  EXPECT_EQ(F::GetModesDeLoginSupportes(horsEnumeration), TypeModesDeLogin());

  // The three lookups below each concern an entry registered above, so their empty answers come
  // from this call.
  F::Nettoyer();
  EXPECT_EQ(F::GetModesDeLoginSupportes(daCAS), TypeModesDeLogin());
  EXPECT_EQ(F::GetInstanciateurParametres(daCAS), nullptr);
  EXPECT_EQ(F::GetInstanciateurClient(daWsFed, dcLeger), nullptr);
}

}  // namespace
}  // namespace ql::test_FabriqueDelegationAuthentification
