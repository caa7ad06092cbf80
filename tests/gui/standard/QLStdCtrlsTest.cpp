// What a user sees of the standard controls: buttons sized to their
// captions and lined up in groups, scroll bars reporting their gestures,
// progress bars reading their percentage or text, the edit-like panel
// greyed when disabled.
#include "gui/standard/QLStdCtrls.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <QStyleOptionSlider>
#include <QTest>
#include <string>
#include <vector>

#include "framework/dessin/DessinTexte.h"
#include "gui/boucle/MinuteriesNumerotees.h"
#include "gui/controles/QLDpi.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLStdCtrls {
namespace {

// Converts a length given at 96 dpi to the resolution the tests run at, so the expected sizes hold
// on a scaled screen too: 22 becomes 33 at 144 dpi.
int32_t Dpi(int32_t AValeur) { return ConvertirSelonDPI(AValeur, test::DpiAttendu()); }

TEST(QLButton, ATwoLetterCaptionGivesTheStandardSizeAndALongOneGrowsToTheLeftAtTheScreensDpi) {
  QWidget fiche;
  fiche.resize(Dpi(600), Dpi(100));
  auto* bouton = new TQLButton(&fiche);
  bouton->move(Dpi(300), Dpi(10));
  bouton->SetCaption(u"OK");
  EXPECT_EQ(bouton->size(), QSize(Dpi(69), Dpi(22)));
  EXPECT_EQ(bouton->GroupeAlignement(), taRightJustify);
  EXPECT_EQ(bouton->GroupeAlignementIndex(), -1);

  // Taken before the caption grows: a right-justified button must widen by moving its left side,
  // so this edge is the fixed point.
  const int32_t droite = bouton->x() + bouton->width();
  const String longue = u"Enregistrer et fermer la fiche du client";
  bouton->SetCaption(longue);
  const TSize legende = MesurerTexte(bouton->Font(), longue, test::DpiAttendu());
  // The width is the measured caption plus 30 units of padding. The text is measured with the
  // button's own font at the test resolution, so the padding has to be scaled as well.
  EXPECT_EQ(bouton->width(), legende.cx + Dpi(30));
  EXPECT_EQ(bouton->x() + bouton->width(), droite) << "the right edge stays";

  bouton->SetGroupeAlignementIndex(-1);
  auto* gauche = new TQLButton(&fiche);
  // Set before the caption, because the alignment in force when the caption changes decides which
  // edge stays put.
  gauche->SetGroupeAlignement(taLeftJustify);
  gauche->move(Dpi(20), Dpi(50));
  gauche->SetCaption(longue);
  EXPECT_EQ(gauche->x(), Dpi(20)) << "the left edge stays";
}

TEST(QLButton, LengtheningTheMiddleCaptionOfARightJustifiedGroupMovesItAndTheFirstLeft) {
  QWidget fiche;
  fiche.resize(500, 100);
  std::vector<TQLButton*> boutons;
  for (int i = 0; i < 3; ++i) {
    auto* bouton = new TQLButton(&fiche);
    bouton->SetCaption(u"Bouton");
    bouton->move(100 + i * 80, 10);
    boutons.push_back(bouton);
  }
  // Grouped only once the three are captioned and placed, so the group starts from a settled row.
  for (TQLButton* bouton : boutons) bouton->SetGroupeAlignementIndex(1);
  const int32_t ecart = ConvertirSelonDPI(6, test::DpiAttendu());
  // Read after grouping and before the caption changes, so that only the effect of the longer
  // caption is compared.
  const QRect dernier = boutons[2]->geometry();

  boutons[1]->SetCaption(u"Un libellé bien plus long");
  EXPECT_EQ(boutons[2]->geometry(), dernier) << "the last one stays";
  // The row is rebuilt leftwards from the fixed last button: the middle one ends one gap before
  // it, and the first ends one gap before the middle. The gap is 6 units at 96 dpi, 9 at 144.
  EXPECT_EQ(boutons[1]->x() + boutons[1]->width() + ecart, boutons[2]->x());
  EXPECT_EQ(boutons[0]->x() + boutons[0]->width() + ecart, boutons[1]->x());
  EXPECT_GT(boutons[1]->width(), boutons[0]->width());

  // Alignment belongs to the group: setting it on the first button is read back from the third,
  // and it takes no effect on positions by itself.
  boutons[0]->SetGroupeAlignement(taLeftJustify);
  EXPECT_EQ(boutons[2]->GroupeAlignement(), taLeftJustify) << "the whole group, nobody moved";
  EXPECT_EQ(boutons[2]->geometry(), dernier);
}

TEST(QLButtonDeuxEcrans, MovedToTheHighDpiScreenItSizesItselfToItsScaledCaption) {
  // The test needs two screens with these names and is skipped when one is absent, as on an
  // ordinary desktop.
  QScreen* ecran96 = nullptr;
  QScreen* ecran144 = nullptr;
  for (QScreen* ecran : QGuiApplication::screens()) {
    if (ecran->name() == "ecran-96") ecran96 = ecran;
    if (ecran->name() == "ecran-144") ecran144 = ecran;
  }
  if (ecran96 == nullptr || ecran144 == nullptr) GTEST_SKIP() << "needs the two-screen configuration";
  QWidget fenetre;
  fenetre.resize(300, 100);
  // Forces the native window to be created. Before that, windowHandle() returns null and the next
  // line would dereference it.
  fenetre.winId();
  fenetre.windowHandle()->setScreen(ecran96);
  auto* bouton = new TQLButton(&fenetre);
  fenetre.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
  ASSERT_EQ(bouton->logicalDpiY(), 96);
  bouton->move(100, 10);
  bouton->SetCaption(u"Fermer la fiche du client");
  const int32_t largeur96 = bouton->width();
  const int32_t droite96 = bouton->x() + bouton->width();

  fenetre.windowHandle()->setScreen(ecran144);
  fenetre.move(ecran144->geometry().topLeft() + QPoint(50, 50));
  // Lets the pending screen and resolution events reach the button; the sizes below are only
  // meaningful once it reports 144.
  QCoreApplication::processEvents();
  ASSERT_EQ(bouton->logicalDpiY(), 144);
  const TSize legende = MesurerTexte(bouton->Font(), bouton->Caption(), 144);
  // From 96 to 144 dpi lengths grow by one half: the padding goes from 30 to 45 and the height
  // below from 22 to 33.
  EXPECT_EQ(bouton->width(), legende.cx + 45);
  EXPECT_GT(bouton->width(), largeur96);
  EXPECT_EQ(bouton->height(), 33);
  // The parent's layout is scaled too, so the edge that stays is the old right edge times 3/2, not
  // the old number of pixels.
  EXPECT_EQ(bouton->x() + bouton->width(), droite96 * 3 / 2) << "the scaled right edge stays";
}

// A scroll bar's arrow, by the toolkit's layout.
QPoint FlecheDroite(const QScrollBar& ABarre) {
  // Filled by hand because the scroll bar's own initStyleOption is protected. The style works out
  // the arrow's rectangle from these values, so they have to mirror the bar as it is now.
  QStyleOptionSlider option;
  option.initFrom(&ABarre);
  option.orientation = ABarre.orientation();
  option.minimum = ABarre.minimum();
  option.maximum = ABarre.maximum();
  option.sliderPosition = ABarre.sliderPosition();
  option.sliderValue = ABarre.value();
  option.singleStep = ABarre.singleStep();
  option.pageStep = ABarre.pageStep();
  option.subControls = QStyle::SC_All;
  return ABarre.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, &ABarre).center();
}

