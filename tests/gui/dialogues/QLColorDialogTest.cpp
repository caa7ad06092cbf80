// What a user sees of the colour dialog: the fields agreeing with the colour
// shown, the palette cell of that colour outlined, the custom colours read
// from and written back to their lines, the map picked after the lightness
// pointer moved, and the options that open, lock or add a help button.
#include "gui/dialogues/QLColorDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/base/Exception.h"
#include "gui/base/ConversionsQt.h"
#include "gui/conteneurs/PanneauVcl.h"
#include "gui/controles/FichePrincipale.h"
#include "gui/controles/QLDpi.h"
#include "gui/controles/QLLabel.h"
#include "gui/edition/QLEditMask.h"
#include "gui/edition/QLNumericEdit.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "gui/standard/QLStdCtrls.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLColorDialog {
namespace {

// Runs Execute, and once the form shows, AAction on it, then a click on OK
// (or Cancel).
bool Executer(TQLColorDialog& ADialogue, const std::function<void(TQLPickColorDialog&)>& AAction, bool AOk = true) {
  // Execute blocks in its own event loop until the form closes, so the action has to come from a
  // timer armed beforehand. A tick that finds no visible pick form just returns, and the next one,
  // 5 ms later, tries again.
  auto* minuterie = new QTimer;
  QObject::connect(minuterie, &QTimer::timeout, [minuterie, AAction, AOk] {
    auto* fiche = qobject_cast<QWidget*>(QApplication::activeModalWidget());
    auto* pick = dynamic_cast<TQLPickColorDialog*>(fiche);
    if (pick == nullptr || !pick->isVisible()) return;
    // Stopped before the action, because an action may itself run the event loop (the tab order
    // test waits inside its own) and a further tick would then start the action a second time.
    minuterie->stop();
    AAction(*pick);
    // This click is what closes the form and lets Execute return, so it is made even when an
    // ASSERT in the action has failed: such an ASSERT only leaves the action's lambda.
    QTest::mouseClick(AOk ? pick->BtnOK : pick->BtnCancel, Qt::LeftButton);
  });
  minuterie->start(5);
  const bool resultat = ADialogue.Execute();
  delete minuterie;
  return resultat;
}

// The six fields in the order Lire fills them by position. The defaulted equality lets one
// EXPECT_EQ compare them all, so a change of order here must be made in Lire and in the expected
// values too.
struct TChamps {
  int H, S, L, R, G, B;
  friend bool operator==(const TChamps&, const TChamps&) = default;
};

int Valeur(const TQLNumericEdit* AChamp) { return static_cast<int>(AChamp->Value()); }

TChamps Lire(const TQLPickColorDialog& AFiche) {
  return {Valeur(AFiche.EdH), Valeur(AFiche.EdS), Valeur(AFiche.EdL),
          Valeur(AFiche.EdR), Valeur(AFiche.EdG), Valeur(AFiche.EdB)};
}

TEST(TQLColorDialog, RedShowsItsFieldsAndItsHexadecimalText) {
  TQLColorDialog dialogue;
  // Zeroed so that an action that never ran is noticed: the expected saturation of 240 cannot
  // match the initial 0.
  TChamps champs{};
  QString hexa;
  QImage ancienne;
  bool dansPanneau = false;
  EXPECT_FALSE(Executer(
      dialogue,
      [&](TQLPickColorDialog& AFiche) {
        champs = Lire(AFiche);
        hexa = AFiche.EdHexColor->text();
        ancienne = AFiche.LblOldClr->grab().toImage();
        dansPanneau = dynamic_cast<TCustomPanel*>(AFiche.LblOldClr->parentWidget()) != nullptr &&
                      AFiche.LblNewClr->parentWidget() == AFiche.LblOldClr->parentWidget();
      },
      false));
  // No colour was set, so these are the components of the dialog's initial red. Hue, saturation
  // and lightness run to 240 rather than 255 or 360: a pure colour has saturation 240 and half
  // lightness, 120.
  EXPECT_EQ(champs, (TChamps{0, 240, 120, 255, 0, 0}));
  // The text holds the TColor's digits, blue first and red last, so red reads 0000FF and not
  // FF0000.
  EXPECT_EQ(hexa, QString("0000FF"));
  EXPECT_TRUE(dansPanneau);
  // Sampled close to the corner, where the plain fill is expected and not the caption.
  EXPECT_EQ(test::PixelEn(ancienne, 2, 2), clRed);
  // "Ancienne" written over the red in its readable colour, black: dark ink.
  bool encreSombre = false;
  for (int y = 0; y < ancienne.height(); ++y) {
    for (int x = 0; x < ancienne.width(); ++x) {
      const QColor p = ancienne.pixelColor(x, y);
      // All three channels must be below 96. The red fill has red at 255 and can never pass, so a
      // single match proves that dark ink was drawn.
      encreSombre = encreSombre || (p.red() < 96 && p.green() < 96 && p.blue() < 96);
    }
  }
  EXPECT_TRUE(encreSombre);
  // Closed with Cancel: Execute gave false and the colour is still the initial one.
  EXPECT_EQ(dialogue.Color, clRed);
}

TEST(TQLColorDialog, EachPaletteColourOpensWithItsOwnComponentsAndItsCellOutlined) {
  // Built directly and never run modally, so one form can go through all the palette's cells, each
  // call of Initialiser putting it on the next colour.
  std::unique_ptr<TQLPickColorDialog> fiche(CreerFiche<TQLPickColorDialog>(nullptr, 1));
  for (const TPolygoneQuorlane& cellule : fiche->Cellules()) {
    SCOPED_TRACE(cellule.FColor);
    fiche->Initialiser(cellule.FColor);
    const TChamps champs = Lire(*fiche);
    // A TColor keeps red in its low byte, green in the middle one and blue in the high one:
    // 0x974814 gives red 0x14, green 0x48 and blue 0x97.
    EXPECT_EQ(champs.R, static_cast<int>(cellule.FColor & 0xFF));
    EXPECT_EQ(champs.G, static_cast<int>((cellule.FColor >> 8) & 0xFF));
    EXPECT_EQ(champs.B, static_cast<int>((cellule.FColor >> 16) & 0xFF));
    // The colour must come back exactly, without the loss that a trip through the rounded hue,
    // saturation and lightness could cause.
    EXPECT_EQ(fiche->NouvelleCouleur(), cellule.FColor);
    // On the cell's lower-left edge, inside its 2-pixel outline.
    const QImage palette = fiche->ImgPolygon->pixmap().toImage();
    const TPoint coin = cellule.FPoints[7];
    // White is the one cell whose outline turns black, since a white line on it could not be seen.
    EXPECT_EQ(test::PixelEn(palette, coin.X + 2, coin.Y), cellule.FColor == clWhite ? clBlack : clWhite);
  }
}

TEST(TQLColorDialog, TheDialogIsCentredOnTheMainFormAndTabsThroughTheButtonsThenTheFields) {
  QWidget principale;
  principale.setGeometry(40, 60, 700, 500);
  principale.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&principale));
  // The dialog centres itself on the form registered here. The window is a local of this test, so
  // the registration is undone below, before the window is destroyed.
  DefinirFichePrincipale(&principale);
  TQLColorDialog dialogue;
  // Tab skips hidden controls. Opening the dialog fully and asking for the help button brings the
  // fields and that button into the round, as the expected list needs.
  dialogue.Options.Inclure(cdFullOpen);
  dialogue.Options.Inclure(cdShowHelp);
  QPoint centre;
  std::vector<QWidget*> parcours;
  std::vector<QWidget*> attendu;
  (void)Executer(
      dialogue,
      [&](TQLPickColorDialog& AFiche) {
        // Read while the form is still up, since the form cannot be used once Execute has
        // returned.
        centre = AFiche.frameGeometry().center();
        // The round starts from OK, which is therefore last: ten Tab presses visit the ten
        // controls and come back to the start, which also shows that nothing else takes the focus
        // in between.
        attendu = {AFiche.BtnCancel, AFiche.BtnHelp, AFiche.EdH,        AFiche.EdS,   AFiche.EdL,
                   AFiche.EdR,       AFiche.EdG,     AFiche.EdB,        AFiche.BtnAddPerso, AFiche.BtnOK};
        AFiche.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&AFiche));
        QTest::qWait(20);  // the form's own first focus settles
        AFiche.BtnOK->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), AFiche.BtnOK);
        for (size_t i = 0; i < attendu.size(); ++i) {
          // Sent to whichever widget has the focus at that moment, so each press goes on from
          // where the previous one led.
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
          parcours.push_back(QApplication::focusWidget());
        }
      },
      false);
  DefinirFichePrincipale(nullptr);
  // Within the window frame's width of the main form's centre.
  EXPECT_LE(std::abs(centre.x() - principale.frameGeometry().center().x()), 2);
  EXPECT_LE(std::abs(centre.y() - principale.frameGeometry().center().y()), 2);
  EXPECT_EQ(parcours, attendu);
}

