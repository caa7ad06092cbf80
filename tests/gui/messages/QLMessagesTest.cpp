// A message box's caption: "Information - " or "Confirmation - " and the
// application's title, or the program's name when the application has no
// information service.
#include "gui/messages/QLMessages.h"

#include <gtest/gtest.h>

#include "framework/application/InformationApplication.h"
#include "framework/objets/DictionnaireExtensions.h"

namespace ql::test_QLMessages {
namespace {

TEST(QLMessages, TheTitleEndsWithTheApplicationsTitleElseTheExecutablesName) {
  TDictionnaireExtensions& dictionnaire = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  ASSERT_FALSE(dictionnaire.Connait(IInformationApplication::IID));
  EXPECT_EQ(TitreInformation(), u"Information - tests_gui");
  EXPECT_EQ(TitreConfirmation(), u"Confirmation - tests_gui");

  const IPtr<IInformationApplication> information = Creer<TInformationApplication>(
      u"VELMORA", PQL_KX, KAP_AdminControleur, TypeVersion::Create({18, 0, 2, 5, 77}), win64, FRANCE, seAucune);
  dictionnaire.AjouterExtension(IInformationApplication::IID, information);
  EXPECT_EQ(TitreInformation(), u"Information - " + information->Titre());
  EXPECT_FALSE(information->Titre().empty());
  dictionnaire.SupprimerExtension(IInformationApplication::IID);
}

}  // namespace
}  // namespace ql::test_QLMessages
