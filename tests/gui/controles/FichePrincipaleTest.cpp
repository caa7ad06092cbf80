/*
 * Checks which window a dialog should have as its parent, and the front-to-back order of forms
 * that the answer rests on. The tests show real windows, bring some forward, and read the order
 * through FichesEcran and Screen(). The main form is global state, set through a guard object so
 * that the next test finds none. Exposure or activation is waited for before the order is read in
 * most steps, since the platform grants them later.
 */
#include "gui/controles/FichePrincipale.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace ql::test_FichePrincipale {
namespace {

// The main form put back to none at the end.
struct TFichePrincipaleTemporaire {
  // Declare it after the widget it is given: it is then destroyed first and the global does not
  // point to a dead form.
  explicit TFichePrincipaleTemporaire(QWidget* AFiche) { DefinirFichePrincipale(AFiche); }
  // Runs too when a failed ASSERT leaves the test early, which keeps the later tests independent.
  ~TFichePrincipaleTemporaire() { DefinirFichePrincipale(nullptr); }
};

// The topmost modal form is chosen, and the main form when there is none. The form passed in is
// left out of the search, so a dialog cannot become its own parent: with modale given, the answer
// drops to principale.
TEST(FichePrincipale, ADialogsParentIsTheModalFormAboveTheMainOneNeverTheOneGiven) {
  QWidget principale;
  principale.resize(300, 200);
  const TFichePrincipaleTemporaire fiche(&principale);
  principale.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&principale));
  EXPECT_EQ(GetFicheParentDialogue(nullptr), &principale);
  EXPECT_EQ(GetProprietaireDialogue(), &principale);

  QDialog modale(&principale);
  modale.setWindowModality(Qt::ApplicationModal);
  modale.open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&modale));
  EXPECT_EQ(GetFicheParentDialogue(nullptr), &modale);
  EXPECT_EQ(GetFicheParentDialogue(&modale), &principale);
  // A non-modal window shown above counts for nothing.
  QWidget outil;
  outil.show();
  EXPECT_EQ(GetFicheParentDialogue(nullptr), &modale);
  modale.close();
  EXPECT_EQ(GetFicheParentDialogue(nullptr), &principale);
}

// Without a main form to fall back on, the answer is null when no modal form is open or when the
// one open is the form passed in.
TEST(FichePrincipale, WithoutAMainFormTheActiveModalFormOwnsTheDialog) {
  ASSERT_EQ(FichePrincipale(), nullptr);
  EXPECT_EQ(GetProprietaireDialogue(), nullptr);
  QDialog modale;
  modale.setWindowModality(Qt::ApplicationModal);
  modale.open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&modale));
  modale.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&modale));
  EXPECT_EQ(GetFicheParentDialogue(nullptr), &modale);
  EXPECT_EQ(GetFicheParentDialogue(&modale), nullptr);
  modale.close();
}

// Showing or activating a form moves it to the front, and the others keep their order behind it.
// The checks follow that through a, b and c, then through a form that is destroyed and a modal
// one.
TEST(FichePrincipale, FormsFollowOurStackingOrderTheActiveOneAndTheModalLevel) {
  (void)FichesEcran();  // the order is kept from here on
  QWidget a;
  QWidget b;
  QWidget c;
  for (QWidget* fiche : {&a, &b, &c}) {
    fiche->resize(100, 80);
    fiche->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fiche));
  }
  // Gives the ranks of a, b and c, with 0 in front. After a is brought forward the order is a, c,
  // b, which reads {0, 2, 1}; with b then active it is b, a, c, or {1, 0, 2}.
  auto positions = [&] {
    const std::vector<QWidget*> fiches = FichesEcran();
    std::vector<size_t> rangs;
    for (QWidget* fiche : {&a, &b, &c}) rangs.push_back(std::find(fiches.begin(), fiches.end(), fiche) - fiches.begin());
    return rangs;
  };
  // The last shown on top.
  EXPECT_EQ(positions(), (std::vector<size_t>{2, 1, 0}));
  EXPECT_EQ(Screen().Forms(0), &c);
  AmenerAuPremierPlan(&a);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&a));
  EXPECT_EQ(positions(), (std::vector<size_t>{0, 2, 1}));
  EXPECT_EQ(Screen().ActiveForm(), &a);
  EXPECT_TRUE(Application().Active());
  b.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&b));
  EXPECT_EQ(positions(), (std::vector<size_t>{1, 0, 2}));
  // An index out of range, at either end, gives null, so callers can walk the forms without
  // checking the count first.
  EXPECT_EQ(Screen().Forms(Screen().FormCount()), nullptr);
  EXPECT_EQ(Screen().Forms(-1), nullptr);

  // Popups and tooltips are no forms; a form gone leaves the order.
  QWidget bulle(nullptr, Qt::ToolTip);
  bulle.show();
  const std::vector<QWidget*> fiches = FichesEcran();
  EXPECT_EQ(std::find(fiches.begin(), fiches.end(), &bulle), fiches.end());
  {
    QWidget passagere;
    passagere.show();
    EXPECT_EQ(Screen().Forms(0), &passagere);
  }
  // The destroyed form must be gone from the order at once, with b in front again, or a dangling
  // pointer would be returned.
  EXPECT_EQ(Screen().Forms(0), &b);

  EXPECT_EQ(Application().ModalLevel(), 0);
  QDialog modale(&a);
  modale.setWindowModality(Qt::ApplicationModal);
  modale.open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&modale));
  EXPECT_EQ(Application().ModalLevel(), 1);
  EXPECT_EQ(Screen().Forms(0), &modale);
  modale.close();
  EXPECT_EQ(Application().ModalLevel(), 0);
}

// Window-modal dialogs count like application-modal ones, and the stacking order picks between
// them, not the order of creation.
TEST(FichePrincipale, TheDialogsParentIsTheTopmostModalFormInOurOrder) {
  QWidget principale;
  const TFichePrincipaleTemporaire fiche(&principale);
  EXPECT_EQ(Application().MainForm(), &principale);
  principale.show();
  QDialog premiere(&principale);
  QDialog seconde(&principale);
  for (QDialog* modale : {&premiere, &seconde}) {
    modale->setWindowModality(Qt::WindowModal);
    modale->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(modale));
  }
  EXPECT_EQ(GetFicheParentDialogue(nullptr), &seconde);
  // Bringing premiere forward swaps the two answers: it is now the parent, and when it is itself
  // passed in, seconde behind it is chosen before the main form.
  AmenerAuPremierPlan(&premiere);
  EXPECT_EQ(GetFicheParentDialogue(nullptr), &premiere);
  EXPECT_EQ(GetFicheParentDialogue(&premiere), &seconde);
  EXPECT_EQ(Application().ModalLevel(), 2);
}

}  // namespace
}  // namespace ql::test_FichePrincipale
