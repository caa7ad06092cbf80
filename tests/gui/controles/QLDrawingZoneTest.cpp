/*
 * Checks a custom-drawn zone that paints through a callback into a buffer bitmap, from which the
 * widget is shown. Resizing, repainting, hovering and dragging all lead back to that callback, and
 * the set of draw contexts passed to it tells it which state to paint. The tests read pixels from
 * the buffer, from a grab of the form or from an external image to tell where a drawing went.
 * Hints follow a separate path, through a callback that may replace the text before it is shown.
 */
#include "gui/controles/QLDrawingZone.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include "gui/controles/Alignement.h"
#include "gui/controles/EtatComposant.h"
#include "gui/dessin/CanvasQt.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLDrawingZone {
namespace {

// A zone that paints blue, red while dragged, and counts its drawings.
struct TFicheZone {
  // Declared before the zone so that it is destroyed after it: members go in reverse order, and a
  // parent widget dying first would try to delete a child that was not allocated on the heap.
  QWidget fiche;
  TQLDrawingZone zone{&fiche};
  int dessins = 0;
  std::vector<TDrawContexts> contextes;

  TFicheZone() {
    fiche.resize(200, 100);
    zone.setGeometry(10, 10, 60, 30);
    zone.OnCustomDraw = [this](TQLDrawingZone&, TCanvas& ACanvas, TDrawContexts AContextes) {
      ++dessins;
      contextes.push_back(AContextes);
      // The colour records the context in the pixels themselves: a red square can only come from a
      // drawing made with dcDrag.
      ACanvas.SetBrush(TBrush{AContextes.Contient(dcDrag) ? clRed : clBlue, bsSolid});
      ACanvas.FillRect(TRect{5, 5, 20, 20});
    };
    fiche.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&fiche));
  }
};

// Exposes the drawing surface's sizing.
class TZoneNue : public TQLDrawingZone {
 public:
  using TQLDrawingZone::TQLDrawingZone;
  using TQLCustomDrawingZone::RedimensionnerZone;
  // Gives the hint decision directly, without a tooltip event.
  bool Hint(TInfosHint& AInfos) { return HintAAfficher(AInfos); }
};

TEST(QLDrawingZone, ItPaintsThroughItsBufferAndKeepsItsPictureWhenItGrows) {
  TFicheZone f;
  const QImage vue = f.fiche.grab().toImage();
  // Form coordinates: the zone starts at (10, 10), so this is its pixel (10, 10), inside the
  // square from 5 to 20. The next point, (40, 25) in the zone, lies outside it and shows the
  // background.
  EXPECT_EQ(test::PixelEn(vue, 10 + 10, 10 + 10), clBlue);
  EXPECT_EQ(test::PixelEn(vue, 10 + 40, 10 + 25), f.zone.Color() == clWindow ? CouleurDepuisQt(CouleurQt(clWindow))
                                                                              : f.zone.Color());
  EXPECT_TRUE(f.zone.TamponValide());
  EXPECT_EQ(f.zone.LargeurZone(), 60);
  EXPECT_EQ(f.zone.HauteurZone(), 30);

  // Growing: the buffer is drawn again at the new size.
  f.zone.resize(90, 50);
  EXPECT_EQ(f.zone.LargeurZone(), 90);
  EXPECT_EQ(f.zone.HauteurZone(), 50);
  // Read from the buffer without another grab, so the resize itself must have redrawn it.
  EXPECT_EQ(f.zone.BitmapTampon().GetPixel(10, 10), clBlue);
}

