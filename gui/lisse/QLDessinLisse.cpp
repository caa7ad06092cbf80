/*
 * Turns a canvas's pen, brush and colours into pens, brushes and paths for an anti-aliased
 * context, and draws primitives and composite controls with them. A drawing routine reads the pen
 * and brush currently set on the canvas, converts them through CreerStyloGP and CreerPinceauGP,
 * and both take their colours from CouleurGP. Outlines are first inset by RectangleGPInterieur,
 * which reads the pen width from the canvas, so a routine that changes the pen must set it on the
 * canvas before asking for the inset. Two scope guards put the canvas state and the pixel offset
 * back on every way out, early returns included.
 */
#include "gui/lisse/QLDessinLisse.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/dessin/DessinTexte.h"
#include "framework/dessin/PlacementImage.h"
#include "gui/controles/QLDpi.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

// The canvas's state saved for the scope.
class TEtatSauve {
 public:
  // FCanvas is declared before FNiveau, and the level returned by SaveDC is what the destructor
  // hands back to RestoreDC.
  explicit TEtatSauve(TCanvas& ACanvas) : FCanvas(ACanvas), FNiveau(ACanvas.SaveDC()) {}
  ~TEtatSauve() { (void)FCanvas.RestoreDC(FNiveau); }
  // A copy would restore the same saved level a second time, so copying is ruled out.
  TEtatSauve(const TEtatSauve&) = delete;
  TEtatSauve& operator=(const TEtatSauve&) = delete;

 private:
  TCanvas& FCanvas;
  int32_t FNiveau;
};

// The pixel offset mode at its default for the scope.
class TDecalageDefaut {
 public:
  // The old mode is read in the initialiser list, before the body replaces it; swapping the two
  // would save the default instead.
  explicit TDecalageDefaut(TGraphiqueGP& AGraphique)
      : FGraphique(AGraphique), FAncien(AGraphique.PixelOffsetMode()) {
    AGraphique.SetPixelOffsetMode(kDecalagePixelDefaut);
  }
  ~TDecalageDefaut() { FGraphique.SetPixelOffsetMode(FAncien); }
  TDecalageDefaut(const TDecalageDefaut&) = delete;
  TDecalageDefaut& operator=(const TDecalageDefaut&) = delete;

 private:
  TGraphiqueGP& FGraphique;
  int32_t FAncien;
};

std::vector<TPointGP> PointsGP(std::span<const TPoint> APoints) {
  std::vector<TPointGP> points;
  points.reserve(APoints.size());
  // A float holds whole numbers exactly up to 16,777,216, so pixel coordinates lose nothing here.
  for (const TPoint& point : APoints) points.push_back({static_cast<float>(point.X), static_cast<float>(point.Y)});
  return points;
}

TPinceauGP PinceauUni(TColor ACouleur, uint8_t AAlpha) { return TPinceauGP{CouleurGP(ACouleur, AAlpha)}; }

// The alpha argument 0 makes the stroke opaque, as CouleurGP reads 0 as full alpha.
TStyloGP StyloUni(TColor ACouleur, float ALargeur) { return TStyloGP{CouleurGP(ACouleur, 0), ALargeur}; }

// The capsule over (X, Y, W, H): two half circles of diameter H joined.
TCheminGP CheminPilule(const TRectGP& ARect) {
  // The first arc runs from the top of the left circle counterclockwise to its bottom, the second
  // from the bottom of the right circle to its top; the joins give the two straight edges. For X
  // 0, width 100 and height 20 the circles start at 0 and 80. A width below the height would put
  // the right circle left of the other.
  TCheminGP chemin;
  chemin.AjouterArc({ARect.X, ARect.Y, ARect.Hauteur, ARect.Hauteur}, -90, -180);
  chemin.AjouterArc({ARect.X + ARect.Largeur - ARect.Hauteur, ARect.Y, ARect.Hauteur, ARect.Hauteur}, 90, -180);
  chemin.Fermer();
  return chemin;
}

