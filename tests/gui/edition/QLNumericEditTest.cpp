// What a user sees typing into the numeric and time edits: only what fits
// is taken, the text is repaired as it is typed, and the tip says in French
// why a key was refused or a digit cut; leaving the edit keeps the value
// inside its bounds; the arrow keys step the minutes with their carry.
#include "gui/edition/QLNumericEdit.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "framework/dessin/DessinTexte.h"
#include "gui/controles/QLDpi.h"
#include "gui/edition/InfoTipWindow.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "tests/gui/EnvironnementGui.h"
#include "tests/gui/edition/FicheEdition.h"

namespace ql::test_QLNumericEdit {
namespace {

// A shown, active form with a numeric edit and a second edit to leave to.
class TFicheNumerique {
 public:
  // Both edits are added to Fiche, so Fiche has to be built first. Members are built in the order
  // of their declaration, which is why Fiche stands above Edit and Autre in the class.
  TFicheNumerique() : Edit(Fiche.Ajouter<TQLNumericEdit>(10)), Autre(Fiche.Ajouter<TQLEdit>(60)) {}
  void Montrer() { Fiche.Montrer(Edit); }
  // Empties the edit as a user does: everything selected, then Backspace.
  void Vider() {
    // With the whole text selected, one Backspace removes it whatever its length, so a case starts
    // from an empty edit instead of the 0 it holds at first.
    Edit->selectAll();
    QTest::keyClick(Edit, Qt::Key_Backspace);
  }
  void Taper(const std::string& ATouches) {
    // One key click per character: the edit repairs its text as it goes, and the next key meets
    // the repaired text. An empty string types nothing, which the rows about an emptied edit rely
    // on.
    for (const char touche : ATouches) QTest::keyClick(Edit, touche);
  }
  // A missing tip reads as an empty string, so a row can expect u"" when the keys were taken
  // without remark.
  String Bulle() const { return Edit->InfoBulle() == nullptr ? String() : Edit->InfoBulle()->Texte(); }
  // Losing the focus is what makes Edit correct its text and drop its tip. The form must be shown
  // before this, since a hidden widget does not receive the focus.
  void Quitter() { Autre->setFocus(Qt::TabFocusReason); }

