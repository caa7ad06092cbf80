// What a user sees of the skinned edits: the grey italic cue text of an
// empty edit, the tip saying why a key was refused and when it goes, Enter
// answered by the edit's handler, a third click selecting everything, the
// password's eye, and the one height every edit keeps.
#include "gui/edition/QLEdit.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <vector>

#include "gui/base/ConversionsQt.h"
#include "gui/boucle/MinuteriesNumerotees.h"
#include "gui/controles/QLDpi.h"
#include "gui/edition/InfoTipWindow.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/gui/EnvironnementGui.h"
#include "tests/gui/edition/FicheEdition.h"

namespace ql::test_QLEdit {
namespace {

int32_t Dpi(int32_t AValeur) { return test::DpiEdition(AValeur); }

using test::TFicheEdition;

// Moves the edit's clock forward by AMs, one timer step at a time.
void Avancer(TQLCustomEdit& AEdit, test::THorlogeManuelle& AHorloge, int32_t AMs) {
  // The clock moves in timer steps and not in one jump, so a state that ends partway is seen at
  // its own step. A duration that is no multiple of the step is rounded up to the next one.
  for (int32_t t = 0; t < AMs; t += TQLCustomEdit::kPasTemporisationMs) {
    // The clock is moved before the due timers are run, otherwise each step would be handled one
    // turn late.
    AHorloge.Maintenant += TQLCustomEdit::kPasTemporisationMs;
    ASSERT_NE(AEdit.Minuteries(), nullptr);
    AEdit.Minuteries()->ExecuterEchues();
  }
}

// Sum of the differences of the three channels, from 0 for equal colours to 765 between black and
// white.
int32_t Ecart(const QColor& A, const QColor& B) {
  return std::abs(A.red() - B.red()) + std::abs(A.green() - B.green()) + std::abs(A.blue() - B.blue());
}

// The columns of the client area holding ink (pixels far from AFond), and
// the darkest ink pixel's colour.
struct TEncre {
  // In ascending order, as the scan goes from left to right: front is the leftmost column with ink
  // and back the rightmost.
  std::vector<int32_t> Colonnes;
  // Starts at white so that darker ink replaces it, and stays white when no ink is found.
  QColor PlusSombre = Qt::white;
};
TEncre EncreClient(const QImage& AImage, const TRect& AClient, TColor AFond) {
  TEncre encre;
  const QColor fond = CouleurQt(AFond);
  // Right and Bottom are excluded, as usual for a TRect, so the last column looked at is Right -
  // 1.
  for (int32_t x = AClient.Left; x < AClient.Right; ++x) {
    bool colonne = false;
    for (int32_t y = AClient.Top; y < AClient.Bottom; ++y) {
      const QColor c = AImage.pixelColor(x, y);
      // Up to 120 out of 765 counts as background, which discards the faint edges of smoothed
      // letters.
      if (Ecart(c, fond) <= 120) continue;
      colonne = true;
      if (c.lightness() < encre.PlusSombre.lightness()) encre.PlusSombre = c;
    }
    if (colonne) encre.Colonnes.push_back(x);
  }
  return encre;
}

// Whether some pixel of the rectangle is far from AFond (ink drawn there).
bool EncreDans(const QImage& AImage, const TRect& ARect, TColor AFond) {
  return !EncreClient(AImage, ARect, AFond).Colonnes.empty();
}

TEST(QLEdit, AnEmptyEditShowsItsCueTextInGreyAtItsAlignmentAndAgainOnceATypedCharacterIsDeleted) {
  TFicheEdition fiche;
  auto* gauche = fiche.Ajouter<TQLEdit>(10);
  auto* droite = fiche.Ajouter<TQLEdit>(40);
  gauche->SetTexteIndicatif(u"Rechercher");
  droite->SetTexteIndicatif(u"Rechercher");
  droite->SetAlignment(taRightJustify);
  // The right-aligned edit has the focus and the left-aligned one has not, and both are checked
  // for ink: the cue depends on the edit being empty, not on the focus.
  fiche.Montrer(droite);

  const TColor fond = GetCouleurFondEdition(false);
  const QColor gris = CouleurQt(GetCouleurTexte(false));
  const TEncre encreGauche = EncreClient(gauche->grab().toImage(), gauche->ZoneClient(), fond);
  ASSERT_FALSE(encreGauche.Colonnes.empty());
  // Only the darkest pixel is compared, because the smoothed edges of the letters are blends with
  // the background and would never match the grey.
  EXPECT_LE(Ecart(encreGauche.PlusSombre, gris), 60) << "the cue text is drawn in the disabled text colour";
  const TRect client = gauche->ZoneClient();
  // The text begins 4 to 6 pixels inside the client area, a range that leaves room for the blank
  // column a letter may have on its left.
  EXPECT_GE(encreGauche.Colonnes.front(), client.Left + 4);
  EXPECT_LE(encreGauche.Colonnes.front(), client.Left + 6);
  const TEncre encreDroite = EncreClient(droite->grab().toImage(), droite->ZoneClient(), fond);
  ASSERT_FALSE(encreDroite.Colonnes.empty());
  // With Right excluded, the last ink column must lie between Right - 6 and Right - 3.
  EXPECT_LE(encreDroite.Colonnes.back(), droite->ZoneClient().Right - 3);
  EXPECT_GE(encreDroite.Colonnes.back(), droite->ZoneClient().Right - 6);

  QTest::keyClick(droite, Qt::Key_A);
  EXPECT_EQ(droite->Text(), u"a");
  const TEncre tape = EncreClient(droite->grab().toImage(), droite->ZoneClient(), fond);
  ASSERT_FALSE(tape.Colonnes.empty());
  EXPECT_GT(Ecart(tape.PlusSombre, gris), 60) << "the typed text, in the text colour, replaces the cue";
  QTest::keyClick(droite, Qt::Key_Backspace);
  // The same columns as before the typing: the cue is back at exactly its first place.
  EXPECT_EQ(EncreClient(droite->grab().toImage(), droite->ZoneClient(), fond).Colonnes, encreDroite.Colonnes);
}

TEST(QLEdit, AReadOnlyEditSaysSoBesideItForALetterAndNothingForTabEnterEscapeOrCopy) {
  TFicheEdition fiche;
  auto* edit = fiche.Ajouter<TQLEdit>(10);
  edit->SetText(u"fixe");
  edit->SetReadOnly(true);
  EXPECT_EQ(edit->Color(), GetCouleurFondEdition(true));
  fiche.Montrer(edit);

  // A letter would change the text, so it is refused and explained, while the keys tried below
  // change nothing and need no message.
  QTest::keyClick(edit, Qt::Key_X);
  ASSERT_NE(edit->InfoBulle(), nullptr);
  EXPECT_TRUE(edit->InfoBulle()->isVisible());
  EXPECT_EQ(edit->InfoBulle()->Texte(), u"Ce champ ne peut pas être modifié");
  EXPECT_EQ(edit->Text(), u"fixe");
  const QRect bulle = edit->InfoBulle()->geometry();
  EXPECT_GE(bulle.left(), edit->mapToGlobal(QPoint(edit->width(), 0)).x()) << "beside the edit, on its right";

  struct Cas {
    Qt::Key Touche;
    Qt::KeyboardModifiers Modificateurs;
  };
  // The first case starts with the tip of the refused letter still showing, so it also proves that
  // the key takes a tip away. The keys are sent to the edit itself, whatever Tab does to the
  // focus.
  for (const Cas cas : {Cas{Qt::Key_Tab, {}}, Cas{Qt::Key_Return, {}}, Cas{Qt::Key_Escape, {}},
                        Cas{Qt::Key_C, Qt::ControlModifier}}) {
    QTest::keyClick(edit, cas.Touche, cas.Modificateurs);
    EXPECT_EQ(edit->InfoBulle(), nullptr) << "key " << cas.Touche;
  }
}

TEST(QLEdit, PastingIntoALimitedEditSaysOnlyTheFirstCharactersWereTakenWhenTheTextWouldPassTheLimit) {
  struct Cas {
    int32_t Selection;
    bool Message;
  };
  // The text would have 3 - selection + 5 characters: 8 with nothing selected, 6 with two
  // characters selected, and exactly 5 when the paste replaces all of abc. Reaching the limit is
  // allowed, and only passing it gives the message.
  for (const Cas cas : {Cas{0, true}, Cas{2, true}, Cas{3, false}}) {
    TFicheEdition fiche;
    auto* edit = fiche.Ajouter<TQLEdit>(10);
    edit->SetMaxLength(5);
    edit->SetText(u"abc");
    fiche.Montrer(edit);
    QGuiApplication::clipboard()->setText(QStringLiteral("12345"));
    // Selected after the form is shown, since receiving the focus by Tab may change the selection.
    edit->setSelection(0, cas.Selection);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    if (cas.Message) {
      ASSERT_NE(edit->InfoBulle(), nullptr) << cas.Selection;
      EXPECT_EQ(edit->InfoBulle()->Texte(),
                u"Le nombre de caractères étant limité, seuls les 5 premiers ont été pris en compte");
    } else {
      EXPECT_EQ(edit->InfoBulle(), nullptr);
    }
    EXPECT_EQ(edit->Text().size(), 5u) << "the paste goes on, cut at the limit";
  }
}

TEST(QLEdit, EnterAnsweredWithNoResultPressesNoDefaultButtonAndCallsNoExit) {
  // mrNone means that the handler has dealt with Enter and the key stops there. With mrOk it goes
  // on to the dialog, whose default button is pressed, and the exit event is called.
  for (const TModalResult reponse : {mrNone, mrOk}) {
    QDialog dialogue;
    dialogue.resize(300, 100);
    // The dialog, a local, owns the edit and the button and deletes them at the end of each turn.
    auto* edit = new TQLEdit(&dialogue);
    auto* bouton = new QPushButton(QStringLiteral("OK"), &dialogue);
    bouton->move(0, 50);
    bouton->setDefault(true);
    int32_t clics = 0;
    int32_t sorties = 0;
    QPushButton::connect(bouton, &QPushButton::clicked, [&clics] { ++clics; });
    edit->OnExit = [&sorties](QWidget*) { ++sorties; };
    edit->OnModalResult = [reponse](QWidget*, TModalResult& AResultat) { AResultat = reponse; };
    dialogue.show();
    dialogue.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialogue));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(clics, reponse == mrNone ? 0 : 1) << reponse;
    EXPECT_EQ(sorties, reponse == mrNone ? 0 : 1) << reponse;
  }
}