// D is the side of the box around each corner arc, so the corner radius is D / 2. The corners are
// added clockwise from the top left, and the path joins them with the straight sides.
TCheminGP CheminRectangleArrondi(float L, float T, float R, float B, float D) {
  TCheminGP chemin;
  chemin.AjouterArc({L, T, D, D}, 180, 90);
  // The extra 1 makes the far edge end on the last pixel inside the rectangle: with R 100 and D 10
  // the box goes from 89 to 99.
  chemin.AjouterArc({R - D - 1, T, D, D}, 270, 90);
  chemin.AjouterArc({R - D - 1, B - D - 1, D, D}, 0, 90);
  chemin.AjouterArc({L, B - D - 1, D, D}, 90, 90);
  chemin.Fermer();
  return chemin;
}

}  // namespace

int32_t ArrondiPair(double AValeur) { return static_cast<int32_t>(std::nearbyint(AValeur)); }

std::unique_ptr<TGraphiqueGP> CreerGraphiqueGDIPlus(TCanvas& ACanvas) {
  std::unique_ptr<TGraphiqueGP> graphique = ACanvas.CreerGraphique();
  // Null is passed on to the caller, which has to test it before drawing.
  if (!graphique) return nullptr;
  graphique->SetSmoothingMode(kLissageAntiCrenelage);
  graphique->SetCompositingQuality(kQualiteCompositionHaute);
  graphique->SetPixelOffsetMode(kDecalagePixelMoitie);
  return graphique;
}

// The resolved colour has red in its low byte while the result has blue there, so the outer
// channels swap places: 0x00E47501 becomes 0xFF0175E4. As 0 stands for opaque, the faintest alpha
// that can be asked for is 1.
TCouleurARGB CouleurGP(TColor ACouleur, uint8_t AAlpha) {
  const auto rgb = static_cast<uint32_t>(CouleurEnRgb(ACouleur));
  const uint32_t rouge = rgb & 0xFF;
  const uint32_t vert = (rgb >> 8) & 0xFF;
  const uint32_t bleu = (rgb >> 16) & 0xFF;
  const uint32_t alpha = AAlpha != 0 ? AAlpha : 0xFF;
  return (alpha << 24) | (rouge << 16) | (vert << 8) | bleu;
}

TStyloGP CreerStyloGP(const TPen& APen) {
  TStyloGP stylo{CouleurGP(APen.Color, 0), static_cast<float>(APen.Width)};
  switch (APen.Style) {
    case psDash: stylo.Style = TStyleTiretGP::Tiret; break;
    case psDot: stylo.Style = TStyleTiretGP::Point; break;
    case psDashDot: stylo.Style = TStyleTiretGP::TiretPoint; break;
    case psDashDotDot: stylo.Style = TStyleTiretGP::TiretPointPoint; break;
    case psUserStyle: stylo.Style = TStyleTiretGP::Personnalise; break;
    // psClear also lands here and gives a visible solid pen, so a caller that must honour a clear
    // pen tests the style first, as DessinerRectangleGP and DessinerPilule do.
    default: stylo.Style = TStyleTiretGP::Plein; break;
  }
  return stylo;
}

// The brush style is not looked at here; the filling wrappers return on bsClear before they call
// this.
TPinceauGP CreerPinceauGP(const TCanvas& ACanvas, int32_t AHachure, uint8_t AAlpha) {
  if (AHachure == HachureUnie) return PinceauUni(ACanvas.Brush().Color, AAlpha);
  return TPinceauGP{CouleurGP(ACanvas.Brush().Color, AAlpha), AHachure, CouleurGP(ACanvas.Pen().Color, 0)};
}

// Right and Bottom are exclusive, so the size is a plain difference: {10, 10, 30, 20} gives 20 by
// 10 at (10, 10).
TRectGP RectangleGP(const TRect& ARect) {
  return {static_cast<float>(ARect.Left), static_cast<float>(ARect.Top), static_cast<float>(ARect.Right - ARect.Left),
          static_cast<float>(ARect.Bottom - ARect.Top)};
}

TRectGP RectangleGPInterieur(const TCanvas& ACanvas, const TRect& ARect) {
  // Adding 1 before halving rounds up: widths 1 and 2 inset by 1, width 3 by 2. A negative width
  // counts as 0. A rectangle smaller than twice the inset comes out with a negative size, which is
  // not corrected here.
  const int32_t retrait = (std::max(0, ACanvas.Pen().Width) + 1) / 2;
  return RectangleGP(
      TRect{ARect.Left + retrait, ARect.Top + retrait, ARect.Right - retrait, ARect.Bottom - retrait});
}