TEST(TQLColorDialog, TheWhiteCentreCellIsOutlinedInBlackAndADarkCellInWhite) {
  TQLColorDialog dialogue;
  // White opens the dialog with the centre cell as the current one, so its outline can be seen
  // before any click.
  dialogue.Color = clWhite;
  QImage blanc;
  QImage sombre;
  (void)Executer(dialogue, [&](TQLPickColorDialog& AFiche) {
    blanc = AFiche.ImgPolygon->grab().toImage();
    // The dark blue bottom-right cell, clicked.
    QTest::mouseClick(AFiche.ImgPolygon, Qt::LeftButton, {}, QPoint(ConvertirDPI(156 + 12), ConvertirDPI(168 + 13)));
    sombre = AFiche.ImgPolygon->grab().toImage();
  });
  // On the lower-left edge of the centre cell, inside its 2-pixel outline.
  EXPECT_EQ(test::PixelEn(blanc, ConvertirDPI(104 + 2), ConvertirDPI(84 + 20)), clBlack);
  // The clicked cell's corner is at (156, 168) in 96 dpi pixels. The outline is sampled at (+2,
  // +20), near its left edge, and the fill at (+12, +13), the point clicked, to show that the
  // outline leaves the inside untouched.
  EXPECT_EQ(test::PixelEn(sombre, ConvertirDPI(156 + 2), ConvertirDPI(168 + 20)), clWhite);
  EXPECT_EQ(test::PixelEn(sombre, ConvertirDPI(156 + 12), ConvertirDPI(168 + 13)), TColor{0x974814});
  // OK hands the clicked cell's colour over to the dialog.
  EXPECT_EQ(dialogue.Color, TColor{0x974814});
}