// Records the three scroll events in one list, so a test can check their order across handlers and
// not just their number. The handlers keep a pointer to this object: it must neither move nor go
// away while the bar can still fire.
struct TJournalDefilement {
  std::vector<std::string> Evenements;
  void Brancher(TQLScrollBar& ABarre) {
    ABarre.OnBeginScroll = [this](QWidget*) { Evenements.push_back("debut"); };
    ABarre.OnEndScroll = [this](QWidget*) { Evenements.push_back("fin"); };
    ABarre.OnScroll = [this](QWidget*, TQLScrollBar::TScrollCode ACode, int32_t&) {
      // Only the two codes the tests care about get a name; a page step, for instance, is logged
      // as "autre".
      Evenements.push_back(ACode == TQLScrollBar::scLineDown    ? "ligne"
                           : ACode == TQLScrollBar::scEndScroll ? "finDefilement"
                                                                : "autre");
    };
  }
};

TEST(QLScrollBar, AClickOnAnArrowIsOneGestureAndHoldingItToo) {
  QWidget fiche;
  fiche.resize(300, 100);
  auto* barre = new TQLScrollBar(&fiche);
  barre->setGeometry(0, 0, 200, 20);
  barre->SetParams(0, 0, 100);
  const auto horloge = Creer<test::THorlogeManuelle>();
  // With a manual clock the timer that ends a gesture cannot fire by itself on a slow machine;
  // time moves only when a test adds to it.
  barre->DefinirHorlogeMinuteries(horloge);
  TJournalDefilement journal;
  journal.Brancher(*barre);
  fiche.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fiche));

  const QPoint fleche = FlecheDroite(*barre);
  QTest::mouseClick(barre, Qt::LeftButton, {}, fleche);
  // The end comes before the end-of-scroll step reaches OnScroll.
  EXPECT_EQ(journal.Evenements, std::vector<std::string>({"debut", "ligne", "fin", "finDefilement"}));
  // One click moves the position by one step, from 0 to 1.
  EXPECT_EQ(barre->Position(), 1);
  EXPECT_FALSE(barre->EnDefilement());

  // Held: the toolkit repeats the step until the button is released.
  journal.Evenements.clear();
  QTest::mousePress(barre, Qt::LeftButton, {}, fleche);
  // Stands in for the toolkit's auto-repeat without waiting for it. The press gives the first
  // "ligne" and these two calls the others, all within one "debut" and one "fin".
  barre->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  barre->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QTest::mouseRelease(barre, Qt::LeftButton, {}, fleche);
  EXPECT_EQ(journal.Evenements,
            std::vector<std::string>({"debut", "ligne", "ligne", "ligne", "fin", "finDefilement"}));
}

