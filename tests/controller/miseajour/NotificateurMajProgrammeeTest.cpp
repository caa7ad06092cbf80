// The scheduled-update countdown on a manual clock: the tick clock and the
// wall clock move together, the wall clock read in Europe/Paris. The
// countdown runs as the idle-time service the notifier registers.
#include "controller/miseajour/NotificateurMajProgrammee.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/Format.h"
#include "framework/boucle/ServicesApplication.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/VerdictJq.h"

namespace ql::test_NotificateurMajProgrammee {
namespace {

TypeVersion V(std::initializer_list<uint32_t> ANumeros) { return TypeVersion::Create(ANumeros); }

class TAbonneNotices : public TImplemente<TObjetInterfacable, IAbonneClientSvcMaj> {
 public:
  TAbonneNotices() : TImplemente(true) {}
  void SurArretPourMaj() override { Notices.push_back("arret"); }
  void SurMajProgrammee(TypeProduitQuorlane AProduit, TypeGenreApplicationQuorlane AGenre,
                        const TypeVersion& AVersion, int32_t ASecondes, TypeNatureDelaiAvantMaj ANature) override {
    Notices.push_back(std::string(ANature == ndmDelaiLong ? "longue " : "courte ") + std::to_string(ASecondes) +
                      " " + StringVersUtf8(AVersion.EnChaine()) + " " + std::to_string(AProduit) + "/" +
                      std::to_string(AGenre));
  }
  void SurMajAnnulee() override { Notices.push_back("annulee"); }
  // What came since the last call.
  std::vector<std::string> Prendre() { return std::exchange(Notices, {}); }
  std::vector<std::string> Notices;
};

using TNotices = std::vector<std::string>;

class NotificateurMajProgrammee : public ::testing::Test {
 protected:
  // The clocks start at the local wall time given (Europe/Paris).
  void Demarrer(uint16_t AAnnee, uint16_t AMois, uint16_t AJour, uint16_t AHeureUtc, uint16_t AMinuteUtc) {
    FDepartUtc = test::HorodatageUtc(AAnnee, AMois, AJour, AHeureUtc, AMinuteUtc);
    FDepartTicks = Horloge->Maintenant;
    Notificateur = std::make_unique<TNotificateurMajProgrammee>(
        IPtr<IAbonneClientSvcMaj>(Abonne), IPtr<IHorlogeTicks>(Horloge),
        [this] { return FDepartUtc + (Horloge->Maintenant - FDepartTicks); });
  }
  void Avancer(int64_t AMinutes, int64_t ASecondes = 0) { Horloge->Maintenant += (AMinutes * 60 + ASecondes) * 1000; }
  // One idle step of the main loop.
  TNotices Tour() {
    static_cast<void>(TServicesApplication::Invoquer(dsiIdle));
    return Abonne->Prendre();
  }
  std::string Long(int32_t ASecondes, const char* AVersion = "2025.8.9.7") {
    return "longue " + std::to_string(ASecondes) + " " + AVersion + " " + std::to_string(PQL_KX) + "/" +
           std::to_string(KAP_Controleur);
  }
  std::string Court(int32_t ASecondes, const char* AVersion = "2025.8.9.7") {
    return "courte " + std::to_string(ASecondes) + " " + AVersion + " " + std::to_string(PQL_KX) + "/" +
           std::to_string(KAP_Controleur);
  }
  void Programmer(int32_t AHeureMaj, const TypeVersion& AVersion = V({2025, 8, 9, 7})) {
    Notificateur->SetProchaineMaj(PQL_KX, KAP_Controleur, AVersion, AHeureMaj);
  }

  tests::TFuseauTemporaire Fuseau{"Europe/Paris"};
  IPtr<test::THorlogeManuelle> Horloge = Creer<test::THorlogeManuelle>();
  IPtr<TAbonneNotices> Abonne = Creer<TAbonneNotices>();
  std::unique_ptr<TNotificateurMajProgrammee> Notificateur;

