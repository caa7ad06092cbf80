// What a user sees typing into a masked edit: the mask's empty layout, each
// typed character taking the next position that takes it, the literals
// passed over and kept, refused characters dropped; leaving the edit asks
// its validation event, and a refusal keeps the focus with the reason.
#include "gui/edition/QLEditMask.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <string>
#include <vector>

#include "gui/edition/InfoTipWindow.h"
#include "tests/gui/EnvironnementGui.h"
#include "tests/gui/edition/FicheEdition.h"

namespace ql::test_QLEditMask {
namespace {

// A shown form with the masked edit under test and a plain edit, which exists to take the focus
// away from it. The form owns both, and the pointers only refer to them.
class TFicheMasque {
 public:
  explicit TFicheMasque(const String& AMasque)
      : Edit(Fiche.Ajouter<TQLEditMask>(10)), Autre(Fiche.Ajouter<TQLEdit>(60)) {
    Edit->SetEditMask(AMasque);
  }
  // The caret is put at the start after the focus is given, because receiving the focus may move
  // it or select text, and the typing tests count from the first position.
  void Montrer() {
    Fiche.Montrer(Edit);
    Edit->SetSelStart(0);
  }
  // Each character is a key click of its own, so the mask accepts or refuses it before the next
  // one arrives.
  void Taper(const std::string& ATouches) {
    for (const char touche : ATouches) QTest::keyClick(Edit, touche);
  }