TEST(QLEdit, ADoubleClickThenAThirdClickSelectsTheWholeText) {
  TFicheEdition fiche;
  auto* edit = fiche.Ajouter<TQLEdit>(10);
  edit->SetText(u"un deux trois");
  fiche.Montrer(edit);
  // Ten pixels from the left falls within the first word, so the double click selects un.
  const QPoint mot(Dpi(10), edit->height() / 2);
  QTest::mouseDClick(edit, Qt::LeftButton, {}, mot);
  EXPECT_EQ(edit->selectedText(), QStringLiteral("un"));
  // Sent immediately after the double click and at the same point, so that it counts as its third
  // click and not as a new single one.
  QTest::mouseClick(edit, Qt::LeftButton, {}, mot);
  EXPECT_EQ(edit->selectedText(), QStringLiteral("un deux trois"));
}

TEST(QLEdit, TheTipGoesAfterFiveSecondsWhenTheEditMovesOrWhenItLosesTheFocus) {
  TFicheEdition fiche;
  auto* edit = fiche.Ajouter<TQLEdit>(10);
  auto* autre = fiche.Ajouter<TQLEdit>(40);
  const auto horloge = Creer<test::THorlogeManuelle>();
  // Given before the first tip appears, so that its five seconds run on the clock the test
  // controls and need no real waiting.
  edit->DefinirHorlogeMinuteries(horloge);
  edit->SetReadOnly(true);
  fiche.Montrer(edit);
  const auto avancer = [&](int32_t AMs) { Avancer(*edit, *horloge, AMs); };

  QTest::keyClick(edit, Qt::Key_X);
  ASSERT_NE(edit->InfoBulle(), nullptr);
  avancer(4900);
  EXPECT_NE(edit->InfoBulle(), nullptr) << "still there at 4.9 s";
  avancer(100);
  EXPECT_EQ(edit->InfoBulle(), nullptr) << "gone at 5 s";
  // The timer must stop with the tip, so that an idle edit does not keep ticking.
  EXPECT_FALSE(edit->Minuteries()->EnCours(1)) << "no timer without a timed state";

  QTest::keyClick(edit, Qt::Key_X);
  ASSERT_NE(edit->InfoBulle(), nullptr);
  // Moving does not take the tip away by itself here: the test allows one more 100 ms for the
  // timer to notice the new position.
  edit->move(edit->x() + 10, edit->y());
  avancer(100);
  EXPECT_EQ(edit->InfoBulle(), nullptr) << "the edit moved away from its tip";

  QTest::keyClick(edit, Qt::Key_X);
  ASSERT_NE(edit->InfoBulle(), nullptr);
  autre->setFocus(Qt::TabFocusReason);
  // Checked without moving the clock: losing the focus removes the tip at once.
  EXPECT_EQ(edit->InfoBulle(), nullptr) << "the focus left the edit";
}