TEST(QLScrollBar, StepsWithoutAnEndOfScrollEndTwoHundredAndFiftyMillisecondsAfterTheLast) {
  QWidget fiche;
  auto* barre = new TQLScrollBar(&fiche);
  barre->SetParams(0, 0, 100);
  const auto horloge = Creer<test::THorlogeManuelle>();
  barre->DefinirHorlogeMinuteries(horloge);
  TJournalDefilement journal;
  journal.Brancher(*barre);
  // The keyboard's steps: the toolkit sends no end of scroll.
  barre->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // 200 ms is below the 250 ms delay, so the first step's gesture is still open and the second
  // step joins it without a new "debut".
  horloge->Maintenant += 200;
  // Asserted and not just expected, since the pointer is dereferenced on the next line.
  ASSERT_NE(barre->Minuteries(), nullptr);
  barre->Minuteries()->ExecuterEchues();
  barre->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // The delay counts from the last step: 449 ms after the first one but 249 ms after the second,
  // the gesture is still open. The next millisecond ends it.
  horloge->Maintenant += 249;
  barre->Minuteries()->ExecuterEchues();
  EXPECT_TRUE(barre->EnDefilement());
  horloge->Maintenant += 1;
  barre->Minuteries()->ExecuterEchues();
  // No "finDefilement" here: the toolkit sent no end of scroll, so OnScroll has nothing to report
  // and only OnEndScroll fires.
  EXPECT_EQ(journal.Evenements, std::vector<std::string>({"debut", "ligne", "ligne", "fin"}));
  // The timer stopped with the gesture.
  horloge->Maintenant += 1000;
  // ExecuterEchues returns how many timers it ran; 0 means the end cannot be reported a second
  // time.
  EXPECT_EQ(barre->Minuteries()->ExecuterEchues(), 0u);

  // A lone step ends too.
  journal.Evenements.clear();
  // The gesture above is over, so this step has to open a new one with its own "debut".
  barre->triggerAction(QAbstractSlider::SliderPageStepSub);
  horloge->Maintenant += TQLScrollBar::kFinDefilementMs;
  barre->Minuteries()->ExecuterEchues();
  EXPECT_EQ(journal.Evenements, std::vector<std::string>({"debut", "autre", "fin"}));
  EXPECT_FALSE(barre->EnDefilement());
}