TEST(TQLColorDialog, CustomLinesFillTheSwatchesAndOkWritesSixteenLines) {
  TQLColorDialog dialogue;
  // White is given first and red second, yet the first swatch is expected red and the second
  // white: of these two lines, the later one comes in front.
  dialogue.CustomColors().Add(u"ColorA=FFFFFF");
  dialogue.CustomColors().Add(u"ColorB=0000FF");
  QColor premiere;
  QColor deuxieme;
  EXPECT_TRUE(Executer(dialogue, [&](TQLPickColorDialog& AFiche) {
    // Both swatches are read before the add button is clicked, so they show only what the lines
    // gave.
    premiere = AFiche.PnlClr[0]->palette().color(QPalette::Window);
    deuxieme = AFiche.PnlClr[1]->palette().color(QPalette::Window);
    QTest::mouseClick(AFiche.BtnAddPerso, Qt::LeftButton);  // red already held
  }));
  EXPECT_EQ(premiere, QColor(255, 0, 0));
  EXPECT_EQ(deuxieme, QColor(255, 255, 255));
  ASSERT_EQ(dialogue.CustomColors().Count(), 16);
  // Adding a colour that a swatch already holds must not store it twice: a second red would have
  // pushed itself into ColorB. The lines are written with eight digits, although six were read.
  EXPECT_EQ(dialogue.CustomColors()[0], u"ColorA=000000FF");
  EXPECT_EQ(dialogue.CustomColors()[1], u"ColorB=00FFFFFF");
  // P is the sixteenth letter. A swatch that no line filled is written as white.
  EXPECT_EQ(dialogue.CustomColors()[15], u"ColorP=00FFFFFF");

  TQLColorDialog invalide;
  invalide.CustomColors().Add(u"ColorA=");
  // Called without Executer, as no form is expected to stay up waiting for a click: the empty
  // value after the equals sign fails its conversion and the exception leaves Execute.
  EXPECT_THROW((void)invalide.Execute(), EConvertError);
  // The exception must not leave a modal form behind, which would block the input of the tests
  // that follow.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(TQLColorDialog, PickingInTheMapAfterMovingTheLightnessGivesTheMapsPixelAndKeepsTheLightness) {
  TQLColorDialog dialogue;
  dialogue.Options.Inclure(cdFullOpen);
  TChamps champs{};
  int largeur = 0;
  EXPECT_TRUE(Executer(dialogue, [&](TQLPickColorDialog& AFiche) {
    largeur = AFiche.width();
    // The lightness runs from 240 at the top of the ramp down to 0, so a click a quarter of the
    // way down gives 240 - 60 = 180.
    QTest::mouseClick(AFiche.PanelArrow, Qt::LeftButton, {}, QPoint(2, AFiche.PanelDegradeL->height() / 4));
    // One 96 dpi pixel of the map is one unit: x is the hue, and the saturation falls from 240 at
    // the top, so (80, 40) gives hue 80 and saturation 240 - 40 = 200.
    QTest::mouseClick(AFiche.ImgMireHSL, Qt::LeftButton, {}, QPoint(ConvertirDPI(80), ConvertirDPI(40)));
    champs = Lire(AFiche);
  }));
  EXPECT_EQ(largeur, ConvertirDPI(525));
  EXPECT_EQ(champs.H, 80);
  EXPECT_EQ(champs.S, 200);
  EXPECT_EQ(champs.L, 180);
  // TslVersRgb takes hue, lightness, saturation, in that order. The map is drawn at lightness 120
  // whatever the pointer says, and the dialog returns the pixel picked there.
  const TColor carte = TslVersRgb({80, 120, 200});
  EXPECT_EQ(dialogue.Color, carte);
  // The red and green fields follow the lightness kept by the pointer, 180, so they differ on
  // purpose from the colour the dialog returns.
  const TColor affichee = TslVersRgb({80, 180, 200});
  EXPECT_EQ(champs.R, affichee & 0xFF);
  EXPECT_EQ(champs.G, (affichee >> 8) & 0xFF);
}