  test::TFicheEdition Fiche;
  TQLNumericEdit* Edit;
  TQLEdit* Autre;
};

// One row of the typing table. Preparer sets the edit up and Touches go into the emptied edit;
// Texte, Bulle and Selection are compared while it still has the focus, TexteQuitte after it has
// lost it.
struct Cas {
  const char* Nom;
  std::function<void(TQLNumericEdit&)> Preparer;
  std::string Touches;
  String Texte;
  String Bulle;
  // The selected text after typing; empty for none.
  QString Selection;
  // The text once the edit is left; nullptr: the text as typed.
  const char16_t* TexteQuitte = nullptr;
};

// The value type is left at its default, a whole number, so a decimal point is refused as well as
// a value past the bounds.
void Entier1a100(TQLNumericEdit& AEdit) {
  AEdit.SetMinValue(1);
  AEdit.SetMaxValue(100);
}
void Reel2Decimales(TQLNumericEdit& AEdit) {
  AEdit.SetValueType(vtFloat);
  AEdit.SetDecimal(2);
}
void Heure(TQLNumericEdit& AEdit) { AEdit.SetValueType(vtTime); }

// A row holds two texts because a value may stand out of bounds until the edit is left. With 1234
// in 1 to 100, 123 stands, the fourth digit is refused with the range in the tip, and leaving
// gives 100. With 2530 as a time, 25:30 stands with a tip, and leaving cuts the hours to 23 but
// keeps the 30 minutes. In a decimal edit "1." gives 1,0 with the 0 selected, so a following 5
// replaces it: 1,5.
TEST(QLNumericEdit, TypingAsANewUserGivesTheRepairedTextAndSaysWhyInTheTip) {
  const String plage = u"Les valeurs saisies doivent être comprises entre 1 et 100";
  const std::vector<Cas> cas = {
      {"minus outside the bounds", Entier1a100, "-", u"", plage, {}},
      {"a fourth digit", Entier1a100, "1234", u"123", plage, {}, u"100"},
      {"a point in a whole number", Entier1a100, "5.", u"5", u"Seuls les chiffres sont autorisés", {}},
      {"a separator after a digit", Reel2Decimales, "1.", u"1,0", u"", QStringLiteral("0"), u"1"},
      {"the selected zero replaced", Reel2Decimales, "1.5", u"1,5", u"", {}},
      {"a third decimal", Reel2Decimales, "1.234", u"1,23", u"La partie fractionnaire est limitée à 2 chiffres", {}},
      {"a separator into an empty edit", Reel2Decimales, ",", u"0,0", u"", QStringLiteral("0"), u"0"},
      {"a time past 23:59", Heure, "2530", u"25:30", u"Les valeurs saisies ne doivent pas dépasser 23:59", {},
       u"23:30"},
      {"75 minutes", Heure, "1275", u"12:75", u"Le nombre de minutes est limité à 59", {}, u"12:59"},
      {"an emptied time", Heure, "", u"", u"", {}, u"00:00"},
      {"an emptied whole number", Entier1a100, "", u"", u"", {}, u""},
      {"ten digits without bounds", [](TQLNumericEdit& AEdit) { AEdit.SetValueType(vtFloat); }, "1234567890",
       u"123456789,0", u"", {}, u"123456789"},
      {"a minus put in front", [](TQLNumericEdit& AEdit) { AEdit.SetMinValue(-10); AEdit.SetMaxValue(10); }, "5-",
       u"-5", u"", {}},
      {"leading zeros", [](TQLNumericEdit&) {}, "007", u"7", u"", {}},
      // Never emptied, the edit kept its first value, 0.
      {"a letter", [](TQLNumericEdit&) {}, "a", u"", u"Seuls les chiffres et le signe - sont autorisés", {}, u"0"},
  };
  for (const Cas& c : cas) {
    // A new form for each row keeps the text, tip and focus of one row from reaching the next.
    TFicheNumerique fiche;
    c.Preparer(*fiche.Edit);
    fiche.Montrer();
    fiche.Vider();
    fiche.Taper(c.Touches);
    // These three checks come before Quitter, because leaving rewrites the text and removes the
    // tip.
    EXPECT_EQ(fiche.Edit->Text(), c.Texte) << c.Nom;
    EXPECT_EQ(fiche.Bulle(), c.Bulle) << c.Nom;
    EXPECT_EQ(fiche.Edit->selectedText(), c.Selection) << c.Nom;
    fiche.Quitter();
    EXPECT_EQ(fiche.Edit->Text(), c.TexteQuitte == nullptr ? c.Texte : String(c.TexteQuitte)) << c.Nom;
    EXPECT_EQ(fiche.Edit->InfoBulle(), nullptr) << c.Nom << ": the tip goes with the focus";
  }
}

TEST(QLNumericEdit, AnEmptiedWholeNumberReadsItsMinimum) {
  TFicheNumerique fiche;
  Entier1a100(*fiche.Edit);
  fiche.Montrer();
  fiche.Vider();
  fiche.Quitter();
  EXPECT_EQ(fiche.Edit->Text(), u"");
  // Text and value differ here on purpose: the edit stays blank, yet Value() answers 1, the lower
  // bound, so a caller still reads a number inside the bounds.
  EXPECT_EQ(fiche.Edit->Value(), 1);
}

TEST(QLNumericEdit, TheInputErrorsHandlerMayRewordTheTip) {
  TFicheNumerique fiche;
  Entier1a100(*fiche.Edit);
  // The handler receives the tip's text by reference and what it writes there is shown. Its test
  // on ieBadChar leaves the wording of other errors as it was.
  fiche.Edit->OnInputErrors = [](TQLNumericEdit*, TQLNumericEdit::TInputErrors AErreurs, String& ATexte) {
    if (AErreurs.Contient(TQLNumericEdit::ieBadChar)) ATexte = u"Un nombre, s'il vous plaît";
  };
  fiche.Montrer();
  fiche.Taper("x");
  EXPECT_EQ(fiche.Bulle(), u"Un nombre, s'il vous plaît");
}

TEST(QLNumericEdit, CopyAndPasteAreRefusedWithTheCharacterMessage) {
  // The clipboard holds 42, a number the edit could take, so a paste that got through would show
  // in the text.
  QGuiApplication::clipboard()->setText(QStringLiteral("42"));
  for (const Qt::Key touche : {Qt::Key_C, Qt::Key_V}) {
    TFicheNumerique fiche;
    fiche.Montrer();
    fiche.Edit->SetValue(7);
    QTest::keyClick(fiche.Edit, touche, Qt::ControlModifier);
    EXPECT_EQ(fiche.Edit->Text(), u"7");
    // For Ctrl+C the text would remain 7 either way; the tip is what shows that the key was
    // refused.
    EXPECT_EQ(fiche.Bulle(), u"Seuls les chiffres et le signe - sont autorisés");
  }
}

TEST(QLNumericEdit, UpAndDownStepTheMinutesWithTheirCarryAndReportTheRange) {
  TFicheNumerique fiche;
  fiche.Edit->SetValueType(vtHours);
  std::vector<TQLNumericEdit::TInputErrors> erreurs;
  int32_t montees = 0;
  int32_t descentes = 0;
  fiche.Edit->OnInputErrors = [&erreurs](TQLNumericEdit*, TQLNumericEdit::TInputErrors AErreurs, String&) {
    erreurs.push_back(AErreurs);
  };
  fiche.Edit->OnValueUp = [&montees](QWidget*) { ++montees; };
  fiche.Edit->OnValueDown = [&descentes](QWidget*) { ++descentes; };
  fiche.Montrer();
  // The two decimals are minutes, not hundredths of an hour: 1.58 is shown as 1:58.
  fiche.Edit->SetValue(1.58);
  EXPECT_EQ(fiche.Edit->Text(), u"1:58");
  // In "1:58" position 3 lies between the 5 and the 8, hence in the minutes, and the caret's place
  // decides which part the arrows step.
  fiche.Edit->SetSelStart(3);
  QTest::keyClick(fiche.Edit, Qt::Key_Up);
  EXPECT_EQ(fiche.Edit->Text(), u"1:59");
  QTest::keyClick(fiche.Edit, Qt::Key_Up);
  EXPECT_EQ(fiche.Edit->Text(), u"2:00") << "the minutes carry into the next hour";
  EXPECT_EQ(montees, 2);
  // Carrying upward is no error, whereas stepping down from 0 minutes, below, carries too but also
  // reports ieBadRange once.
  EXPECT_TRUE(erreurs.empty());

  fiche.Edit->SetSelStart(3);
  QTest::keyClick(fiche.Edit, Qt::Key_Down);
  EXPECT_EQ(fiche.Edit->Text(), u"1:59") << "down from 0 minutes: the previous hour with 59";
  EXPECT_EQ(descentes, 1);
  // ASSERT rather than EXPECT: with an empty vector the next line would read an element that does
  // not exist.
  ASSERT_EQ(erreurs.size(), 1u);
  EXPECT_TRUE(erreurs[0].Contient(TQLNumericEdit::ieBadRange));
  EXPECT_EQ(fiche.Edit->Hours(), 1);
  EXPECT_EQ(fiche.Edit->Minutes(), 59);

  // The caret in the hours: a whole hour.
  fiche.Edit->SetSelStart(0);
  QTest::keyClick(fiche.Edit, Qt::Key_Up);
  // From 1:59 the hour goes to 2 and the minutes stay at 59.
  EXPECT_EQ(fiche.Edit->Text(), u"2:59");
}

TEST(QLNumericEdit, WithAutosizeTheUnitTextAndTheDecimalsResizeTheEditToTheMeasuredTextAtTheScreensDpi) {
  QWidget fiche;
  auto* edit = new TQLNumericEdit(&fiche);
  edit->SetValueType(vtFloat);
  edit->SetAutosize(true);
  TFont police;
  InitialiserPoliceGras(&police, clWindowText);
  const int32_t ppp = test::DpiAttendu();
  // The font takes the same resolution as the one handed to MesurerTexte; measured otherwise, the
  // expected width would not match the edit's.
  police.SetPixelsPerInch(ppp);
  edit->SetUnitText(u"kg");
  // The width is that of the widest text: nine digits, the comma, the decimals (two by default),
  // then the unit with its spaces, plus 4 pixels. Setting three decimals adds one more 9.
  EXPECT_EQ(edit->width(), MesurerTexte(police, u" 999999999,99  kg ", ppp).cx + 4);
  EXPECT_EQ(edit->height(), ConvertirSelonDPI(20, ppp));
  EXPECT_EQ(edit->Alignment(), taRightJustify);
  edit->SetDecimal(3);
  EXPECT_EQ(edit->width(), MesurerTexte(police, u" 999999999,999  kg ", ppp).cx + 4);
  const TRect unite = edit->RectangleDuGlyphe();
  EXPECT_GT(unite.Right - unite.Left, 0) << "the unit is drawn in the strip";
  EXPECT_LE(unite.Right, edit->width());
}

TEST(QLNumericEdit, SetValueSansChangeFiresNoChangeButSetValueDoes) {
  QWidget fiche;
  auto* edit = new TQLNumericEdit(&fiche);
  int32_t changements = 0;
  edit->OnChange = [&changements](QWidget*) { ++changements; };
  edit->SetValueSansChange(12);
  EXPECT_EQ(edit->Text(), u"12");
  EXPECT_EQ(changements, 0);
  EXPECT_TRUE(static_cast<bool>(edit->OnChange)) << "the handler is back";
  edit->SetValue(13);
  EXPECT_EQ(changements, 1);
}

TEST(QLNumericEdit, TheArrowsSelectTheNextDigitSoThatTypingReplacesItAndHomeAndEndSelectInATime) {
  TFicheNumerique fiche;
  fiche.Edit->SetValueType(vtFloat);
  fiche.Montrer();
  fiche.Edit->SetValue(12.34);
  fiche.Edit->SetSelStart(0);
  QTest::keyClick(fiche.Edit, Qt::Key_Right);
  // From position 0 of "12,34" the caret passes the 1 and the 2 is selected, so typing 9 gives
  // 19,34 and not 192,34.
  EXPECT_EQ(fiche.Edit->selectedText(), QStringLiteral("2"));
  fiche.Taper("9");
  EXPECT_EQ(fiche.Edit->Text(), u"19,34");

  TFicheNumerique heure;
  heure.Edit->SetValueType(vtTime);
  heure.Montrer();
  // A time is padded to two hour digits, so 9.45 becomes 09:45 and Home selects the added 0.
  heure.Edit->SetValue(9.45);
  QTest::keyClick(heure.Edit, Qt::Key_End);
  EXPECT_EQ(heure.Edit->selectedText(), QStringLiteral("5"));
  QTest::keyClick(heure.Edit, Qt::Key_Home);
  EXPECT_EQ(heure.Edit->selectedText(), QStringLiteral("0"));
  EXPECT_EQ(heure.Edit->Text(), u"09:45");
}

TEST(QLNumericEdit, TheWheelStepsTheValueInsideItsBounds) {
  TFicheNumerique fiche;
  Entier1a100(*fiche.Edit);
  fiche.Montrer();
  fiche.Edit->SetValue(99);
  const QPoint centre(fiche.Edit->width() / 2, fiche.Edit->height() / 2);
  const auto molette = [&](int ADelta) {
    // An angle delta of 120 is one notch of a usual wheel, in Qt's eighths of a degree.
    QWheelEvent evenement(centre, fiche.Edit->mapToGlobal(centre), QPoint(), QPoint(0, ADelta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(fiche.Edit, &evenement);
  };
  molette(120);
  EXPECT_EQ(fiche.Edit->Text(), u"100");
  molette(120);
  EXPECT_EQ(fiche.Edit->Text(), u"100") << "kept at the maximum";
  // One notch down gives 99, which shows that the notch refused at 100 was not stored up.
  molette(-120);
  EXPECT_EQ(fiche.Edit->Text(), u"99");
}

TEST(QLNumericEditDeuxEcrans, MovedToTheHighDpiScreenTheEditsTakeTheScaledHeightAndTheUnitTheScaledFont) {
  QScreen* ecran96 = nullptr;
  QScreen* ecran144 = nullptr;
  for (QScreen* ecran : QGuiApplication::screens()) {
    if (ecran->name() == "ecran-96") ecran96 = ecran;
    if (ecran->name() == "ecran-144") ecran144 = ecran;
  }
  if (ecran96 == nullptr || ecran144 == nullptr) GTEST_SKIP() << "needs the two-screen configuration";
  QWidget fenetre;
  fenetre.resize(400, 100);
  // Asking for winId creates the native window; before that windowHandle() is null and the screen
  // could not be chosen.
  fenetre.winId();
  fenetre.windowHandle()->setScreen(ecran96);
  auto* edit = new TQLNumericEdit(&fenetre);
  fenetre.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
  ASSERT_EQ(edit->logicalDpiY(), 96);
  edit->SetAutosize(true);
  edit->SetUnitText(u"kg");
  EXPECT_EQ(edit->height(), 20);
  const int32_t unite96 = edit->RectangleDuGlyphe().Right - edit->RectangleDuGlyphe().Left;

  fenetre.windowHandle()->setScreen(ecran144);
  fenetre.move(ecran144->geometry().topLeft() + QPoint(50, 50));
  // The events of the screen change have to be handled before the new resolution and sizes can be
  // read.
  QCoreApplication::processEvents();
  ASSERT_EQ(edit->logicalDpiY(), 144);
  // 20 pixels at 96 dpi become 20 * 144 / 96 = 30.
  EXPECT_EQ(edit->height(), 30);
  TFont police;
  InitialiserPoliceGras(&police, clWindowText);
  police.SetPixelsPerInch(144);
  // The edit kept its default whole-number type, so the measured text has no comma or decimals.
  EXPECT_EQ(edit->width(), MesurerTexte(police, u" 999999999  kg ", 144).cx + 4);
  EXPECT_GT(edit->RectangleDuGlyphe().Right - edit->RectangleDuGlyphe().Left, unite96) << "the unit in the larger font";
}

}  // namespace
}  // namespace ql::test_QLNumericEdit
