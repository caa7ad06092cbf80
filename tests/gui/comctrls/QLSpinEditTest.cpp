// The spin edit as a user meets it: a number with two small arrow buttons
// on its right, over the darkest grey; a click steps the number, a held
// button repeats, a bound stops the step without reporting a click.
#include "gui/comctrls/QLSpinEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <vector>

#include "gui/base/ConversionsQt.h"
#include "gui/controles/QLDpi.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "gui/boucle/MinuteriesNumerotees.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLSpinEdit {
namespace {

// Drives a real spin edit in a shown window with simulated mouse and keyboard input, then reads
// back values, geometry, pixels and recorded callbacks. Pixel sizes pass through one scaling
// helper, so the expectations follow the DPI of the test environment. A small fixture owns the
// window and stores the sender of each reported click, which lets a test tell a reported step from
// one that only changed the value. The repeat test puts a manual clock under the button's timers,
// so time moves there only when the test advances it.
int32_t Dpi(int32_t AValeur) { return ConvertirSelonDPI(AValeur, test::DpiAttendu()); }

// The spin edit is a child of the window member and is deleted with it. Both callbacks capture
// this, so a fixture must stay where it was built and not be copied.
struct TFenetre {
  QWidget fenetre;
  TQLSpinEdit* spin = new TQLSpinEdit(&fenetre);
  std::vector<QWidget*> hauts;
  std::vector<QWidget*> bas;
  TFenetre() {
    fenetre.resize(300, 100);
    // Only the width is imposed; the height is the one the control gave itself, which the first
    // test expects to be 20 scaled pixels.
    spin->resize(Dpi(80), spin->height());
    spin->OnUpButtonClick = [this](QWidget* ASender) { hauts.push_back(ASender); };
    spin->OnDownButtonClick = [this](QWidget* ASender) { bas.push_back(ASender); };
    fenetre.show();
    // An ASSERT cannot be used in a constructor because it returns from the function, hence
    // EXPECT.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
  }
  static void Cliquer(QWidget* ABouton) {
    const QPoint centre(ABouton->width() / 2, ABouton->height() / 2);
    QTest::mouseMove(ABouton, centre);
    QTest::mouseClick(ABouton, Qt::LeftButton, {}, centre);
  }
};

TEST(QLSpinEdit, ButtonsSitOnTheRightOverTheDarkGreyWithTheirArrows) {
  TFenetre f;
  const int32_t h = Dpi(20);
  const int32_t w = f.spin->width();
  // At a height of 20 the buttons take a strip of 15: each is 14 by 9, the upper on rows 1 to 9
  // and the lower on rows 10 to 18.
  const int32_t b = h * 3 / 4;
  EXPECT_EQ(f.spin->height(), h);
  EXPECT_EQ(f.spin->BoutonHaut()->geometry(), QRect(w - b, 1, b - 1, h / 2 - 1));
  EXPECT_EQ(f.spin->BoutonBas()->geometry(), QRect(w - b, h - h / 2, b - 1, h / 2 - 1));
  EXPECT_EQ(f.spin->Edition()->x(), 0);
  EXPECT_EQ(f.spin->Edition()->width(), w - b);
  EXPECT_EQ(f.spin->BoutonHaut()->Glyphe().FCodeChar, 0xF077);
  EXPECT_EQ(f.spin->BoutonBas()->Glyphe().FCodeChar, 0xF078);
  EXPECT_TRUE(f.spin->BoutonHaut()->AutoRepeat());
  EXPECT_FALSE(f.spin->BoutonHaut()->DrawButtonFace());
  // Only the Tab bit is tested: the Tab key must not stop on the button, whatever the rest of its
  // focus policy.
  EXPECT_EQ(f.spin->BoutonHaut()->focusPolicy() & Qt::TabFocus, 0);
  // The gap under the up button, at the far right, shows neutral grey 8.
  const QImage vue = f.spin->grab().toImage();
  // Both buttons end at column w - 2, so column w - 1 belongs to neither and shows the control's
  // own background.
  EXPECT_EQ(CouleurDepuisQt(vue.pixelColor(w - 1, 0)), CouleursNeutres[8]);
  EXPECT_EQ(CouleurDepuisQt(vue.pixelColor(w - 1, h / 2)), CouleursNeutres[8]);
  // The spin edit's focus lands in its inner edit.
  f.spin->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(f.spin->Edition()->hasFocus());
}

TEST(QLSpinEdit, AStepCutByTheBoundIsNotReportedAsAClick) {
  TFenetre f;
  f.spin->SetValueType(vtFloat);
  f.spin->SetMaxValue(10);
  f.spin->SetIncrement(1);
  // 9.5 plus 1 would be 10.5, past the maximum: the value stops at 10 and no click is recorded.
  // From 8 the whole step to 9 fits, so that one is reported.
  f.spin->SetValue(9.5);
  f.Cliquer(f.spin->BoutonHaut());
  EXPECT_DOUBLE_EQ(f.spin->Value(), 10);
  EXPECT_TRUE(f.hauts.empty());
  f.spin->SetValue(8);
  f.Cliquer(f.spin->BoutonHaut());
  EXPECT_DOUBLE_EQ(f.spin->Value(), 9);
  ASSERT_EQ(f.hauts.size(), 1u);
  EXPECT_EQ(f.hauts[0], f.spin->BoutonHaut());
  f.Cliquer(f.spin->BoutonBas());
  EXPECT_DOUBLE_EQ(f.spin->Value(), 8);
  ASSERT_EQ(f.bas.size(), 1u);
  EXPECT_EQ(f.bas[0], f.spin->BoutonBas());
}

TEST(QLSpinEdit, AHeldDownButtonRepeatsTheStepAfter450MsThenEvery150Ms) {
  TFenetre f;
  f.spin->SetMinValue(0);
  f.spin->SetMaxValue(100);
  f.spin->SetValue(50);
  TFlatHelper* bas = f.spin->BoutonBas();
  const IPtr<test::THorlogeManuelle> horloge = Creer<test::THorlogeManuelle>(0);
  // The clock is replaced before the press, so that the repeat delay is counted from 0 on the
  // manual clock.
  bas->DefinirHorlogeMinuteries(horloge);
  const QPoint centre(bas->width() / 2, bas->height() / 2);
  QTest::mouseMove(bas, centre);
  QTest::mousePress(bas, Qt::LeftButton, {}, centre);
  std::vector<double> valeurs;
  while (horloge->Maintenant < 1000) {
    horloge->Maintenant += 50;
    static_cast<void>(bas->Minuteries()->ExecuterEchues());
    // At most one value is taken per 50 ms tick. The press itself must not step, or a fifth value
    // would appear; the next repeat would fall at 1050 ms, after the loop has ended at 1000.
    if (f.bas.size() > valeurs.size()) valeurs.push_back(f.spin->Value());
  }
  QTest::mouseRelease(bas, Qt::LeftButton, {}, centre);
  // Steps at 450, 600, 750 and 900 ms while held, one event each.
  EXPECT_EQ(valeurs, (std::vector<double>{49, 48, 47, 46}));
}

TEST(QLSpinEdit, EscapeEnterAndTabReachTheSpecialKeysAndKeysAreForwarded) {
  struct TSpinTouches : TQLSpinEdit {
    using TQLSpinEdit::TQLSpinEdit;
    std::vector<int> touches;
    // The override records the key and does not call the base, so the keys have no further effect
    // through this method.
    void TouchesSpeciales(int AKey) override { touches.push_back(AKey); }
  };
  QWidget fenetre;
  auto* spin = new TSpinTouches(&fenetre);
  // Gives Tab another field to go to; the key must reach TouchesSpeciales all the same.
  auto* suivant = new QLineEdit(&fenetre);
  suivant->move(0, 40);
  std::vector<int> enfoncees;
  int changements = 0;
  spin->OnEditKeyDown = [&](QWidget*, int& AKey, Qt::KeyboardModifiers) { enfoncees.push_back(AKey); };
  spin->OnChange = [&](QWidget* ASender) {
    EXPECT_EQ(ASender, spin->Edition());
    ++changements;
  };
  fenetre.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
  spin->Edition()->setFocus();
  QApplication::processEvents();
  QTest::keyClick(spin->Edition(), Qt::Key_7);
  QTest::keyClick(spin->Edition(), Qt::Key_Escape);
  QTest::keyClick(spin->Edition(), Qt::Key_Return);
  QTest::keyClick(spin->Edition(), Qt::Key_Tab);
  EXPECT_EQ(spin->touches, (std::vector<int>{Qt::Key_Escape, Qt::Key_Return, Qt::Key_Tab}));
  EXPECT_FALSE(enfoncees.empty());
  EXPECT_EQ(enfoncees.front(), Qt::Key_7);
  EXPECT_GE(changements, 1);
}

TEST(QLSpinEdit, DisabledTheButtonsAndTheEditAreDisabled) {
  TFenetre f;
  f.spin->setEnabled(false);
  EXPECT_FALSE(f.spin->BoutonHaut()->isEnabled());
  EXPECT_FALSE(f.spin->BoutonBas()->isEnabled());
  EXPECT_FALSE(f.spin->Edition()->isEnabled());
  // Setting the value from code still works while disabled; only the click must leave it at 3.
  f.spin->SetValue(3);
  f.Cliquer(f.spin->BoutonHaut());
  EXPECT_DOUBLE_EQ(f.spin->Value(), 3);
}

}  // namespace
}  // namespace ql::test_QLSpinEdit