// Position and size are cut towards zero separately, so X 2.7 with width 10.6 gives 2 to 12, not
// 13. A rectangle made by RectangleGP comes back unchanged.
TRect RectangleDepuisGP(const TRectGP& ARect) {
  const auto x = static_cast<int32_t>(ARect.X);
  const auto y = static_cast<int32_t>(ARect.Y);
  return {x, y, x + static_cast<int32_t>(ARect.Largeur), y + static_cast<int32_t>(ARect.Hauteur)};
}

void DessinerLignesGP(TGraphiqueGP& AGraphique, TCanvas& ACanvas, std::span<const TPoint> APoints) {
  const TEtatSauve etat(ACanvas);
  AGraphique.DrawLines(CreerStyloGP(ACanvas.Pen()), PointsGP(APoints));
}

void RemplirPolygoneGP(TGraphiqueGP& AGraphique, TCanvas& ACanvas, std::span<const TPoint> APoints, uint8_t AAlpha,
                       int32_t AHachure) {
  const TEtatSauve etat(ACanvas);
  // The guard already exists at this point, so this early return still restores the canvas.
  if (ACanvas.Brush().Style == bsClear) return;
  AGraphique.FillPolygon(CreerPinceauGP(ACanvas, AHachure, AAlpha), PointsGP(APoints));
}

// The fill covers ARect itself while DessinerSecteurGP insets its outline, so when both are drawn
// the outline should come second to stay visible.
void RemplirSecteurGP(TGraphiqueGP& AGraphique, TCanvas& ACanvas, const TRect& ARect, float ADebut, float ABalayage,
                      uint8_t AAlpha, int32_t AHachure) {
  const TEtatSauve etat(ACanvas);
  if (ACanvas.Brush().Style == bsClear) return;
  AGraphique.FillPie(CreerPinceauGP(ACanvas, AHachure, AAlpha), RectangleGP(ARect), ADebut, ABalayage);
}

void DessinerArcGP(TGraphiqueGP& AGraphique, TCanvas& ACanvas, const TRect& ARect, float ADebut, float ABalayage) {
  const TEtatSauve etat(ACanvas);
  AGraphique.DrawArc(CreerStyloGP(ACanvas.Pen()), RectangleGPInterieur(ACanvas, ARect), ADebut, ABalayage);
}

void DessinerSecteurGP(TGraphiqueGP& AGraphique, TCanvas& ACanvas, const TRect& ARect, float ADebut,
                       float ABalayage) {
  const TEtatSauve etat(ACanvas);
  // Unlike DrawArc, DrawPie also strokes the two radii that join the ends of the arc to the
  // centre.
  AGraphique.DrawPie(CreerStyloGP(ACanvas.Pen()), RectangleGPInterieur(ACanvas, ARect), ADebut, ABalayage);
}

void RemplirEllipseGP(TGraphiqueGP& AGraphique, TCanvas& ACanvas, const TRect& ARect, uint8_t AAlpha,
                      int32_t AHachure) {
  const TEtatSauve etat(ACanvas);
  if (ACanvas.Brush().Style == bsClear) return;
  AGraphique.FillEllipse(CreerPinceauGP(ACanvas, AHachure, AAlpha), RectangleGP(ARect));
}

void DessinerEllipseGP(TGraphiqueGP& AGraphique, TCanvas& ACanvas, const TRect& ARect) {
  const TEtatSauve etat(ACanvas);
  AGraphique.DrawEllipse(CreerStyloGP(ACanvas.Pen()), RectangleGPInterieur(ACanvas, ARect));
}

void DessinerLigneGP(TGraphiqueGP& AGraphique, TCanvas& ACanvas, TPoint ADepuis, TPoint AVers) {
  const TEtatSauve etat(ACanvas);
  // In the half-pixel mode set by CreerGraphiqueGDIPlus whole coordinates lie on pixel edges, and
  // a one-pixel line would be smeared over two rows. The default mode puts them on pixel centres.
  const TDecalageDefaut decalage(AGraphique);
  AGraphique.DrawLine(CreerStyloGP(ACanvas.Pen()), {static_cast<float>(ADepuis.X), static_cast<float>(ADepuis.Y)},
                      {static_cast<float>(AVers.X), static_cast<float>(AVers.Y)});
}

