/*
 * Checks the two accessors of the application information against the singleton extension
 * dictionary: one throws, or gives null when passed true, if nothing is registered, while the
 * other reports success as a boolean and sets the caller's pointer.
 */
#include "framework/application/AccesInformationApplication.h"

#include <gtest/gtest.h>

#include "framework/application/InformationApplication.h"
#include "framework/objets/DictionnaireExtensions.h"

namespace ql::test_AccesInformationApplication {
namespace {

TEST(GetInformationApplication, AnswersTheRegisteredServiceElseFails) {
  TDictionnaireExtensions& dictionnaire = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  ASSERT_FALSE(dictionnaire.Connait(IInformationApplication::IID));
  EXPECT_EQ(GetInformationApplication(true), nullptr);
  EXPECT_THROW(GetInformationApplication(), EExtensionNonSupportee_GraveNePasIgnorer);
  IPtr<IInformationApplication> essai = Creer<TInformationApplication>(
      u"VELMORA", PQL_KX, KAP_Client, TypeVersion::Create({1}), win64, FRANCE, seAucune);
  // The pointer holds a real object beforehand, so finding it null afterwards proves that a failed
  // attempt clears it.
  EXPECT_FALSE(EssayerInformationApplicationGlobale(essai));
  EXPECT_EQ(essai, nullptr);

  IPtr<IInformationApplication> information = Creer<TInformationApplication>(
      u"VELMORA", PQL_KX, KAP_Client, TypeVersion::Create({1, 2}), win64, FRANCE, seAucune);
  dictionnaire.AjouterExtension(IInformationApplication::IID, information);
  EXPECT_EQ(GetInformationApplication().Get(), information.Get());
  EXPECT_TRUE(EssayerInformationApplicationGlobale(essai));
  EXPECT_EQ(essai.Get(), information.Get());
  // Removed again because the dictionary outlives the test and the first assertion needs it
  // without this entry.
  dictionnaire.SupprimerExtension(IInformationApplication::IID);
}

}  // namespace
}  // namespace ql::test_AccesInformationApplication