TEST(TQLColorDialog, TheWheelOverTheRampStepsTheLightness) {
  TQLColorDialog dialogue;
  dialogue.Options.Inclure(cdFullOpen);
  QList<int> luminances;
  QImage rampe;
  EXPECT_TRUE(Executer(dialogue, [&](TQLPickColorDialog& AFiche) {
    const auto tourner = [](QWidget* ACible, int ADelta) {
      const QPointF centre(ACible->width() / 2.0, ACible->height() / 2.0);
      // Built by hand and sent straight to the widget: sendEvent returns once the event is
      // handled, so its accepted state can be read at once. One wheel notch is 120 units.
      QWheelEvent molette(centre, ACible->mapToGlobal(centre), QPoint(), QPoint(0, ADelta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(ACible, &molette);
      return molette.isAccepted();
    };
    EXPECT_TRUE(tourner(AFiche.PanelDegradeL, -120));  // towards the user
    luminances << Valeur(AFiche.EdL);
    EXPECT_TRUE(tourner(AFiche.PanelArrow, 120));
    EXPECT_TRUE(tourner(AFiche.PanelArrow, 120));
    luminances << Valeur(AFiche.EdL);
    rampe = AFiche.PanelDegradeL->grab().toImage();
  }));
  // The initial red has lightness 120. One notch towards the user gives 119, then two notches away
  // give 121, each notch counting for one unit over the ramp as over the arrow's panel.
  EXPECT_EQ(luminances, (QList<int>{119, 121}));
  // The ramp framed in grey, its rows at the lightness of their height.
  EXPECT_EQ(test::PixelEn(rampe, rampe.width() / 2, 0), CouleursNeutres[5]);
  // Row 2 stands for 240 - 2 = 238, with the hue and full saturation of red. Row 0 belongs to the
  // frame, so it cannot serve for this check.
  EXPECT_EQ(test::PixelEn(rampe, rampe.width() / 2, 2), TslVersRgb({0, 238, 240}));
  EXPECT_EQ(dialogue.Color, TslVersRgb({0, 121, 240}));
}

TEST(TQLColorDialog, TheHexadecimalFieldTakesUpperCasedDigitsOnly) {
  // A reference to options shared by the whole program: the previous value is kept and put back
  // after the dialog closes, so that later tests find it unchanged.
  TypeOptionsLibrairies& options = OptionsLibrairies();
  const bool avant = options.EspionStructureQuorlane;
  options.EspionStructureQuorlane = true;
  TQLColorDialog dialogue;
  QString hexa;
  EXPECT_TRUE(Executer(dialogue, [&](TQLPickColorDialog& AFiche) {
    EXPECT_TRUE(AFiche.EdHexColor->isVisible());
    AFiche.EdHexColor->setFocus();
    AFiche.EdHexColor->SetSelStart(0);
    // The z and the g are dropped, and the six digits left take the place of the six already in
    // the field, from the caret set at the start.
    QTest::keyClicks(AFiche.EdHexColor, "zf0c0g80");
    hexa = AFiche.EdHexColor->text();
  }));
  options.EspionStructureQuorlane = avant;
  EXPECT_EQ(hexa, QString("F0C080"));
  EXPECT_EQ(dialogue.Color, TColor{0xF0C080});  // blue F0, green C0, red 80
}

TEST(TQLColorDialog, OptionsOpenLockOrAddTheHelpButton) {
  struct TCas {
    TColorDialogOption Option;
    bool Ouvert;
    bool OuvrirActif;
    bool Aide;
  };
  // The open button is disabled in two opposite cases: when the dialog is already open there is
  // nothing left to open, and when opening is prevented it must stay narrow. With the help option
  // alone it stays usable.
  for (const TCas& cas : {TCas{cdFullOpen, true, false, false}, TCas{cdPreventFullOpen, false, false, false},
                          TCas{cdShowHelp, false, true, true}}) {
    TQLColorDialog dialogue;
    dialogue.Options.Inclure(cas.Option);
    int largeur = 0;
    bool ouvrirActif = false;
    bool aide = false;
    (void)Executer(
        dialogue,
        [&](TQLPickColorDialog& AFiche) {
          largeur = AFiche.width();
          ouvrirActif = AFiche.BtnOpenPerso->isEnabled();
          aide = AFiche.BtnHelp->isVisible();
        },
        false);
    // Placed after the dialog has closed, so that a failure of one of the three checks below names
    // the option it was run with.
    SCOPED_TRACE(static_cast<int>(cas.Option));
    // The dialog is 245 pixels wide when closed and 525 when open, at 96 dpi.
    EXPECT_EQ(largeur, ConvertirDPI(cas.Ouvert ? 525 : 245));
    EXPECT_EQ(ouvrirActif, cas.OuvrirActif);
    EXPECT_EQ(aide, cas.Aide);
  }
}

}  // namespace
}  // namespace ql::test_QLColorDialog
