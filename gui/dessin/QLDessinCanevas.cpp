/*
 * Draws small control shapes straight onto a canvas with whole-pixel coordinates. A typical
 * routine puts a state guard on the stack, works out its points or rectangle, sets solid colours,
 * draws, and lets the guard put the colours and styles back as it returns. DessinerForme is the
 * exception: it keeps what it set, so the check box, radio button and bullet routines hold a guard
 * around it. The rectangle answered is computed from the arguments, not read back from the canvas.
 */
#include "gui/dessin/QLDessinCanevas.h"

#include <algorithm>

#include "gui/dessin/Bitmap.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

// Saves the state now and restores it when the routine returns.
class TEtatCanevasSauve {
 public:
  // FEtat holds colours and styles only. A routine that changes the pen width under this guard
  // leaves the new width behind.
  explicit TEtatCanevasSauve(TCanvas& ACanvas) : FCanvas(ACanvas) { SauverEtatCanevas(ACanvas, FEtat); }
  ~TEtatCanevasSauve() { RestaurerEtatCanevas(FCanvas, FEtat); }
  // A copy would restore the same state a second time, possibly over drawing settings made since.
  TEtatCanevasSauve(const TEtatCanevasSauve&) = delete;
  TEtatCanevasSauve& operator=(const TEtatCanevasSauve&) = delete;

 private:
  // The canvas must outlive the guard, whose destructor still draws on this reference.
  TCanvas& FCanvas;
  TypeEtatCanevas FEtat;
};

// With ASaufNone, clNone keeps the canvas's present colour; without it, clNone is stored as the
// colour itself. Both styles become solid either way and the pen width stays. Nothing is restored
// here, so callers hold a guard first.
void CouleursPleines(TCanvas& ACanvas, TColor APenColor, TColor ABrushColor, bool ASaufNone) {
  TPen stylo = ACanvas.Pen();
  if (!ASaufNone || APenColor != clNone) stylo.Color = APenColor;
  stylo.Style = psSolid;
  ACanvas.SetPen(stylo);
  TBrush pinceau = ACanvas.Brush();
  if (!ASaufNone || ABrushColor != clNone) pinceau.Color = ABrushColor;
  pinceau.Style = bsSolid;
  ACanvas.SetBrush(pinceau);
}

// Enabled: pen N8 (the accent when hovered), white inside, mark N8;
// disabled: pen N7, N2 inside, mark N7.
TColor CadreCase(TCanvas& ACanvas, const TypeEtatCaseCocher& AEtat, TColor& APinceau) {
  if (AEtat.Actif) {
    APinceau = clWhite;
    return AEtat.Survole ? GetCouleurSelection() : CouleursNeutres[8];
  }
  // A disabled box ignores Survole: the hover colour is reached only through the enabled branch.
  APinceau = CouleursNeutres[2];
  (void)ACanvas;
  return CouleursNeutres[7];
}

}  // namespace

void SauverEtatCanevas(const TCanvas& ACanvas, TypeEtatCanevas& AEtat) {
  AEtat.CouleurStylo = ACanvas.Pen().Color;
  AEtat.CouleurPinceau = ACanvas.Brush().Color;
  AEtat.StylePinceau = ACanvas.Brush().Style;
  AEtat.StyleStylo = ACanvas.Pen().Style;
}

// Works on copies of the current pen and brush, so what the saved state does not hold, such as the
// pen width, stays as it is now. The same pen copy serves twice: colour first, style last.
void RestaurerEtatCanevas(TCanvas& ACanvas, const TypeEtatCanevas& AEtat) {
  TPen stylo = ACanvas.Pen();
  stylo.Color = AEtat.CouleurStylo;
  ACanvas.SetPen(stylo);
  TBrush pinceau = ACanvas.Brush();
  pinceau.Color = AEtat.CouleurPinceau;
  pinceau.Style = AEtat.StylePinceau;
  ACanvas.SetBrush(pinceau);
  stylo.Style = AEtat.StyleStylo;
  ACanvas.SetPen(stylo);
}

