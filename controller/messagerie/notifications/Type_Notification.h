// The records of a notification of the product's notification lists: its
// kinds, its properties, the sections that group notifications and the table
// of those sections. The lists that show notifications belong to the
// displaying programs; this program describes its administrator messages
// with these records (MessagesAdministrateur.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"
#include "framework/valeurs/CouleursSysteme.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

QL_RESOURCESTRING(Type_Notification_RS_Securite, u"Sécurité")
QL_RESOURCESTRING(Type_Notification_RS_Administration, u"Administration")
QL_RESOURCESTRING(Type_Notification_RS_Communication, u"Communication")
QL_RESOURCESTRING(Type_Notification_RS_Commercial, u"Commercial")
QL_RESOURCESTRING(Type_Notification_RS_ServicesPeriscolaires, u"Services périscolaires")
QL_RESOURCESTRING(Type_Notification_RS_MesInformations, u"Mes informations")
QL_RESOURCESTRING(Type_Notification_RS_ForumsPedagogiques, u"Forums pédagogiques")
QL_RESOURCESTRING(Type_Notification_RS_ServicesEtablissement, u"Services établissement")
QL_RESOURCESTRING(Type_Notification_RS_Signature, u"Signature")
QL_RESOURCESTRING(Type_Notification_RS_EmploiDuTemps, u"Emploi du temps")

QL_ENUMERATION(TypeNotification, nOrpheline, nUnique, nCompteur, nRouleau)
QL_ENUMERATION(TypeSourceGeneration, sceBaseUTI, sceBaseProduit)
QL_ENUMERATION(TypeActionBoutonNotif, abnLu, abnFermer, abnLien, abnNoAction)
QL_ENUMERATION(TypeModaliteAffichage, affZone, affHistorique, affModale, affPopup)
using TypeModalitesAffichage = TSetOf<TypeModaliteAffichage>;
QL_ENUMERATION(TypeSectionsIdentifiant, secSecurite, secAdministration, secMessagerie, secCommercial,
               secMesInformations, secPeriscolaire, secForum, secPartenaires, secAutres, secSignature,
               secEmploiDuTemps)

namespace notifications {
class TNotification;
}  // namespace notifications
using notifications::TNotification;

// A handler of a notification's events (its button, a click on it, the
// answers of its modal form), given the notification.
using TEvenementNotification = std::function<void(TNotification*)>;
// The handlers the displaying program binds for its own needs (browsing,
// hints, input, buttons of the notification's content): it gives each its
// arguments through the notification it is called with.
using TGestionnaireAffichageNotification = std::function<void(TNotification*)>;

struct TNotificationProps {
  TDateTime FDate = 0;
  String FId;
  String FTitle;
  String FCaption;
  TypeNotification FType = nOrpheline;
  int32_t FMaxRouleau = 0;
  TypeSourceGeneration FSourceGeneration = sceBaseUTI;
  TDateTime FDateLue = 0;
  TDateTime FDateExpiration = 0;
  TEvenementNotification FOnBtnClick;
  TypeActionBoutonNotif FAction = abnLu;
  TypeModalitesAffichage FAffichage;
  uint32_t FNumero = 0;
  String FInfoSuppl;
  int32_t FGenre = 0;
  int32_t FCompteur = 0;
  char16_t FCharPopup = 0;  // a character of the icon font
  TEvenementNotification FOnNotifClick;
  TEvenementNotification FOnModalPlusTardClick;
  TEvenementNotification FOnModalLueClick;
  TGestionnaireAffichageNotification FOnNotificationCustomBrowse;
  TGestionnaireAffichageNotification FOnNotificationExecuteBrowse;
  TGestionnaireAffichageNotification FOnNotificationHint;
  TGestionnaireAffichageNotification FOnNotificationInputChanged;
  TGestionnaireAffichageNotification FOnNotificationButtonClick;

  // A notification shown once: every field zero or empty but those given,
  // FType nUnique and FCompteur 1.
  static TNotificationProps CreateUnique(TDateTime ADate, StringView AId, StringView ATitle, StringView ACaption,
                                         TEvenementNotification AOnBtnClick, TypeActionBoutonNotif AAction,
                                         TypeModalitesAffichage AAffichage, TypeSourceGeneration ASourceGeneration);
};

// How a section of the notification list is shown.
struct TypeInfosSection {
  TypeSectionsIdentifiant Section = secSecurite;
  String TitleCaption;
  char16_t TitleIcon = 0;  // a character of the icon font
  TColor Color = clBlack;
};

inline constexpr size_t kNombreSectionsNotifications = 11;

// The sections in the order the lists show them, their captions in the
// current language.
std::array<TypeInfosSection, kNombreSectionsNotifications> InfosSectionsNotifications();
// The entry of ASection in that table.
TypeInfosSection InfosSectionNotification(TypeSectionsIdentifiant ASection);

}  // namespace ql
