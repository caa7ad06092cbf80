/*
 * Builds notification properties and the table of notification sections. CreateUnique fills one
 * record from its arguments. InfosSectionsNotifications assembles the whole table anew on each
 * call, and InfosSectionNotification searches such a fresh table for one section. Nothing is
 * cached, so a change of language shows at the next call.
 */
#include "controller/messagerie/notifications/Type_Notification.h"

#include <utility>

#include "framework/dessin/QLTabulaFontCodes.h"

namespace ql {

TNotificationProps TNotificationProps::CreateUnique(TDateTime ADate, StringView AId, StringView ATitle,
                                                    StringView ACaption, TEvenementNotification AOnBtnClick,
                                                    TypeActionBoutonNotif AAction, TypeModalitesAffichage AAffichage,
                                                    TypeSourceGeneration ASourceGeneration) {
  // Fields not assigned below keep the initialisers of the header: FDateLue and FDateExpiration
  // stay 0, and the handlers other than FOnBtnClick stay empty.
  TNotificationProps props;
  props.FType = nUnique;
  props.FDate = ADate;
  props.FId = String(AId);
  props.FTitle = String(ATitle);
  props.FCaption = String(ACaption);
  props.FOnBtnClick = std::move(AOnBtnClick);
  props.FAction = AAction;
  props.FAffichage = AAffichage;
  props.FCompteur = 1;
  props.FSourceGeneration = ASourceGeneration;
  return props;
}

std::array<TypeInfosSection, kNombreSectionsNotifications> InfosSectionsNotifications() {
  // The order differs from that of TypeSectionsIdentifiant: secPeriscolaire has ordinal 5 but
  // index 4, so the table cannot be indexed by ordinal. With an entry too few it would still
  // compile, ending in a default entry.
  return {{
      {secSecurite, ChargerChaineRessource(Type_Notification_RS_Securite), C_icon_allergene_gluten,
       CouleurRgb(246, 163, 167)},
      {secAdministration, ChargerChaineRessource(Type_Notification_RS_Administration), C_icon_folder_close_alt,
       CouleurRgb(251, 187, 109)},
      {secMessagerie, ChargerChaineRessource(Type_Notification_RS_Communication), C_icon_envoyer,
       CouleurRgb(83, 226, 100)},
      {secCommercial, ChargerChaineRessource(Type_Notification_RS_Commercial), C_icon_debut_cours,
       CouleurRgb(200, 200, 200)},
      {secPeriscolaire, ChargerChaineRessource(Type_Notification_RS_ServicesPeriscolaires), C_icon_ballon_foot,
       CouleurRgb(233, 233, 233)},
      {secMesInformations, ChargerChaineRessource(Type_Notification_RS_MesInformations), C_icon_utilisateur,
       CouleurRgb(163, 203, 246)},
      {secAutres, ChargerChaineRessource(Type_Notification_RS_MesInformations), C_icon_utilisateur,
       CouleurRgb(128, 0, 128)},
      {secForum, ChargerChaineRessource(Type_Notification_RS_ForumsPedagogiques), C_icon_forum,
       CouleurRgb(255, 219, 235)},
      {secPartenaires, ChargerChaineRessource(Type_Notification_RS_ServicesEtablissement), C_icon_comment_vide,
       CouleurRgb(255, 247, 136)},
      {secSignature, ChargerChaineRessource(Type_Notification_RS_Signature), C_icon_signature,
       CouleurRgb(231, 76, 60)},
      {secEmploiDuTemps, ChargerChaineRessource(Type_Notification_RS_EmploiDuTemps), C_icon_planning_general,
       CouleurRgb(224, 255, 255)},
  }};
}

TypeInfosSection InfosSectionNotification(TypeSectionsIdentifiant ASection) {
  // The table is a temporary that lives as long as the loop, so the matching entry can be moved
  // out instead of copied.
  for (TypeInfosSection& infos : InfosSectionsNotifications())
    if (infos.Section == ASection) return std::move(infos);
  // All eleven identifiers are in the table, so only a value outside the enumeration gets here.
  // The result then says secSecurite, with an empty caption.
  return {};
}

}  // namespace ql
