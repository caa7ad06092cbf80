// What a user sees of the flat button: pressed, hovered, disabled, down in
// its group, repeating while held, sized to its glyph, picture or caption at
// 96 and 144 dpi, its hint while down, its focus outline, its drop-down menu
// opening under it; and how menus and toolbars drive it through IActionCmd.
#include "gui/boutons/QLFlatBoutonImage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <array>

#include "gui/base/ConversionsQt.h"
#include "gui/boucle/MinuteriesNumerotees.h"
#include "gui/images/QLPNGImage.h"
#include "gui/menus/QLPopupMenu.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/gui/EnvironnementGui.h"
#include "tests/gui/images/RessourcesImagesDeTest.h"

namespace ql::test_QLFlatBoutonImage {
namespace {

// Indexed by the state's value. The six colours all differ, so one pixel of a grabbed button tells
// which state was drawn.
constexpr std::array<QRgb, 6> kCouleursBandeau = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                                  0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};

// A six-state strip of 16-pixel squares, a square picture and a wide one.
std::vector<uint8_t> Bandeau6Etats() {
  QImage bandeau(96, 16, QImage::Format_RGB32);
  // Column 40 falls in square 40 / 16 = 2, which is blue.
  for (int x = 0; x < 96; ++x)
    for (int y = 0; y < 16; ++y) bandeau.setPixel(x, y, kCouleursBandeau[static_cast<size_t>(x / 16)]);
  return test::OctetsImage(bandeau);
}

// Gives each test an active window of 320 × 200 and the named pictures. The pictures are declared
// before the window, so they outlive it and the buttons it owns.
class FlatBouton : public ::testing::Test {
 protected:
  void SetUp() override {
    FFenetre.resize(320, 200);
    FFenetre.move(0, 0);
    FFenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&FFenetre));
    // A widget has the keyboard focus only while its window is active, which the key tests depend
    // on.
    FFenetre.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&FFenetre));
  }
  // The window is the parent and frees the button, so tests do not delete it. A child added to a
  // window already shown stays hidden until its own show.
  TQLFlatBoutonImage* Bouton(int32_t X, int32_t Y) {
    auto* bouton = new TQLFlatBoutonImage(&FFenetre);
    bouton->move(X, Y);
    bouton->show();
    return bouton;
  }
  static TColor Centre(QWidget* AControle) {
    // The middle is taken from the grabbed image, not from the widget, because the two sizes can
    // differ when the screen has a scale factor.
    const QImage image = AControle->grab().toImage();
    return test::PixelEn(image, image.width() / 2, image.height() / 2);
  }

  // The names are those the tests pass to SetNomImage. Only the strip holds six states; the two
  // others are plain blue.
  test::TRessourcesImagesDeTest FRessources{{{"BoutonSixEtats", Bandeau6Etats()},
                                             {"BoutonCarre", test::OctetsImage(test::ImageUnie(16, 16, 0xFF0000FF))},
                                             {"BoutonLarge", test::OctetsImage(test::ImageUnie(24, 16, 0xFF0000FF))}}};
  QWidget FFenetre;
};

// Moves the mouse onto APoint of AControle. Qt drops a move to where the
// cursor already is: it goes somewhere else first.
void Survoler(QWidget* AControle, QPoint APoint) {
  // The far corner of the window is the place to come from, so a button under test should not
  // cover it.
  QTest::mouseMove(AControle->window(), QPoint(AControle->window()->width() - 1, AControle->window()->height() - 1));
  QTest::mouseMove(AControle, APoint);
}

// A state colour of the strip as a TColor.
TColor CouleurEtat(EnumFBITypeImage AEtat) { return CouleurDepuisQt(QColor(kCouleursBandeau[AEtat])); }

