/*
 * Walks one activation set through switching on, repeating and switching off, checking both the
 * stored state and the answer of each switch.
 */
#include "web/http/ActivationFonctionnalite.h"

#include <gtest/gtest.h>

namespace ql::test_ActivationFonctionnalite {
namespace {

// Each switch answers whether it changed the set; identifiers are apart
// from one another.
TEST(ActivationFonctionnalite, ASwitchAnswersWhetherItChangedTheSet) {
  const IPtr<IActivationFonctionnalite> activation = Creer<TActivationFonctionnalite>();
  EXPECT_FALSE(activation->GetActivation(u"ExportCSV"));
  // An identifier never set already reads as off, so switching it off changes nothing.
  EXPECT_FALSE(activation->SetActivation(u"ExportCSV", false));
  EXPECT_TRUE(activation->SetActivation(u"ExportCSV", true));
  EXPECT_FALSE(activation->SetActivation(u"ExportCSV", true));
  EXPECT_TRUE(activation->SetActivation(u"DesactiverDOMPurify", true));
  EXPECT_TRUE(activation->GetActivation(u"ExportCSV"));

  // The second identifier is still on here, so the last check shows that switching one off spares
  // the other.
  EXPECT_TRUE(activation->SetActivation(u"ExportCSV", false));
  EXPECT_FALSE(activation->SetActivation(u"ExportCSV", false));
  EXPECT_FALSE(activation->GetActivation(u"ExportCSV"));
  EXPECT_TRUE(activation->GetActivation(u"DesactiverDOMPurify"));
}

}  // namespace
}  // namespace ql::test_ActivationFonctionnalite
