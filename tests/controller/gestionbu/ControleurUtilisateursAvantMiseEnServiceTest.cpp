/*
 * Runs the activation control, through its publication subscriber interface, against one test user
 * base that fills up as the test goes. One lambda turns a refusal into its message and another
 * creates super administrators with a chosen password and login state. The order matters: the
 * refusal is checked while only unsuitable accounts exist, then one suitable account is added to
 * lift it.
 */
#include "controller/gestionbu/ControleurUtilisateursAvantMiseEnService.h"

#include <gtest/gtest.h>

#include "comm/administration/ErreursActivationDesactivationServeur.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_ControleurUtilisateursAvantMiseEnService {
namespace {

constexpr char16_t kRefus[] =
    u"Vous devez attribuer un mot de passe à au moins un superadministrateur pour mettre la base en service.\r\n"
    u"De même, définissez, pour les utilisateurs administratifs, un identifiant et un mot de passe indispensables "
    u"pour se connecter à la base.";

// Putting into service is refused, untitled, until a super administrator
// can log in: one without a password, deleted or deactivated does not count,
// and no base refuses too. Taking out of service and the notifications check
// nothing.
TEST(ControleurUtilisateursAvantMiseEnService, RefuseSansSuperAdministrateurActif) {
  TBaseUtilisateursDeTest base;
  const IPtr<IAbonneGestionPublication> controle =
      Creer<TControleurUtilisateursAvantMiseEnService>(Creer<TGestionBaseUtilisateursDeTest>(base.Base.get()));
  // Returns the refusal's message, or an empty string when activation passes. Only the refusal
  // type is caught, so another exception fails the test instead of passing for a refusal.
  const auto refus = [&] {
    try {
      controle->QueryActivation(TypeContexteActivation{});
    } catch (const EErreurMiseEnServiceMdPAdminNonValide& e) {
      EXPECT_EQ(e.Titre(), u"");
      return e.Message();
    }
    return String();
  };
  const auto superAdministrateur = [&](String ANom, bool AMotDePasse, bool ADesactive) {
    TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(std::move(ANom), {FU_SuperAdministrateur});
    if (AMotDePasse) utilisateur.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(u"Xy7!pq"));
    TXiUtilisateur::DefinirConnexionInterdite(utilisateur, ADesactive);
    return base.Utilisateurs->CreerArticle(utilisateur);
  };
  base.CreerUtilisateur(u"Bob", {FU_UtilisateurBase});
  base.CreerUtilisateur(u"Eve", {FU_SuperAdministrateur, FU_Supprime});
  superAdministrateur(u"Sans", false, false);
  // Has a password, so only the forbidden login can disqualify it; the account before it is the
  // reverse case.
  superAdministrateur(u"Desactive", true, true);
  EXPECT_EQ(refus(), kRefus);
  // Called while activation is still refused, so the absence of an exception cannot be owed to a
  // valid administrator.
  EXPECT_NO_THROW(controle->QueryDesactivation(TypeContexteDesactivation{}));
  EXPECT_NO_THROW(controle->SurPreMiseEnService());
  // The unsuitable accounts stay in the base: one valid super administrator is enough.
  superAdministrateur(u"Ana", true, false);
  EXPECT_EQ(refus(), u"");

  // The manager itself exists here but is built on a null base.
  const IPtr<IAbonneGestionPublication> sansBase =
      Creer<TControleurUtilisateursAvantMiseEnService>(Creer<TGestionBaseUtilisateursDeTest>(nullptr));
  EXPECT_THROW(sansBase->QueryActivation(TypeContexteActivation{}), EErreurMiseEnServiceMdPAdminNonValide);
}

}  // namespace
}  // namespace ql::test_ControleurUtilisateursAvantMiseEnService
