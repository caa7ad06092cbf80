/*
 * Exercises three linked tables of the user base: notifications, the targets that tie one to a
 * user, and the contexts that also name a user. The tests that touch records build their own base
 * through a helper struct whose shortcuts create a record and return its number, which later calls
 * use as the link. A notification and a user must therefore exist before a target or context names
 * them, and both links must be deleted before either can go. The checks cover enum values, blank
 * records, duplicate links, list order and refused references.
 */
#include "controller/baseutilisateurs/notifications/TablesNotificationsApplicatives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_TablesNotificationsApplicatives {
namespace {

using TNumeros = std::vector<uint32_t>;

// The user base with its notification tables at hand.
struct TBaseNotifications : TBaseUtilisateursDeTest {
  // Title and message are stored through ChiffrerChaine, so a test must pass them through
  // DechiffrerChaine before comparing text.
  uint32_t CreerNotification(TypeGenreNotificationApplicative AGenre, StringView ATitre) {
    TypeNotificationApplicativeCP notification = Notifications->NouveauContenu();
    notification.GenreNotifApp = AGenre;
    notification.Titre = Notifications->ChiffrerChaine(ATitre);
    notification.Message = Notifications->ChiffrerChaine(u"Message");
    // Quarter and half fractions are exact in binary, so a date read back can be compared with
    // EXPECT_EQ without a tolerance.
    notification.DateExpiration = 46100.5;
    notification.DateCreation = 46000.25;
    return Notifications->CreerArticle(notification);
  }
  // Arguments are passed on unchecked, so a zero or missing number reaches CreerArticle, and the
  // refusal tests depend on that. The read flag keeps the value NouveauContenu gave it.
  uint32_t Cibler(uint32_t ANotification, uint32_t AUtilisateur) {
    TypeCibleNotificationApplicative cible = Cibles->NouveauContenu();
    cible.NumeroNotificationApplicative = ANotification;
    cible.NumeroUtilisateur = AUtilisateur;
    return Cibles->CreerArticle(cible);
  }
  // The aggregate is filled by position, so reordering the record's fields would silently misplace
  // these numbers. The kind is fixed to user, which makes AUtilisateur the context's number.
  uint32_t Contexte(uint32_t ANotification, uint32_t AUtilisateur, std::vector<uint8_t> AInfo = {}) {
    return Contextes->CreerArticle(TypeContexteNotificationApplicative{0, ANotification, GContexteNotif_Utilisateur,
                                                                       AUtilisateur, std::move(AInfo)});
  }

