/*
 * Checks that a session notifier keeps one invoker and that calls made on it reach its
 * subscribers. A subscriber is added through one reference to the invoker, and the call is sent
 * through an interface obtained from a second GetInvocateur, so the test passes only if both lead
 * to the same subscriber list.
 */
#include "data/sessions/NotifieursSession.h"

#include <gtest/gtest.h>

namespace ql::test_NotifieursSession {
namespace {

class TAbonneImpact : public TImplemente<TObjetInterfacable, INotifImpactSessionsUtilisateur> {
 public:
  TAbonneImpact() : TImplemente(true) {}
  void SurEvenementImpactantSessions(TypeEventImpactantSession) override { ++Evenements; }
  void EntrerSectionImpersonnalisationEnTantQueApp(TypeContexteImpersonnalisation& AContexte) override {
    // The value differs from the context's initial one, so the caller can tell that its own object
    // was written and not a copy.
    AContexte.NiveauImpersonnalisation = 3;
  }
  void EntrerSectionImpersonnalisationEnTantQueClientLocale(TypeContexteImpersonnalisation&, bool) override {}
  void SortirSectionImpersonnalisation(const TypeContexteImpersonnalisation&) override {}
  void BasculerSurLaSessionApplicative() override {}
  int Evenements = 0;
};

TEST(NotifieursSession, ANotifierGivesOneInvokerWhoseSubscribersAreReachedThroughAnyReference) {
  const IPtr<INotifieurEventImpactantSession> notifieur = Creer<TNotifieurEventImpactantSession>();
  const IPtr<IInvocateurMultipleInterface> premier = notifieur->GetInvocateur();
  ASSERT_TRUE(premier);
  EXPECT_EQ(notifieur->GetInvocateur(), premier);

  const IPtr<TAbonneImpact> abonne = Creer<TAbonneImpact>();
  // Subscription uses the same interface type that InvocateurDe is asked for below.
  premier->AjouterAbonne(IPtr<INotifImpactSessionsUtilisateur>(abonne));
  const IPtr<INotifImpactSessionsUtilisateur> cible =
      notifieur->GetInvocateur()->InvocateurDe<INotifImpactSessionsUtilisateur>();
  cible->SurEvenementImpactantSessions(EIS_ChargementBase);
  EXPECT_EQ(abonne->Evenements, 1);
  // The var context comes back as the subscriber wrote it.
  TypeContexteImpersonnalisation contexte;
  // Checked before the call, so the 3 read afterwards can only come from the subscriber.
  EXPECT_EQ(contexte.NiveauImpersonnalisation, 2147483647);
  cible->EntrerSectionImpersonnalisationEnTantQueApp(contexte);
  EXPECT_EQ(contexte.NiveauImpersonnalisation, 3);

  const IPtr<INotifieurChangementSession> changement = Creer<TNotifieurChangementSession>();
  EXPECT_TRUE(changement->GetInvocateur());
  // Two separate calls are compared: a getter building a new invoker each time would fail here.
  EXPECT_EQ(changement->GetInvocateur(), changement->GetInvocateur());
}

}  // namespace
}  // namespace ql::test_NotifieursSession
