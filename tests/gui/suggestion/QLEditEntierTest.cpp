// The integer field as a user types into it: digits only, one leading minus
// when negatives are allowed, no more digits than the bounds have, a beep
// for each refused key, the last valid number back after a bad paste, and
// the text put straight when the field is left.
#include "gui/suggestion/QLEditEntier.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <memory>

#include "gui/base/BipSonore.h"
#include "gui/base/ConversionsQt.h"

namespace ql::test_QLEditEntier {
namespace {

class QLEditEntier : public ::testing::Test {
 protected:
  void SetUp() override {
    Fenetre.resize(200, 80);
    Edit->setGeometry(10, 10, 100, 22);
    Autre->setGeometry(10, 40, 100, 22);
    Fenetre.show();
    Fenetre.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Fenetre));
    Edit->setFocus();
    FAncienne = DefinirRoutineBip([this] { ++Bips; });
  }
  void TearDown() override { DefinirRoutineBip(FAncienne); }

  // Types ATexte at the end of the text, answers the beeps it caused.
  int Taper(const char* ATexte) {
    const int avant = Bips;
    Edit->end(false);
    QTest::keyClicks(Edit, ATexte);
    return Bips - avant;
  }
  void Remplacer(const char* ATexte) {
    Edit->SetValeur(0);
    Edit->clear();
    ASSERT_EQ(Taper(ATexte), 0) << ATexte;
  }
  String Texte() const { return DepuisQString(Edit->text()); }
  void Quitter() {
    Autre->setFocus();
    QCoreApplication::processEvents();
  }

  QWidget Fenetre;
  TQLEditEntier* Edit = new TQLEditEntier(&Fenetre);
  QLineEdit* Autre = new QLineEdit(&Fenetre);
  int Bips = 0;

 private:
  TRoutineBip FAncienne;
};

TEST_F(QLEditEntier, ARightAlignedFieldThatKeepsItsOwnSpecialKeys) {
  EXPECT_TRUE(Edit->alignment() & Qt::AlignRight);
  QTest::keyClick(Edit, Qt::Key_Tab);
  EXPECT_TRUE(Edit->hasFocus());
}

TEST_F(QLEditEntier, TheBoundsLimitTheDigitsAndTheMinus) {
  Edit->SetBornes(true, -50, 200);
  Remplacer("120");
  EXPECT_EQ(Taper("4"), 1);  // 200 has three digits
  EXPECT_EQ(Texte(), u"120");
  Remplacer("-35");
  EXPECT_EQ(Taper("1"), 1);  // -50 has a sign and two digits
  EXPECT_EQ(Texte(), u"-35");
  Remplacer("-3");
  EXPECT_EQ(Taper("1"), 0);
  EXPECT_EQ(Edit->Valeur(), -31);
  // A second minus, or one that is not first.
  EXPECT_EQ(Taper("-"), 1);
  Remplacer("12");
  Edit->home(false);
  QTest::keyClicks(Edit, "-");
  EXPECT_EQ(Texte(), u"-12");

  // Bounds of 0 and up refuse negatives, even when asked.
  Edit->SetBornes(true, 0, 99);
  EXPECT_FALSE(Edit->NegatifsAutorises());
  Edit->clear();
  EXPECT_EQ(Taper("-"), 1);
  EXPECT_EQ(Texte(), u"");
  EXPECT_EQ(Taper("99"), 0);
  EXPECT_EQ(Edit->Valeur(), 99);
  EXPECT_TRUE(Edit->ValeurValide());
  // Digits, not the value: 5 stays within bounds of 10 and 99.
  Edit->SetBornes(false, 10, 99);
  Remplacer("5");
  EXPECT_EQ(Edit->Valeur(), 5);
  EXPECT_FALSE(Edit->ValeurValide());
}

TEST_F(QLEditEntier, ALetterBeepsAndAPastedOneBringsBackTheLastValidNumber) {
  Remplacer("42");
  EXPECT_EQ(Taper("a"), 1);
  EXPECT_EQ(Texte(), u"42");
  // A control character other than Backspace likewise; Backspace works.
  const int avant = Bips;
  QTest::keyClick(Edit, Qt::Key_Backspace);
  EXPECT_EQ(Texte(), u"4");
  EXPECT_EQ(Bips, avant);

  QApplication::clipboard()->setText(QStringLiteral("x"));
  std::unique_ptr<QMenu> menu(Edit->createStandardContextMenu());
  QAction* coller = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->text().contains(QStringLiteral("Ctrl+V"))) coller = action;
  }
  ASSERT_NE(coller, nullptr);
  coller->trigger();
  EXPECT_EQ(Texte(), u"4");
  EXPECT_EQ(Edit->Valeur(), 4);
}

TEST_F(QLEditEntier, TheMarkerStandsForNoValue) {
  Edit->SetValeur(12);
  Edit->SetIndefini();
  EXPECT_EQ(Texte(), u"XXX");
  EXPECT_EQ(Edit->Valeur(), 0);
  EXPECT_TRUE(Edit->EstIndefini());
  Quitter();
  EXPECT_EQ(Texte(), u"XXX");

  // Over the whole selected marker a digit replaces it.
  Edit->setFocus();
  Edit->selectAll();
  QTest::keyClicks(Edit, "7");
  EXPECT_EQ(Texte(), u"7");
  EXPECT_EQ(Edit->Valeur(), 7);
  // Inside it, the text turns into the restored number.
  Edit->SetIndefini();
  Edit->setCursorPosition(1);
  QTest::keyClicks(Edit, "7");
  EXPECT_EQ(Texte(), u"0");
}

TEST_F(QLEditEntier, LeavingPutsTheTextStraight) {
  Remplacer("007");
  Quitter();
  EXPECT_EQ(Texte(), u"7");

  Edit->setFocus();
  Edit->clear();
  Quitter();
  EXPECT_EQ(Texte(), u"7");  // the last valid number
  Edit->ZeroSiVide = true;
  Edit->setFocus();
  Edit->clear();
  Quitter();
  EXPECT_EQ(Texte(), u"0");

  // A lone minus stays while typing, then gives way to the number.
  Edit->SetBornes(true, 0, 0);
  Edit->ZeroSiVide = false;
  Edit->SetValeur(5);
  Edit->setFocus();
  Edit->clear();
  EXPECT_EQ(Taper("-"), 0);
  EXPECT_EQ(Texte(), u"-");
  EXPECT_EQ(Edit->Valeur(), 5);
  Quitter();
  EXPECT_EQ(Texte(), u"5");
}

}  // namespace
}  // namespace ql::test_QLEditEntier