void RemplirRectangleTransparent(TCanvas& ACanvas, uint8_t AAlpha, const TRect& ARect, TColor AFrameColor,
                                 TColor AColor) {
  const int32_t largeur = ARect.Right - ARect.Left;
  const int32_t hauteur = ARect.Bottom - ARect.Top;
  // An empty or inverted rectangle leaves before a bitmap of that size is asked for.
  if (largeur <= 0 || hauteur <= 0) return;
  const TEtatCanevasSauve etat(ACanvas);
  // The opacity is the same for every pixel: an opaque picture of the
  // colour drawn at that opacity.
  TBitmap calque(largeur, hauteur, TPixelFormat::pf24bit);
  calque.Canvas().SetBrush(TBrush{AColor, bsSolid});
  calque.Canvas().FillRect(TRect{0, 0, largeur, hauteur});
  ACanvas.Draw(ARect.Left, ARect.Top, calque, AAlpha);
  if (AFrameColor != clNone) {
    // FrameRect takes its colour from the brush, not the pen, so the frame's colour is set there;
    // the guard puts the brush back.
    ACanvas.SetBrush(TBrush{AFrameColor, bsSolid});
    ACanvas.FrameRect(ARect);
  }
}

void RemplirRectangleAcceptation(TCanvas& ACanvas, const TRect& ARect, bool AAccepte) {
  // An opacity of 80 out of 255 is about 31 percent, which leaves what lies beneath readable;
  // clNone means no frame.
  RemplirRectangleTransparent(ACanvas, 80, ARect, clNone, AAccepte ? CouleurRgb(0x00, 0x80, 0x00)
                                                                    : CouleurRgb(0xFF, 0x00, 0x00));
}

TRect DessinerForme(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ALargeur, int32_t AHauteur,
                    TypeFormeCanevas AForme, TColor APenColor, TColor ABrushColor) {
  TPen stylo = ACanvas.Pen();
  if (APenColor != clNone) stylo.Color = APenColor;
  stylo.Style = psSolid;
  ACanvas.SetPen(stylo);
  // Only the brush's colour changes here. Its style remains the one the canvas had, whereas the
  // pen's style is forced to solid.
  if (ABrushColor != clNone) {
    TBrush pinceau = ACanvas.Brush();
    pinceau.Color = ABrushColor;
    ACanvas.SetBrush(pinceau);
  }
  const TRect rect{X, Y, X + ALargeur, Y + AHauteur};
  if (AForme == fcEllipse) {
    ACanvas.Ellipse(rect.Left, rect.Top, rect.Right, rect.Bottom);
  } else {
    ACanvas.Rectangle(rect);
  }
  return rect;
}

TRect DessinerCaseACocherSimple(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ATaille,
                                const TypeEtatCaseCocher& AEtat) {
  const TEtatCanevasSauve etat(ACanvas);
  TColor pinceau = clWhite;
  const TColor stylo = CadreCase(ACanvas, AEtat, pinceau);
  const TColor marque = AEtat.Actif ? CouleursNeutres[8] : CouleursNeutres[7];
  const TRect rect = DessinerForme(ACanvas, X, Y, ATaille, ATaille, fcRectangle, stylo, pinceau);
  if (AEtat.Coche) {
    // The width must be read before the next line replaces the pen by one of width 1, as it sets
    // both the margin and the number of strokes.
    const int32_t w = ACanvas.Pen().Width;
    ACanvas.SetPen(TPen{marque, 1, psSolid});
    const int32_t b = w / 2 + 2;
    // The low point of the mark lies a third of the way across, but at least 2 pixels right of its
    // start. With size 13 and w = 1, b is 2 and k is 4: the first stroke runs (2,6), (4,9), (11,2)
    // from the corner, and the second repeats it one pixel lower.
    const int32_t k = std::max(ATaille / 3, b + 2);
    for (int32_t i = 0; i < 2 * w; ++i) {
      const std::array<TPoint, 3> trait{TPoint{X + b, Y + i + ATaille / 2},
                                        TPoint{X + k, Y + i + ATaille - b - 2 * w},
                                        TPoint{X + ATaille - b, Y + i + b}};
      ACanvas.Polyline(trait);
    }
  }
  return rect;
}

TRect DessinerBoutonRadioSimple(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ATaille,
                                const TypeEtatCaseCocher& AEtat) {
  const TEtatCanevasSauve etat(ACanvas);
  const int32_t taille = RendreImpair(ATaille, true);
  TColor pinceau = clWhite;
  const TColor stylo = CadreCase(ACanvas, AEtat, pinceau);
  const TColor marque = AEtat.Actif ? CouleursNeutres[8] : CouleursNeutres[7];
  const TRect rect = DessinerForme(ACanvas, X, Y, taille, taille, fcEllipse, stylo, pinceau);
  if (AEtat.Coche) {
    // The dot is inset by a quarter of the size plus one: size 13 gives 4, so a dot 5 wide. At
    // size 5 the inset of 2 would leave 1 pixel, so it drops to 0 and the whole circle is filled.
    int32_t retrait = taille / 4 + 1;
    if (taille - 2 * retrait < 2) retrait = 0;
    CouleursPleines(ACanvas, marque, marque, false);
    ACanvas.Ellipse(X + retrait, Y + retrait, X + taille - retrait, Y + taille - retrait);
  }
  return rect;
}