TEST(QLEditPassword, TheEyeShowsWhileEnteredAndNotEmptyPressingItShowsThePasswordAndTheCrossClearsIt) {
  TFicheEdition fiche;
  auto* motDePasse = fiche.Ajouter<TQLEditPassword>(10);
  auto* autre = fiche.Ajouter<TQLEdit>(40);
  const auto horloge = Creer<test::THorlogeManuelle>();
  motDePasse->DefinirHorlogeMinuteries(horloge);
  fiche.Montrer(motDePasse);
  const TRect oeil = motDePasse->RectangleDuGlyphe();
  // An empty rectangle would hold no ink, and the checks that the eye is absent would then pass
  // without proving anything.
  ASSERT_GT(oeil.Right - oeil.Left, 0);
  const TColor fond = GetCouleurFondEdition(false);

  EXPECT_FALSE(EncreDans(motDePasse->grab().toImage(), oeil, fond)) << "empty: no eye";
  QTest::keyClicks(motDePasse, QStringLiteral("secret"));
  EXPECT_TRUE(EncreDans(motDePasse->grab().toImage(), oeil, fond)) << "entered and not empty: the eye";
  EXPECT_NE(motDePasse->displayText(), QStringLiteral("secret"));
  autre->setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(EncreDans(motDePasse->grab().toImage(), oeil, fond)) << "left: no eye";
  // The edit is entered again first, since the eye is shown only while it has the focus.
  motDePasse->setFocus(Qt::TabFocusReason);

  const QPoint centre((oeil.Left + oeil.Right) / 2, (oeil.Top + oeil.Bottom) / 2);
  QTest::mousePress(motDePasse, Qt::LeftButton, {}, centre);
  EXPECT_EQ(motDePasse->displayText(), QStringLiteral("secret")) << "pressed: in clear";
  QTest::mouseRelease(motDePasse, Qt::LeftButton, {}, centre);
  EXPECT_NE(motDePasse->displayText(), QStringLiteral("secret")) << "released: masked again";
  // Pressing the eye must not place the caret as a click in the text would: it is still after the
  // six letters of secret.
  EXPECT_EQ(motDePasse->cursorPosition(), 6);
  EXPECT_EQ(motDePasse->Text(), u"secret");

  // Held for five seconds: masked again by the timer.
  QTest::mousePress(motDePasse, Qt::LeftButton, {}, centre);
  // The button is still down here. The time limit alone masks the password, and the release that
  // follows only ends the press for the next case.
  Avancer(*motDePasse, *horloge, TQLCustomEdit::kDureeMaximaleMs);
  EXPECT_NE(motDePasse->displayText(), QStringLiteral("secret"));
  QTest::mouseRelease(motDePasse, Qt::LeftButton, {}, centre);

  // Pressed, then the mouse goes far from the eye: masked at the next step.
  QTest::mousePress(motDePasse, Qt::LeftButton, {}, centre);
  EXPECT_EQ(motDePasse->displayText(), QStringLiteral("secret"));
  // The move alone is not what the test relies on: the mouse position is looked at on the timer's
  // step, hence the one step that follows.
  QTest::mouseMove(motDePasse, centre - QPoint(Dpi(60), 0));
  Avancer(*motDePasse, *horloge, TQLCustomEdit::kPasTemporisationMs);
  EXPECT_NE(motDePasse->displayText(), QStringLiteral("secret"));
  QTest::mouseRelease(motDePasse, Qt::LeftButton, {}, centre);

  // Mode 1 turns the glyph into the clearing cross, in the same rectangle, so the same point can
  // be clicked.
  motDePasse->SetModeGlyphe(1);
  QTest::mousePress(motDePasse, Qt::LeftButton, {}, centre);
  EXPECT_EQ(motDePasse->Text(), u"secret") << "the cross clears on release";
  QTest::mouseRelease(motDePasse, Qt::LeftButton, {}, centre);
  EXPECT_EQ(motDePasse->Text(), u"");
}

