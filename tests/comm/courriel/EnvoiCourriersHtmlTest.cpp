#include "comm/courriel/EnvoiCourriersHtml.h"

#include <gtest/gtest.h>

#include "framework/application/InformationApplication.h"

namespace ql::test_EnvoiCourriersHtml {
namespace {

TEST(EnvoiCourriersHtml, CreateStdNamesTheBatchAfterTheApplicationWithOneMailToCompose) {
  const IPtr<IInformationApplication> information = Creer<TInformationApplication>(
      u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5, 77}), win64, FRANCE, seAucune);
  const std::unique_ptr<TEnvoiCourriersHtml> lot = TEnvoiCourriersHtml::CreateStd(*information);
  EXPECT_EQ(lot->GetNom(), information->NomProduit());
  ASSERT_EQ(lot->GetCourriers().size(), 1u);
  EXPECT_EQ(&lot->GetPremierCourrier(), lot->GetCourriers()[0].get());
  EXPECT_FALSE(lot->GetPremierCourrier().EstFinalise());
  lot->AjouterCourrier();
  EXPECT_EQ(lot->GetCourriers().size(), 2u);
}

}  // namespace
}  // namespace ql::test_EnvoiCourriersHtml
