/*
 * Checks that notifiers registered on a subscriber object run when the interlocutor announces a
 * new image, with the notification target set to the newcomer. The fixture's Arrivee plays the
 * announcement; the test notifiers then append their number and the target they saw to one shared
 * list, so a single comparison checks who ran, in what order and for whom. In-memory channels
 * count what really leaves for two other interlocutors. The remaining tests cover leaving the
 * interlocutor, order among subscribers, duplicate registrations and registration during an
 * arrival.
 */
#include "comm/notifications/AbonneurInterlocuteurPourNotifieurInitialisation.h"

#include <gtest/gtest.h>

#include <vector>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "framework/invocation/interlocuteurs/AbonneInterlocuteurSansEffet.h"
#include "tests/comm/interlocuteurs/CanalMemoire.h"
#include "tests/comm/interlocuteurs/InterlocuteurAvecImages.h"

namespace ql::test_AbonneurInterlocuteurPourNotifieurInitialisationTest {
namespace {

struct TAppel {
  int Notifieur;
  TGUID Cible;  // the interlocutor's notification target when called
  // Lets whole call lists be compared with EXPECT_EQ, so a missing, extra or misplaced call fails
  // the test.
  bool operator==(const TAppel&) const = default;
};

// Records its calls in a shared list; may send one targeted notification
// through AInvocateur, or register another notifier while it runs.
class TNotifieurEssai : public TImplemente<TObjetInterfacable, INotifieurInitialisation> {
 public:
  TNotifieurEssai(int ANumero, std::vector<TAppel>& AAppels) : TImplemente(true), FNumero(ANumero), FAppels(AAppels) {}
  void NotifierInitialisation(const IPtr<IInterlocuteur>& AInterlocuteur) override {
    // The target is read before anything is sent, because a targeted notification consumes it;
    // read afterwards, it would no longer show what the notifier was given.
    FAppels.push_back({FNumero, InterlocuteurRouteur(AInterlocuteur).GetIdCibleNotification()});
    if (Invocateur) {
      std::vector<uint8_t> reponse;
      Invocateur->Invoquer(reponse, IInterface::IID, 3, std::vector<uint8_t>{9}, kMessageNotificationCiblee, false);
    }
    if (AjouterPendantLAppel) {
      Abonneur->AjouterNotifieur(AjouterPendantLAppel);
      // Cleared after one use, so that a second arrival does not register the same notifier again.
      AjouterPendantLAppel = nullptr;
    }
  }
  IPtr<IInvocateurService> Invocateur;
  // A plain pointer, because the subscriber holds its notifiers: a counted reference back would
  // form a cycle. The test must keep the subscriber alive while arrivals are announced.
  IAbonneurInterlocuteurPourNotifieurInitialisation* Abonneur = nullptr;
  IPtr<INotifieurInitialisation> AjouterPendantLAppel;

 private:
  int FNumero;
  // Refers to the fixture's list, shared by the notifiers so that it shows their relative order.
  std::vector<TAppel>& FAppels;
};

using test::TInterlocuteurAvecImages;

class AbonneurInterlocuteurPourNotifieurInitialisationTest : public testing::Test {
 protected:
  void TearDown() override {
    Principal->Fermer();
    B->Fermer();
    C->Fermer();
  }
  IPtr<TNotifieurEssai> Notifieur(int ANumero) { return Creer<TNotifieurEssai>(ANumero, Appels); }
  // The interlocutor tells its subscribers that AId arrived among its images.
  void Arrivee(const TGUID& AId) {
    // Only the announcement is made; Images is left as it is. A test that needs the newcomer among
    // the images must set that itself beforehand.
    Principal->GetAbonnes()->InvocateurDe<IAbonneInterlocuteur>()->SurAjoutIdentifiantImage(AId);
  }