TEST(QLEdit, AnyHeightAskedGivesTheStandardHeightAtTheScreensDpi) {
  QWidget fiche;
  auto* edit = new TQLEdit(&fiche);
  // The standard height is there from construction, before any size is asked.
  EXPECT_EQ(edit->height(), Dpi(20));
  edit->resize(Dpi(100), Dpi(50));
  // The width asked is kept and only the height is replaced. SetBounds, below, follows the same
  // rule and keeps the position too.
  EXPECT_EQ(edit->size(), QSize(Dpi(100), Dpi(20)));
  edit->SetBounds(5, 6, Dpi(80), Dpi(70));
  EXPECT_EQ(edit->geometry(), QRect(5, 6, Dpi(80), Dpi(20)));
  // The expected height is 20 pixels at 96 dpi, and at 144 dpi 20 * 144 / 96 = 30.
  EXPECT_EQ(HauteurStandard(edit), test::DpiAttendu() == 144 ? 30 : 20);
}

TEST(QLEdit, TurningIntoALabelHappensOnceOnly) {
  QWidget fiche;
  auto* edit = new TQLEdit(&fiche);
  edit->SetBounds(10, 10, 100, 0);
  edit->TransformerEnLibelle();
  edit->TransformerEnLibelle();
  // Turning into a label moves the edit down by 3 pixels, from 10 to 13. A second call that was
  // not ignored would give 16.
  EXPECT_EQ(edit->y(), 13);
  EXPECT_TRUE(edit->ReadOnly());
  EXPECT_EQ(edit->BorderStyle(), bsNone);
  EXPECT_EQ(edit->Color(), GetCouleurFond());
}

