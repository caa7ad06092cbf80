/*
 * Exercises the combo box, tabs, scroll box and tool bar in real Qt windows, reading back sizes,
 * hints and grabbed pixels. A test creates the control as a child of a window on the stack,
 * configures it, shows the window and waits for it to be exposed before checking. Changes that Qt
 * delivers later, such as focus, hover, a new screen or a delayed resize notice, need the event
 * loop to run between the action and the check.
 */
#include "gui/comctrls/QLComCtrls.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include "framework/dessin/DessinTexte.h"
#include "gui/base/ConversionsQt.h"
#include "gui/controles/QLDpi.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLComCtrls {
namespace {

// Converts a size given for 96 dpi to the density the tests run at: 20 stays 20 at 96 dpi and
// becomes 30 at 144.
int32_t Dpi(int32_t AValeur) { return ConvertirSelonDPI(AValeur, test::DpiAttendu()); }

// Controls are created with new as children of this window, which deletes them when it goes out of
// scope.
struct TFenetre {
  QWidget fenetre;
  TFenetre() { fenetre.resize(600, 400); }
  // Sizes and pixels are read after this wait. A window that is not exposed in time is recorded as
  // a failure, but the test goes on.
  void Afficher() {
    fenetre.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
  }
};

// Pixels of the closed box's text zone that differ from its background.
int32_t EncreDansTexte(TQLComboBox& ACombo) {
  const QImage vue = ACombo.grab().toImage();
  const TRect r = ACombo.RectangleTexteFerme();
  // The background comes from the palette, not from a sampled pixel that might belong to a letter.
  // Smoothed letter edges count as ink, so the result says whether text is present, not how much.
  const TColor fond = CouleurDepuisQt(ACombo.palette().base().color());
  int32_t encre = 0;
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    for (int32_t x = r.Left; x < r.Right; ++x) encre += test::PixelEn(vue, x, y) != fond ? 1 : 0;
  }
  return encre;
}

TEST(QLComboBox, ItsGreyDefaultTextShowsUntilAnItemIsChosenAndFocusingKeepsIt) {
  TFenetre f;
  auto* combo = new TQLComboBox(&f.fenetre);
  combo->resize(200, combo->height());
  combo->addItems({QStringLiteral("Lundi"), QStringLiteral("Mardi")});
  // Qt selects the first item added to an empty combo box, so the selection has to be cleared for
  // the default text to show.
  combo->setCurrentIndex(-1);
  combo->SetDefaultText(u"Choisir un jour");
  f.Afficher();
  EXPECT_EQ(combo->maxVisibleItems(), 30);
  EXPECT_EQ(combo->height(), Dpi(20));
  EXPECT_TRUE(combo->AfficheTexteParDefaut());
  // The default text is written in grey: no pixel of it darker than the
  // disabled text colour.
  const QImage vue = combo->grab().toImage();
  const TRect r = combo->RectangleTexteFerme();
  // Colours are compared by their grey level, from 0 for black to 255 for white. The darkest pixel
  // must be under 200, which proves that something is written, and no more than 8 levels darker
  // than the disabled text colour.
  const int gris = qGray(CouleurQt(GetCouleurTexte(false)).rgb());
  int plusSombre = 255;
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    for (int32_t x = r.Left; x < r.Right; ++x) plusSombre = std::min(plusSombre, qGray(vue.pixel(x, y)));
  }
  EXPECT_LT(plusSombre, 200) << "something is written";
  EXPECT_GE(plusSombre, gris - 8) << "in grey";

  combo->setFocus();
  // Lets the focus change be delivered before the text is checked again.
  QApplication::processEvents();
  EXPECT_TRUE(combo->AfficheTexteParDefaut()) << "focusing keeps it";
  EXPECT_EQ(combo->SelectionnerTexte(u"Mardi"), 1);
  EXPECT_FALSE(combo->AfficheTexteParDefaut());
  EXPECT_EQ(combo->currentText(), QStringLiteral("Mardi"));
  // A text missing from the list returns -1, and the box must still have something written in it
  // afterwards.
  EXPECT_EQ(combo->SelectionnerTexte(u"Dimanche"), -1);
  EXPECT_GT(EncreDansTexte(*combo), 0);
}

