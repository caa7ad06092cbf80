#include "security/blacklistage/BlacklistageParLogin.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/base/Chaine.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/JournalOperationsDeTest.h"

namespace ql::test_BlacklistageParLogin {
namespace {

constexpr int64_t kMinute = 60000;

// The login blacklisting with the composition root's rules (3 attempts,
// 15 minutes to forget, 15 minutes of block) on a manual clock.
struct TBanc {
  explicit TBanc(size_t ANombreMaxLogins = kNombreMaxLoginsSurveilles)
      : Blacklistage(Creer<TBlacklistageParLogin>(Journal, 3, 900000, 900000, Horloge, ANombreMaxLogins)) {}

  uint32_t Echec(StringView ALogin) {
    uint32_t duree = 12345;
    Blacklistage->SignalerEchec(TypeLoginOffusque(ALogin), duree);
    return duree;
  }
  bool Autorise(StringView ALogin) { return Blacklistage->LoginAutorise(TypeLoginOffusque(ALogin)); }
  // The points left of the login's entry; -100 without an entry.
  int32_t Points(StringView ALogin) {
    for (const auto& infos : Blacklistage->GetInfosLogins()) {
      if (infos.Login.MemeValeurQue(TypeLoginOffusque(ALogin))) return infos.Points;
    }
    return -100;
  }