void DessinerRectangleGP(TGraphiqueGP& AGraphique, TCanvas& ACanvas, const TRect& ARect, uint8_t AAlpha,
                         int32_t AHachure) {
  const TEtatSauve etat(ACanvas);
  const TDecalageDefaut decalage(AGraphique);
  // The fill goes first because it covers the whole rectangle and would otherwise hide the
  // outline. AAlpha affects the fill; the outline stays opaque.
  if (ACanvas.Brush().Style != bsClear) {
    AGraphique.FillRectangle(CreerPinceauGP(ACanvas, AHachure, AAlpha), RectangleGP(ARect));
  }
  if (ACanvas.Pen().Style != psClear) {
    AGraphique.DrawRectangle(CreerStyloGP(ACanvas.Pen()), RectangleGPInterieur(ACanvas, ARect));
  }
}

void DessinerPilule(TCanvas& ACanvas, const TRect& ARect, uint8_t AAlpha) {
  if (ACanvas.Brush().Style == bsClear && ACanvas.Pen().Style == psClear) return;
  const std::unique_ptr<TGraphiqueGP> graphique = CreerGraphiqueGDIPlus(ACanvas);
  if (!graphique) return;
  const TEtatSauve etat(ACanvas);
  // Fill and outline share one path, inset by the pen width even when the pen is clear.
  // DessinerBoutonPilule counts on this: it fills with a clear pen, then strokes the same contour
  // in a second call.
  const TCheminGP chemin = CheminPilule(RectangleGPInterieur(ACanvas, ARect));
  if (ACanvas.Brush().Style != bsClear) graphique->RemplirChemin(PinceauUni(ACanvas.Brush().Color, AAlpha), chemin);
  if (ACanvas.Pen().Style != psClear) graphique->TracerChemin(CreerStyloGP(ACanvas.Pen()), chemin);
}

void DessinerOngletArrondi(TCanvas& ACanvas, const TRect& ARect, uint8_t ACote, int32_t ARayon, uint8_t AAlpha) {
  const std::unique_ptr<TGraphiqueGP> graphique = CreerGraphiqueGDIPlus(ACanvas);
  if (!graphique) return;
  const TEtatSauve etat(ACanvas);
  // The scaled ARayon is used as the side of the arc boxes, so the visible corner radius is half
  // of it.
  const auto d = static_cast<float>(ConvertirDPI(ARayon));
  const auto L = static_cast<float>(ARect.Left);
  const auto T = static_cast<float>(ARect.Top);
  const auto R = static_cast<float>(ARect.Right);
  const auto B = static_cast<float>(ARect.Bottom);
  TCheminGP chemin;
  // Each case goes round clockwise and leaves one straight side for Fermer to draw. The square
  // corners come from the end points of the added line.
  switch (ACote) {
    case 0:
      chemin.AjouterArc({L, T, d, d}, 180, 90);
      chemin.AjouterArc({R - d - 1, T, d, d}, 270, 90);
      chemin.AjouterLigne({R - 1, B}, {L, B});
      break;
    case 1:
      chemin.AjouterArc({R - d - 1, T, d, d}, 270, 90);
      chemin.AjouterArc({R - d - 1, B - d - 1, d, d}, 0, 90);
      chemin.AjouterLigne({L, B}, {L, T});
      break;
    case 2:
      chemin.AjouterArc({R - d - 1, B - d - 1, d, d}, 0, 90);
      chemin.AjouterArc({L, B - d - 1, d, d}, 90, 90);
      chemin.AjouterLigne({L, T}, {R - 1, T});
      break;
    case 3:
      chemin.AjouterArc({L, T, d, d}, 180, 90);
      // Here the straight right side has to come between the two arcs; added after them, it would
      // make the path cross itself.
      chemin.AjouterLigne({R - 1, T}, {R - 1, B});
      chemin.AjouterArc({L, B - d - 1, d, d}, 90, 90);
      break;
    // Another side leaves without filling anything, and the guard still restores the canvas.
    default: return;
  }
  chemin.Fermer();
  graphique->RemplirChemin(PinceauUni(ACanvas.Brush().Color, AAlpha), chemin);
}