  // These initialisers read Base, a member of the parent struct, which is already constructed when
  // they run.
  TXiNotificationApplicative* Notifications = Base->GetTable<TXiNotificationApplicative>();
  TXiCibleNotificationApplicative* Cibles = Base->GetTable<TXiCibleNotificationApplicative>();
  TXiContexteNotificationApplicative* Contextes = Base->GetTable<TXiContexteNotificationApplicative>();
};

TEST(TablesNotificationsApplicatives, TheKindsAreThoseStoredInOrder) {
  const TTypeInfo* genres = TypeInfo<TypeGenreNotificationApplicative>();
  // Checking the maximum together with values along the range catches a shift. If the kinds are
  // numbered implicitly, one inserted at 10 would turn 18, 28 and 31 into 19, 29 and 32, while 5
  // would still match.
  EXPECT_EQ(genres->MaxValue, 31);
  EXPECT_EQ(static_cast<int>(GNotifApp_Securite), 5);
  EXPECT_EQ(static_cast<int>(GNotifApp_SynchroCloudQuorlane), 18);
  EXPECT_EQ(static_cast<int>(GNotifApp_DeclarationDAbsence), 28);
  EXPECT_EQ(static_cast<int>(GNotifApp_EmargementNumerique), 31);
  EXPECT_EQ(TypeInfo<TypeGenreContexteNotifApp>()->MaxValue, 0);
}

TEST(TablesNotificationsApplicatives, AContextOfAUserDesignatesTheUsersTable) {
  TBaseNotifications base;
  // The context's number is generic and its kind selects the table it points into, so the
  // association must give exactly one table here.
  EXPECT_EQ(base.Base->GetAssocGenres().GetTables(TypeInfo<TypeGenreContexteNotifApp>()),
            std::vector<TXiClientServeur_*>{base.Utilisateurs});
}

TEST(TablesNotificationsApplicatives, NewRecordsAreAllZeroAndANewTargetIsUnread) {
  TBaseNotifications base;
  const TypeNotificationApplicativeCP notification = base.Notifications->NouveauContenu();
  EXPECT_EQ(notification.GenreNotifApp, GNotifApp_ModifCours);
  EXPECT_TRUE(notification.Titre.IsEmpty());
  EXPECT_TRUE(notification.Message.IsEmpty());
  EXPECT_EQ(notification.DateExpiration, 0.0);
  EXPECT_EQ(notification.DateCreation, 0.0);
  EXPECT_FALSE(base.Cibles->NouveauContenu().Lu);
  EXPECT_EQ(base.Cibles->NouveauContenu().NumeroUtilisateur, 0u);
  const TypeContexteNotificationApplicative contexte = base.Contextes->NouveauContenu();
  EXPECT_EQ(contexte.GenreContexte, GContexteNotif_Utilisateur);
  EXPECT_EQ(contexte.NumeroContexte, 0u);
  EXPECT_TRUE(contexte.Info.empty());

  const uint32_t martin = base.CreerUtilisateur(u"martin");
  const uint32_t n = base.CreerNotification(GNotifApp_Securite, u"Alerte");
  const uint32_t cible = base.Cibler(n, martin);
  // Cibler never sets Lu, so this shows the unread default surviving storage.
  EXPECT_FALSE(base.Cibles->GetArticle(cible).Lu);
  const TypeNotificationApplicativeCP lue = base.Notifications->GetArticle(n);
  EXPECT_EQ(base.Notifications->DechiffrerChaine(lue.Titre), u"Alerte");
  EXPECT_EQ(lue.DateCreation, 46000.25);
}

TEST(TablesNotificationsApplicatives, AUserIsTargetedOnceByANotificationAndTargetsAreListedByUser) {
  TBaseNotifications base;
  const uint32_t zoe = base.CreerUtilisateur(u"zoe");
  const uint32_t alain = base.CreerUtilisateur(u"alain");
  const uint32_t n1 = base.CreerNotification(GNotifApp_Sondage, u"Sondage");
  const uint32_t n2 = base.CreerNotification(GNotifApp_Devoir, u"Devoir");
  // Left without a target so that the lookups below must return empty lists rather than fail.
  const uint32_t sansCible = base.CreerNotification(GNotifApp_Devoir, u"Personne");

  const uint32_t zoe1 = base.Cibler(n1, zoe);
  const uint32_t alain1 = base.Cibler(n1, alain);
  const uint32_t zoe2 = base.Cibler(n2, zoe);
  // The pair is what must be unique: n1 was accepted for both users and zoe for both
  // notifications, but n1 with zoe already exists. The count of 3 shows that the refused creation
  // left no record.
  EXPECT_ANY_THROW(base.Cibler(n1, zoe)) << "one target per user and notification";
  EXPECT_EQ(base.Cibles->GetNbArticles(), 3);

  // By increasing user number, whatever the order of creation.
  const TNumeros utilisateurs = zoe < alain ? TNumeros{zoe, alain} : TNumeros{alain, zoe};
  EXPECT_EQ(base.Cibles->GetUtilisateursDeNotification(n1), utilisateurs);
  EXPECT_EQ(base.Cibles->GetUtilisateursDeNotification(n2), TNumeros{zoe});
  EXPECT_EQ(base.Cibles->GetUtilisateursDeNotification(sansCible), TNumeros{});
  EXPECT_EQ(base.Cibles->GetNumerosParNotification(sansCible), TNumeros{});
  EXPECT_EQ(base.Cibles->GetNumerosParNotification(n2), TNumeros{zoe2});
  TNumeros parNotification = base.Cibles->GetNumerosParNotification(n1);
  // Sorting makes the check independent of the order this lookup returns. The expected list is in
  // creation order, so it also relies on zoe1 being lower than alain1.
  std::sort(parNotification.begin(), parNotification.end());
  EXPECT_EQ(parNotification, (TNumeros{zoe1, alain1}));
  EXPECT_EQ(base.Cibles->GetNumerosParUtilisateur(zoe), (TNumeros{zoe1, zoe2}));
  EXPECT_EQ(base.Cibles->GetNumerosParUtilisateur(alain), TNumeros{alain1});
  // An unknown user gives an empty list, not an exception.
  EXPECT_EQ(base.Cibles->GetNumerosParUtilisateur(999), TNumeros{});
}

TEST(TablesNotificationsApplicatives, TargetsAndContextsDesignateLiveNotificationsAndUsers) {
  TBaseNotifications base;
  const uint32_t zoe = base.CreerUtilisateur(u"zoe");
  const uint32_t n = base.CreerNotification(GNotifApp_RendezVous, u"RDV");
  const struct {
    const char* Texte;
    uint32_t Notification;
    uint32_t Utilisateur;
  } refuses[] = {
      {"no notification", 0, zoe},
      {"a missing notification", n + 10, zoe},
      {"no user", n, 0},
      {"a missing user", n, zoe + 10},
  };
  // Each case spoils one reference and keeps the other valid, so a throw can be blamed on that
  // reference alone. The same four cases run against both link tables.
  for (const auto& c : refuses) {
    EXPECT_THROW(base.Cibler(c.Notification, c.Utilisateur), EExceptionReferencementInvalide) << "target, " << c.Texte;
    EXPECT_THROW(base.Contexte(c.Notification, c.Utilisateur), EExceptionReferencementInvalide)
        << "context, " << c.Texte;
  }
  EXPECT_EQ(base.Cibles->GetNbArticles(), 0);
  EXPECT_EQ(base.Contextes->GetNbArticles(), 0);

  // While designated, neither the user nor the notification goes.
  base.Cibler(n, zoe);
  const uint32_t contexte = base.Contexte(n, zoe);
  // Two links, one target and one context, hold both records at this point. They are removed one
  // at a time to show that the remaining one is enough to block a deletion.
  EXPECT_THROW(base.Utilisateurs->SupprimerArticle(zoe), EExceptionReferencementArticleSurSuppression);
  EXPECT_THROW(base.Notifications->SupprimerArticle(n), EExceptionReferencementArticleSurSuppression);
  ASSERT_TRUE(base.Cibles->SupprimerArticle(base.Cibles->GetNumerosParNotification(n).at(0)));
  EXPECT_THROW(base.Utilisateurs->SupprimerArticle(zoe), EExceptionReferencementArticleSurSuppression)
      << "the context still names the user";
  // ASSERT stops the test here, because the two deletions below can succeed only once this last
  // link is gone.
  ASSERT_TRUE(base.Contextes->SupprimerArticle(contexte));
  EXPECT_TRUE(base.Utilisateurs->SupprimerArticle(zoe));
  EXPECT_TRUE(base.Notifications->SupprimerArticle(n));
}

TEST(TablesNotificationsApplicatives, AUserNamedByTwoContextsOfANotificationGetsItTwice) {
  TBaseNotifications base;
  const uint32_t zoe = base.CreerUtilisateur(u"zoe");
  const uint32_t alain = base.CreerUtilisateur(u"alain");
  const uint32_t n1 = base.CreerNotification(GNotifApp_Rencontre, u"Rencontre");
  const uint32_t n2 = base.CreerNotification(GNotifApp_Periscolaire, u"Sortie");
  const uint32_t c1 = base.Contexte(n1, zoe, {1, 2, 3});
  // The same notification and user pair is accepted a second time, unlike in the target table.
  const uint32_t c2 = base.Contexte(n1, zoe, {4});
  const uint32_t c3 = base.Contexte(n2, zoe);
  const uint32_t c4 = base.Contexte(n2, alain);

  EXPECT_EQ(base.Contextes->GetNumerosParUtilisateur(zoe), (TNumeros{c1, c2, c3}));
  // The result has one entry per context, without merging duplicates: c1, c2 and c3 give n1, n1
  // and n2. A caller that wants distinct notifications has to remove the repeats itself.
  EXPECT_EQ(base.Contextes->GetNotificationsDeUtilisateur(zoe), (TNumeros{n1, n1, n2}));
  EXPECT_EQ(base.Contextes->GetNotificationsDeUtilisateur(alain), TNumeros{n2});
  EXPECT_EQ(base.Contextes->GetNotificationsDeUtilisateur(999), TNumeros{});
  EXPECT_EQ(base.Contextes->GetNumerosParNotification(n2), (TNumeros{c3, c4}));
  EXPECT_EQ(base.Contextes->GetArticle(c1).Info, (std::vector<uint8_t>{1, 2, 3}));
  ASSERT_TRUE(base.Contextes->SupprimerArticle(c2));
  // Deleting c2 takes away one occurrence of n1; the other stays because c1 still names zoe.
  EXPECT_EQ(base.Contextes->GetNotificationsDeUtilisateur(zoe), (TNumeros{n1, n2}));
}

}  // namespace
}  // namespace ql::test_TablesNotificationsApplicatives
