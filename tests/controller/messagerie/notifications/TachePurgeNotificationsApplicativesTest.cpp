// The daily purge on a user base with the real notification service: its
// hour of the day, what a run deletes and keeps, and a run that fails.
#include "controller/messagerie/notifications/TachePurgeNotificationsApplicatives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/notifications/DeclarationNotificationsBaseUTI.h"
#include "controller/baseutilisateurs/notifications/TablesNotificationsApplicatives.h"
#include "controller/logins/DroitsApplicationUTI.h"
#include "controller/servicesuti/notifications/ServiceNotificationApplicative.h"
#include "data/netbase/NetBase.h"
#include "data/transactions/NetBaseTrans.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_TachePurgeNotificationsApplicatives {
namespace {

// A TDateTime counts in days, so an hour is 1/24.
constexpr TDateTime kHeure = 1.0 / 24;

// A moment in August 2025: Le(9, 10, 30) is the 9th at 10:30.
TDateTime Le(int AJour, int AHeure, int AMinute = 0) {
  return EncoderDate(2025, 8, static_cast<uint16_t>(AJour)) + EncoderHeure(AHeure, AMinute, 0, 0);
}

// The real service, which raises on the kind the test names and notes the
// kinds it is asked to purge.
class TServiceNotificationsNote : public TServiceNotificationApplicative {
  QL_CLASSE(TServiceNotificationsNote, TServiceNotificationApplicative)

 public:
  using TServiceNotificationApplicative::TServiceNotificationApplicative;

  IPtr<IResultat> SupprimerNotifsDeGenreAvantDate(TypeGenreNotificationApplicative AGenre, TDateTime ADate) override {
    // Noted before the throw, so a refused kind still shows in Genres.
    Genres.push_back(AGenre);
    Dates.push_back(ADate);
    if (static_cast<int>(AGenre) == GenreEnEchec) throw Exception(u"purge refusée");
    return TServiceNotificationApplicative::SupprimerNotifsDeGenreAvantDate(AGenre, ADate);
  }

  std::vector<int> Genres;
  std::vector<TDateTime> Dates;
  // -1 matches none of the kinds a run asks for, which go from 0 to 31, so by default no call
  // fails.
  int GenreEnEchec = -1;
};

class TachePurgeNotificationsApplicatives : public ::testing::Test {
 protected:
  // The order matters: the base comes first, then the proxies declared on it, then the noting
  // service, created in the interlocutor's own list so that the purge reaches it. The user is
  // there to be the target of the notifications.
  TachePurgeNotificationsApplicatives() {
    TBaseXi* base = nullptr;
    Instanciateur->InstancierBase(0, base, NetBase);
    Base = static_cast<TBaseXiUTI*>(base);
    DeclarerProxiesNotificationsBaseUTI(*Base, dynamic_cast<TNetBaseTrans&>(*NetBase));
    Services = NetBase->GetInterlocuteur()->GetServices();
    Service = CreerService<TServiceNotificationsNote>(Services, Base, NetBase.Get());
    Utilisateur = Base->GetTable<TXiUtilisateur>()->CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"u1"));
  }
  // The services, proxies and current session are let go here, while the base and its NetBase
  // still exist; the members are destroyed only after this body.
  ~TachePurgeNotificationsApplicatives() override {
    Services->Vider();
    GestionnaireInvocateursDeBaseXi(*Base).ViderListeProxies();
    Sessions->SetSessionCourante(nullptr);
  }

  TXiNotificationApplicative& Notifications() const { return *Base->GetTable<TXiNotificationApplicative>(); }

  // Created by the service, under a session of the test that holds the right.
  uint32_t CreerNotification(TypeGenreNotificationApplicative AGenre, TDateTime AExpiration) {
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer({});
    session->AjouterExtension(IDroitGestionNotifsApplicatives::IID, Creer<TDroitGestionNotifsApplicativesApplication>());
    // The session is current only until this function returns, so the purge later starts with an
    // empty slot and cannot borrow this right.
    const TSessionCouranteTemporaire courante(Sessions, session);
    uint32_t numero = 0;
    const uint32_t cibles[] = {Utilisateur};
    Service->Creer(AGenre, Notifications().ChiffrerChaine(u"Titre"), Notifications().ChiffrerChaine(u"Message"),
                   AExpiration, cibles, {}, numero);
    return numero;
  }
  bool Existe(uint32_t ANumero) const { return Notifications().Contenu(ANumero) != nullptr; }

  // The session slot of the end point, read-write as the controller's.
  IPtr<TGestionSessionCourante> Sessions = Creer<TGestionSessionCourante>();
  IPtr<TInstanciateurBaseUTIAccesseurDeTest> Instanciateur = Creer<TInstanciateurBaseUTIAccesseurDeTest>(Sessions);
  IPtr<TNetBase> NetBase;
  TBaseXiUTI* Base = nullptr;
  TListeProxiesServicesInvocables* Services = nullptr;
  IPtr<TServiceNotificationsNote> Service;
  uint32_t Utilisateur = 0;
  // The clock of the tasks: their lambda reads this member at each call, so a test moves time by
  // assigning it. At 10:30 the purge hour of 3:00 has passed, which puts the first run on the
  // 10th.
  TDateTime Maintenant = Le(9, 10, 30);
};