// Must use the same a and d as DessinerTriangle, since DessinerTriangleDansRect places by this
// size. For dtHaut and size 8, a is 9 and d is 4, giving 10 by 5.
TSize TailleTriangle(int32_t ATaille, uint8_t ADirection) {
  const int32_t a = RendreImpair(ATaille, ADirection != dtCoin);
  const int32_t d = a / 2;
  switch (ADirection) {
    case dtGauche:
    case dtDroite: return TSize{d + 1, a + 1};
    case dtHaut:
    case dtBas: return TSize{a + 1, d + 1};
    case dtCoin: return TSize{a, a};
    default: return TSize{0, 0};
  }
}

TRect DessinerTriangle(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ATaille, uint8_t ADirection,
                       TColor APenColor, TColor ABrushColor) {
  // Leaves before the canvas is touched, and makes dtCoin the only direction that can reach the
  // default case below.
  if (ADirection > dtCoin) return TRect{};
  const int32_t a = RendreImpair(ATaille, ADirection != dtCoin);
  const int32_t d = a / 2;
  // The pen width enters only the rectangle answered for dtBas and dtCoin. It does not move the
  // points, and TailleTriangle does not count it.
  const int32_t p = ACanvas.Pen().Width;
  std::array<TPoint, 3> points;
  TRect rect;
  switch (ADirection) {
    case dtGauche:
      // The tip lies halfway down the long side. With size 8 (a = 9, d = 4) it is at (X, Y+5),
      // facing an edge at X+5 that runs from Y to Y+10.
      points = {TPoint{X + d + 1, Y}, TPoint{X, Y + d + 1}, TPoint{X + d + 1, Y + a + 1}};
      rect = TRect{X, Y, X + d + 1, Y + a + 1};
      break;
    case dtDroite:
      points = {TPoint{X, Y}, TPoint{X + d + 1, Y + d + 1}, TPoint{X, Y + a + 1}};
      rect = TRect{X, Y, X + d + 1, Y + a + 1};
      break;
    case dtHaut:
      points = {TPoint{X, Y + d + 1}, TPoint{X + d + 1, Y}, TPoint{X + a + 1, Y + d + 1}};
      rect = TRect{X, Y, X + a + 1, Y + d + 1};
      break;
    case dtBas:
      points = {TPoint{X, Y}, TPoint{X + d + 1, Y + d + 1}, TPoint{X + a + 1, Y}};
      rect = TRect{X, Y, X + a + 1 + p, Y + d + 1 + p};
      break;
    default:
      points = {TPoint{X, Y + a}, TPoint{X + a, Y + a}, TPoint{X + a, Y}};
      rect = TRect{X, Y, X + a + p, Y + a + p};
      break;
  }
  const TEtatCanevasSauve etat(ACanvas);
  // Here clNone is passed on as a colour, unlike in DessinerFleche, where it keeps the canvas's
  // own.
  CouleursPleines(ACanvas, APenColor, ABrushColor, false);
  ACanvas.Polygon(points);
  return rect;
}

TRect DessinerTriangleDansRect(TCanvas& ACanvas, const TRect& ARect, int32_t ATaille, uint8_t ADirection,
                               uint8_t AHAlign, uint8_t AVAlign, TColor APenColor, TColor ABrushColor) {
  const TSize taille = TailleTriangle(ATaille, ADirection);
  // Works on one axis at a time. For a span from 0 to 20 and a size of 10, 1 gives 10, 2 gives 5
  // and any other value gives 0. Nothing is clamped, so a triangle larger than the rectangle
  // sticks out of it.
  const auto placer = [](uint8_t AAlign, int32_t ADebut, int32_t AFin, int32_t ATailleAxe) {
    if (AAlign == 1) return AFin - ATailleAxe;
    if (AAlign == 2) return ADebut + (AFin - ADebut - ATailleAxe) / 2;
    return ADebut;
  };
  return DessinerTriangle(ACanvas, placer(AHAlign, ARect.Left, ARect.Right, taille.cx),
                          placer(AVAlign, ARect.Top, ARect.Bottom, taille.cy), ATaille, ADirection, APenColor,
                          ABrushColor);
}