  // Declared first and therefore destroyed last: notifiers still held by a later member keep a
  // reference to it.
  std::vector<TAppel> Appels;
  IPtr<TInterlocuteurAvecImages> Principal = Creer<TInterlocuteurAvecImages>(0x2000);
  IPtr<TInterlocuteur> B = Creer<TInterlocuteur>(0x8);
  IPtr<TInterlocuteur> C = Creer<TInterlocuteur>(0x8);
  const TGUID X = CreerGUID();
};

// Each notifier runs with the target set on the newcomer, so that its
// targeted notification goes to it alone; the target is then consumed.
TEST_F(AbonneurInterlocuteurPourNotifieurInitialisationTest, ChaqueNotifieurViseLeNouveauSeulDansLOrdre) {
  // Principal is given the A side of both channels as its routes, so Transmis on that side counts
  // what Principal sent to B or to C.
  test::TCanalMemoire versB(Principal.Get(), B.Get()), versC(Principal.Get(), C.Get());
  Principal->AjouterRoute(B->GetIdentifiant(), versB.CoteA);
  Principal->AjouterRoute(C->GetIdentifiant(), versC.CoteA);
  // C is an image before the subscriber exists, which makes it the bystander that the targeted
  // notifications must not reach.
  Principal->Images = {C->GetIdentifiant()};

  const IPtr<IInvocateurService> notification = CreerInvocateurNotificationInterlocuteur(Principal, 0xFFFFFFFF);
  const auto abonneur = Creer<TAbonneurInterlocuteurPourNotifieurInitialisation>(Principal);
  const IPtr<TNotifieurEssai> premier = Notifieur(1), second = Notifieur(2);
  premier->Invocateur = second->Invocateur = notification;
  abonneur->AjouterNotifieur(premier);
  abonneur->AjouterNotifieur(second);

  const TGUID b = B->GetIdentifiant();
  Principal->Images = {C->GetIdentifiant(), b};
  Arrivee(b);
  // The second entry also carries b, although the first notifier has already sent its targeted
  // notification: the target must be in place again for the second one.
  EXPECT_EQ(Appels, (std::vector<TAppel>{{1, b}, {2, b}}));
  // One transmission per notifier for B, and none for C even though it is an image too.
  EXPECT_EQ(versB.CoteA->Transmis.size(), 2u);
  EXPECT_EQ(versC.CoteA->Transmis.size(), 0u);
  // An empty identifier means that no target is left, so later sends are not restricted to the
  // newcomer.
  EXPECT_EQ(Principal->GetIdCibleNotification(), TGUID{});

  // The next targeted notification, without a target, goes to everybody.
  std::vector<uint8_t> reponse;
  // Same arguments as the notifiers use, so only the absence of a target differs. The totals go
  // from 2 to 3 for B and from 0 to 1 for C.
  notification->Invoquer(reponse, IInterface::IID, 3, std::vector<uint8_t>{9}, kMessageNotificationCiblee, false);
  EXPECT_EQ(versB.CoteA->Transmis.size(), 3u);
  EXPECT_EQ(versC.CoteA->Transmis.size(), 1u);
  abonneur->Desabonner();
}

TEST_F(AbonneurInterlocuteurPourNotifieurInitialisationTest, DesabonnerEtDestructionQuittentLInterlocuteur) {
  // The counts are compared with this starting value, so the test does not depend on subscribers
  // the interlocutor may already have.
  const int32_t avant = Principal->GetAbonnes()->NombreAbonnes();
  {
    const auto abonneur = Creer<TAbonneurInterlocuteurPourNotifieurInitialisation>(Principal);
    EXPECT_EQ(Principal->GetAbonnes()->NombreAbonnes(), avant + 1);
    abonneur->AjouterNotifieur(Notifieur(1));
    abonneur->Desabonner();
    EXPECT_EQ(Principal->GetAbonnes()->NombreAbonnes(), avant);
    // The notifier is still registered here; nothing is recorded because the subscriber no longer
    // hears the interlocutor.
    Arrivee(X);
    EXPECT_TRUE(Appels.empty());
    abonneur->Desabonner();  // a second time: nothing
  }
  {
    // Released while subscribed: it leaves, and a later arrival reaches
    // nobody.
    const auto abonneur = Creer<TAbonneurInterlocuteurPourNotifieurInitialisation>(Principal);
    // The end of the block drops the test's reference without calling Desabonner. The count can
    // fall back only if the subscription does not itself keep the subscriber alive.
    abonneur->AjouterNotifieur(Notifieur(1));
  }
  EXPECT_EQ(Principal->GetAbonnes()->NombreAbonnes(), avant);
  Arrivee(X);
  EXPECT_TRUE(Appels.empty());
}

// The subscription goes after the interlocutor's other subscribers.
TEST_F(AbonneurInterlocuteurPourNotifieurInitialisationTest, SAbonneApresLesAutres) {
  class TAbonnePremier : public TAbonneInterlocuteurSansEffet {
   public:
    explicit TAbonnePremier(std::vector<TAppel>& AAppels) : FAppels(AAppels) {}
    // Number 0 marks this subscriber in the shared list; here Cible holds the identifier that
    // arrived, not the interlocutor's notification target.
    void SurAjoutIdentifiantImage(const TGUID& AId) override { FAppels.push_back({0, AId}); }

   private:
    std::vector<TAppel>& FAppels;
  };
  // Kept in a variable because the same pointer is needed again to remove the subscriber at the
  // end.
  const IPtr<IInterface> autre(Creer<TAbonnePremier>(Appels));
  Principal->GetAbonnes()->AjouterAbonne(autre);
  const auto abonneur = Creer<TAbonneurInterlocuteurPourNotifieurInitialisation>(Principal);
  abonneur->AjouterNotifieur(Notifieur(1));
  Arrivee(X);
  EXPECT_EQ(Appels, (std::vector<TAppel>{{0, X}, {1, X}}));
  Principal->GetAbonnes()->RetirerAbonne(autre);
}

TEST_F(AbonneurInterlocuteurPourNotifieurInitialisationTest, RetirerNotifieurOteLaPremiereEntreeSeule) {
  const auto abonneur = Creer<TAbonneurInterlocuteurPourNotifieurInitialisation>(Principal);
  const IPtr<TNotifieurEssai> un = Notifieur(1), deux = Notifieur(2);
  abonneur->AjouterNotifieur(un);
  abonneur->AjouterNotifieur(deux);
  abonneur->AjouterNotifieur(un);
  // The list goes from 1, 2, 1 to 2, 1. Removing the last match instead would leave 1, 2, and
  // removing both would leave 2 alone, so the expected calls tell the three cases apart.
  abonneur->RetirerNotifieur(un);
  abonneur->RetirerNotifieur(Notifieur(3));  // absent: nothing
  Arrivee(X);
  EXPECT_EQ(Appels, (std::vector<TAppel>{{2, X}, {1, X}}));
}

// A notifier registered by another during an arrival runs from the next one.
TEST_F(AbonneurInterlocuteurPourNotifieurInitialisationTest, UnNotifieurAjouteEnCoursAttendLArriveeSuivante) {
  const auto abonneur = Creer<TAbonneurInterlocuteurPourNotifieurInitialisation>(Principal);
  const IPtr<TNotifieurEssai> un = Notifieur(1);
  un->Abonneur = abonneur.Get();
  // The second notifier is handed over while the first one runs, so the list of notifiers grows in
  // the middle of an arrival.
  un->AjouterPendantLAppel = Notifieur(2);
  abonneur->AjouterNotifieur(un);
  Arrivee(X);
  EXPECT_EQ(Appels, (std::vector<TAppel>{{1, X}}));
  const TGUID y = CreerGUID();
  Arrivee(y);
  // Appels is not cleared between arrivals, so the entry for X stays at the head. Notifier 2
  // appears for y only, after notifier 1, as it was added later.
  EXPECT_EQ(Appels, (std::vector<TAppel>{{1, X}, {1, y}, {2, y}}));
}

}  // namespace
}  // namespace ql::test_AbonneurInterlocuteurPourNotifieurInitialisationTest
