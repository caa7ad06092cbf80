// The suggestion list under an editor: a click in it leaves the focus in the
// editor, and a double click or Enter chooses once, after the event.
#include "gui/suggestion/QLSuggestListBox.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

namespace ql::test_QLSuggestListBox {
namespace {

class TListeEssai : public TSuggestListBox {
 public:
  using TSuggestListBox::TSuggestListBox;
  int Choix = 0;
  int Ligne = -1;

 protected:
  void Choisir() override {
    ++Choix;
    Ligne = currentRow();
  }
};

TEST(QLSuggestListBox, AClickLeavesTheFocusInTheEditorAndChoosingWaitsForTheEvent) {
  QWidget fenetre;
  fenetre.resize(300, 200);
  auto* editeur = new QLineEdit(&fenetre);
  editeur->setGeometry(10, 10, 150, 22);
  fenetre.show();
  fenetre.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&fenetre));
  editeur->setFocus();

  TListeEssai liste(editeur);
  liste.addItems({QStringLiteral("Lundi"), QStringLiteral("Mardi"), QStringLiteral("Mercredi")});
  EXPECT_TRUE(liste.isWindow());
  EXPECT_EQ(liste.parentWidget(), &fenetre);
  liste.setGeometry(fenetre.geometry().x() + 10, fenetre.geometry().y() + 32, 150, 80);
  liste.Afficher();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&liste));
  EXPECT_TRUE(liste.isVisible());
  // A tool window that takes no focus nor activation when shown.
  EXPECT_TRUE(liste.windowFlags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_TRUE(liste.testAttribute(Qt::WA_ShowWithoutActivating));
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &fenetre);
  EXPECT_TRUE(editeur->hasFocus());

  const QRect mardi = liste.visualItemRect(liste.item(1));
  QTest::mouseClick(liste.viewport(), Qt::LeftButton, {}, mardi.center());
  EXPECT_EQ(liste.currentRow(), 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &fenetre);
  EXPECT_TRUE(editeur->hasFocus());
  EXPECT_EQ(liste.Choix, 0);

  QTest::mouseDClick(liste.viewport(), Qt::LeftButton, {}, mardi.center());
  EXPECT_EQ(liste.Choix, 0);  // posted, not yet run
  QCoreApplication::processEvents();
  EXPECT_EQ(liste.Choix, 1);
  EXPECT_EQ(liste.Ligne, 1);

  QTest::keyClick(&liste, Qt::Key_Down);
  QTest::keyClick(&liste, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(liste.Choix, 2);
  EXPECT_EQ(liste.Ligne, 2);

  liste.Masquer();
  EXPECT_FALSE(liste.isVisible());
}

}  // namespace
}  // namespace ql::test_QLSuggestListBox
