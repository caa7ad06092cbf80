#include "controller/gestionbu/GestionBaseUtilisateurs.h"

#include <gtest/gtest.h>

#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_GestionBaseUtilisateurs {
namespace {

TEST(GestionBaseUtilisateurs, TheMainBaseTheAnnexBaseAndTheCreationOption) {
  const IPtr<IInstanciateurBase> instanciateur = Creer<TInstanciateurBaseUTIDeTest>(nullptr, nullptr);
  const IPtr<TGestionBaseUtilisateurs> gestion = Creer<TGestionBaseUtilisateurs>(instanciateur, 3);
  EXPECT_EQ(gestion->GetInstanciateurBase().Get(), instanciateur.Get());
  EXPECT_TRUE(gestion->GetOptionCreation());
  EXPECT_FALSE(Creer<TGestionBaseUtilisateurs>(instanciateur, 2)->GetOptionCreation());
  EXPECT_EQ(gestion->GetBase(), nullptr);
  // Registered under both interfaces, it answers both.
  EXPECT_TRUE(Supports<IGestionBaseUtilisateurs>(gestion));
  EXPECT_TRUE(Supports<IGestionNetBaseUtilisateurs>(gestion));

  gestion->InstancierBase(0);
  TBaseXiUTI* principale = gestion->GetBase();
  ASSERT_NE(principale, nullptr);
  EXPECT_FALSE(gestion->BaseAnnexeInstanciee());
  const IPtr<TNetBase> annexe = gestion->InstancierBase(1);
  EXPECT_EQ(annexe->GetGenre(), 1);
  EXPECT_TRUE(gestion->BaseAnnexeInstanciee());
  EXPECT_EQ(gestion->GetBase(), principale);

  gestion->Ouvrir();
  EXPECT_TRUE(principale->GetOuverte());
  gestion->InstancierBase(0);
  EXPECT_FALSE(gestion->BaseAnnexeInstanciee());
  gestion->Fermer();
  EXPECT_EQ(gestion->GetBase(), nullptr);
}

}  // namespace
}  // namespace ql::test_GestionBaseUtilisateurs