TEST(QLDrawingZone, GrowingTheBufferKeepsItsPixelsAndFillsTheNewStripsWithTheBrush) {
  TZoneNue zone;
  zone.resize(10, 10);
  zone.SetColor(clRed);
  zone.RedimensionnerZone(10, 10);  // from nothing: filled with the colour
  EXPECT_EQ(zone.BitmapTampon().GetPixel(9, 9), clRed);
  TCanvas* canvas = zone.CanvasDessin();
  canvas->SetBrush(TBrush{clLime, bsSolid});
  canvas->FillRect(TRect{0, 0, 10, 10});
  // Set before growing, because the new strips are filled with the brush current at that moment;
  // the lime pixels already there must survive.
  canvas->SetBrush(TBrush{clYellow, bsSolid});
  canvas->SetPen(TPen{clNavy, 2, psDot});
  zone.RedimensionnerZone(20, 15);
  const TBitmap& tampon = zone.BitmapTampon();
  ASSERT_EQ(tampon.GetWidth(), 20);
  ASSERT_EQ(tampon.GetHeight(), 15);
  EXPECT_EQ(tampon.GetPixel(0, 0), clLime);
  EXPECT_EQ(tampon.GetPixel(9, 9), clLime);
  // From 10 by 10 to 20 by 15, the new area is columns 10 to 19 and rows 10 to 14. The points
  // checked cover the right strip, the bottom strip and the corner where both meet.
  EXPECT_EQ(tampon.GetPixel(10, 0), clYellow);
  EXPECT_EQ(tampon.GetPixel(19, 14), clYellow);
  EXPECT_EQ(tampon.GetPixel(0, 10), clYellow);
  EXPECT_EQ(tampon.GetPixel(15, 5), clYellow);
  // The drawing canvas keeps its brush and pen.
  EXPECT_EQ(zone.CanvasDessin()->Brush(), (TBrush{clYellow, bsSolid}));
  EXPECT_EQ(zone.CanvasDessin()->Pen(), (TPen{clNavy, 2, psDot}));
  // Smaller: exactly the size asked.
  zone.RedimensionnerZone(4, 3);
  // The reference taken before shrinking is still used: the zone resizes its bitmap in place
  // rather than replacing the object.
  EXPECT_EQ(tampon.GetWidth(), 4);
  EXPECT_EQ(tampon.GetHeight(), 3);
}

TEST(QLDrawingZone, WithoutBufferAZoneFillingItsParentNeverResizesItself) {
  QWidget parent;
  parent.resize(100, 80);
  TZoneNue zone(&parent);
  zone.SetTampon(false);
  zone.setGeometry(0, 0, 100, 80);
  SetAlign(&zone, alClient);
  // Without a buffer this call would resize the widget itself, but under alClient the parent
  // dictates the size, so 30 by 20 is ignored. With alNone the same call takes effect.
  zone.RedimensionnerZone(30, 20);
  EXPECT_EQ(zone.size(), QSize(100, 80));
  EXPECT_EQ(zone.LargeurZone(), 100);
  SetAlign(&zone, alNone);
  zone.RedimensionnerZone(30, 20);
  EXPECT_EQ(zone.size(), QSize(30, 20));
}

TEST(QLDrawingZone, ARepaintWhileLoadingDrawsNothingAndAnExternalCanvasTakesEveryDrawing) {
  TFicheZone f;
  const int avant = f.dessins;
  // The loading state is put on the form, yet it is the zone's Repaint that must stay silent.
  AjouterEtatComposant(&f.fiche, csLoading);
  f.zone.Repaint();
  EXPECT_EQ(f.dessins, avant);
  RetirerEtatComposant(&f.fiche, csLoading);
  f.zone.Repaint();
  EXPECT_EQ(f.dessins, avant + 1);

  // A deep copy, so that later drawing into the buffer cannot alter the reference picture.
  const QImage tamponAvant = f.zone.BitmapTampon().Image().copy();
  QImage ailleurs = CreerImageEcran(60, 30);
  {
    TCanvasQt externe(&ailleurs);
    f.zone.SetCanvasExterne(&externe);
    f.zone.SetColor(clYellow);
    f.zone.Repaint();
    // Detached before the scope ends, otherwise the zone would be left pointing at a destroyed
    // canvas.
    f.zone.SetCanvasExterne(nullptr);
  }
  EXPECT_EQ(test::PixelEn(ailleurs, 10, 10), clBlue);
  EXPECT_EQ(test::PixelEn(ailleurs, 40, 25), clYellow);
  // The zone's colour became yellow meanwhile, so an unchanged buffer proves that the whole
  // repaint went elsewhere.
  EXPECT_EQ(f.zone.BitmapTampon().Image(), tamponAvant);
}