void DessinerRectangleArrondi(TCanvas& ACanvas, const TRect& ARect, uint8_t AAlpha, int32_t ARayon) {
  const std::unique_ptr<TGraphiqueGP> graphique = CreerGraphiqueGDIPlus(ACanvas);
  if (!graphique) return;
  const TEtatSauve etat(ACanvas);
  const auto d = static_cast<float>(ConvertirDPI(ARayon));
  auto L = static_cast<float>(ARect.Left);
  auto T = static_cast<float>(ARect.Top);
  auto R = static_cast<float>(ARect.Right);
  auto B = static_cast<float>(ARect.Bottom);
  if (ACanvas.Brush().Style != bsClear) {
    graphique->RemplirChemin(PinceauUni(ACanvas.Brush().Color, AAlpha), CheminRectangleArrondi(L, T, R, B, d));
  }
  if (ACanvas.Pen().Style == psClear) return;
  // The stroke is one pixel and takes just the pen's colour, so a dash style does not show;
  // thickness comes from the loop below.
  const TStyloGP stylo = StyloUni(ACanvas.Pen().Color, 1);
  graphique->TracerChemin(stylo, CheminRectangleArrondi(L, T, R, B, d));
  // The sides move in first, then the top and bottom, with an outline after each half step, so
  // that neighbouring corner arcs overlap more than with a diagonal step. For width 2 on (0, 0,
  // 100, 50) the outlines are that one, then (1, 0, 99, 50), then (1, 1, 99, 49).
  for (int32_t i = 1; i < ACanvas.Pen().Width; ++i) {
    L += 1;
    R -= 1;
    graphique->TracerChemin(stylo, CheminRectangleArrondi(L, T, R, B, d));
    T += 1;
    B -= 1;
    graphique->TracerChemin(stylo, CheminRectangleArrondi(L, T, R, B, d));
  }
}

// Sets the three colours on every path, so callers may pass them uninitialised in meaning.
// Hovering wins over the radio colour, and both count only while the control is active. Radio
// changes nothing but the idle frame; Grise changes nothing but the mark.
void CouleursCaseACocher(const TypeEtatDessinCaseACocher& AEtat, TColor& ACadre, TColor& AMarque, TColor& AFond) {
  if (AEtat.Actif) {
    if (AEtat.Survole) {
      ACadre = CouleurRgb(0x01, 0x75, 0xE4);
    } else if (AEtat.Radio) {
      ACadre = CouleursNeutres[7];
    } else {
      ACadre = CouleurRgb(0xB0, 0xB0, 0xB0);
    }
    AMarque = AEtat.Grise ? CouleurRgb(0x99, 0x99, 0x99) : clBlack;
    AFond = clWhite;
  } else {
    ACadre = CouleursNeutres[5];
    AMarque = AEtat.Grise ? CouleursNeutres[5] : CouleursNeutres[7];
    AFond = CouleursNeutres[2];
  }
}

void DessinerCaseACocher(TGraphiqueGP& AGraphique, TCanvas& ACanvas, const TRect& ARect,
                         const TypeEtatDessinCaseACocher& AEtat) {
  const TEtatSauve etat(ACanvas);
  TypeEtatDessinCaseACocher copie = AEtat;
  // The copy forces the check box's idle frame colour whatever the caller left in Radio.
  copie.Radio = false;
  TColor cadre = clNone;
  TColor marque = clNone;
  TColor fond = clNone;
  CouleursCaseACocher(copie, cadre, marque, fond);
  TRect carre = ARect;
  const int32_t cote = ARect.Bottom - ARect.Top;
  // The box is a square as high as ARect, placed at its left; the width of ARect is not used.
  carre.Right = carre.Left + cote;
  ACanvas.SetBrush({fond, bsSolid});
  TPen plume = ACanvas.Pen();
  plume.Color = cadre;
  ACanvas.SetPen(plume);
  ACanvas.Rectangle(carre);
  // The floor of 2 keeps the tick readable at small sizes: a side of 13 gives 2 and 2, a side of
  // 30 gives 3 and 6.
  const int32_t largeurMarque = std::max(2, ArrondiPair(cote * 0.1));
  const int32_t retrait = std::max(2, ArrondiPair(cote * 0.19));
  // The greyed state is tested before the tick, so a box that is both shows the hatch alone. With
  // a side of 13 at the origin the hatch covers (2, 2) to (10, 10).
  if (copie.Grise) {
    const TRect hachure{carre.Left + largeurMarque, carre.Top + largeurMarque, carre.Right - largeurMarque - 1,
                        carre.Bottom - largeurMarque - 1};
    AGraphique.FillRectangle(
        TPinceauGP{CouleurGP(fond, 0), kHachureDiagonaleMontanteFoncee, CouleurGP(cadre, 0)}, RectangleGP(hachure));
  } else if (copie.Coche) {
    // Left end, low point and right end of the tick. With a side of 13 at the origin they are (2,
    // 7), (5, 10) and (11, 2).
    const TPoint points[] = {{carre.Left + retrait, carre.Bottom - cote / 2},
                             {carre.Left + static_cast<int32_t>(cote * 2.0 / 5), carre.Bottom - retrait - 1},
                             {carre.Right - retrait, carre.Top + retrait}};
    AGraphique.DrawLines(StyloUni(marque, static_cast<float>(largeurMarque)), PointsGP(points));
  }
}

