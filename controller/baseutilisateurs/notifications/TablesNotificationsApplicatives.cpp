/*
 * Builds the indexes of the notification, target and context tables, and answers the lookups on
 * targets and contexts through them. A lookup fills only the key fields it needs in a blank
 * article and hands it to an index with the number of leading fields to compare, 0 standing for
 * the whole key. Targets and contexts hold their notification's number, which their declared
 * references tie to the notifications table.
 */
#include "controller/baseutilisateurs/notifications/TablesNotificationsApplicatives.h"

namespace ql {

TXiNotificationApplicativeCP_Base::TXiNotificationApplicativeCP_Base()
    : FIndexGenreTitre(CreerIndex(false, {u"GenreNotifApp", u"Titre"})),
      FIndexDateCreation(CreerIndex(false, {u"DateCreation"})) {}

// ---- Targets

TXiCibleNotificationApplicative_Base::TXiCibleNotificationApplicative_Base(
    TXiNotificationApplicativeCP* ATableNotifications, TXiUtilisateur* ATableUtilisateurs)
    : FTableNotifications(ATableNotifications),
      FTableUtilisateurs(ATableUtilisateurs),
      FIndexNotificationUtilisateur(CreerIndex(true, {u"NumeroNotificationApplicative", u"NumeroUtilisateur"})),
      FIndexUtilisateur(CreerIndex(false, {u"NumeroUtilisateur"})) {}

void TXiCibleNotificationApplicative_Base::DeclarerReferencements() {
  // The false on both links refuses 0, so a target needs an existing notification and an existing
  // user.
  DeclarerReferencementSimple(u"NumeroNotificationApplicative", FTableNotifications, false);
  DeclarerReferencementSimple(u"NumeroUtilisateur", FTableUtilisateurs, false);
}

std::vector<uint32_t> TXiCibleNotificationApplicative_Base::GetNumerosParNotification(
    uint32_t ANumeroNotification) const {
  TypeCibleNotificationApplicative cle;
  cle.NumeroNotificationApplicative = ANumeroNotification;
  // Only the first index field is compared, so the 0 left in NumeroUtilisateur plays no part. If
  // notification 7 targets users 3 and 9, both target numbers come back, user 3's first.
  return FIndexNotificationUtilisateur.ChercherNumeros(cle, 1);
}

std::vector<uint32_t> TXiCibleNotificationApplicative_Base::GetNumerosParUtilisateur(
    uint32_t ANumeroUtilisateur) const {
  TypeCibleNotificationApplicative cle;
  cle.NumeroUtilisateur = ANumeroUtilisateur;
  return FIndexUtilisateur.ChercherNumeros(cle, 0);
}

std::vector<uint32_t> TXiCibleNotificationApplicative_Base::GetUtilisateursDeNotification(
    uint32_t ANumeroNotification) const {
  std::vector<uint32_t> utilisateurs;
  TypeCibleNotificationApplicative cle;
  cle.NumeroNotificationApplicative = ANumeroNotification;
  // Reads the users straight from the articles during the walk, with no second lookup per target.
  // The index is unique on the pair, so no user comes out twice.
  ParcourirDepuis(FIndexNotificationUtilisateur, cle, 1,
                  [&](uint32_t, const TypeCibleNotificationApplicative& ACible) {
                    utilisateurs.push_back(ACible.NumeroUtilisateur);
                    // Returning true keeps the walk going to the notification's next target.
                    return true;
                  });
  return utilisateurs;
}

// ---- Contexts

TXiContexteNotificationApplicative_Base::TXiContexteNotificationApplicative_Base(
    TXiNotificationApplicativeCP* ATableNotifications, TXiUtilisateur* ATableUtilisateurs)
    : FTableNotifications(ATableNotifications),
      FTableUtilisateurs(ATableUtilisateurs),
      FIndexNotification(CreerIndex(false, {u"NumeroNotificationApplicative"})),
      FIndexContexte(CreerIndex(false, {u"GenreContexte", u"NumeroContexte"})) {}

void TXiContexteNotificationApplicative_Base::DeclarerReferencements() {
  DeclarerReferencementSimple(u"NumeroNotificationApplicative", FTableNotifications, false);
  // NumeroContexte has no fixed table: the article's GenreContexte selects the one its number is
  // checked against, which is why no table pointer is passed here.
  DeclarerReferencementParGenre<TypeGenreContexteNotifApp>(u"NumeroContexte", u"GenreContexte", false);
}

std::vector<uint32_t> TXiContexteNotificationApplicative_Base::GetNumerosParNotification(
    uint32_t ANumeroNotification) const {
  TypeContexteNotificationApplicative cle;
  cle.NumeroNotificationApplicative = ANumeroNotification;
  return FIndexNotification.ChercherNumeros(cle, 0);
}

std::vector<uint32_t> TXiContexteNotificationApplicative_Base::GetNumerosParUtilisateur(
    uint32_t ANumeroUtilisateur) const {
  TypeContexteNotificationApplicative cle;
  // Both fields are set because a context number means nothing without the kind that says which
  // table it belongs to.
  cle.GenreContexte = GContexteNotif_Utilisateur;
  cle.NumeroContexte = ANumeroUtilisateur;
  return FIndexContexte.ChercherNumeros(cle, 0);
}

std::vector<uint32_t> TXiContexteNotificationApplicative_Base::GetNotificationsDeUtilisateur(
    uint32_t ANumeroUtilisateur) const {
  std::vector<uint32_t> notifications;
  // Duplicates are kept: two contexts of notification 7 that both name the user give 7 twice, so a
  // caller that needs distinct notifications must remove the repeats.
  for (const uint32_t contexte : GetNumerosParUtilisateur(ANumeroUtilisateur)) {
    if (const TypeContexteNotificationApplicative* article = Contenu(contexte))
      notifications.push_back(article->NumeroNotificationApplicative);
  }
  return notifications;
}

}  // namespace ql