TEST(QLComboBox, ItsListIsWideEnoughToReadButAtMostTwoThirdsOfTheMonitor) {
  TFenetre f;
  auto* combo = new TQLComboBox(&f.fenetre);
  combo->resize(150, combo->height());
  f.Afficher();
  const int32_t barre = combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, combo);
  combo->addItems({QStringLiteral("Un"), QStringLiteral("Deux")});
  EXPECT_EQ(combo->LargeurListe(), 150) << "never narrower than the combo";
  // Four hundred wide letters per item exceed any plausible limit, so the cap decides the width
  // and not the text.
  for (int i = 0; i < 100; ++i) combo->addItem(QString(400, QLatin1Char('W')) + QString::number(i));
  const int32_t moniteur = f.fenetre.screen()->geometry().width();
  // The limit covers the text alone; the scroll bar and 10 pixels are added after it. A monitor
  // 1920 wide gives 1280 plus the bar plus 10. Multiplying before dividing matters, as 2 / 3 is 0
  // in integers.
  EXPECT_EQ(combo->LargeurListe(), moniteur * 2 / 3 + barre + 10);
  combo->showPopup();
  // Opening the list is what applies the computed width to its view.
  EXPECT_EQ(combo->view()->minimumWidth(), moniteur * 2 / 3 + barre + 10);
  combo->hidePopup();
}

TEST(QLComboBox, AClosedTextThatDoesNotFitBecomesTheHint) {
  TFenetre f;
  auto* combo = new TQLComboBox(&f.fenetre);
  combo->resize(80, combo->height());
  combo->addItems({QStringLiteral("Court"), QStringLiteral("Un texte bien trop long pour la boîte")});
  f.Afficher();
  // Each choice is followed by a grab, which paints the box at once, so the hint is read after the
  // new text has been drawn.
  combo->setCurrentIndex(0);
  (void)combo->grab();
  EXPECT_EQ(combo->HintAffiche(), u"");
  combo->setCurrentIndex(1);
  (void)combo->grab();
  EXPECT_EQ(combo->HintAffiche(), u"Un texte bien trop long pour la boîte");
  // A tool tip set by the caller is kept as the first line, with the cut text below it.
  combo->setToolTip(QStringLiteral("Jour"));
  EXPECT_EQ(combo->HintAffiche(), u"Jour\r\nUn texte bien trop long pour la boîte");
}

TEST(QLComboBox, OwnerDrawEventsPaintTheClosedBox) {
  TFenetre f;
  auto* combo = new TQLComboBox(&f.fenetre);
  combo->resize(150, combo->height());
  combo->addItems({QStringLiteral("Rouge")});
  // The checks inside the handler prove nothing if it is never called; the red pixel read at the
  // end shows that it ran. The odComboBoxEdit flag marks the closed box.
  combo->OnClosedBoxDrawItem = [](QWidget*, TCanvas& ACanvas, int32_t AIndex, int32_t, int32_t, const TRect& ARect,
                                  TOwnerDrawState AEtat) {
    EXPECT_EQ(AIndex, 0);
    EXPECT_NE(AEtat & odComboBoxEdit, 0U);
    ACanvas.SetBrush(TBrush{clRed, bsSolid});
    ACanvas.FillRect(ARect);
  };
  f.Afficher();
  const QImage vue = combo->grab().toImage();
  const TRect r = combo->RectangleTexteFerme();
  EXPECT_EQ(test::PixelEn(vue, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), clRed);
}

TEST(QLPageControl, ItsTabsAre20PixelsHighAt96Dpi) {
  TFenetre f;
  auto* pages = new TQLPageControl(&f.fenetre);
  pages->addTab(new QWidget, QStringLiteral("Général"));
  pages->addTab(new QWidget, QStringLiteral("Droits"));
  pages->resize(300, 200);
  f.Afficher();
  EXPECT_EQ(pages->HauteurOnglet(), Dpi(20));
  // The height the control announces and the one its tab bar really takes are checked separately.
  EXPECT_EQ(pages->tabBar()->height(), Dpi(20));
}

TEST(QLPageControlDeuxEcrans, MovedToThe144DpiScreenItsTabsAre30High) {
  QScreen* ecran96 = nullptr;
  QScreen* ecran144 = nullptr;
  for (QScreen* ecran : QGuiApplication::screens()) {
    if (ecran->name() == "ecran-96") ecran96 = ecran;
    if (ecran->name() == "ecran-144") ecran144 = ecran;
  }
  // The screens are found by name, so the test is skipped on a setup that lacks either of them.
  if (ecran96 == nullptr || ecran144 == nullptr) GTEST_SKIP() << "needs the two-screen configuration";
  QWidget fenetre;
  fenetre.resize(300, 200);
  // Forces the native window to be created; before that, windowHandle() is null and the next line
  // would fail.
  fenetre.winId();
  fenetre.windowHandle()->setScreen(ecran96);
  auto* pages = new TQLPageControl(&fenetre);
  pages->addTab(new QWidget, QStringLiteral("Général"));
  pages->resize(300, 200);
  fenetre.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
  EXPECT_EQ(pages->HauteurOnglet(), 20);
  fenetre.windowHandle()->setScreen(ecran144);
  // The window is also moved inside the second screen, so that its position agrees with the screen
  // assigned to it.
  fenetre.move(ecran144->geometry().topLeft() + QPoint(50, 50));
  QCoreApplication::processEvents();
  // Stops here if the window did not take the new density, since the heights below depend on it:
  // 20 * 144 / 96 = 30.
  ASSERT_EQ(pages->logicalDpiY(), 144);
  EXPECT_EQ(pages->HauteurOnglet(), 30);
  QCoreApplication::processEvents();
  EXPECT_EQ(pages->tabBar()->sizeHint().height(), 30);
}