void DessinerBoutonRadio(TGraphiqueGP& AGraphique, TCanvas& ACanvas, const TRect& ARect,
                         const TypeEtatDessinCaseACocher& AEtat) {
  TypeEtatDessinCaseACocher copie = AEtat;
  copie.Radio = true;
  TColor cadre = clNone;
  TColor marque = clNone;
  TColor fond = clNone;
  CouleursCaseACocher(copie, cadre, marque, fond);
  const int32_t largeur = ARect.Right - ARect.Left;
  // The pen stays as set here.
  TPen plume = ACanvas.Pen();
  plume.Width = ArrondiPair(largeur * 0.1);
  plume.Color = cadre;
  ACanvas.SetPen(plume);
  // Taken after SetPen, because a state saved earlier would undo the pen that is meant to remain.
  const TEtatSauve etat(ACanvas);
  AGraphique.FillEllipse(PinceauUni(fond, 0), RectangleGP(ARect));
  // Needs the pen set above, as the inset comes from its width. A width of 16 gives a pen of 2, an
  // inset of 1 and a ring box of 14; the dot below is then inset by 3 and is 8 wide.
  const TRectGP interieur = RectangleGPInterieur(ACanvas, ARect);
  AGraphique.DrawEllipse(CreerStyloGP(plume), interieur);
  if (copie.Coche) {
    const auto retrait = static_cast<float>(std::max(2, ArrondiPair(largeur * 0.19)));
    AGraphique.FillEllipse(PinceauUni(marque, 0), {interieur.X + retrait, interieur.Y + retrait,
                                                   interieur.Largeur - 2 * retrait, interieur.Hauteur - 2 * retrait});
  }
}

void DessinerInterrupteur(TGraphiqueGP& AGraphique, TCanvas& ACanvas, const TRect& ARect,
                          const TypeEtatDessinCaseACocher& AEtat, int32_t ALargeurPlume) {
  const TEtatSauve etat(ACanvas);
  TypeEtatDessinCaseACocher copie = AEtat;
  copie.Radio = true;
  TColor cadre = clNone;
  TColor marque = clNone;
  TColor fond = clNone;
  CouleursCaseACocher(copie, cadre, marque, fond);
  const TRectGP r = RectangleGPInterieur(ACanvas, ARect);
  const TCheminGP chemin = CheminPilule(r);
  AGraphique.RemplirChemin(PinceauUni(fond, 0), chemin);
  AGraphique.TracerChemin(StyloUni(cadre, static_cast<float>(ConvertirDPI(ALargeurPlume))), chemin);
  // The knob is two thirds of the height, cut to a whole number, with the same gap above, below
  // and at its end. For a 40 by 20 track the knob is 13 and the gap 3.5, so it starts at 3.5 when
  // off and 23.5 when on.
  const auto bouton = static_cast<float>(std::trunc(r.Hauteur * 2 / 3));
  const float ecart = (r.Hauteur - bouton) / 2;
  const float x = copie.Coche ? r.X + r.Largeur - r.Hauteur + ecart : r.X + ecart;
  AGraphique.FillEllipse(PinceauUni(marque, 0), {x, r.Y + ecart, bouton, bouton});
}

