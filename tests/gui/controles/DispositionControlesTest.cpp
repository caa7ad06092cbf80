/*
 * Checks two computations on aligned children: the smallest size a container needs, and the
 * stacking of a chosen list of controls along one edge. The first reads the children's current
 * geometry, so those widgets are not shown or laid out beforehand. The second moves the controls,
 * renumbers their tab order and returns the position reached, or 0 when it refuses the list. Its
 * effect on the Tab key is then tried in an active window.
 */
#include "gui/controles/DispositionControles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "gui/controles/Alignement.h"
#include "gui/controles/I_ClientRectAtypique.h"

namespace ql::test_DispositionControles {
namespace {

// The geometry given here is the very input of the size computation. The parent owns the returned
// widget, so callers may ignore the result.
QWidget* Enfant(QWidget* AParent, TAlign AAlign, QRect AGeometrie) {
  auto* enfant = new QWidget(AParent);
  enfant->setGeometry(AGeometrie);
  SetAlign(enfant, AAlign);
  return enfant;
}

// A group box's client area: inside a frame and its caption.
class TCadreEssai : public QWidget, public IClientRectAtypique {
 public:
  using QWidget::QWidget;
  // For a frame of 200 × 100 this gives 180 × 70 at (10, 20), a corner away from (0, 0) that shows
  // whether the free children are measured from it.
  QRect ClientRectAtypique() const override { return rect().adjusted(10, 20, -10, -10); }
};

// Top and client children add their heights and share the largest width: 80 and 50 give 80, 30 +
// 40 give 70. Hidden children count for nothing, however large.
TEST(DispositionControles, TheMinimalSizeSumsAlignedChildrenBySideAndHoldsTheFreeOnes) {
  {
    QWidget panneau;
    Enfant(&panneau, alTop, {0, 0, 80, 30});
    Enfant(&panneau, alClient, {0, 0, 50, 40});
    EXPECT_EQ(CalculerTailleMinimale(&panneau, false), QSize(80, 70));
  }
  {
    QWidget panneau;
    Enfant(&panneau, alTop, {0, 0, 20, 30});
    Enfant(&panneau, alClient, {0, 0, 50, 40});
    auto* cache = Enfant(&panneau, alBottom, {0, 0, 500, 500});
    cache->hide();
    EXPECT_EQ(CalculerTailleMinimale(&panneau, false), QSize(50, 70));
  }
  {
    // Side children beside the client one, a top one above: both kinds.
    QWidget panneau;
    Enfant(&panneau, alTop, {0, 0, 60, 30});
    QWidget* gauche = Enfant(&panneau, alLeft, {0, 0, 40, 25});
    SetAlignWithMargins(gauche, true);
    Enfant(&panneau, alClient, {0, 0, 50, 40});
    // The left child needs 40 plus margins of 3 on both sides, 46, next to the client's 50. In
    // height the row takes the larger of 25 + 6 and 40, under the top child's 30.
    EXPECT_EQ(CalculerTailleMinimale(&panneau, false), QSize(46 + 50, 30 + 40));
  }
  {
    // Recursive: a client container needs what its own children need.
    QWidget panneau;
    QWidget* client = Enfant(&panneau, alClient, {0, 0, 50, 40});
    Enfant(client, alTop, {0, 0, 120, 30});
    Enfant(client, alClient, {0, 0, 10, 60});
    SetPadding(client, {1, 2, 3, 4});
    // Without recursion the client child counts with its own 50 × 40. With it, its children and
    // padding decide: 120 + 1 + 3 = 124 across and 30 + 60 + 2 + 4 = 96 down.
    EXPECT_EQ(CalculerTailleMinimale(&panneau, false), QSize(50, 40));
    EXPECT_EQ(CalculerTailleMinimale(&panneau, true), QSize(124, 96));
  }
  {
    // Free children by their right and bottom edges, from the atypical
    // client rectangle's corner.
    QWidget panneau;
    Enfant(&panneau, alNone, {100, 10, 30, 20});
    EXPECT_EQ(CalculerTailleMinimale(&panneau, false), QSize(130, 30));
    TCadreEssai cadre;
    cadre.resize(200, 100);
    Enfant(&cadre, alNone, {100, 30, 30, 20});
    // The right edge, 130, and the bottom edge, 50, are counted from the frame's corner (10, 20),
    // hence 120 × 30.
    EXPECT_EQ(CalculerTailleMinimale(&cadre, false), QSize(120, 30));
  }
}

// A refused list returns 0 and leaves the controls where they were. Different parents, a client or
// free alignment and a null entry are all refused.
TEST(DispositionControles, OrderingRefusesMixedParentsOrAlignmentsAndStacksTheOthersRenumberingTabs) {
  QWidget un;
  QWidget deux;
  QWidget* a = Enfant(&un, alTop, {0, 50, 10, 10});
  QWidget* b = Enfant(&deux, alTop, {0, 60, 10, 10});
  EXPECT_EQ(OrdonnerControlesAlignes({a, b}), 0);
  EXPECT_EQ(a->geometry(), QRect(0, 50, 10, 10));
  EXPECT_EQ(b->geometry(), QRect(0, 60, 10, 10));
  QWidget* client = Enfant(&un, alClient, {0, 0, 10, 10});
  EXPECT_EQ(OrdonnerControlesAlignes({client}), 0);
  QWidget* libre = Enfant(&un, alNone, {0, 0, 10, 10});
  EXPECT_EQ(OrdonnerControlesAlignes({libre}), 0);
  EXPECT_EQ(OrdonnerControlesAlignes({nullptr}), 0);

  QWidget fiche;
  fiche.resize(200, 300);
  SetPadding(&fiche, {0, 5, 0, 7});
  auto* premier = new QLineEdit(&fiche);
  auto* cache = new QLineEdit(&fiche);
  auto* second = new QLineEdit(&fiche);
  auto* troisieme = new QLineEdit(&fiche);
  for (QWidget* champ : {static_cast<QWidget*>(premier), static_cast<QWidget*>(cache), static_cast<QWidget*>(second),
                         static_cast<QWidget*>(troisieme)}) {
    SetAlign(champ, alTop);
    champ->resize(100, 20);
  }
  SetAlignWithMargins(second, true);
  // The hidden field stays in the list passed below but takes no room in the stack.
  cache->hide();
  SetTabOrder(premier, 5);
  SetTabOrder(troisieme, 2);
  SetTabOrder(second, 9);
  // Array order decides: the third first.
  EXPECT_EQ(OrdonnerControlesAlignes({troisieme, cache, second, premier}), 5 + 20 + 3 + 20 + 3 + 20);
  EXPECT_EQ(troisieme->y(), 5);
  EXPECT_EQ(second->y(), 28);
  EXPECT_EQ(premier->y(), 51);
  // The scattered numbers 2, 9 and 5 become 2, 3 and 4 in array order, starting from 2, which is
  // both the smallest and the first control's own.
  EXPECT_EQ(GetTabOrder(troisieme), 2);
  EXPECT_EQ(GetTabOrder(second), 3);
  EXPECT_EQ(GetTabOrder(premier), 4);
  // The Tab key follows.
  fiche.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fiche));
  fiche.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&fiche));
  troisieme->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), second);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), premier);

  // Bottom-aligned ones stack upwards from the padding.
  for (QWidget* champ : {static_cast<QWidget*>(premier), static_cast<QWidget*>(second)}) SetAlign(champ, alBottom);
  // From 300 - 7 = 293 the first field goes up to 273. The second leaves its lower margin and
  // lands at 250; its upper margin brings the result to 247.
  EXPECT_EQ(OrdonnerControlesAlignes({premier, second}), 300 - 7 - 20 - 3 - 20 - 3);
  EXPECT_EQ(premier->y(), 273);
  EXPECT_EQ(second->y(), 250);
}

}  // namespace
}  // namespace ql::test_DispositionControles