TEST(QLScrollBar, DraggingTheThumbIsOneGestureEndedAtItsLastPosition) {
  QWidget fiche;
  fiche.resize(300, 100);
  auto* barre = new TQLScrollBar(&fiche);
  barre->setGeometry(0, 0, 200, 20);
  barre->DefinirParametres(0, 99, 0, 20);
  std::vector<TQLScrollBar::TScrollCode> codes;
  int debuts = 0;
  int fins = 0;
  barre->OnBeginScroll = [&](QWidget*) { ++debuts; };
  barre->OnEndScroll = [&](QWidget*) { ++fins; };
  barre->OnScroll = [&](QWidget*, TQLScrollBar::TScrollCode ACode, int32_t&) { codes.push_back(ACode); };
  fiche.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fiche));
  QStyleOptionSlider option;
  option.initFrom(barre);
  option.orientation = Qt::Horizontal;
  option.minimum = barre->minimum();
  option.maximum = barre->maximum();
  option.pageStep = barre->pageStep();
  option.sliderPosition = option.sliderValue = barre->value();
  // The press must land on the thumb itself: on the groove beside it, the bar would page instead
  // of drag.
  const QPoint poignee =
      barre->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, barre).center();
  QTest::mousePress(barre, Qt::LeftButton, {}, poignee);
  QTest::mouseMove(barre, poignee + QPoint(20, 0));
  QTest::mouseMove(barre, poignee + QPoint(40, 0));
  QTest::mouseRelease(barre, Qt::LeftButton, {}, poignee + QPoint(40, 0));
  // Three codes at least are needed for the checks on the first, the last but one and the last.
  // The number of scTrack steps between is left open, as it depends on the moves delivered.
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(codes.front(), TQLScrollBar::scTrack);
  EXPECT_EQ(codes[codes.size() - 2], TQLScrollBar::scPosition);
  EXPECT_EQ(codes.back(), TQLScrollBar::scEndScroll);
  EXPECT_EQ(debuts, 1);
  EXPECT_EQ(fins, 1);
  EXPECT_GT(barre->Position(), 0);
}

TEST(QLScrollBar, ARefusalInOnBeforeChangeKeepsOnChangeFromFiring) {
  TQLScrollBar barre;
  barre.SetParams(0, 0, 100);
  int changements = 0;
  bool accepter = false;
  // Both handlers read or change local variables by reference, so flipping accepter below changes
  // the answer without installing a new handler.
  barre.OnBeforeChange = [&](QWidget*, bool& AAccept) { AAccept = accepter; };
  barre.OnChange = [&](QWidget*) { ++changements; };
  barre.SetPosition(10);
  EXPECT_EQ(changements, 0);
  // The refusal only holds back the notification. Code relying on OnBeforeChange to keep the old
  // position would be wrong.
  EXPECT_EQ(barre.Position(), 10) << "the position moved all the same";
  accepter = true;
  barre.SetPosition(20);
  EXPECT_EQ(changements, 1);
}