TEST_F(FlatBouton, ThreeButtonsOfAGroupHaveOneDownAndTheDownOneStaysDownUnlessAllowAllUp) {
  std::array<TQLFlatBoutonImage*, 3> boutons{};
  for (size_t i = 0; i < 3; ++i) {
    // The buttons start at 10, 40 and 70. A glyph button is 20 wide at 96 dpi and 30 at 144, so
    // they do not overlap at either.
    boutons[i] = Bouton(10 + 30 * static_cast<int32_t>(i), 10);
    boutons[i]->SetGlyphe(0xF2C0, clNone);
    boutons[i]->SetGroupIndex(1);
  }
  const auto enfonces = [&] {
    return std::array<bool, 3>{boutons[0]->EstEnfonce(), boutons[1]->EstEnfonce(), boutons[2]->EstEnfonce()};
  };
  QTest::mouseClick(boutons[0], Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(enfonces(), (std::array<bool, 3>{true, false, false}));
  QTest::mouseClick(boutons[1], Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(enfonces(), (std::array<bool, 3>{false, true, false}));
  // The down one clicked again stays down.
  QTest::mouseClick(boutons[1], Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(enfonces(), (std::array<bool, 3>{false, true, false}));
  // A button that is down looks darker than one that is up.
  QTest::mouseMove(&FFenetre, QPoint(300, 190));
  // Both pictures are taken with the mouse away from the buttons, so hovering cannot account for
  // the difference.
  const QImage bas = boutons[1]->grab().toImage();
  const QImage haut = boutons[2]->grab().toImage();
  EXPECT_LT(qGray(bas.pixel(3, 3)), qGray(haut.pixel(3, 3)));
  // AllowAllUp given to one reaches the group: the down one goes up.
  boutons[0]->SetAllowAllUp(true);
  EXPECT_TRUE(boutons[1]->AllowAllUp());
  QTest::mouseClick(boutons[1], Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(enfonces(), (std::array<bool, 3>{false, false, false}));

  // Without a group, SetEnfonce(true) leaves a button up.
  TQLFlatBoutonImage* seul = Bouton(150, 10);
  seul->SetEnfonce(true);
  EXPECT_FALSE(seul->EstEnfonce());
}

// The physical mouse as the test says it is.
class TBoutonSourisInjectee : public TQLFlatBoutonImage {
 public:
  using TQLFlatBoutonImage::TQLFlatBoutonImage;
  // The test sets these two along with its simulated presses and releases, which do not change
  // what EtatSourisPhysique reports. Left at false during a press, BoutonTenu would describe a
  // mouse already released.
  bool BoutonTenu = false;
  QPoint Position;

 protected:
  void EtatSourisPhysique(bool& ABoutonEnfonce, QPoint& APosition) override {
    ABoutonEnfonce = BoutonTenu;
    APosition = Position;
  }
};

TEST_F(FlatBouton, HeldDownItRepeatsAt450ThenEvery150MsAndStopsWhenTheMouseLeaves) {
  const IPtr<test::THorlogeManuelle> horloge = Creer<test::THorlogeManuelle>(0);
  auto* bouton = new TBoutonSourisInjectee(&FFenetre);
  // The repeats then follow this clock alone, and the test does not have to sleep.
  bouton->DefinirHorlogeMinuteries(horloge);
  bouton->SetGlyphe(0xF067, clNone);
  bouton->SetAutoRepeat(true);
  bouton->show();
  std::vector<int64_t> clics;
  bouton->OnClick = [&](TObject*) { clics.push_back(horloge->Maintenant); };
  const auto avancer = [&](int64_t AJusqua) {
    // Steps of 50 divide both 450 and 150, so each click is stamped with its own due time. In a
    // single jump, all the repeats would run with the clock at the end of the jump.
    while (horloge->Maintenant < AJusqua) {
      horloge->Maintenant += 50;
      static_cast<void>(bouton->Minuteries()->ExecuterEchues());
    }
  };

  bouton->BoutonTenu = true;
  bouton->Position = QPoint(10, 10);
  QTest::mousePress(bouton, Qt::LeftButton, {}, QPoint(10, 10));
  // The press shows at once, but no click has been counted yet: the first comes at 450.
  EXPECT_EQ(bouton->EtatCourant(), FBITI_Click);
  avancer(1000);
  // 450 + 3 × 150 = 900; the next one, at 1050, lies beyond the 1000 reached here.
  EXPECT_EQ(clics, (std::vector<int64_t>{450, 600, 750, 900}));
  bouton->BoutonTenu = false;
  QTest::mouseRelease(bouton, Qt::LeftButton, {}, QPoint(10, 10));
  // Releasing over the button adds an ordinary click, stamped 1000, to the four repeats.
  EXPECT_EQ(clics, (std::vector<int64_t>{450, 600, 750, 900, 1000}));
  avancer(1500);
  EXPECT_EQ(clics.size(), 5u);

  // Moved out while held: the repeats stop.
  clics.clear();
  horloge->Maintenant = 2000;
  bouton->BoutonTenu = true;
  QTest::mousePress(bouton, Qt::LeftButton, {}, QPoint(10, 10));
  avancer(2450);
  EXPECT_EQ(clics, (std::vector<int64_t>{2450}));
  // BoutonTenu stays true, so the position alone has to stop the repeats. The next one would have
  // come at 2600.
  bouton->Position = QPoint(200, 10);
  avancer(3000);
  EXPECT_EQ(clics, (std::vector<int64_t>{2450}));
  // Number 1 is the repeat timer. It is stopped for good, not left running with its clicks
  // ignored.
  EXPECT_FALSE(bouton->Minuteries()->EnCours(1));
}

TEST_F(FlatBouton, SizesItselfToItsGlyphPictureOrCaptionDpi) {
  const int32_t dpi = test::DpiAttendu();
  TQLFlatBoutonImage* glyphe = Bouton(10, 10);
  glyphe->SetGlyphe(0xF2C0, clNone);
  // 20 at 96 dpi and 20 × 144 / 96 = 30 at 144.
  EXPECT_EQ(glyphe->size(), QSize(20 * dpi / 96, 20 * dpi / 96));

  // A single picture (one state for all) gives its size.
  TQLFlatBoutonImage* carre = Bouton(40, 10);
  // With bs1Etat the picture is used whole for each state, whereas the strip is cut into six.
  carre->SetButtonStates(bs1Etat);
  carre->SetNomImage(u"BoutonCarre");
  EXPECT_EQ(carre->size(), QSize(16 * dpi / 96, 16 * dpi / 96));
  TQLFlatBoutonImage* large = Bouton(70, 10);
  large->SetDrawButtonFace(false);
  large->SetButtonStates(bs1Etat);
  large->SetNomImage(u"BoutonLarge");
  EXPECT_EQ(large->size(), QSize(24 * dpi / 96, 16 * dpi / 96));

  // A one-line caption on the right widens it by the caption and its
  // margins (H / 10 with a glyph, H the height of "0").
  TQLFlatBoutonImage* legende = Bouton(10, 60);
  legende->SetGlyphe(0xF2C0, clNone);
  legende->SetCaptionLayout(ftlRight);
  legende->SetCaptionLineCount(1);
  legende->SetCaption(u"Valider la fiche");
  // The expected width is measured with the button's own font and dpi, since the text's width
  // depends on the fonts installed.
  TCanvas* mesure = CanvasMesureAvecPolice(legende->Font(), dpi);
  ASSERT_NE(mesure, nullptr);
  // A whole division: a text height of 16 gives a margin of 1.
  const int32_t marge = mesure->TextHeight(u"0") / 10;
  // At 96 dpi, with a margin of 1 and a text 80 wide, the button is 40 + 3 + 80 = 123 wide.
  EXPECT_EQ(legende->width(), 40 * dpi / 96 + 3 * marge + mesure->TextWidth(u"Valider la fiche"));
  EXPECT_EQ(legende->height(), 20 * dpi / 96);
  // Its caption is written right of the glyph.
  const QImage image = legende->grab().toImage();
  int encre = 0;
  // Starts past the glyph and keeps 2 pixels from the edges, so that neither the glyph nor a
  // border counts as writing.
  for (int x = 40 * dpi / 96; x < legende->width() - 2; ++x)
    for (int y = 2; y < legende->height() - 2; ++y) encre += qGray(image.pixel(x, y)) < 128;
  EXPECT_GT(encre, 20);
}

TEST_F(FlatBouton, EachOfTheSixStatesShowsItsImageOfTheStrip) {
  TQLFlatBoutonImage* bouton = Bouton(10, 10);
  // The group is what lets the button stay down after a click, and AllowAllUp lets it come up
  // again although it is alone there.
  bouton->SetGroupIndex(2);
  bouton->SetAllowAllUp(true);
  bouton->SetNomImage(u"BoutonSixEtats");
  // The strip is 96 wide for 6 states, so the button takes 96 / 6 = 16.
  ASSERT_EQ(bouton->size(), QSize(16, 16));
  EXPECT_EQ(Centre(bouton), CouleurEtat(FBITI_Normal));
  // Enter and Leave are sent by hand, so the hover states do not depend on where the platform's
  // cursor is. The second point is in the window: the button's 10 plus 8.
  QEnterEvent entree(QPointF(8, 8), QPointF(18, 18), bouton->mapToGlobal(QPointF(8, 8)));
  QApplication::sendEvent(bouton, &entree);
  EXPECT_EQ(Centre(bouton), CouleurEtat(FBITI_MouseOn));
  QTest::mousePress(bouton, Qt::LeftButton, {}, QPoint(8, 8));
  EXPECT_EQ(Centre(bouton), CouleurEtat(FBITI_Click));
  QTest::mouseRelease(bouton, Qt::LeftButton, {}, QPoint(8, 8));
  EXPECT_TRUE(bouton->EstEnfonce());
  // The release put the button down while the mouse is still over it, hence the state that
  // combines both.
  EXPECT_EQ(Centre(bouton), CouleurEtat(FBITI_DownMouseOn));
  QEvent sortie(QEvent::Leave);
  QApplication::sendEvent(bouton, &sortie);
  EXPECT_EQ(Centre(bouton), CouleurEtat(FBITI_Down));
  // Disabling loses the down state.
  bouton->setEnabled(false);
  EXPECT_FALSE(bouton->EstEnfonce());
  EXPECT_EQ(Centre(bouton), CouleurEtat(FBITI_Disabled));
  bouton->setEnabled(true);
  // Enabling does not bring back the down state: it was cleared, not just hidden.
  EXPECT_FALSE(bouton->EstEnfonce());
  EXPECT_EQ(Centre(bouton), CouleurEtat(FBITI_Normal));

  // A missing picture shows the placeholder strip's first square.
  TQLFlatBoutonImage* absente = Bouton(60, 10);
  absente->SetNomImage(u"BoutonAbsent");
  ASSERT_EQ(absente->size(), QSize(20 * test::DpiAttendu() / 96, 20 * test::DpiAttendu() / 96));
  const QImage image = absente->grab().toImage();
  // A pale green edge with a black middle shows that the placeholder was drawn and not an empty
  // face.
  EXPECT_EQ(test::PixelEn(image, image.width() / 2, 2), CouleurRgb(0xC0, 0xDC, 0xC0));
  EXPECT_EQ(test::PixelEn(image, image.width() / 2, image.height() / 2), clBlack);
}

TEST_F(FlatBouton, APillFaceShowsItsColourOverTheParentsAndACustomBackgroundIsPaintedByItsOwner) {
  TQLFlatBoutonImage* pilule = Bouton(10, 10);
  pilule->SetButtonStates(bs1Etat);
  pilule->SetNomImage(u"BoutonCarre");
  // Turned off so that the button keeps the 60 × 20 set next instead of the picture's size.
  pilule->SetAutosize(false);
  pilule->resize(60, 20);
  pilule->SetFaceStyle(TQLFlatBoutonImage::fsRounded);
  pilule->SetFaceColor(CouleurRgb(0x20, 0x60, 0xC0));
  EXPECT_EQ(pilule->Color(), CouleurRgb(0x20, 0x60, 0xC0));
  const QImage image = pilule->grab().toImage();
  // The corner lies outside the rounded end, so the background behind the button shows there.
  EXPECT_EQ(test::PixelEn(image, 0, 0), CouleurEnRgb(GetCouleurFond()));
  EXPECT_EQ(test::PixelEn(image, 8, 10), CouleurRgb(0x20, 0x60, 0xC0));
  // A picture 16 wide centred in 60 covers columns 22 to 37: column 30 is inside it, and column 8
  // above is on the bare face.
  EXPECT_EQ(test::PixelEn(image, 30, 10), CouleurRgb(0, 0, 0xFF));

  TQLFlatBoutonImage* perso = Bouton(100, 10);
  perso->SetButtonStates(bs1Etat);
  perso->SetNomImage(u"BoutonCarre");
  perso->SetAutosize(false);
  perso->resize(40, 20);
  std::vector<EnumFBITypeImage> etats;
  // The handler paints the whole 40 × 20 under the picture. The pixel read later, at 2, 2, is
  // clear of that picture, which starts at column (40 - 16) / 2 = 12.
  perso->OnCustomBkg = [&](TQLFlatBoutonImage* ASender, TCanvas& ACanvas, EnumFBITypeImage AEtat) {
    EXPECT_EQ(ASender, perso);
    etats.push_back(AEtat);
    ACanvas.SetBrush({CouleurRgb(0xFF, 0, 0), bsSolid});
    ACanvas.FillRect(TRect{0, 0, 40, 20});
  };
  perso->setEnabled(false);
  const QImage personnalise = perso->grab().toImage();
  EXPECT_EQ(test::PixelEn(personnalise, 2, 2), CouleurRgb(0xFF, 0, 0));
  // Stops the test here if the handler did not run, since back() on an empty vector is undefined.
  ASSERT_FALSE(etats.empty());
  // The button may be painted more than once, so the last state recorded is the one that counts.
  EXPECT_EQ(etats.back(), FBITI_Disabled);
}

// The dark pixels of a row of a picture, between two columns.
int EncreLigne(const QImage& AImage, int Y, int ADe, int AA) {
  int encre = 0;
  // Column AA itself is left out. Colours count by their grey value: pure blue has 39 and so
  // passes for dark.
  for (int x = ADe; x < AA; ++x) encre += qGray(AImage.pixel(x, Y)) < 100;
  return encre;
}

TEST_F(FlatBouton, ThreeDotsSitInTheMiddleAndACaptionBelowItsPicture) {
  TQLFlatBoutonImage* points = Bouton(10, 10);
  points->ActiverFaceBouton();
  // The rows and columns read below suit a button of exactly this size.
  ASSERT_EQ(points->size(), QSize(20, 20));
  const QImage image = points->grab().toImage();
  // Three dots across the middle row, none at the top.
  EXPECT_GE(EncreLigne(image, 10, 3, 17), 3);
  EXPECT_EQ(EncreLigne(image, 4, 3, 17), 0);

  TQLFlatBoutonImage* dessous = Bouton(60, 10);
  dessous->SetButtonStates(bs1Etat);
  dessous->SetNomImage(u"BoutonCarre");
  dessous->resize(80, 50);
  dessous->SetCaption(u"Importer");
  // The rectangle is in the button's own coordinates and is read after the resize and the caption,
  // both of which bear on the layout.
  const TRect rect = dessous->RectangleImage();
  EXPECT_EQ(rect.Right - rect.Left, 16);
  // Centred across the button: (80 - 16) / 2 = 32.
  EXPECT_EQ(rect.Left, 32);
  const QImage legende = dessous->grab().toImage();
  EXPECT_EQ(test::PixelEn(legende, 40, (rect.Top + rect.Bottom) / 2), CouleurRgb(0, 0, 0xFF));
  int encre = 0;
  // Starts under the picture, whose blue would count as ink, and stops short of the button's
  // bottom edge at 50.
  for (int y = rect.Bottom + 1; y < 48; ++y) encre += EncreLigne(legende, y, 4, 76);
  EXPECT_GT(encre, 20);
  // No writing beside the picture: the columns stop at 30, before the picture begins at 32.
  EXPECT_EQ(EncreLigne(legende, (rect.Top + rect.Bottom) / 2, 4, 30), 0);
}

// The hint Qt shows for the button now, "" when none.
String HintMontre(QWidget* ABouton) {
  // The previous hint goes first (Qt hides it after a short delay).
  QToolTip::hideText();
  // Waits until the old hint has really gone, or it could be taken for the new one; the bound
  // keeps a hint that stays from hanging the test.
  QElapsedTimer attente;
  attente.start();
  while (QToolTip::isVisible() && attente.elapsed() < 60000) QTest::qWait(10);
  // Sent directly, so the test does not wait for the delay Qt leaves before it asks for a hint.
  QHelpEvent aide(QEvent::ToolTip, QPoint(4, 4), ABouton->mapToGlobal(QPoint(4, 4)));
  QApplication::sendEvent(ABouton, &aide);
  return QToolTip::isVisible() ? DepuisQString(QToolTip::text()) : String();
}

TEST_F(FlatBouton, WithOnlyAHintDownAHintShowsOnlyWhileDown) {
  TQLFlatBoutonImage* bouton = Bouton(10, 10);
  bouton->SetGlyphe(0xF0B0, clNone);
  // Without a group, SetEnfonce(true) would leave the button up and the hint for the down state
  // could not be seen.
  bouton->SetGroupIndex(1);
  bouton->SetAllowAllUp(true);
  bouton->HintDown = u"Retirer le filtre";
  // The button is up and has no HintUp, so nothing is shown, and HintDown does not stand in for
  // it.
  EXPECT_EQ(HintMontre(bouton), u"");
  bouton->SetEnfonce(true);
  EXPECT_EQ(HintMontre(bouton), u"Retirer le filtre");
  // Shown pressed by its menu's holder: no hint at all.
  bouton->ActionCmd()->Enfoncer();
  EXPECT_EQ(HintMontre(bouton), u"");
  // Two separate states are undone here: the pressed look given by the holder, then the button's
  // own down state.
  bouton->ActionCmd()->Relacher();
  bouton->SetEnfonce(false);
  bouton->HintUp = u"Filtrer";
  EXPECT_EQ(HintMontre(bouton), u"Filtrer");
  // The hint is shared by the whole application, so it is taken away before the next test.
  QToolTip::hideText();
}

TEST_F(FlatBouton, SpaceAndEnterClickAFocusedButtonWhoseOutlineShowsOnlyWithTabStop) {
  TQLFlatBoutonImage* bouton = Bouton(10, 10);
  bouton->SetGlyphe(0xF00C, clNone);
  int clics = 0;
  // A click from the right sender adds 1 and one from another adds 100, so the total of 3 checks
  // the count and the senders together.
  bouton->OnClick = [&](TObject* ASender) { clics += ASender == static_cast<TObject*>(bouton) ? 1 : 100; };
  bouton->setFocus();
  ASSERT_TRUE(bouton->hasFocus());
  QTest::keyClick(bouton, Qt::Key_Space);
  // Qt has distinct codes for the main Return key and the keypad's Enter, and both must click.
  QTest::keyClick(bouton, Qt::Key_Return);
  QTest::keyClick(bouton, Qt::Key_Enter);
  EXPECT_EQ(clics, 3);
  const TColor accent = CouleurRgb(1, 117, 228);
  // A pixel on the top edge, where the focus outline runs.
  EXPECT_EQ(test::PixelEn(bouton->grab().toImage(), 5, 0), accent);
  bouton->SetTabStop(false);
  bouton->update();
  EXPECT_NE(test::PixelEn(bouton->grab().toImage(), 5, 0), accent);
  // Disabled, keys do nothing.
  bouton->SetTabStop(true);
  bouton->setEnabled(false);
  QTest::keyClick(bouton, Qt::Key_Space);
  // Still the three clicks from before: the key sent to the disabled button added none.
  EXPECT_EQ(clics, 3);
}

TEST_F(FlatBouton, AClickOnTheImageFiresOnClickThenOnImageClickAndOneOnTheCaptionOnlyOnClick) {
  TQLFlatBoutonImage* bouton = Bouton(10, 10);
  bouton->SetNomImage(u"BoutonCarre");
  bouton->SetCaptionLayout(ftlRight);
  bouton->SetCaptionLineCount(1);
  bouton->SetCaption(u"Ouvrir le dossier");
  std::vector<String> evenements;
  bouton->OnClick = [&](TObject*) { evenements.push_back(u"clic"); };
  bouton->OnImageClick = [&](TObject*) { evenements.push_back(u"image"); };
  // Read after the caption and its layout are set, since they decide where the picture goes.
  const TRect image = bouton->RectangleImage();
  const QPoint surImage((image.Left + image.Right) / 2, (image.Top + image.Bottom) / 2);
  Survoler(bouton, surImage);
  QTest::mouseClick(bouton, Qt::LeftButton, {}, surImage);
  // The order matters: OnClick has run by the time OnImageClick is called.
  EXPECT_EQ(evenements, (std::vector<String>{u"clic", u"image"}));
  evenements.clear();
  // The caption is right of the picture, so a point 6 from the right edge falls on the caption's
  // side.
  const QPoint surLegende(bouton->width() - 6, bouton->height() / 2);
  Survoler(bouton, surLegende);
  QTest::mouseClick(bouton, Qt::LeftButton, {}, surLegende);
  EXPECT_EQ(evenements, (std::vector<String>{u"clic"}));
}

TEST_F(FlatBouton, ItsDropDownMenuOpensUnderItAndThePressThatClosesItDoesNotClick) {
  TQLFlatBoutonImage* bouton = Bouton(20, 30);
  // Lives on the stack: the button is given its address and must not free it.
  TQLPopupMenu menu;
  menu.addAction(QStringLiteral("Exporter"));
  bouton->SetMenuDeroulant(&menu);
  // Attaching a menu gives the button this glyph without a call to SetGlyphe.
  EXPECT_EQ(bouton->Glyphe().FCodeChar, 0xF107);
  int clics = 0;
  bouton->OnClick = [&](TObject*) { ++clics; };
  QPoint ouvertA;
  bool montreEnfonce = false;
  // Read once the menu is open, as a user sees it.
  menu.OnInitBeforePopup = [&](TObject*) {
    // The handler runs before the menu is on screen, so its position is read one turn later, from
    // the loop that runs while the menu is open.
    QTimer::singleShot(0, &menu, [&] {
    ouvertA = menu.pos();
    montreEnfonce = Centre(bouton) != clNone && bouton->grab().toImage().pixel(3, 3) != 0;
    // The press that closes the menu lands on the button while it is shown
    // pressed.
    QMouseEvent appui(QEvent::MouseButtonPress, QPointF(5, 5), bouton->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(bouton, &appui);
    menu.close();
    });
  };
  const TRect image = bouton->RectangleImage();
  const QPoint surImage((image.Left + image.Right) / 2, (image.Top + image.Bottom) / 2);
  Survoler(bouton, surImage);
  // Comes back once the menu has closed, which the timer above sees to; that is why the position
  // can be checked right after it.
  QTest::mouseClick(bouton, Qt::LeftButton, {}, surImage);
  // The click that opened the menu fired OnClick once, and the press that closed it added nothing.
  EXPECT_EQ(clics, 1);
  const TPoint sous = bouton->ActionCmd()->GetPointSous();
  EXPECT_EQ(ouvertA, QPoint(sous.X, sous.Y));
  // The menu's point is in screen coordinates: the button's left edge, just under its last row.
  EXPECT_EQ(QPoint(sous.X, sous.Y), bouton->mapToGlobal(QPoint(0, bouton->height())));
  EXPECT_TRUE(montreEnfonce);
  // The release that belongs to the closing press must not count as a click either.
  QTest::mouseRelease(bouton, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(clics, 1);
  // The next click, off the image part, clicks again without the menu.
  // (The offscreen platform gives the window back its activation only when
  // asked.)
  FFenetre.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&FFenetre));
  Survoler(bouton, QPoint(bouton->width() - 1, 1));
  QTest::mouseClick(bouton, Qt::LeftButton, {}, QPoint(bouton->width() - 1, 1));
  EXPECT_EQ(clics, 2);
}

TEST_F(FlatBouton, MenusAndToolbarsDriveItThroughIActionCmdAndMessage0x3400FreesIt) {
  // Becomes null when Qt destroys the button, which is how the end of the test sees that it was
  // freed.
  QPointer<TQLFlatBoutonImage> bouton = Bouton(40, 50);
  bouton->SetGlyphe(0xF2C0, clNone);
  // A counted reference kept by the test, as a menu or toolbar would hold it, so it is still
  // usable once the button is gone.
  const IPtr<IActionCmd> commande = bouton->ActionCmd();
  int clics = 0;
  int destructions = 0;
  commande->SetOnClick([&](TObject*) { ++clics; });
  commande->SetOnDestruction([&](TObject*) { ++destructions; });
  commande->SetHint(u"Profil");
  EXPECT_EQ(bouton->Hint(), u"Profil");
  QTest::mouseClick(bouton, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(clics, 1);
  const TRect rect = commande->GetRectangle();
  const QPoint origine = bouton->mapToGlobal(QPoint(0, 0));
  // In screen coordinates, with right and bottom one past the last pixel: origin plus size.
  EXPECT_EQ(rect, (TRect{origine.x(), origine.y(), origine.x() + bouton->width(), origine.y() + bouton->height()}));
  // Shown pressed: the face of a down button.
  QTest::mouseMove(&FFenetre, QPoint(300, 190));
  // Kept as the reference for both checks: Enfoncer must darken this pixel and Relacher must give
  // back exactly the same colour.
  const QRgb haut = bouton->grab().toImage().pixel(3, 3);
  commande->Enfoncer();
  EXPECT_LT(qGray(bouton->grab().toImage().pixel(3, 3)), qGray(haut));
  commande->Relacher();
  EXPECT_EQ(bouton->grab().toImage().pixel(3, 3), haut);
  commande->SetEnabled(false);
  EXPECT_FALSE(bouton->isEnabled());
  commande->SetVisible(false);
  // isHidden reports that the button itself was hidden, which a false isVisible would not prove,
  // as it also follows from a hidden parent.
  EXPECT_TRUE(bouton->isHidden());

  bouton->PosterMessage(kMessageLibererBouton, 0, 0);
  QCoreApplication::processEvents();
  // processEvents delivers the message but leaves deferred deletions waiting when no event loop is
  // running, so they are flushed here by type.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(bouton.isNull());
  // The holder is told of the destruction exactly once.
  EXPECT_EQ(destructions, 1);
  // The holder's command outlives the button and does nothing.
  commande->SetEnabled(true);
  EXPECT_EQ(commande->GetRectangle(), TRect{});
}

}  // namespace
}  // namespace ql::test_QLFlatBoutonImage
