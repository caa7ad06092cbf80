/*
 * Checks which transfer requests concern a selection, and that an event made of an object and a
 * static function passes that object and the elements to the function.
 */
#include "framework/application/TypesTransfertQuorlane.h"

#include <gtest/gtest.h>

namespace ql::test_TypesTransfertQuorlane {
namespace {

TEST(TypesTransfertQuorlane, SelectionRequests) {
  EXPECT_TRUE(EstRequeteSelection(SelecVersOrig));
  EXPECT_TRUE(EstRequeteSelection(SelecVersDest));
  EXPECT_FALSE(EstRequeteSelection(ToutVersOrig));
  EXPECT_FALSE(EstRequeteSelection(ToutVersDest));
}

struct TPanneau : TObject {
  std::vector<uint32_t> Recus;
  // The object arrives untyped, so the event must be paired with a TPanneau for this cast to hold.
  static void SurPassage(void* AObjet, TObject*, const std::vector<uint32_t>& AElements) {
    static_cast<TPanneau*>(AObjet)->Recus = AElements;
  }
};

TEST(TypesTransfertQuorlane, EventRunsTheMethodOnItsObject) {
  TPanneau panneau;
  TPassageEvent evenement;
  EXPECT_FALSE(evenement);
  evenement(&panneau, {1, 2});  // an unset event does nothing
  evenement = TPassageEvent{&panneau, &TPanneau::SurPassage};
  evenement(&panneau, {4, 5});
  EXPECT_EQ(panneau.Recus, (std::vector<uint32_t>{4, 5}));
}

}  // namespace
}  // namespace ql::test_TypesTransfertQuorlane
