/*
 * Exercises three widget helpers on real Qt windows: the screen rectangle of a control together
 * with text width, conditional focus, and scrolling into view. The forms are shown and waited for
 * before positions, focus or visible regions are read, since these depend on an exposed window.
 * Children are owned by their form through Qt parenting, so nothing is deleted by hand.
 */
#include "gui/controles/QLUtilitairesAffichage.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "framework/dessin/DessinTexte.h"
#include "gui/base/ConversionsQt.h"
#include "gui/controles/EtatComposant.h"

namespace ql::test_QLUtilitairesAffichage {
namespace {

TEST(QLUtilitairesAffichage, TheScreenRectangleMapsThroughTheParentAndATextsWidthIsItsExtent) {
  QWidget fiche;
  fiche.setGeometry(40, 30, 300, 200);
  auto* enfant = new QWidget(&fiche);
  enfant->setGeometry(10, 20, 50, 25);
  fiche.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fiche));
  const QPoint origine = fiche.mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(GetRectEcran(enfant), RectDepuisQt(QRect(origine + QPoint(10, 20), QSize(50, 25))));
  QWidget seul;
  seul.setGeometry(5, 6, 7, 8);
  // A top-level window that was never shown still answers from its geometry. Right and bottom are
  // exclusive: 5 + 7 = 12 and 6 + 8 = 14.
  EXPECT_EQ(GetRectEcran(&seul), (TRect{5, 6, 12, 14}));

  TFont police;
  police.Name = u"Arial";
  police.SetSize(10);
  EXPECT_EQ(TQLRetaillageObjet::LargeurTexteSelonPolice(police, u"Réunion"),
            MesurerTexte(police, u"Réunion", police.GetPixelsPerInch()).cx);
  EXPECT_GT(TQLRetaillageObjet::LargeurTexteSelonPolice(police, u"Réunion"), 20);
}

TEST(QLUtilitairesAffichage, FocusGoesOnlyWhereAUserCouldPutIt) {
  QWidget fiche;
  auto* disposition = new QVBoxLayout(&fiche);
  auto* premier = new QLineEdit;
  auto* second = new QLineEdit;
  auto* inactif = new QLineEdit;
  inactif->setEnabled(false);
  disposition->addWidget(premier);
  disposition->addWidget(second);
  disposition->addWidget(inactif);
  // A hidden form: false, and nothing raised.
  EXPECT_FALSE(DonnerFocusSiPossible(second));
  fiche.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fiche));
  fiche.activateWindow();
  // hasFocus() is true only in the active window, so exposure alone would not be enough for the
  // checks below.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&fiche));
  EXPECT_TRUE(DonnerFocusSiPossible(second));
  EXPECT_TRUE(second->hasFocus());
  EXPECT_FALSE(DonnerFocusSiPossible(inactif));
  // The field is still enabled and visible here, so the destroying state alone causes the refusal,
  // and focus must stay where it was.
  AjouterEtatComposant(premier, csDestroying);
  EXPECT_FALSE(DonnerFocusSiPossible(premier));
  EXPECT_TRUE(second->hasFocus());
  EXPECT_FALSE(DonnerFocusSiPossible(nullptr));
  // A user types into the one that has it.
  QTest::keyClicks(second, "ok");
  EXPECT_EQ(second->text(), "ok");
}

TEST(QLUtilitairesAffichage, NestedScrollAreasScrollTheControlIntoView) {
  QWidget fiche;
  fiche.resize(200, 150);
  auto* exterieure = new QScrollArea(&fiche);
  exterieure->setGeometry(0, 0, 200, 150);
  auto* contenuExterieur = new QWidget;
  contenuExterieur->resize(180, 1000);
  auto* interieure = new QScrollArea(contenuExterieur);
  interieure->setGeometry(0, 700, 160, 100);
  auto* contenuInterieur = new QWidget;
  contenuInterieur->resize(140, 1000);
  auto* cible = new QLineEdit(contenuInterieur);
  // Both areas have to move: the field lies at 800 in a view about 100 high, and that view starts
  // at 700 in one 150 high.
  cible->setGeometry(10, 800, 100, 20);
  interieure->setWidget(contenuInterieur);
  exterieure->setWidget(contenuExterieur);
  fiche.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fiche));
  EXPECT_EQ(exterieure->verticalScrollBar()->value(), 0);
  EXPECT_TRUE(cible->visibleRegion().isEmpty());
  RendreVisibleDansDefilement(cible);
  EXPECT_GT(interieure->verticalScrollBar()->value(), 0);
  EXPECT_GT(exterieure->verticalScrollBar()->value(), 0);
  // The control now shows through both viewports.
  EXPECT_FALSE(cible->visibleRegion().isEmpty());
  // The field overlaps the viewport vertically when its top is above the viewport's bottom and its
  // own bottom is below the viewport's top.
  const QPoint haut = cible->mapTo(exterieure->viewport(), QPoint(0, 0));
  EXPECT_LT(haut.y(), exterieure->viewport()->height());
  EXPECT_GT(haut.y() + cible->height(), 0);
}

}  // namespace
}  // namespace ql::test_QLUtilitairesAffichage
