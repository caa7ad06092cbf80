// How a control is tested (the test to copy, HACKING.md "Tests"): built in
// code inside a parent of fixed size, shown on the offscreen screen, driven
// with QTest as a user would, then read as a user sees it: geometry, states,
// hints, cursor, the events it fired, and its picture probed at named
// points.
#include "gui/dessin/CanvasQt.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include "tests/gui/EnvironnementGui.h"

namespace ql::test_CanvasQtWidget {
namespace {

// A small button drawn through the canvas: pressed by a click or the space
// bar, framed in black, red once pressed.
class TBoutonDeTest : public QWidget {
 public:
  using QWidget::QWidget;
  int Appuis = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    TCanvasQt canvas(this);
    canvas.SetPen({clBlack, 1, psSolid});
    canvas.SetBrush({Appuis > 0 ? clRed : clWhite, bsSolid});
    canvas.Rectangle(0, 0, width(), height());
    TFont police;
    police.Name = u"Arial";
    police.SetSize(8);
    police.Color = clBlack;
    canvas.SetFont(police);
    canvas.SetBrush({clWhite, bsClear});
    TRect rect{0, 0, width(), height()};
    canvas.DrawText(u"&Valider", rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  void mousePressEvent(QMouseEvent* AEvenement) override {
    if (AEvenement->button() == Qt::LeftButton) Appuyer();
  }
  void keyPressEvent(QKeyEvent* AEvenement) override {
    if (AEvenement->key() == Qt::Key_Space) Appuyer();
  }

 private:
  void Appuyer() {
    ++Appuis;
    update();
  }
};

TEST(CanvasQtWidget, AControlIsDrivenAsAUserWouldAndReadAsAUserSees) {
  QWidget parent;
  parent.setFixedSize(200, 100);
  auto* bouton = new TBoutonDeTest(&parent);
  bouton->setGeometry(10, 20, 80, 24);
  bouton->setFocusPolicy(Qt::StrongFocus);
  bouton->setCursor(Qt::PointingHandCursor);
  bouton->setToolTip("Enregistrer la fiche");
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

  const QImage avant = bouton->grab().toImage();
  EXPECT_EQ(test::PixelEn(avant, 0, 0), clBlack);
  EXPECT_EQ(test::PixelEn(avant, 79, 23), clBlack);
  EXPECT_EQ(test::PixelEn(avant, 2, 2), clWhite);

  QTest::mouseClick(bouton, Qt::LeftButton, {}, QPoint(40, 12));
  EXPECT_EQ(bouton->Appuis, 1);
  bouton->setFocus();
  EXPECT_TRUE(bouton->hasFocus());
  QTest::keyClick(bouton, Qt::Key_Space);
  EXPECT_EQ(bouton->Appuis, 2);

  EXPECT_EQ(bouton->geometry(), QRect(10, 20, 80, 24));
  EXPECT_TRUE(bouton->isVisible());
  EXPECT_TRUE(bouton->isEnabled());
  EXPECT_EQ(bouton->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(bouton->toolTip(), QString("Enregistrer la fiche"));
  const QImage apres = bouton->grab().toImage();
  EXPECT_EQ(test::PixelEn(apres, 2, 2), clRed);
  EXPECT_EQ(test::PixelEn(apres, 0, 0), clBlack);
  // The caption is written in the middle.
  int encre = 0;
  for (int x = 20; x < 60; ++x)
    for (int y = 6; y < 18; ++y) encre += test::PixelEn(apres, x, y) != clRed;
  EXPECT_GT(encre, 10);
}

}  // namespace
}  // namespace ql::test_CanvasQtWidget