TEST(TachePurgeNotificationsApplicativesHeure, TheNextPurgeIsTheFirstTimeAtItsHourStrictlyAfterNow) {
  struct TCas {
    TDateTime Maintenant;
    int32_t Heure;
    TDateTime Attendu;
  };
  // At 2:59 the purge is the same day at 3:00, but at exactly 3:00 it is the next day's. Hours
  // outside 0 to 23 count as 3: 24 asked at 1:00 gives 3:00 that day, and -1 asked at 4:00 gives
  // 3:00 the day after.
  const std::vector<TCas> cas = {
      {Le(9, 10, 30), 3, Le(10, 3)}, {Le(9, 2, 59), 3, Le(9, 3)}, {Le(9, 3), 3, Le(10, 3)},
      {Le(9, 23, 59), 0, Le(10, 0)}, {Le(9, 22), 23, Le(9, 23)},  {Le(9, 1), 24, Le(9, 3)},
      {Le(9, 4), -1, Le(10, 3)},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(testing::Message() << StringVersUtf8(FormatDateTime(u"dd hh:nn", c.Maintenant)) << " hour " << c.Heure);
    EXPECT_TRUE(SameDateTime(TTachePurgeNotificationsApplicatives::ProchaineHeurePurge(c.Maintenant, c.Heure),
                             c.Attendu));
  }
}

TEST_F(TachePurgeNotificationsApplicatives, ADailyRunDeletesWhatExpiredMoreThanADayAgoWhateverItsKind) {
  TTachePurgeNotificationsApplicatives* tache =
      TTachePurgeNotificationsApplicatives::Creer(*Base, [this] { return Maintenant; });
  EXPECT_EQ(TTachePurgeNotificationsApplicatives::De(*Base), tache);
  EXPECT_TRUE(tache->Actif());
  EXPECT_TRUE(SameDateTime(tache->DateProchaineExecution(), Le(10, 3)));
  EXPECT_EQ(tache->Periode(), 1);

  const TDateTime execution = Le(10, 3, 1);
  std::vector<uint32_t> supprimees, gardees;
  for (int genre = GNotifApp_ModifCours; genre <= GNotifApp_EmargementNumerique; ++genre) {
    const auto g = static_cast<TypeGenreNotificationApplicative>(genre);
    // The run is on the 10th at 3:01, so the limit is the 9th at 3:01. An expiry 25 hours back
    // falls at 2:01 on the 9th and is deleted; 23 hours back falls at 4:01 and is kept, although
    // it has expired.
    supprimees.push_back(CreerNotification(g, execution - 25 * kHeure));
    gardees.push_back(CreerNotification(g, execution - 23 * kHeure));
    gardees.push_back(CreerNotification(g, execution + kHeure));
  }

  // Not before its hour, whatever the time the base was created.
  tache->ExecuterSiNecessaire();
  EXPECT_TRUE(Service->Genres.empty());

  // No session is current on a timer: the run brings its own right.
  Maintenant = execution;
  tache->ExecuterSiNecessaire();
  std::vector<int> tous;
  // Plain numbers from 0 to 31 in rising order, so the expected list does not depend on which of
  // them the enumeration names.
  for (int genre = 0; genre < 32; ++genre) tous.push_back(genre);
  EXPECT_EQ(Service->Genres, tous);
  // The same limit, one day before the clock, is used for each kind.
  for (const TDateTime date : Service->Dates) EXPECT_TRUE(SameDateTime(date, execution - 1));
  for (const uint32_t numero : supprimees) EXPECT_FALSE(Existe(numero)) << numero;
  for (const uint32_t numero : gardees) EXPECT_TRUE(Existe(numero)) << numero;
  // The next date is 3:00 again, not 3:01: it is worked out from the hour and does not drift with
  // the time of the run.
  EXPECT_TRUE(SameDateTime(tache->DateProchaineExecution(), Le(11, 3)));
  // The session the run works under must be gone from the slot afterwards.
  IPtr<ISessionUtilisateur> session;
  Sessions->GetSessionCourante(session);
  EXPECT_FALSE(session);
}