// The size is made odd as a, d is its half and e, a third, insets the shaft from the head's sides.
// For dtDroite and size 9 (d = 4, e = 3), the shaft spans x 0 to 4 and y 3 to 7, and the head goes
// from (4,0) to the tip (9,5) and back to (4,10). On false, APoints is left untouched.
bool PointsFleche(int32_t X, int32_t Y, int32_t ATaille, uint8_t ADirection, std::array<TPoint, 7>& APoints) {
  const int32_t a = RendreImpair(ATaille, true);
  const int32_t d = a / 2;
  const int32_t e = a / 3;
  switch (ADirection) {
    case dtGauche:
      APoints = {TPoint{X, Y + d + 1},         TPoint{X + d + 1, Y},         TPoint{X + d + 1, Y + e},
                 TPoint{X + a, Y + e},         TPoint{X + a, Y + a - e + 1}, TPoint{X + d + 1, Y + a - e + 1},
                 TPoint{X + d + 1, Y + a + 1}};
      return true;
    case dtDroite:
      APoints = {TPoint{X, Y + e},     TPoint{X + d, Y + e},         TPoint{X + d, Y},
                 TPoint{X + a, Y + d + 1}, TPoint{X + d, Y + a + 1}, TPoint{X + d, Y + a - e + 1},
                 TPoint{X, Y + a - e + 1}};
      return true;
    case dtHaut:
      APoints = {TPoint{X, Y + d + 1},         TPoint{X + d + 1, Y},     TPoint{X + a + 1, Y + d + 1},
                 TPoint{X + a - e + 1, Y + d + 1}, TPoint{X + a - e + 1, Y + a}, TPoint{X + e, Y + a},
                 TPoint{X + e, Y + d + 1}};
      return true;
    case dtBas:
      APoints = {TPoint{X, Y + d},         TPoint{X + e, Y + d},     TPoint{X + e, Y},
                 TPoint{X + a - e + 1, Y}, TPoint{X + a - e + 1, Y + d}, TPoint{X + a + 1, Y + d},
                 TPoint{X + d + 1, Y + a}};
      return true;
    default: return false;
  }
}

TRect DessinerFleche(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ATaille, uint8_t ADirection,
                     TColor APenColor, TColor ABrushColor) {
  std::array<TPoint, 7> points;
  if (!PointsFleche(X, Y, ATaille, ADirection, points)) return TRect{};
  const TEtatCanevasSauve etat(ACanvas);
  CouleursPleines(ACanvas, APenColor, ABrushColor, true);
  ACanvas.Polygon(points);
  // The box grows from the first point over all seven. Its right and bottom are the outermost
  // points themselves: for dtDroite and size 9 it is X, Y, X+9, Y+10.
  TRect boite{points[0].X, points[0].Y, points[0].X, points[0].Y};
  for (const TPoint& p : points) {
    boite.Left = std::min(boite.Left, p.X);
    boite.Top = std::min(boite.Top, p.Y);
    boite.Right = std::max(boite.Right, p.X);
    boite.Bottom = std::max(boite.Bottom, p.Y);
  }
  return boite;
}

TRect DessinerPuce(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ATaille, uint8_t AGenre, TColor APenColor,
                   TColor ABrushColor) {
  // The arrow goes first because DessinerFleche holds its own guard; the other kinds rely on the
  // one below, as DessinerForme restores nothing.
  if (AGenre == puFleche) return DessinerFleche(ACanvas, X, Y, ATaille, dtDroite, APenColor, ABrushColor);
  if (AGenre > puFleche) return TRect{};
  const TEtatCanevasSauve etat(ACanvas);
  switch (AGenre) {
    case puCarre: return DessinerForme(ACanvas, X, Y, ATaille, ATaille, fcRectangle, APenColor, ABrushColor);
    case puRond: return DessinerForme(ACanvas, X, Y, ATaille, ATaille, fcEllipse, APenColor, ABrushColor);
    case puTiret: return DessinerForme(ACanvas, X, Y, ATaille, 2, fcRectangle, APenColor, ABrushColor);
    // Only puTrait gets here: one pixel high, with the pen's colour as its fill too, so
    // ABrushColor has no effect.
    default: return DessinerForme(ACanvas, X, Y, ATaille, 1, fcRectangle, APenColor, APenColor);
  }
}

}  // namespace ql
