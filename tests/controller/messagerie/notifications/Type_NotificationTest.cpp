/*
 * Pins two parts of the notification model: the fixed table that gives a section its caption, icon
 * and colour, and the factory that builds the properties of a single notification. The table is
 * compared row by row, in order, and the lookup by section is then asked for the same caption. The
 * factory's result is assigned over a record already filled with other values, so that what the
 * factory leaves unset must come out cleared.
 */
#include "controller/messagerie/notifications/Type_Notification.h"

#include <gtest/gtest.h>

namespace ql::test_Type_Notification {
namespace {

TEST(Type_Notification, TheSectionTableIsExact) {
  struct TSectionAttendue {
    TypeSectionsIdentifiant Section;
    const char16_t* Caption;
    char16_t Icone;
    TColor Couleur;  // as Windows stores it: blue, green, red from the high byte down
  };
  // The rows stand in the order the table must have, since they are compared by index. The colour
  // given in decimal reads like the others: 7191547 is 0x6DBBFB, so blue 6D, green BB, red FB.
  const TSectionAttendue attendues[] = {
      {secSecurite, u"Sécurité", 0xE92E, 0xA7A3F6},
      {secAdministration, u"Administration", 0xF114, 7191547},
      {secMessagerie, u"Communication", 0xF1D9, 0x64E253},
      {secCommercial, u"Commercial", 0xE95B, 0xC8C8C8},
      {secPeriscolaire, u"Services périscolaires", 0xF1E3, 0xE9E9E9},
      {secMesInformations, u"Mes informations", 0xE931, 0xF6CBA3},
      {secAutres, u"Mes informations", 0xE931, 0x800080},
      {secForum, u"Forums pédagogiques", 0xEA22, 0xEBDBFF},
      {secPartenaires, u"Services établissement", 0xEA1F, 0x88F7FF},
      {secSignature, u"Signature", 0xE9E8, 0x3C4CE7},
      {secEmploiDuTemps, u"Emploi du temps", 0xE9FE, 0xFFFFE0},
  };
  const auto table = InfosSectionsNotifications();
  // The sizes must match before the loop, which uses the same index in both tables: a longer table
  // would read past the end of attendues.
  ASSERT_EQ(table.size(), std::size(attendues));
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].Section, attendues[i].Section) << i;
    EXPECT_EQ(table[i].TitleCaption, attendues[i].Caption) << i;
    EXPECT_EQ(table[i].TitleIcon, attendues[i].Icone) << i;
    EXPECT_EQ(table[i].Color, attendues[i].Couleur) << i;
    EXPECT_EQ(InfosSectionNotification(attendues[i].Section).TitleCaption, attendues[i].Caption) << i;
  }
}

TEST(TNotificationProps, CreateUniqueClearsEverythingButWhatItSets) {
  int clics = 0;
  TNotificationProps props;
  // Values the factory is not given: if one survived the assignment, the checks for zero and empty
  // below would fail.
  props.FMaxRouleau = 7;
  props.FNumero = 9;
  props.FInfoSuppl = u"avant";
  props.FGenre = 3;
  props.FDateLue = 1;
  props.FDateExpiration = 2;
  props.FCharPopup = u'x';
  props.FOnNotifClick = [](TNotification*) {};
  props = TNotificationProps::CreateUnique(45000.5, u"TId", u"Titre", u"Texte", [&](TNotification*) { ++clics; },
                                           abnLien, {affZone, affPopup}, sceBaseProduit);
  EXPECT_EQ(props.FType, nUnique);
  EXPECT_EQ(props.FCompteur, 1);
  EXPECT_EQ(props.FDate, 45000.5);
  EXPECT_EQ(props.FId, u"TId");
  EXPECT_EQ(props.FTitle, u"Titre");
  EXPECT_EQ(props.FCaption, u"Texte");
  EXPECT_EQ(props.FAction, abnLien);
  EXPECT_EQ(props.FAffichage, (TypeModalitesAffichage{affZone, affPopup}));
  EXPECT_EQ(props.FSourceGeneration, sceBaseProduit);
  ASSERT_TRUE(props.FOnBtnClick);
  // The handler ignores its argument, so null will do; clics goes from 0 to 1 through the captured
  // reference.
  props.FOnBtnClick(nullptr);
  EXPECT_EQ(clics, 1);
  EXPECT_EQ(props.FMaxRouleau, 0);
  EXPECT_EQ(props.FDateLue, 0);
  EXPECT_EQ(props.FDateExpiration, 0);
  EXPECT_EQ(props.FNumero, 0u);
  EXPECT_EQ(props.FInfoSuppl, u"");
  EXPECT_EQ(props.FGenre, 0);
  EXPECT_EQ(props.FCharPopup, 0);
  EXPECT_FALSE(props.FOnNotifClick);
  EXPECT_FALSE(props.FOnModalPlusTardClick);
  EXPECT_FALSE(props.FOnModalLueClick);
  EXPECT_FALSE(props.FOnNotificationCustomBrowse);
  EXPECT_FALSE(props.FOnNotificationExecuteBrowse);
  EXPECT_FALSE(props.FOnNotificationHint);
  EXPECT_FALSE(props.FOnNotificationInputChanged);
  EXPECT_FALSE(props.FOnNotificationButtonClick);
}

}  // namespace
}  // namespace ql::test_Type_Notification