TEST(QLDrawingZone, HintsAreAskedPerPositionAndAnEmptyOneShowsNone) {
  QWidget fiche;
  fiche.resize(200, 100);
  TZoneNue zone(&fiche);
  zone.setGeometry(10, 10, 60, 30);
  fiche.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fiche));
  zone.SetHint(u"Général");
  String demande = u"";
  // The callback receives the zone's general hint as its starting text and overwrites it. It
  // captures by reference, so changing demande later changes the next answer.
  zone.OnDemandeHint = [&](TQLCustomDrawingZone&, int32_t, int32_t, String& AHint) {
    EXPECT_EQ(AHint, u"Général");
    AHint = demande;
  };
  TInfosHint infos;
  EXPECT_FALSE(zone.Hint(infos));
  QHelpEvent aide(QEvent::ToolTip, QPoint(5, 5), zone.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&zone, &aide);
  EXPECT_FALSE(QToolTip::isVisible());

  demande = u"Lundi 9 h";
  // Reset so that the values checked below come from this call and not from the refused one.
  infos = {};
  EXPECT_TRUE(zone.Hint(infos));
  EXPECT_EQ(infos.Texte, u"Lundi 9 h");
  EXPECT_EQ(infos.PauseReaffichageMs, 300);
  EXPECT_EQ(infos.PauseMasquageMs, 5000);
  EXPECT_EQ(infos.Couleur, clWhite);
  QApplication::sendEvent(&zone, &aide);
  EXPECT_EQ(QToolTip::text(), "Lundi 9 h");
  EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(Qt::white));
  QToolTip::hideText();
  // A plain control's hint takes the toolkit's background again.
  TControleQL simple(&fiche);
  simple.setGeometry(100, 10, 40, 20);
  simple.show();
  simple.SetHint(u"Simple");
  QHelpEvent aideSimple(QEvent::ToolTip, QPoint(5, 5), simple.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&simple, &aideSimple);
  EXPECT_EQ(QToolTip::text(), "Simple");
  // The tooltip palette is shared by the application, so the white set for the zone must not
  // remain for the next control.
  EXPECT_NE(QToolTip::palette().color(QPalette::ToolTipBase), QColor(Qt::white));
  QToolTip::hideText();
}

TEST(QLDrawingZone, RollOverTrackingAndTheDragImage) {
  TFicheZone f;
  f.zone.SuiviSurvol = true;
  QEvent entree(QEvent::Enter);
  QApplication::sendEvent(&f.zone, &entree);
  EXPECT_TRUE(f.zone.DrawContexts.Contient(dcRollOver));
  // The last recorded context shows that entering caused a repaint with the flag set, not just a
  // change of the field.
  EXPECT_TRUE(f.contextes.back().Contient(dcRollOver));
  QEvent sortie(QEvent::Leave);
  QApplication::sendEvent(&f.zone, &sortie);
  EXPECT_FALSE(f.zone.DrawContexts.Contient(dcRollOver));
  EXPECT_FALSE(f.contextes.back().Contient(dcRollOver));

  const QImage glisse = f.zone.ImageGlissement();
  EXPECT_EQ(glisse.size(), QSize(60, 30));
  EXPECT_EQ(test::PixelEn(glisse, 10, 10), clRed);
  EXPECT_FALSE(f.zone.DrawContexts.Contient(dcDrag));
  // The drag picture is drawn apart: it is red, while the buffer stays blue and dcDrag is gone
  // from the zone's contexts afterwards.
  EXPECT_EQ(f.zone.BitmapTampon().GetPixel(10, 10), clBlue);
}

}  // namespace
}  // namespace ql::test_QLDrawingZone