  IPtr<test::TJournalOperationsDeTest> Journal = Creer<test::TJournalOperationsDeTest>();
  IPtr<test::THorlogeManuelle> Horloge = Creer<test::THorlogeManuelle>();
  IPtr<TBlacklistageParLogin> Blacklistage;
};

// The third failure within the forgetting delay blocks the login for
// 15 minutes and says so in the operations journal; once the block is over,
// the entry is dropped and the count starts again.
TEST(TBlacklistageParLogin, TheThirdFailureBlocksTheLoginForFifteenMinutes) {
  TBanc banc;
  EXPECT_EQ(banc.Echec(u"Dupont"), 0u);
  banc.Horloge->Maintenant += 14 * kMinute;
  EXPECT_EQ(banc.Echec(u"Dupont"), 0u);
  EXPECT_TRUE(banc.Autorise(u"Dupont"));
  banc.Horloge->Maintenant += 14 * kMinute;
  EXPECT_EQ(banc.Echec(u"Dupont"), 900000u);
  EXPECT_FALSE(banc.Autorise(u"Dupont"));
  EXPECT_TRUE(banc.Autorise(u"Durand"));

  ASSERT_EQ(banc.Journal->Entrees.size(), 4u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(banc.Journal->Entrees[i].Niveau, kStatutJournalAvertissement);
    EXPECT_EQ(banc.Journal->Entrees[i].Message, u"Echec authentification avec l'identifiant Dupont.");
  }
  const test::TEntreeJournalOperations& blocage = banc.Journal->Entrees[3];
  EXPECT_EQ(blocage.Categories, TCategoriesJournal{u"SECURITE"});
  EXPECT_EQ(blocage.Niveau, kStatutJournalErreur);
  EXPECT_EQ(blocage.Message, u"Blacklistage de l'identifiant Dupont pendant 15 minutes.");

  banc.Horloge->Maintenant += 15 * kMinute;
  EXPECT_FALSE(banc.Autorise(u"Dupont"));
  banc.Horloge->Maintenant += 1;
  EXPECT_TRUE(banc.Autorise(u"Dupont"));
  EXPECT_TRUE(banc.Blacklistage->GetInfosLogins().empty());
  EXPECT_EQ(banc.Echec(u"Dupont"), 0u);
  EXPECT_EQ(banc.Points(u"Dupont"), 2);
}

// A success journals itself and forgets the login's failures.
TEST(TBlacklistageParLogin, ASuccessRemovesTheEntry) {
  TBanc banc;
  static_cast<void>(banc.Echec(u"Dupont"));
  static_cast<void>(banc.Echec(u"Dupont"));
  EXPECT_EQ(banc.Points(u"Dupont"), 1);
  banc.Blacklistage->SignalerSucces(TypeLoginOffusque(u"Dupont"));
  EXPECT_EQ(banc.Points(u"Dupont"), -100);
  const test::TEntreeJournalOperations& succes = banc.Journal->Entrees.back();
  EXPECT_EQ(succes.Categories, TCategoriesJournal{u"SECURITE"});
  EXPECT_EQ(succes.Niveau, kStatutJournalInformation);
  EXPECT_EQ(succes.Message, u"Réussite authentification avec l'identifiant Dupont.");

  EXPECT_EQ(banc.Echec(u"Dupont"), 0u);
  EXPECT_EQ(banc.Points(u"Dupont"), 2);
}

// A failure later than the forgetting delay finds no entry and blocks
// nothing.
TEST(TBlacklistageParLogin, AFailureSixteenMinutesLaterStartsAgain) {
  TBanc banc;
  static_cast<void>(banc.Echec(u"Dupont"));
  static_cast<void>(banc.Echec(u"Dupont"));
  banc.Horloge->Maintenant += 16 * kMinute;
  EXPECT_EQ(banc.Echec(u"Dupont"), 0u);
  EXPECT_EQ(banc.Points(u"Dupont"), 2);
  EXPECT_EQ(banc.Blacklistage->GetInfosLogins().size(), 1u);
  EXPECT_TRUE(banc.Autorise(u"Dupont"));
}

// Identifiers differing only in case are one login.
TEST(TBlacklistageParLogin, CaseDoesNotMakeAnotherLogin) {
  TBanc banc;
  EXPECT_EQ(banc.Echec(u"Dupont"), 0u);
  EXPECT_EQ(banc.Echec(u"dupont"), 0u);
  EXPECT_EQ(banc.Echec(u"DUPONT"), 900000u);
  EXPECT_FALSE(banc.Autorise(u"dUpOnT"));
  EXPECT_EQ(banc.Blacklistage->GetInfosLogins().size(), 1u);
}

// A flood of distinct identifiers keeps the table within its cap, drops the
// entries that block nothing first, and never a blocked login; when every
// entry blocks, a new identifier's failure is journalled but not kept.
TEST(TBlacklistageParLogin, AFloodOfIdentifiersStaysWithinTheCapAndKeepsBlockedLogins) {
  TBanc banc(4);
  for (int i = 0; i < 3; ++i) static_cast<void>(banc.Echec(u"Dupont"));
  ASSERT_FALSE(banc.Autorise(u"Dupont"));
  for (int i = 0; i < 50; ++i) {
    banc.Horloge->Maintenant += 1000;
    static_cast<void>(banc.Echec(u"flot" + Utf8VersString(std::to_string(i))));
    EXPECT_LE(banc.Blacklistage->GetInfosLogins().size(), 4u);
  }
  EXPECT_FALSE(banc.Autorise(u"Dupont"));
  // The three most recent stay beside the blocked login.
  EXPECT_EQ(banc.Points(u"flot49"), 2);
  EXPECT_EQ(banc.Points(u"flot47"), 2);
  EXPECT_EQ(banc.Points(u"flot46"), -100);

  for (const char16_t* login : {u"Martin", u"Bernard", u"Thomas"}) {
    for (int i = 0; i < 3; ++i) static_cast<void>(banc.Echec(login));
  }
  ASSERT_EQ(banc.Blacklistage->GetInfosLogins().size(), 4u);
  const size_t entrees = banc.Journal->Entrees.size();
  EXPECT_EQ(banc.Echec(u"Petit"), 0u);
  EXPECT_EQ(banc.Journal->Entrees.size(), entrees + 1);
  EXPECT_EQ(banc.Points(u"Petit"), -100);
  for (const char16_t* login : {u"Dupont", u"Martin", u"Bernard", u"Thomas"}) EXPECT_FALSE(banc.Autorise(login));
}

}  // namespace
}  // namespace ql::test_BlacklistageParLogin