// The task's own timer runs it at its hour; the run's hold on the task never
// frees it under the base's objects, which free it as they go.
TEST_F(TachePurgeNotificationsApplicatives, ARunByItsTimerLeavesTheTaskToTheBase) {
  TTachePurgeNotificationsApplicatives* tache =
      TTachePurgeNotificationsApplicatives::Creer(*Base, [this] { return Maintenant; });
  // Armed a few milliseconds before its hour; due by the time the timer fires.
  constexpr TDateTime kMilliseconde = 1.0 / (24.0 * 60 * 60 * 1000);
  // The task was created with the clock at 10:30 on the 9th, hours from its due time; SetActif
  // arms the timer again from the new time, 5 ms before the hour.
  Maintenant = Le(10, 3) - 5 * kMilliseconde;
  tache->SetActif(true);
  // With no interval at all, value_or gives 1000 and the check fails.
  ASSERT_LE(tache->IntervalleMinuterieMs().value_or(1000), 10);
  // This clock does not advance by itself. Left at 5 ms before the hour, it would show the task as
  // not yet due when the timer fires.
  Maintenant = Le(10, 3, 1);
  // Stops at the first purge noted, or after 1000 turns if the timer never fires.
  for (int tour = 0; tour < 1000 && Service->Genres.empty(); ++tour) TBouclePrincipale::ExecuterTour(10);
  EXPECT_FALSE(Service->Genres.empty());
  // The task must still be registered with the base, and be the same object, after the run has
  // released its hold.
  EXPECT_EQ(TTachePurgeNotificationsApplicatives::De(*Base), tache);
  EXPECT_TRUE(tache->Actif());
  EXPECT_TRUE(SameDateTime(tache->DateProchaineExecution(), Le(11, 3)));
}

TEST_F(TachePurgeNotificationsApplicatives, AFailureStopsTheRunAndTheNextDayRunsAgain) {
  TTachePurgeNotificationsApplicatives* tache =
      TTachePurgeNotificationsApplicatives::Creer(*Base, [this] { return Maintenant; });
  // Expired on the 1st, well past the limit, so only the stopped run can explain that it survives.
  // Its kind comes after GNotifApp_ModifCours, the first one asked for.
  const uint32_t apresEchec = CreerNotification(GNotifApp_Sondage, Le(1, 0));
  Service->GenreEnEchec = GNotifApp_ModifCours;

  Maintenant = Le(10, 3, 1);
  tache->ExecuterSiNecessaire();
  EXPECT_EQ(Service->Genres, (std::vector<int>{GNotifApp_ModifCours}));
  EXPECT_TRUE(Existe(apresEchec));
  EXPECT_TRUE(tache->Actif());
  // A failed run is not tried again the same day; the date moves on as after a success.
  EXPECT_TRUE(SameDateTime(tache->DateProchaineExecution(), Le(11, 3)));

  Service->GenreEnEchec = -1;
  // Emptied so that the count of 32 covers the second run alone.
  Service->Genres.clear();
  Maintenant = Le(11, 3, 1);
  tache->ExecuterSiNecessaire();
  EXPECT_EQ(Service->Genres.size(), 32u);
  EXPECT_FALSE(Existe(apresEchec));
}

TEST_F(TachePurgeNotificationsApplicatives, TheSettingGivesTheHourOfThePurge) {
  TypeOptionsCommunProduits& options = OptionsCommunProduits();
  const int32_t avant = options.HeurePurgeNotificationsApplicatives;
  // Options are shared by the whole program, so the old value is kept and put back. It is put back
  // before the check: the task must have taken 22 when it was created. From the 9th at 10:30, that
  // gives 22:00 the same day.
  options.HeurePurgeNotificationsApplicatives = 22;
  TTachePurgeNotificationsApplicatives* tache =
      TTachePurgeNotificationsApplicatives::Creer(*Base, [this] { return Maintenant; });
  options.HeurePurgeNotificationsApplicatives = avant;
  EXPECT_TRUE(SameDateTime(tache->DateProchaineExecution(), Le(9, 22)));
}

}  // namespace
}  // namespace ql::test_TachePurgeNotificationsApplicatives
