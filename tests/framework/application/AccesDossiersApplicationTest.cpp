/*
 * Checks that the accessor of the folder service answers the object registered in the singleton
 * extension dictionary, and that with none registered it gives null when passed true and throws
 * otherwise.
 */
#include "framework/application/AccesDossiersApplication.h"

#include <gtest/gtest.h>

#include "framework/application/DossiersApplication.h"
#include "framework/objets/DictionnaireExtensions.h"

namespace ql::test_AccesDossiersApplication {
namespace {

TEST(GetDossierSpecial, AnswersTheRegisteredServiceElseFails) {
  TDictionnaireExtensions& dictionnaire = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  ASSERT_FALSE(dictionnaire.Connait(IDossierSpecial::IID));
  EXPECT_EQ(GetDossierSpecial(true), nullptr);
  EXPECT_THROW(GetDossierSpecial(), EExtensionNonSupportee_GraveNePasIgnorer);

  IPtr<IDossierSpecial> dossiers = Creer<TDossierSpecial>(nullptr);
  dictionnaire.AjouterExtension(IDossierSpecial::IID, dossiers);
  EXPECT_EQ(GetDossierSpecial().Get(), dossiers.Get());
  // Later tests share the dictionary, and the opening assertion needs the entry absent.
  dictionnaire.SupprimerExtension(IDossierSpecial::IID);
}

}  // namespace
}  // namespace ql::test_AccesDossiersApplication
