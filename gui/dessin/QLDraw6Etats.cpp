/*
 * Paints a button face in two passes. The state first picks a text colour and a fill; if a border
 * is wanted, the theme and state then pick the pen and, in the light theme, may replace the fill.
 * Pen and brush are restored at the end, but the font colour stays on the canvas, ready for a
 * caption drawn afterwards.
 */
#include "gui/dessin/QLDraw6Etats.h"

#include "gui/dessin/QLDessinCanevas.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

constexpr TColor N(size_t ANuance) { return CouleursNeutres[ANuance]; }
TColor OuDefaut(TColor ACouleur, TColor ADefaut) { return ACouleur == clNone ? ADefaut : ACouleur; }

}  // namespace

// Right and bottom are exclusive, hence the -1. A 20 by 10 rectangle at the origin gives (2,0),
// (17,0), (19,2), (19,7), (17,9), (2,9), (0,7), (0,2) and (2,0) again.
std::array<TPoint, 9> PolygoneCoinsCoupes(const TRect& ARect) {
  const int32_t l = ARect.Left;
  const int32_t t = ARect.Top;
  const int32_t r = ARect.Right;
  const int32_t b = ARect.Bottom;
  return {TPoint{l + 2, t}, TPoint{r - 3, t},     TPoint{r - 1, t + 2}, TPoint{r - 1, b - 3}, TPoint{r - 3, b - 1},
          TPoint{l + 2, b - 1}, TPoint{l, b - 3}, TPoint{l, t + 2},     TPoint{l + 2, t}};
}

void DessinerFond6Etats(TCanvas& ACanvas, const TRect& ARect, uint8_t AEtat, bool AAvecBord, bool AGarderFonce,
                        TColor ABrushColor, TColor AFontColor, TColor APressedFontColor) {
  TypeEtatCanevas etat;
  SauverEtatCanevas(ACanvas, etat);
  const bool sombre = EstThemeSombre();
  const TColor presse = OuDefaut(APressedFontColor, clWhite);
  const TColor texte = OuDefaut(AFontColor, GetCouleurTexteNeutre(true));
  TFont police = ACanvas.Font();
  TPen stylo = ACanvas.Pen();
  TBrush pinceau = ACanvas.Brush();
  switch (AEtat) {
    case e6Normal: police.Color = texte; pinceau.Color = OuDefaut(ABrushColor, N(0)); break;
    case e6Desactive: police.Color = GetCouleurTexteNeutre(false); pinceau.Color = OuDefaut(ABrushColor, N(2)); break;
    case e6Enfonce:
    case e6Selectionne: police.Color = presse; pinceau.Color = N(7); break;
    case e6Survole: police.Color = texte; pinceau.Color = sombre ? N(7) : N(3); break;
    case e6SelectionneSurvole: police.Color = presse; pinceau.Color = N(8); break;
    // An unknown state keeps the canvas's own font and brush colours.
    default: break;
  }
  pinceau.Style = bsSolid;
  ACanvas.SetFont(police);
  if (!AAvecBord) {
    ACanvas.SetBrush(pinceau);
    ACanvas.FillRect(ARect);
    RestaurerEtatCanevas(ACanvas, etat);
    return;
  }
  // In the dark theme only the pen is chosen here; the fill from the switch stands.
  if (sombre) {
    if (AEtat == e6Enfonce || AEtat == e6Selectionne) {
      stylo.Color = N(0);
    } else if (AEtat == e6Survole || AEtat == e6SelectionneSurvole) {
      stylo.Color = N(3);
    } else {
      stylo.Color = GetCouleurCadre();
    }
  } else if (AEtat == e6Desactive) {
    stylo.Color = N(4);
    pinceau.Color = OuDefaut(ABrushColor, N(1));
  } else if (AEtat == e6Enfonce || AEtat == e6Selectionne) {
    // When kept dark, the face retains N(7) from the switch and the outline keeps the canvas's pen
    // colour.
    if (!AGarderFonce) {
      stylo.Color = clBlack;
      pinceau.Color = N(5);
    }
  } else if (AEtat == e6Survole || AEtat == e6SelectionneSurvole) {
    stylo.Color = N(8);
    pinceau.Color = N(3);
  } else {
    stylo.Color = N(7);
    pinceau.Color = OuDefaut(ABrushColor, N(2));
  }
  stylo.Style = psSolid;
  ACanvas.SetPen(stylo);
  ACanvas.SetBrush(pinceau);
  ACanvas.Polygon(PolygoneCoinsCoupes(ARect));
  RestaurerEtatCanevas(ACanvas, etat);
}

}  // namespace ql
