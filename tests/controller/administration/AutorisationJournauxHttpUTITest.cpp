#include "controller/administration/AutorisationJournauxHttpUTI.h"

#include <gtest/gtest.h>

#include <vector>

#include "controller/logins/RemplisseursSessionConsole.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"

namespace ql::test_AutorisationJournauxHttpUTI {
namespace {

// Real sessions of the controller, each made current in turn: a super
// administrator, whatever the client, is accepted; the first connection's
// administrator only until the base holds a valid super administrator (one
// with a password); nobody else.
TEST(AutorisationJournauxHttpUTI, OnlyASuperAdministratorOrTheFirstConnectionBeforeAnyIsAccepted) {
  test::TSessionsControleurDeTest sessions;
  sessions.Gestion->AjouterInstanciateurQui(Creer<TInstanciateurQuiAdminServeurAnonyme>());
  sessions.Gestion->CreerSessionApplicative();
  IPtr<ISessionUtilisateur> application;
  sessions.Gestion->GetAccesseurSessionCourante()->GetSessionCourante(application);
  // Without a password: not yet a valid super administrator.
  const int32_t super =
      sessions.Utilisateur(u"Super", {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdminBasePotentiel});
  const int32_t potentiel = sessions.Utilisateur(u"Potentiel", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  const int32_t utilisateur = sessions.Utilisateur(u"Utilisateur", {FU_UtilisateurBase});
  const IPtr<TAutorisationJournauxHttpUTI> autorisation =
      Creer<TAutorisationJournauxHttpUTI>(sessions.Gestion, sessions.GestionBase);
  const auto autorisee = [&](const IPtr<ISessionUtilisateur>& ASession) {
    const TSessionCouranteTemporaire courante(sessions.Gestion->GetAccesseurSessionCourante(), ASession);
    return autorisation->SessionCouranteAutorisee();
  };
  const IPtr<ISessionUtilisateur> premiere = sessions.Session(gsClientHttp, kIdentAdminServeurPremiereConnexion);
  struct Cas {
    const char* Nom;
    IPtr<ISessionUtilisateur> Session;
    bool Autorisee;
  };
  const std::vector<Cas> cas = {
      {"no session", nullptr, false},
      {"the application", application, false},
      {"a super administrator's browser", sessions.Session(gsClientHttp, super), true},
      {"a super administrator's console", sessions.Session(gsClientExecutable, super), true},
      {"a potential administrator", sessions.Session(gsClientHttp, potentiel), false},
      {"a user", sessions.Session(gsClientHttp, utilisateur), false},
      {"the anonymous administrator", sessions.Session(gsClientExecutable, kIdentAdminServeurAnonyme), false},
      {"the first connection, no valid super administrator", premiere, true},
  };
  for (const Cas& c : cas) EXPECT_EQ(autorisee(c.Session), c.Autorisee) << c.Nom;

  TypeUtilisateur valide = TBaseUtilisateursDeTest::UtilisateurNomme(u"Valide", {FU_UtilisateurBase, FU_SuperAdministrateur});
  valide.SecretAuthentification.Convertir(TypeLoginOffusque(u"Valide"), TypeMotDePasseOffusque(u"secret"), false, false,
                                          0, 0);
  sessions.GestionBase->GetBase()->GetTable<TXiUtilisateur>()->CreerArticle(valide);
  EXPECT_FALSE(autorisee(premiere));
  EXPECT_TRUE(autorisee(sessions.Session(gsClientHttp, super)));
  // Nothing is kept from one question to the next.
  EXPECT_FALSE(autorisee(nullptr));
}

}  // namespace
}  // namespace ql::test_AutorisationJournauxHttpUTI