TRect DessinerEtiquetteFleche(TGraphiqueGP& AGraphique, TCanvas& ACanvas, TPoint AAncre, int32_t AMaxLargeur,
                              const String& ATexte, uint8_t ACote, TColor ACouleurFond, TColor ACouleurPlume) {
  const TEtatSauve etat(ACanvas);
  const TSize etendue = ACanvas.TextExtent(ATexte);
  int32_t h = static_cast<int32_t>(etendue.cy * 1.2);
  // An odd height gives a middle row with as many rows above as below. A text 14 high gives 16,
  // raised to 17, and the label runs from 8 rows above the anchor to 8 below.
  if (h % 2 == 0) ++h;
  const int32_t r = h - 1;
  // Room for the text plus r at each end, one for the point and one for the round end: a text 50
  // wide with h 17 gives 82.
  int32_t w = etendue.cx + 2 * h - 2;
  if (AMaxLargeur > 0) w = std::min(w, AMaxLargeur);
  TRect resultat;
  resultat.Left = ACote == 1 ? AAncre.X - w : AAncre.X;
  resultat.Top = AAncre.Y - h / 2;
  resultat.Right = resultat.Left + w;
  resultat.Bottom = resultat.Top + h;
  const TRectGP g = RectangleGPInterieur(ACanvas, resultat);
  const auto rf = static_cast<float>(r);
  const float demi = static_cast<float>(r / 2);
  TCheminGP chemin;
  if (ACote == 1) {
    // The path starts one pixel above g because r is h - 1: with an inset of 1, an arc box of
    // height r then ends exactly at the bottom of g, where the sloping line begins.
    chemin.AjouterArc({g.X, g.Y - 1, rf, rf}, -90, -180);
    chemin.AjouterLigne({g.X + g.Largeur - demi, g.Y + g.Hauteur}, {g.X + g.Largeur, g.Y + demi});
    chemin.AjouterLigne({g.X + g.Largeur, g.Y + demi}, {g.X + g.Largeur - demi, g.Y - 1});
  } else {
    chemin.AjouterLigne({g.X + demi, g.Y - 1}, {g.X, g.Y + demi});
    chemin.AjouterLigne({g.X, g.Y + demi}, {g.X + demi, g.Y + g.Hauteur});
    chemin.AjouterArc({g.X + g.Largeur - rf, g.Y - 1, rf, rf}, 90, -180);
  }
  chemin.Fermer();
  AGraphique.RemplirChemin(PinceauUni(ACouleurFond, 0), chemin);
  AGraphique.TracerChemin(StyloUni(ACouleurPlume, 1), chemin);
  resultat = RectangleDepuisGP(g);
  // A clear brush lets the text be written without painting a box over the label's fill.
  ACanvas.SetBrush({ACanvas.Brush().Color, bsClear});
  const TRect texte{resultat.Left, resultat.Top - 1, resultat.Right, resultat.Bottom - 1};
  DessinerTexteAligne(ACanvas, texte, ATexte, kTexteCentre, 0);
  return resultat;
}

void DessinerBoutonPilule(TGraphiqueGP&, TCanvas& ACanvas, const TRect& ARect, const String& ATexte,
                          const TGraphic* AImage, uint8_t ACoteImage) {
  if (ACoteImage > 1) return;
  const TEtatSauve etat(ACanvas);
  const TPenStyle stylePlume = ACanvas.Pen().Style;
  TPen plume = ACanvas.Pen();
  // The pen becomes clear but keeps its width, so this first pill is a fill with the same inset as
  // the outline drawn at the end.
  plume.Style = psClear;
  ACanvas.SetPen(plume);
  ACanvas.SetBrush({ACanvas.Brush().Color, bsSolid});
  DessinerPilule(ACanvas, ARect, 0);
  // The text keeps out of the two round ends: a button 100 by 20 leaves it 10 to 90.
  const int32_t demiHauteur = (ARect.Bottom - ARect.Top) / 2;
  TRect texte{ARect.Left + demiHauteur, ARect.Top, ARect.Right - demiHauteur, ARect.Bottom};
  if (AImage != nullptr) {
    const int32_t marge = ConvertirDPI(2);
    const TRect zone{texte.Left, texte.Top + marge, texte.Right, texte.Bottom - marge};
    const uint8_t alignement = ACoteImage == 0 ? kImageAGauche : kImageADroite;
    TRect image;
    if (CalculerRectImage(zone, AImage, alignement, kImageCentreeV, image)) {
      // The text gives up the image's width plus a scaled gap of 3, on the image's side only; it
      // is then centred in what remains.
      const int32_t pris = image.Right - image.Left + ConvertirDPI(3);
      if (ACoteImage == 0) {
        texte.Left += pris;
      } else {
        texte.Right -= pris;
      }
      (void)DessinerImagePng(ACanvas, TRect{image.Left, image.Top + marge, image.Right, image.Bottom - marge}, AImage,
                             alignement, kImageCentreeV);
    }
  }
  ACanvas.SetBrush({ACanvas.Brush().Color, bsClear});
  DessinerTexteAligne(ACanvas, texte, ATexte, kTexteCentre, 0);
  // The brush is clear by now, so this call strokes without filling over the text and image.
  // Whatever dash style came in, the outline is solid.
  if (stylePlume != psClear) {
    plume.Style = psSolid;
    ACanvas.SetPen(plume);
    DessinerPilule(ACanvas, ARect, 0);
  }
}

