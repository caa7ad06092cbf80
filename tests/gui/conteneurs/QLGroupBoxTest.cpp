// What a user sees of group boxes: everything inside greys out with the box
// and comes back with it, the box without caption gives its caption band
// to its content.
#include "gui/conteneurs/QLGroupBox.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <vector>

#include "framework/dessin/DessinTexte.h"
#include "gui/conteneurs/QLSkinPanel.h"
#include "gui/controles/Alignement.h"
#include "gui/controles/DispositionControles.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLGroupBox {
namespace {

// Its own flag, as the toolkit keeps it apart from its parents'.
bool ActifEnPropre(const QWidget* AControle) { return !AControle->testAttribute(Qt::WA_ForceDisabled); }

// Qt reports a child as disabled as soon as one of its parents is, so isEnabled alone would not
// show that the box reached the edit. The explicit flag read by ActifEnPropre does, both on the
// plain panel and on the edit one level below it.
TEST(QLGroupBox, DisablingGreysAnEditInsideAPlainPanelAndEnablingBringsItBackFiringTheEventOnce) {
  QWidget fiche;
  fiche.resize(300, 200);
  auto* boite = new TQLGroupBox(&fiche);
  boite->SetCaption(u"Adresse");
  boite->setGeometry(10, 10, 250, 150);
  auto* panneau = new QWidget(boite);
  auto* edition = new QLineEdit(panneau);
  std::vector<QWidget*> emetteurs;
  // Keeping the senders rather than a count checks both that the event fires once and that it
  // names the box.
  boite->SetSurActivation([&](QWidget* ASender) { emetteurs.push_back(ASender); });
  fiche.show();

  boite->SetEnabled(false);
  EXPECT_FALSE(ActifEnPropre(panneau));
  EXPECT_FALSE(ActifEnPropre(edition));
  EXPECT_FALSE(edition->isEnabled());
  EXPECT_TRUE(emetteurs.empty()) << "disabling fires nothing";

  boite->SetEnabled(true);
  EXPECT_TRUE(ActifEnPropre(edition));
  EXPECT_TRUE(edition->isEnabled());
  EXPECT_EQ(emetteurs, std::vector<QWidget*>({boite}));
}

TEST(QLGroupBox, ANestedBoxTakesTheStateAndPassesItOnThroughItsOwnTransmitter) {
  QWidget fiche;
  auto* externe = new TQLGroupBox(&fiche);
  auto* interne = new TQLGroupBox(externe);
  auto* edition = new QLineEdit(interne);
  auto* sansGestion = new TQLGroupBox(externe);
  // This box is switched with its parent but does not pass the state on. Its edit keeps its own
  // flag and is disabled only through Qt's parent rule, so it comes back as soon as its parents
  // do.
  sansGestion->SetGestionActivation(false);
  auto* laisse = new QLineEdit(sansGestion);
  int activationsInternes = 0;
  interne->SetSurActivation([&](QWidget* ASender) { activationsInternes += ASender == interne; });

  externe->SetEnabled(false);
  EXPECT_FALSE(ActifEnPropre(interne));
  EXPECT_FALSE(ActifEnPropre(edition));
  EXPECT_FALSE(ActifEnPropre(sansGestion));
  EXPECT_TRUE(ActifEnPropre(laisse)) << "a box that does not manage its activation is only set";
  EXPECT_FALSE(laisse->isEnabled());

  externe->SetEnabled(true);
  EXPECT_TRUE(ActifEnPropre(edition));
  // The inner box fires its own event, although it was enabled through the outer one.
  EXPECT_EQ(activationsInternes, 1);
  EXPECT_TRUE(laisse->isEnabled());
}

TEST(QLGroupBox, WithoutCaptionTheClientAreaStartsOneTextLineHigher) {
  QWidget fiche;
  auto* avec = new TQLGroupBox(&fiche);
  avec->SetCaption(u"Options");
  avec->setGeometry(0, 0, 200, 100);
  auto* sans = new TQLGroupBox(&fiche);
  sans->setGeometry(0, 100, 200, 100);
  // Measured with the box's own font and resolution, so the expected difference follows the DPI
  // instead of being a fixed number.
  const int32_t ligne = MesurerTexte(avec->Font(), u"0", avec->PixelsPerInch()).cy;
  ASSERT_GT(ligne, 0);
  // Both rectangles are in their own box's coordinates, so the second box lying 100 lower does not
  // enter into the difference.
  EXPECT_EQ(avec->ClientRectAtypique().top() - sans->ClientRectAtypique().top(), ligne);
  EXPECT_EQ(avec->ClientRectAtypique().left(), 5 + 2) << "padding 5 inside the frame";

  // A client-aligned child fills that area.
  auto* contenu = new QWidget(sans);
  SetAlign(contenu, alClient);
  // The window is never shown in this test, so the layout is asked for explicitly before the
  // geometry is read.
  AlignerControles(sans);
  EXPECT_EQ(contenu->geometry(), sans->ClientRectAtypique());

  // The box's height fits a content of 40.
  auto* haut = new QWidget(avec);
  haut->resize(50, 40);
  SetAlign(haut, alTop);
  // The box was 100 high; its height is reset so that the client area is exactly the 40 of the
  // top-aligned child, with caption, padding and frame added outside it.
  avec->AjusterHauteur();
  EXPECT_EQ(avec->ClientRectAtypique().height(), 40);
}

TEST(QLGroupBox, TheCaptionIsWrittenOnTheFrameAndTheBoxIsFilledWithItsColour) {
  QWidget fiche;
  fiche.resize(200, 100);
  auto* boite = new TQLGroupBox(&fiche);
  boite->SetCaption(u"MMMM");
  boite->SetColor(clWhite);
  boite->setGeometry(0, 0, 200, 100);
  fiche.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fiche));
  const QImage image = boite->grab().toImage();
  // This point lies well away from the caption and the frame, so it shows the fill alone.
  EXPECT_EQ(test::PixelEn(image, 100, 60), clWhite);
  int encre = 0;
  // A strip at the top left, where the caption is expected. On a white box, each pixel that is not
  // white was drawn over the fill.
  for (int x = 8; x < 40; ++x) {
    for (int y = 0; y < 14; ++y) encre += test::PixelEn(image, x, y) != clWhite;
  }
  EXPECT_GT(encre, 20) << "the caption";
  // The frame's left edge, below the caption.
  EXPECT_NE(test::PixelEn(image, 0, 50), clWhite);
}

}  // namespace
}  // namespace ql::test_QLGroupBox