TEST(QLScrollBar, DefinirParametresSetsTheRangeAndThePage) {
  TQLScrollBar barre;
  // With a page, the last reachable position is the range's end minus the page plus one: 99 - 10 +
  // 1 = 90.
  barre.DefinirParametres(0, 99, 30, 10);
  EXPECT_EQ(barre.PageSize(), 10);
  EXPECT_EQ(barre.maximum(), 90) << "the last position shows the last page";
  EXPECT_EQ(barre.Position(), 30);
  // A page larger than the new range is dropped before it.
  barre.DefinirParametres(0, 5, 2, 10);
  // A page of 10 does not fit in 0 to 5. It becomes 0, and the maximum is then the plain end of
  // the range, 5.
  EXPECT_EQ(barre.PageSize(), 0);
  EXPECT_EQ(barre.maximum(), 5);
  EXPECT_EQ(barre.Position(), 2);
}

// The pixels of the control's picture that differ from the reference's.
int Differences(const QImage& A, const QImage& B) {
  // Adds 1 for each differing pixel. The loops follow the first picture's size, so the second must
  // be at least as large.
  int n = 0;
  for (int x = 0; x < A.width(); ++x) {
    for (int y = 0; y < A.height(); ++y) n += A.pixel(x, y) != B.pixel(x, y);
  }
  return n;
}

TEST(QLProgressBar, ItReadsItsPercentageInBlackOverWhiteOrItsTextOrNothing) {
  QWidget fiche;
  fiche.resize(300, 100);
  auto* barre = new TQLProgressBar(&fiche);
  barre->setGeometry(0, 0, 200, 30);
  barre->setRange(0, 200);
  barre->setValue(50);
  // A twin with the same size, range and value but no text: any difference between the two
  // pictures comes from the writing.
  auto* muette = new TQLProgressBar(&fiche);
  muette->setGeometry(0, 40, 200, 30);
  muette->setRange(0, 200);
  muette->setValue(50);
  muette->SetShowPerCent(false);
  fiche.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fiche));

  // The value is taken relative to the range: 50 out of 200 is 25%.
  EXPECT_EQ(barre->TexteAffiche(), u"25%");
  EXPECT_EQ(muette->TexteAffiche(), u"");
  const QImage sans = muette->grab().toImage();
  const QImage avec = barre->grab().toImage();
  EXPECT_GT(Differences(avec, sans), 20) << "the percentage is written";
  // Over the full bar's coloured chunk, the white copy shows one pixel
  // below and right of the dark strokes.
  barre->setValue(200);
  EXPECT_EQ(barre->TexteAffiche(), u"100%");
  const QImage pleine = barre->grab().toImage();
  // The thresholds leave room for smoothed edges: dark means the three channels are below 0x60,
  // light means they are above 0xE0. The chunk's colour has to fall in neither class for the
  // counts to speak of the text.
  const auto sombre = [](QRgb APixel) { return qRed(APixel) < 0x60 && qGreen(APixel) < 0x60 && qBlue(APixel) < 0x60; };
  const auto clair = [](QRgb APixel) { return qRed(APixel) > 0xE0 && qGreen(APixel) > 0xE0 && qBlue(APixel) > 0xE0; };
  int paires = 0;
  int clairs = 0;
  // Five pixels are left out on each side so that the frame is not counted, and the +1 keeps the
  // diagonal neighbour inside the picture.
  for (int x = 5; x + 1 < pleine.width() - 5; ++x) {
    for (int y = 5; y + 1 < pleine.height() - 5; ++y) {
      // Counts a dark pixel whose lower right neighbour is light, the trace left by a white copy
      // drawn one pixel off.
      paires += sombre(pleine.pixel(x, y)) && clair(pleine.pixel(x + 1, y + 1));
      clairs += clair(pleine.pixel(x, y));
    }
  }
  EXPECT_GT(paires, 3);
  EXPECT_GT(clairs, 5);
  // Back to the value the pictures avec and sans were taken at; otherwise the chunk's length would
  // differ as well as the text.
  barre->setValue(50);

  barre->SetText(u"Copie");
  EXPECT_EQ(barre->TexteAffiche(), u"Copie");
  EXPECT_NE(Differences(barre->grab().toImage(), avec), 0);
  // Nothing written: the same picture as a bar without text.
  barre->SetText(u"");
  // Clearing the text is not enough, as the percentage would be written again; both have to be off
  // to match the bar without text.
  barre->SetShowPerCent(false);
  EXPECT_EQ(Differences(barre->grab().toImage(), sans), 0);
}