 private:
  int64_t FDepartUtc = 0;
  int64_t FDepartTicks = 0;
};

// 01:30 for 03:00: the long notice at once, the short one at 02:55, nothing
// in between; 180 s after the moment the announcement lapses with one
// cancellation.
TEST_F(NotificateurMajProgrammee, TwoNoticesThenTheAnnouncementLapses) {
  Demarrer(2026, 1, 15, 0, 30);  // 01:30 in Paris
  Programmer(180);
  EXPECT_EQ(Tour(), TNotices{Long(5400)});
  TMajProgrammee maj;
  ASSERT_TRUE(Notificateur->MajProgrammee(maj));
  EXPECT_EQ(maj.NatureDelai, ndmDelaiLong);
  EXPECT_EQ(maj.NbSecondesAvantMaj, 5400);
  EXPECT_EQ(maj.Version, V({2025, 8, 9, 7}));
  Avancer(60);
  EXPECT_EQ(Tour(), TNotices{});
  Avancer(24, 59);  // 02:54:59
  EXPECT_EQ(Tour(), TNotices{});
  Avancer(0, 1);
  EXPECT_EQ(Tour(), TNotices{Court(300)});
  EXPECT_TRUE(Notificateur->MajProgrammee(maj));
  EXPECT_EQ(maj.NatureDelai, ndmDelaiCourt);
  Avancer(7, 59);  // 03:02:59: still the current announcement
  EXPECT_EQ(Tour(), TNotices{});
  ASSERT_TRUE(Notificateur->MajProgrammee(maj));
  EXPECT_EQ(maj.NbSecondesAvantMaj, -179);
  Avancer(0, 1);  // 03:03
  EXPECT_FALSE(Notificateur->MajProgrammee(maj));
  EXPECT_EQ(Tour(), TNotices{"annulee"});
  // Nothing is scheduled any more: tomorrow's 01:30 brings no notice.
  Avancer(22 * 60 + 27);
  EXPECT_EQ(Tour(), TNotices{});
  EXPECT_FALSE(Notificateur->MajProgrammee(maj));
}

// A schedule less than five minutes ahead has only the short notice; an
// hour that has come is tomorrow's.
TEST_F(NotificateurMajProgrammee, TheMomentIsTheNextOccurrenceOfTheHour) {
  struct TCas {
    uint16_t HeureUtc, MinuteUtc;
    TNotices Attendues;
    int64_t MinutesAvantMoment;
  } const cas[] = {
      {1, 58, {Court(120)}, 2},         // 02:58 in Paris
      {2, 0, {}, 24 * 60},              // 03:00: tomorrow
      {2, 30, {}, 24 * 60 - 30},        // 03:30
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.MinuteUtc);
    Notificateur.reset();
    Abonne->Notices.clear();
    Demarrer(2026, 1, 15, c.HeureUtc, c.MinuteUtc);
    Programmer(180);
    EXPECT_EQ(Tour(), c.Attendues);
    if (c.Attendues.empty()) {
      // The long notice two hours before tomorrow's moment.
      Avancer(c.MinutesAvantMoment - 120);
      EXPECT_EQ(Tour(), TNotices{Long(7200)});
    } else {
      // The long notice is never sent for it.
      Avancer(1);
      EXPECT_EQ(Tour(), TNotices{});
    }
  }
}

// The same hour again with a newer version sends nothing, the next notice
// carries the new version; another hour cancels what was announced.
TEST_F(NotificateurMajProgrammee, RescheduleKeepsTheMomentOrCancelsTheAnnouncement) {
  Demarrer(2026, 1, 15, 0, 30);
  Programmer(180);
  EXPECT_EQ(Tour(), TNotices{Long(5400)});
  Programmer(180, V({2025, 8, 9, 9}));
  EXPECT_EQ(Tour(), TNotices{});
  Avancer(85);
  EXPECT_EQ(Tour(), TNotices{Court(300, "2025.8.9.9")});

  // Another hour cancels the announcement; the new schedule starts afresh
  // (04:00 is 65 minutes ahead), and its notice replaces the cancellation.
  Programmer(240);
  EXPECT_EQ(Tour(), TNotices{Long(3900)});
  // Far ahead: the cancellation alone.
  Programmer(600);
  EXPECT_EQ(Tour(), TNotices{"annulee"});
}

// Cancelling before any notice owes nothing; after one, one cancellation.
TEST_F(NotificateurMajProgrammee, ACancellationIsOwedOnlyAfterANotice) {
  Demarrer(2026, 1, 15, 0, 30);
  Programmer(600);  // 10:00, far ahead
  EXPECT_EQ(Tour(), TNotices{});
  Notificateur->AnnulerMaj();
  EXPECT_EQ(Tour(), TNotices{});
  Programmer(180);
  EXPECT_EQ(Tour(), TNotices{Long(5400)});
  Notificateur->AnnulerMaj();
  TMajProgrammee maj;
  EXPECT_FALSE(Notificateur->MajProgrammee(maj));
  EXPECT_EQ(Tour(), TNotices{"annulee"});
  EXPECT_EQ(Tour(), TNotices{});
}

// On the day clocks go forward, 03:30 at 01:00 is an hour and a half
// away, not the two and a half hours the wall clocks differ by.
TEST_F(NotificateurMajProgrammee, TheDaylightSavingDayCountsRealTime) {
  Demarrer(2025, 3, 30, 0, 0);  // 01:00 CET
  Programmer(210);
  EXPECT_EQ(Tour(), TNotices{Long(5400)});
  // The short notice five minutes before that moment on the tick clock.
  Avancer(84, 59);
  EXPECT_EQ(Tour(), TNotices{});
  Avancer(0, 1);
  EXPECT_EQ(Tour(), TNotices{Court(300)});
}

}  // namespace
}  // namespace ql::test_NotificateurMajProgrammee
