#include "controller/logins/AbonneGestionCachesSessions.h"

#include <gtest/gtest.h>

#include <memory>

#include "controller/gestionbu/EvenementsBaseUtilisateurs.h"
#include "controller/logins/QuiUTI.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"

namespace ql::test_AbonneGestionCachesSessions {
namespace {

// An extension of a session that counts how often it is told to forget.
class TExtensionAvecCache : public TImplemente<TObjetInterfacable, IReinitialisationCachesSession> {
 public:
  TExtensionAvecCache() : TImplemente(true) {}
  void ReinitialiserCachesSession() override { ++Oublis; }
  int Oublis = 0;
};

constexpr TGUID kGuidExtensionAvecCache = QL_GUID("{3B6A0F42-1C7D-4E95-8A2B-5D4E6F708192}");

class AbonneGestionCachesSessions : public ::testing::Test {
 protected:
  // A console session of a new user, with an extension that counts.
  IPtr<TExtensionAvecCache> SessionAvecCache() {
    String nom = u"Utilisateur";
    nom.push_back(static_cast<char16_t>(u'a' + Nombre++));
    const IPtr<ISessionUtilisateur> session =
        Sessions.Session(gsClientExecutable, Sessions.Utilisateur(nom, {FU_UtilisateurBase}));
    const IPtr<TExtensionAvecCache> extension = Creer<TExtensionAvecCache>();
    session->AjouterExtension(kGuidExtensionAvecCache, extension);
    return extension;
  }
  int32_t Abonnes() {
    return Sessions.Evenements->GetGestionnaireInvocateurs()
        .GetInvocateur<TEvenementCreationBaseUtilisateurs>()
        ->NombreAbonnes();
  }

  test::TSessionsControleurDeTest Sessions;
  // The users of the sessions: Utilisateura, Utilisateurb...
  int Nombre = 0;
};

// Each creation of the base has every open session forget its caches, once,
// as long as the subscriber is subscribed; its end unsubscribes it.
TEST_F(AbonneGestionCachesSessions, EveryOpenSessionForgetsItsCachesWhenTheBaseIsCreatedAnew) {
  Sessions.GestionBase->Ouvrir();
  const IPtr<TExtensionAvecCache> premiere = SessionAvecCache();
  const IPtr<TExtensionAvecCache> seconde = SessionAvecCache();
  auto abonne = std::make_unique<TAbonneGestionCachesSessionsBaseUTI>(Sessions.GestionBase);
  abonne->SetGestionCachesSessionsUtilisateurs(Sessions.Gestion);
  abonne->GererAbonnement(true);
  abonne->GererAbonnement(true);
  EXPECT_TRUE(abonne->EstAbonne());
  EXPECT_EQ(Abonnes(), 1);

  Sessions.GestionBase->InstancierBase(0);
  EXPECT_EQ(premiere->Oublis, 1);
  EXPECT_EQ(seconde->Oublis, 1);

  abonne->GererAbonnement(false);
  EXPECT_FALSE(abonne->EstAbonne());
  Sessions.GestionBase->InstancierBase(0);
  EXPECT_EQ(premiere->Oublis, 1);

  abonne->GererAbonnement(true);
  abonne.reset();
  EXPECT_EQ(Abonnes(), 0);
  Sessions.GestionBase->InstancierBase(0);
  EXPECT_EQ(premiere->Oublis, 1);
}

// Without a session manager the event changes nothing; a user-base manager
// that publishes no events (the console's) takes no subscription.
TEST_F(AbonneGestionCachesSessions, WithoutSessionManagerOrEventsNothingHappens) {
  Sessions.GestionBase->Ouvrir();
  const IPtr<TExtensionAvecCache> extension = SessionAvecCache();
  TAbonneGestionCachesSessionsBaseUTI sansSessions(Sessions.GestionBase);
  sansSessions.GererAbonnement(true);
  Sessions.GestionBase->InstancierBase(0);
  EXPECT_EQ(extension->Oublis, 0);

  const IPtr<TGestionBaseUtilisateurs> console =
      Creer<TGestionBaseUtilisateurs>(Creer<TInstanciateurBaseUTIDeTest>(nullptr, nullptr), 0);
  TAbonneGestionCachesSessionsBaseUTI sansEvenements(console);
  sansEvenements.SetGestionCachesSessionsUtilisateurs(Sessions.Gestion);
  sansEvenements.GererAbonnement(true);
  EXPECT_FALSE(sansEvenements.EstAbonne());
}

// Replacing the user base: the open session's acting user and rights answer
// from the new base at the next question.
TEST_F(AbonneGestionCachesSessions, ReplacingTheBaseMakesTheNextAnswerReadTheNewBase) {
  TAbonneGestionCachesSessionsBaseUTI abonne(Sessions.GestionBase);
  abonne.SetGestionCachesSessionsUtilisateurs(Sessions.Gestion);
  abonne.GererAbonnement(true);
  Sessions.GestionBase->Ouvrir();
  const int32_t ident = Sessions.Utilisateur(u"Alice", {FU_UtilisateurBase, FU_SuperAdministrateur});
  const IPtr<ISessionUtilisateur> session = Sessions.Session(gsClientExecutable, ident);
  auto& qui = dynamic_cast<TQuiUTI&>(*session->GetQui());
  IPtr<IDroitsAdministration> administration;
  IPtr<IDroitGestionSecuriteUTI> securite;
  IPtr<IDroitAdministrationServeur> serveur;
  ASSERT_TRUE(session->GetExtensions().TryGet(administration));
  ASSERT_TRUE(session->GetExtensions().TryGet(securite));
  ASSERT_TRUE(session->GetExtensions().TryGet(serveur));
  EXPECT_TRUE(serveur->PeutArreterServeur());
  EXPECT_TRUE(qui.EstSuperAdministrateur());
  EXPECT_EQ(qui.GetIdentite(0), u"Alice");
  EXPECT_TRUE(administration->EstSuperAdministrateur());
  EXPECT_TRUE(securite->PeutGererPolitiqueSecurite());

  Sessions.GestionBase->InstancierBase(0);
  Sessions.GestionBase->Ouvrir();
  // The new base gives the same identifier to its first user.
  ASSERT_EQ(Sessions.Utilisateur(u"Alice B", {FU_UtilisateurBase}), ident);
  EXPECT_FALSE(qui.EstSuperAdministrateur());
  EXPECT_EQ(qui.GetIdentite(0), u"Alice B");
  EXPECT_FALSE(administration->EstSuperAdministrateur());
  EXPECT_FALSE(securite->PeutGererPolitiqueSecurite());
  // The server's administration, given once when the session was filled,
  // is no longer his either.
  EXPECT_FALSE(serveur->PeutArreterServeur());
  EXPECT_FALSE(serveur->PeutAdministrerServeur());
  EXPECT_EQ(qui.GetBase(), Sessions.GestionBase->GetBase());
}

}  // namespace
}  // namespace ql::test_AbonneGestionCachesSessions
