/*
 * Lays out and paints a short bold text inside a small badge. One routine works in two phases: it
 * first settles font height, text, ink size, box and text position, then paints the shape and
 * writes the text over it. A calculation-only call stops between the two, so both uses share the
 * same arithmetic. Regular polygons get their vertices from a separate function, and the other
 * outlines are built in place. The canvas is the shared state: its device state is saved before
 * the first font change and restored on both exits.
 */
#include "gui/lisse/QLFormeTexte.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "framework/dessin/QLTabulaFontCodes.h"
#include "gui/controles/QLDpi.h"
#include "gui/lisse/QLDessinLisse.h"

namespace ql {

namespace {

void RetirerDernierCaractere(String& ATexte) {
  if (ATexte.empty()) return;
  ATexte.pop_back();
  // A pair of surrogates goes whole.
  if (!ATexte.empty() && ATexte.back() >= 0xD800 && ATexte.back() <= 0xDBFF) ATexte.pop_back();
}

// Counts a surrogate pair as one by skipping its low half. The trimming loop stops at one
// character by this count, so a lone supplementary character is not cut.
size_t NombreCaracteres(const String& ATexte) {
  size_t nombre = 0;
  for (char16_t c : ATexte) nombre += (c < 0xDC00 || c > 0xDFFF) ? 1 : 0;
  return nombre;
}

// What the routine changes and puts back.
struct TEtatForme {
  TFont Police;
  TBrush Brosse;
  TColor CouleurPlume;
};

}  // namespace

// The radius is half the width; the height plays no part. A width of 21 with 4 corners from angle
// 0 gives r = 10 and the offsets (20,10), (10,20), (0,10), (10,0), then (20,10) again. Fewer than
// 3 corners give an empty list, which also keeps front() valid.
std::vector<TPoint> PointsPolygoneRegulier(const TRect& ARect, int32_t ACoins, double AAngleDepart) {
  std::vector<TPoint> points;
  if (ACoins < 3) return points;
  const int32_t r = (ARect.Right - ARect.Left) / 2;
  for (int32_t i = 0; i < ACoins; ++i) {
    const double a = AAngleDepart + i * 2 * std::numbers::pi / ACoins;
    points.push_back({ARect.Left + r + ArrondiPair(r * std::cos(a)), ARect.Top + r + ArrondiPair(r * std::sin(a))});
  }
  points.push_back(points.front());
  return points;
}

TypeResultatForme DessinerFormeAvecTexte(TCanvas& ACanvas, TypeCharShape AForme, const TRect& ARect,
                                         const TCtrlColors& ACouleurs, const String& ATexte,
                                         TypePerimetre APerimetre, bool ACalculSeul, bool AAntiCrenelage) {
  TypeResultatForme resultat;
  // Layout.
  const int32_t niveau = ACanvas.SaveDC();
  const TEtatForme sauve{ACanvas.Font(), ACanvas.Brush(), ACanvas.Pen().Color};
  TFont police = ACanvas.Font();
  police.Style.Inclure(fsBold);
  resultat.RectForme = ARect;
  const int32_t W = ARect.Right - ARect.Left;
  const int32_t H = ARect.Bottom - ARect.Top;
  // For H = 20 this gives 13 for a diamond or triangle and 15 for the others.
  int32_t hauteur = (AForme == csLosange || AForme == csTriangle) ? ArrondiPair(H * 2.0 / 3) : ArrondiPair(H * 3.0 / 4);
  police.SetHeight(-hauteur);
  ACanvas.SetFont(police);
  const int32_t m = ConvertirSelonDPI(2, ACanvas.Font().GetPixelsPerInch());
  String texte = ATexte;
  int32_t tw = ACanvas.TextWidth(texte);
  const int32_t disponible = W - 2 * m;
  const bool seElargit = AForme == csRect || AForme == csRoundRect;
  // A fixed rectangle shrinks even a single character. The tw > 0 test protects the division
  // below.
  if ((AForme == csFixedRect || (NombreCaracteres(texte) >= 2 && !seElargit)) && disponible < tw && tw > 0) {
    // With 20 pixels available, a text 30 wide at height 15 drops to height 10. The product is
    // taken in 64 bits, and max keeps a box narrower than its margins from giving a negative
    // height.
    hauteur = static_cast<int32_t>(static_cast<int64_t>(hauteur) * std::max(0, disponible) / tw);
    police.SetHeight(-hauteur);
    ACanvas.SetFont(police);
    tw = ACanvas.TextWidth(texte);
  }
  if (hauteur < 11) {
    police.Name = u"Small Fonts";
    ACanvas.SetFont(police);
  }
  while (NombreCaracteres(texte) >= 2 && W - 2 * m < ACanvas.TextWidth(texte)) RetirerDernierCaractere(texte);
  TSize encre;
  TPoint origine;
  (void)MesurerEncreTexte(ACanvas, texte, encre, origine);
  const int32_t largeurPlume = APerimetre == pEpais ? 2 : 1;
  TPen plume = ACanvas.Pen();
  plume.Width = largeurPlume;
  // Without a border the pen takes the fill colour, so the outline that plain canvas shapes still
  // draw merges with the inside.
  plume.Color = APerimetre == pSans ? ACouleurs.FClientColor : ACouleurs.FBorderColor;
  ACanvas.SetPen(plume);
  ACanvas.SetBrush({ACouleurs.FClientColor, bsSolid});
  police.Color = ACouleurs.FFontColor;
  ACanvas.SetFont(police);
  resultat.CouleurStylo = plume.Color;
  resultat.CouleurFond = ACouleurs.FClientColor;
  TRect& forme = resultat.RectForme;
  if (seElargit) {
    // With m = 2 and H = 20, ink 30 wide gives a box of 38, while ink 5 wide gives 20, a square.
    forme.Right = forme.Left + std::max(4 * m + encre.cx, H);
  } else if (AForme == csCircle) {
    forme.Bottom = forme.Top + (forme.Right - forme.Left);
  }
  const int32_t largeurForme = forme.Right - forme.Left;
  const int32_t hauteurForme = forme.Bottom - forme.Top;
  // Subtracting the ink's offset centres the visible ink rather than the text cell.
  int32_t x = forme.Left + (largeurForme - encre.cx) / 2 - origine.X;
  int32_t y = forme.Top + (hauteurForme - encre.cy) / 2 - origine.Y;
  // When the parities differ the division drops half a pixel, and this moves the text to the
  // larger side: ink 10 in a width of 21 starts at 6, not 5.
  if (EstImpair(largeurForme) != EstImpair(encre.cx)) ++x;
  if (EstImpair(hauteurForme) != EstImpair(encre.cy)) ++y;
  resultat.RectTexte = {x, y, x + encre.cx, y + encre.cy};
  // Shapes outside the drawable range still return their layout. The test relies on csOctogon
  // being the last drawable value.
  if (ACalculSeul || AForme == csInvalid || AForme > csOctogon) {
    (void)ACanvas.RestoreDC(niveau);
    return resultat;
  }

  // Drawing.
  TRect dessin = forme;
  // RectForme keeps the widened or heightened box; just the painted copy is cut back to the size
  // of ARect.
  dessin.Right = std::min(dessin.Right, dessin.Left + W);
  dessin.Bottom = std::min(dessin.Bottom, dessin.Top + H);
  // This is 1 for a thick border, otherwise 0. The inset keeps a stroke centred on the polygon's
  // path inside the box.
  const int32_t p = largeurPlume / 2;
  const TRect retreci = APerimetre == pEpais ? TRect{dessin.Left + p, dessin.Top + p, dessin.Right - p, dessin.Bottom - p}
                                            : dessin;
  // When this is null, the branches below fall back to plain canvas drawing.
  std::unique_ptr<TGraphiqueGP> graphique = AAntiCrenelage ? CreerGraphiqueGDIPlus(ACanvas) : nullptr;
  std::vector<TPoint> points;
  switch (AForme) {
    case csRect:
    case csFixedRect:
    case csRoundRect: {
      TRect r = dessin;
      if (APerimetre == pEpais) r = {r.Left + p, r.Top + p, r.Right + p, r.Bottom + p};
      if (AForme != csRoundRect) {
        ACanvas.Rectangle(r);
      } else if (graphique) {
        DessinerRectangleArrondi(ACanvas, r, 0, 10);
      } else {
        int32_t coin = ConvertirDPI(10);
        const int32_t quart = std::min(r.Bottom - r.Top, r.Right - r.Left) / 4;
        // Small boxes limit the corner to a quarter of their shorter side and use a one-pixel pen:
        // a 30 by 20 box gives 5.
        if (quart < coin) {
          coin = quart;
          TPen fine = ACanvas.Pen();
          fine.Width = 1;
          ACanvas.SetPen(fine);
        }
        ACanvas.RoundRect(r.Left, r.Top, r.Right, r.Bottom, coin, coin);
      }
      break;
    }
    case csCircle:
      if (graphique) {
        RemplirEllipseGP(*graphique, ACanvas, dessin, 0);
        if (APerimetre != pSans) DessinerEllipseGP(*graphique, ACanvas, dessin);
      } else {
        ACanvas.Ellipse(dessin.Left, dessin.Top, dessin.Right, dessin.Bottom);
      }
      break;
    case csTriangle: {
      // The text starts one character height above the bottom instead of being centred, which puts
      // it near the wide base.
      y = dessin.Bottom - hauteur;
      const int32_t cx = dessin.Left + (dessin.Right - dessin.Left) / 2;
      points = {{cx, retreci.Top}, {retreci.Right, retreci.Bottom}, {retreci.Left, retreci.Bottom}, {cx, retreci.Top}};
      break;
    }
    case csFicheT: {
      // With h = 20 the bar is 5 high and the stem is inset by 4 on each side.
      const int32_t h = dessin.Bottom - dessin.Top;
      const int32_t x1 = dessin.Left + h / 5;
      const int32_t x2 = dessin.Right - h / 5;
      const int32_t yb = dessin.Top + h / 4;
      const TRect& r = retreci;
      points = {{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, yb},   {x2, yb},         {x2, r.Bottom},
                {x1, r.Bottom},  {x1, yb},         {r.Left, yb},    {r.Left, r.Top}, {r.Right, r.Top}};
      break;
    }
    case csLosange: points = PointsPolygoneRegulier(retreci, 4, 0); break;
    // Starting at -18 degrees puts a vertex at 270, which points up because y grows downwards.
    case csPentagon: points = PointsPolygoneRegulier(retreci, 5, -std::numbers::pi / 10); break;
    case csHexagon: points = PointsPolygoneRegulier(retreci, 6, 0); break;
    // Starting at 22.5 degrees gives the octagon flat sides at the top, bottom, left and right.
    case csOctogon: points = PointsPolygoneRegulier(retreci, 8, std::numbers::pi / 8); break;
    default: break;
  }
  // Rectangles and circles leave the list empty, having been painted in the switch.
  if (!points.empty()) {
    if (graphique) {
      RemplirPolygoneGP(*graphique, ACanvas, points, 0);
      if (APerimetre != pSans) DessinerLignesGP(*graphique, ACanvas, points);
    } else {
      ACanvas.Polygon(points);
    }
  }
  graphique.reset();
  // The clear brush lets the text be written without a background box over the shape.
  ACanvas.SetBrush({ACanvas.Brush().Color, bsClear});
  ACanvas.TextOut(x, y, texte);
  (void)ACanvas.RestoreDC(niveau);
  ACanvas.SetFont(sauve.Police);
  ACanvas.SetBrush(sauve.Brosse);
  TPen fin = ACanvas.Pen();
  fin.Color = sauve.CouleurPlume;
  fin.Width = 1;
  ACanvas.SetPen(fin);
  return resultat;
}

}  // namespace ql