TEST(QLScrollBox, AWheelNotchScrolls120PixelsAndQuickResizesFirePostResizeOnce) {
  TFenetre f;
  auto* boite = new TQLScrollBox(&f.fenetre);
  auto* contenu = new QWidget;
  // The content is 180 wide in a box of 200, which leaves room for the vertical bar, while its
  // 1000 pixels of height require scrolling.
  contenu->resize(180, 1000);
  boite->setWidget(contenu);
  boite->resize(200, 200);
  int postResize = 0;
  boite->OnPostResize = [&](TObject*) { ++postResize; };
  f.Afficher();
  // Showing the window resizes the box too, so any notice from that is left to arrive before the
  // counter is reset.
  QTest::qWait(20);
  postResize = 0;
  ASSERT_TRUE(boite->verticalScrollBar()->isVisible());
  EXPECT_FALSE(boite->horizontalScrollBar()->isVisible()) << "only the bars it needs";
  const QPoint centre(100, 100);
  // In Qt an angle of 120 is one wheel notch, and a negative value scrolls down. The pixel delta
  // is left empty, so the angle alone drives the scrolling.
  QWheelEvent cran(centre, boite->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(boite->viewport(), &cran);
  EXPECT_EQ(boite->verticalScrollBar()->value(), 120);

  // The five resizes follow one another without the event loop running, so they must be merged
  // into one notice, delivered during the wait below.
  for (int i = 1; i <= 5; ++i) boite->resize(200 + i, 200 + i);
  EXPECT_EQ(postResize, 0) << "not while sizing";
  QTest::qWait(30);
  EXPECT_EQ(postResize, 1);
}

TEST(QLToolBar, ItsButtonsShowTheirStateInTheColourSet) {
  TFenetre f;
  auto* barre = new TQLToolBar(&f.fenetre);
  barre->resize(300, 30);
  QToolButton* normal = barre->AjouterBouton(u"Ouvrir");
  QToolButton* coche = barre->AjouterBouton(u"Filtrer");
  QToolButton* inactif = barre->AjouterBouton(u"Supprimer");
  coche->setCheckable(true);
  coche->setChecked(true);
  inactif->setEnabled(false);
  f.Afficher();
  const TJeuxCouleurs& jeu = barre->JeuCouleurs;
  EXPECT_EQ(jeu.Nom, u"NEUTRE");
  // Samples one pixel in from the corner, away from the button's text.
  auto fond = [](QToolButton* ABouton) { return test::PixelEn(ABouton->grab().toImage(), 1, 1); };
  // Hovered, then left.
  QTest::mouseMove(normal, QPoint(normal->width() / 2, normal->height() / 2));
  QApplication::processEvents();
  // Without a real hover the colour checks below would mean nothing, so the test stops here if it
  // failed.
  ASSERT_TRUE(normal->underMouse());
  EXPECT_EQ(fond(normal), jeu.CouleurFoncee);
  // Both colours are output arguments, filled by the call and reused for each button.
  TColor face = clNone;
  TColor texte = clNone;
  barre->CouleursBouton(*normal, face, texte);
  EXPECT_EQ(texte, barre->CouleurTexteBouton);
  // This point is outside the bar, which is 300 by 30, so no other button becomes hovered.
  QTest::mouseMove(&f.fenetre, QPoint(500, 300));
  QApplication::processEvents();
  EXPECT_EQ(fond(normal), GetCouleurFond());
  // A checked button has the same background as a hovered one and differs by its light text. A
  // disabled one keeps the plain background and shows its state by its text colour.
  EXPECT_EQ(fond(coche), jeu.CouleurFoncee);
  EXPECT_EQ(fond(inactif), GetCouleurFond());
  barre->CouleursBouton(*coche, face, texte);
  EXPECT_EQ(texte, jeu.CouleurClaire);
  barre->CouleursBouton(*inactif, face, texte);
  EXPECT_EQ(texte, jeu.CouleurMoyen);
}

}  // namespace
}  // namespace ql::test_QLComCtrls