TEST(QLEdit, TheFocusedEditHasAThinAccentFrameAndItsBackgroundFollowsTheEnabledAndReadOnlyState) {
  TFicheEdition fiche;
  auto* edit = fiche.Ajouter<TQLEdit>(10);
  auto* autre = fiche.Ajouter<TQLEdit>(40);
  fiche.Montrer(edit);
  const int32_t milieu = edit->height() / 2;
  const TColor accent = 0xE47501;  // RGB(1, 117, 228)
  QImage image = edit->grab().toImage();
  EXPECT_EQ(test::PixelEn(image, 0, milieu), accent);
  EXPECT_NE(test::PixelEn(image, 1, milieu), accent) << "one pixel wide";
  // The edit is empty and has no cue text, so its centre shows the plain background.
  EXPECT_EQ(test::PixelEn(image, edit->width() / 2, milieu), GetCouleurFondEdition(false));
  autre->setFocus(Qt::TabFocusReason);
  image = edit->grab().toImage();
  EXPECT_NE(test::PixelEn(image, 0, milieu), accent) << "no accent without the focus";

  edit->setEnabled(false);
  // A disabled edit has the same background as a read-only one, the colour asked with true, and
  // enabling it brings the normal one back.
  EXPECT_EQ(test::PixelEn(edit->grab().toImage(), edit->width() / 2, milieu), GetCouleurFondEdition(true));
  edit->setEnabled(true);
  EXPECT_EQ(test::PixelEn(edit->grab().toImage(), edit->width() / 2, milieu), GetCouleurFondEdition(false));
}

TEST(InfoTipWindow, ATipIsAtMostTwoHundredAndFiftyPixelsWideAndMovesUpWhenItWouldPassTheRightEdge) {
  QWidget edit;
  TInfoTipWindow bulle(&edit);
  const String long_ = u"Le nombre de caractères étant limité, seuls les 5 premiers ont été pris en compte";
  // The area is far larger than the tip, so the position asked is returned unchanged.
  const TPoint origine = bulle.DisplayHint(long_, TRect{0, 0, 2000, 1000}, TPoint{100, 200});
  EXPECT_EQ(origine, (TPoint{100, 200}));
  // The text wraps at 250 pixels, and the 8 more leave room for what surrounds it, both scaled to
  // the dpi of the run.
  EXPECT_LE(bulle.width(), test::DpiEdition(TInfoTipWindow::kLargeurMaximale) + test::DpiEdition(8));
  EXPECT_GT(bulle.height(), test::DpiEdition(20)) << "wrapped on several lines";
  // Measured and not fixed, as it depends on the font. In an area 300 wide, a tip at x = 200 has
  // only 100 pixels and passes the edge. From y = 200 it can move up by this height, but from y =
  // 5 its top would be negative, since the height is over 20, so it moves down. In both cases x
  // stays at 200.
  const int32_t hauteur = bulle.height();

  // Near the right edge: up by its height while its top stays inside...
  EXPECT_EQ(bulle.DisplayHint(long_, TRect{0, 0, 300, 1000}, TPoint{200, 200}), (TPoint{200, 200 - hauteur}));
  // ... else down by its height.
  EXPECT_EQ(bulle.DisplayHint(long_, TRect{0, 0, 300, 1000}, TPoint{200, 5}), (TPoint{200, 5 + hauteur}));
}

}  // namespace
}  // namespace ql::test_QLEdit