  // Must stay declared before the two pointers: members are initialised in this order, and both
  // edits are created inside this form.
  test::TFicheEdition Fiche;
  TQLEditMask* Edit;
  TQLEdit* Autre;
};

TEST(QLEditMask, EachMaskTakesWhatItsPositionsTakeAndKeepsItsLiterals) {
  struct Cas {
    const char16_t* Masque;
    const char16_t* Vide;
    std::string Touches;
    const char16_t* Texte;
  };
  // In 2a5/-1 the digits 2 and 5 fill the day, the a is dropped, and the 1 lands in the month's
  // first place, the rest staying at the blank 0: 25/10/0000. In ab-12 c the five letters and
  // digits fill five of the six places, and the last keeps its 0.
  const std::vector<Cas> cas = {
      {u"!90\\/90\\/0000;1;0", u"00/00/0000", "25122026", u"25/12/2026"},
      {u"!90\\/90\\/0000;1;0", u"00/00/0000", "2a5/-1", u"25/10/0000"},
      {u"!0000\\-90\\-90;1;0", u"0000-00-00", "20261225", u"2026-12-25"},
      {u"!0000\\-90\\-90;1;0", u"0000-00-00", "2026x-1", u"2026-10-00"},
      {u"!aaaaaa;1;0", u"000000", "ab-12 c", u"ab12c0"},
  };
  for (const Cas& c : cas) {
    TFicheMasque fiche(c.Masque);
    fiche.Montrer();
    EXPECT_EQ(fiche.Edit->Text(), c.Vide) << fiche.Edit->Text().size();
    fiche.Taper(c.Touches);
    EXPECT_EQ(fiche.Edit->Text(), c.Texte) << c.Touches;
  }
}

TEST(QLEditMask, APasteIsTypedCharacterByCharacterUpToTheLastPosition) {
  TFicheMasque fiche(u"!0000\\-90\\-90;1;0");
  fiche.Montrer();
  // 9000 characters for eight positions: the x is refused, 20261225 fills the mask, and what
  // follows must neither wrap round to the start nor overwrite the end.
  QGuiApplication::clipboard()->setText(QStringLiteral("2026x1225").repeated(1000));
  QTest::keyClick(fiche.Edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(fiche.Edit->Text(), u"2026-12-25");
}

TEST(QLEditMask, TypingOverASelectionChangesTheTextOnceWithTheSelectionBlanked) {
  TFicheMasque fiche(u"!90\\/90\\/0000;1;0");
  fiche.Montrer();
  fiche.Taper("25122026");
  std::vector<String> textes;
  // Set only after the date is typed, so the eight changes of that typing are not recorded.
  fiche.Edit->OnChange = [&fiche, &textes](QWidget*) { textes.push_back(fiche.Edit->Text()); };
  fiche.Edit->SetSelStart(3);
  // From index 3 to the end, that is 12/2026. The day stays outside the selection and must
  // survive.
  fiche.Edit->SetSelLength(7);
  fiche.Taper("x1");
  // The refused letter still blanks the selection; the digit then fills the
  // first position after it.
  EXPECT_EQ(textes, (std::vector<String>{u"25/00/0000", u"25/10/0000"}));
  fiche.Edit->selectAll();
  fiche.Taper("3");
  EXPECT_EQ(textes.back(), u"30/00/0000");
  // Typing 3 over the whole text adds one change only: blanking the selection and placing the
  // digit are reported together, not as two texts.
  EXPECT_EQ(textes.size(), 3u);
}

TEST(QLEditMask, BackspaceBlanksThePositionBeforeTheCaretOverTheLiterals) {
  TFicheMasque fiche(u"!90\\/90\\/0000;1;0");
  fiche.Montrer();
  fiche.Taper("2512");
  // Four digits fill 25/12, and the caret goes past the slash at index 5 at once, ready for the
  // year.
  EXPECT_EQ(fiche.Edit->SelStart(), 6) << "after the second literal";
  QTest::keyClick(fiche.Edit, Qt::Key_Backspace);
  EXPECT_EQ(fiche.Edit->Text(), u"25/10/0000");
  // From 6 the caret steps back over the slash and blanks the 2 at index 4, where it stops. The
  // next Backspace blanks the 1 at index 3.
  EXPECT_EQ(fiche.Edit->SelStart(), 4);
  QTest::keyClick(fiche.Edit, Qt::Key_Backspace);
  EXPECT_EQ(fiche.Edit->Text(), u"25/00/0000") << "the mask's blank is 0";
  EXPECT_EQ(fiche.Edit->SelStart(), 3);
}

TEST(QLEditMask, LeavingTheEditAsksItsValidationEventAndARefusalKeepsTheFocusWithTheReason) {
  for (const bool valide : {false, true}) {
    TFicheMasque fiche(u"!aaaaaa;1;0");
    int32_t demandes = 0;
    int32_t sorties = 0;
    // The answer arrives as false, so a handler that leaves it alone refuses the text.
    fiche.Edit->OnValidation = [&](QWidget*, bool& AValid) {
      ++demandes;
      EXPECT_FALSE(AValid) << "asked with a refusal";
      AValid = valide;
    };
    fiche.Edit->OnExit = [&sorties](QWidget*) { ++sorties; };
    fiche.Montrer();
    // The lambda, called on the spot, turns the exception into a result: ValidateEdit must throw
    // when the event refuses and return normally when it accepts.
    EXPECT_EQ(valide, [&] {
      try {
        fiche.Edit->ValidateEdit();
        return true;
      } catch (const EDBEditError&) {
        return false;
      }
    }());
    fiche.Autre->setFocus(Qt::TabFocusReason);
    // Once for the direct call of ValidateEdit and once for the attempt to leave.
    EXPECT_EQ(demandes, 2);
    EXPECT_EQ(fiche.Edit->hasFocus(), !valide);
    // The exit event follows only an accepted departure, since after a refusal the edit has not
    // been left.
    EXPECT_EQ(sorties, valide ? 1 : 0);
    if (!valide) {
      ASSERT_NE(fiche.Edit->InfoBulle(), nullptr);
      EXPECT_EQ(fiche.Edit->InfoBulle()->Texte(),
                u"Valeur d'entrée incorrecte. Utilisez la touche Echap pour abandonner les modifications");
    }
  }
}

TEST(QLEditMask, TheFocusFrameIsTwoPixelsWide) {
  TFicheMasque fiche(u"!aaaaaa;1;0");
  fiche.Montrer();
  const QImage image = fiche.Edit->grab().toImage();
  // Sampled at mid-height, clear of the corners and of the top and bottom borders.
  const int32_t milieu = fiche.Edit->height() / 2;
  EXPECT_EQ(test::PixelEn(image, 0, milieu), TColor{0xE47501});
  EXPECT_EQ(test::PixelEn(image, 1, milieu), TColor{0xE47501});
}

}  // namespace
}  // namespace ql::test_QLEditMask