void DessinerTroisPoints(TCanvas& ACanvas, const TRect& ARect, int32_t ATaillePoint, TColor ACouleur) {
  const std::unique_ptr<TGraphiqueGP> graphique = CreerGraphiqueGDIPlus(ACanvas);
  if (!graphique || ATaillePoint <= 0) return;
  const TEtatSauve etat(ACanvas);
  const TColor couleur = ACouleur == clNone ? GetCouleurTexte(true) : ACouleur;
  // Gaps are a third of a dot and at least 1. Dots of 4 take 3 × 4 + 2 × 1 = 14 pixels, so in a
  // width of 30 the first one starts 8 from the left.
  const int32_t ecart = std::max(1, ATaillePoint / 3);
  const int32_t largeur = ARect.Right - ARect.Left;
  int32_t x = ARect.Left + (largeur - 3 * ATaillePoint - 2 * ecart) / 2;
  const int32_t y = ARect.Top + (ARect.Bottom - ARect.Top - ATaillePoint) / 2;
  const auto taille = static_cast<float>(ATaillePoint);
  for (int i = 0; i < 3; ++i) {
    graphique->FillEllipse(PinceauUni(couleur, 0), {static_cast<float>(x), static_cast<float>(y), taille, taille});
    x += ecart + ATaillePoint;
  }
}

void DessinerPlusCercle(TGraphiqueGP& AGraphique, TCanvas& ACanvas, TColor ACouleur, const TRect& ARect) {
  {
    const TEtatSauve etat(ACanvas);
    int32_t cote = std::min(ARect.Right - ARect.Left, ARect.Bottom - ARect.Top);
    // An odd side has a centre pixel for the plus. The square sits at the top left of ARect and is
    // not centred in a longer side.
    if (cote % 2 == 0) --cote;
    const int32_t lw = ConvertirDPI(1);
    TPen plume = ACanvas.Pen();
    plume.Color = ACouleur;
    plume.Width = lw;
    plume.Style = psSolid;
    ACanvas.SetPen(plume);
    const TRect carre{ARect.Left, ARect.Top, ARect.Left + cote, ARect.Top + cote};
    AGraphique.DrawEllipse(CreerStyloGP(plume), RectangleGPInterieur(ACanvas, carre));
    // The arms need an odd thickness too, since the inner side, an odd number less 6 × lw, is odd.
    // With a side of 17 and lw 1 the inner side is 11 and the arm starts 5 in, leaving 5 on both
    // sides.
    const int32_t t = lw % 2 == 0 ? lw + 1 : lw;
    const TRect interieur{carre.Left + 3 * lw, carre.Top + 3 * lw, carre.Right - 3 * lw, carre.Bottom - 3 * lw};
    ACanvas.SetBrush({ACouleur, bsSolid});
    const int32_t milieuY = interieur.Top + (interieur.Bottom - interieur.Top - t) / 2;
    const int32_t milieuX = interieur.Left + (interieur.Right - interieur.Left - t) / 2;
    ACanvas.FillRect({interieur.Left, milieuY, interieur.Right, milieuY + t});
    ACanvas.FillRect({milieuX, interieur.Top, milieuX + t, interieur.Bottom});
  }
  // The block above has ended, so the caller's pen is back and its colour and style survive this
  // change of width.
  TPen plume = ACanvas.Pen();
  plume.Width = 1;
  ACanvas.SetPen(plume);
}

}  // namespace ql
