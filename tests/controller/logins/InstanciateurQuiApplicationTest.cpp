/*
 * Checks two who-objects that stand for no user of the base: the application itself, made by its
 * maker for applicative sessions, and the controller's administrator, built directly. Both must
 * answer every identity question without login, password or address.
 */
#include "controller/logins/InstanciateurQuiApplication.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/application/InformationApplication.h"

namespace ql::test_InstanciateurQuiApplication {
namespace {

// Builds a new description at each call; a test keeps it to compute the expected name from the
// same object the maker received.
IPtr<IInformationApplication> Information() {
  return Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5}), win64,
                                        FRANCE, seAucune);
}

TEST(TQuiApplication, TheApplicationActsWithoutLoginNorPassword) {
  const IPtr<IInformationApplication> information = Information();
  const IPtr<TInstanciateurQuiApplication> instanciateur = Creer<TInstanciateurQuiApplication>(information);
  EXPECT_TRUE(instanciateur->AccepteSession(gsApplicative, TGUID{}, 0, 0));
  EXPECT_FALSE(instanciateur->AccepteSession(gsClientExecutable, TGUID{}, 0, 0));
  const std::unique_ptr<TQui> qui = instanciateur->CreerQui(gsApplicative, TGUID{}, 0, 0, 0);
  ASSERT_TRUE(qui);
  EXPECT_EQ(qui->GetIdentUtilisateur(), 0u);
  EXPECT_EQ(qui->GetIdentSecondaire(), 0u);
  EXPECT_EQ(qui->GetGenreIndividu(), 0);
  EXPECT_FALSE(qui->GetLogin().EstDefinie());
  EXPECT_FALSE(qui->GetEmpreinteMotDePasse().EstDefinie());
  EXPECT_EQ(qui->GetEmail(), u"");
  EXPECT_FALSE(qui->EstSuperAdministrateur());
  // The same name whatever form is asked.
  EXPECT_EQ(qui->GetIdentite(0), information->NomApplication(4, 18));
  EXPECT_EQ(qui->GetIdentite(kFormeIdentiteAffichage), information->NomApplication(4, 18));
  // The expected name comes from the same call, so two empty names would agree; this rules that
  // out.
  EXPECT_FALSE(qui->GetIdentite(0).empty());
}

TEST(TQuiAdminServeur, TheControllersAdministratorIsNoUserOfTheBase) {
  // Converted to unsigned, -2 is 0xFFFFFFFE.
  TQuiAdminServeur qui(static_cast<uint32_t>(-2));
  EXPECT_EQ(qui.GetIdentUtilisateur(), static_cast<uint32_t>(-2));
  EXPECT_EQ(qui.GetIdentSecondaire(), 0u);
  // The kind differs from the application's 0.
  EXPECT_EQ(qui.GetGenreIndividu(), kGenreIndividuHorsBase);
  EXPECT_EQ(qui.GetIdentite(kFormeIdentiteAffichage), u"Admin");
  EXPECT_FALSE(qui.GetLogin().EstDefinie());
  EXPECT_FALSE(qui.GetEmpreinteMotDePasse().EstDefinie());
  EXPECT_EQ(qui.GetEmail(), u"");
  EXPECT_FALSE(qui.EstSuperAdministrateur());
}

}  // namespace
}  // namespace ql::test_InstanciateurQuiApplication