TEST(QLPanelEdit, DisabledItWritesItsCaptionInTheInactiveColourOnTheGreyedBackground) {
  QWidget fiche;
  fiche.resize(300, 100);
  auto* panneau = new TQLPanelEdit(&fiche);
  panneau->setGeometry(10, 10, 150, 40);
  // Broad letters leave pixels in the pure text colour, not only smoothed ones, and the colour
  // searches below look for an exact match.
  panneau->SetCaption(u"MMMMMM");
  fiche.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fiche));
  // The height of 40 asked for above is not kept; the panel holds to 20 units at 96 dpi.
  EXPECT_EQ(panneau->height(), ConvertirSelonDPI(20, test::DpiAttendu())) << "an edit's height";

  const auto couleurs = [](const QImage& AImage) {
    std::vector<TColor> vues;
    for (int x = 0; x < AImage.width(); ++x) {
      for (int y = 0; y < AImage.height(); ++y) vues.push_back(test::PixelEn(AImage, x, y));
    }
    return vues;
  };
  const auto contient = [](const std::vector<TColor>& AVues, TColor ACouleur) {
    return std::find(AVues.begin(), AVues.end(), ACouleur) != AVues.end();
  };
  const QImage actif = panneau->grab().toImage();
  // This point lies to the right of the caption and inside the frame, so it shows the background
  // alone.
  EXPECT_EQ(test::PixelEn(actif, 120, 10), clWhite);
  EXPECT_EQ(test::PixelEn(actif, 0, 0), GetCouleurFondSecondaire()) << "the frame";
  // The font's colour may be a system colour constant, which no pixel can equal; it is turned into
  // its RGB value before the search.
  EXPECT_TRUE(contient(couleurs(actif), CouleurEnRgb(panneau->Font().Color)));

  panneau->setEnabled(false);
  const QImage grise = panneau->grab().toImage();
  EXPECT_EQ(test::PixelEn(grise, 120, 10), GetCouleurFondEdition(true));
  EXPECT_TRUE(contient(couleurs(grise), CouleurEnRgb(clInactiveCaptionText)));
  // Not one white pixel may remain, so the grey must cover the whole background.
  EXPECT_FALSE(contient(couleurs(grise), clWhite));

  const int32_t h = MesurerTexte(panneau->Font(), u"0", panneau->PixelsPerInch()).cy;
  // The text zone is one line high, centred vertically, with 3 pixels left free at each side: 150
  // - 3 = 147. With a height of 20 and a line of 14, it would run from 3 to 17.
  const int32_t haut = (panneau->height() - h) / 2;
  EXPECT_EQ(panneau->GetZoneTexte(), (TRect{3, haut, 147, haut + h}));
}

TEST(QLTrackBar, ItMovesWithTheKeysAndReadsItsPosition) {
  QWidget fiche;
  auto* curseur = new TQLTrackBar(&fiche);
  curseur->setRange(0, 10);
  fiche.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fiche));
  EXPECT_EQ(curseur->size(), QSize(60, 20));
  curseur->setFocus();
  // Each press of Right adds one single step, 1 by default in Qt, so two presses lead from 0 to 2.
  QTest::keyClick(curseur, Qt::Key_Right);
  QTest::keyClick(curseur, Qt::Key_Right);
  EXPECT_EQ(curseur->value(), 2);
}

}  // namespace
}  // namespace ql::test_QLStdCtrls
