/*
 * Draws two composite controls, a strip of coloured zones and a row of check buttons, and turns
 * mouse events on them into selections. Painting the strip totals the values, makes the labels,
 * measures, lays out the zone rectangles and only then draws; painting the buttons likewise starts
 * by placing them. The mouse, cursor and hint methods search the rectangles the last paint stored,
 * so they are meaningful only after a paint. A press or a drag changes the states, calls the
 * host's event and repaints, and frames are then drawn over the fresh picture.
 */
#include "gui/cellules/QLDrawZoneRects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/base/Format.h"
#include "framework/dessin/DessinTexte.h"
#include "framework/graphique/ConversionsCouleurs.h"
#include "gui/controles/QLDpi.h"
#include "gui/dessin/QLDessinCanevas.h"
#include "gui/dessin/QLDraw6Etats.h"
#include "gui/lisse/QLDrawTabulaFont.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

constexpr TColor kAccentSelection = CouleurRgb(0x01, 0x75, 0xE4);

int32_t LargeurZoneOuBouton(const TRect& R) { return R.Right - R.Left; }
// Right and bottom are excluded, so two rectangles that merely touch never both contain a point.
bool ContientPointZone(const TRect& R, TPoint P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }

// Works on a copy of the canvas font and puts it back whole: only the colour and the bold flag
// change, and both stay set for whatever is drawn next.
void EncreZone(TCanvas& ACanvas, TColor ACouleur, bool AGras) {
  TFont police = ACanvas.Font();
  police.Color = ACouleur;
  if (AGras) {
    police.Style.Inclure(fsBold);
  } else {
    police.Style.Exclure(fsBold);
  }
  ACanvas.SetFont(police);
}

void BrosseZoneTransparente(TCanvas& ACanvas) {
  TBrush brosse = ACanvas.Brush();
  brosse.Style = bsClear;
  ACanvas.SetBrush(brosse);
}

}  // namespace

// ADecimales is turned into significant digits, so trailing zeros vanish and small values keep
// more decimals: with 1, 12.345 gives 12.3, 7.0 gives 7 and 0.0512 gives 0.051. NaN and infinities
// give an empty text.
String FormaterValeur(double AValeur, int32_t ADecimales) {
  if (!std::isfinite(AValeur)) return {};
  const double entier = std::trunc(AValeur);
  // The bound keeps the cast within int64_t, whose maximum is about 9.22e18; a larger whole number
  // goes through snprintf below.
  if (entier == AValeur && std::fabs(entier) < 9.2e18) return Format(u"%d", static_cast<int64_t>(entier));
  int32_t chiffres = 1;
  // Counts the digits before the decimal point: 345 is divided twice (34.5, then 3.45), giving 3.
  // A value below 1 counts as one digit.
  for (double reste = std::fabs(entier); reste >= 10; reste /= 10) ++chiffres;
  char texte[64];
  // The clamp to 30 digits keeps the text, with its sign, point and exponent, well inside the
  // 64-character buffer.
  std::snprintf(texte, sizeof texte, "%.*g", std::clamp(chiffres + std::max(0, ADecimales), 1, 30), AValeur);
  String resultat;
  for (const char* c = texte; *c != 0; ++c) {
    resultat.push_back(*c == '.' ? FormatSettingsGlobales().DecimalSeparator : static_cast<char16_t>(*c));
  }
  return resultat;
}

// ---------------------------------------------------------------------------
// TDrawZoneRects

TDrawZoneRects::TDrawZoneRects(QWidget* AHote, TCanvas* ACanvasTampon, TCanvas* ACanvasFenetre, bool ADirect,
                               TCursor ACurseur)
    : TDrawControl(AHote, ACanvasTampon, ACanvasFenetre, ADirect, ACurseur) {
  CentrerDansCellule = true;
  LargeurAuto = true;
  SetCouleurs(TCtrlColors::CreateMulti(clNone, GetCouleurFond(), CouleursNeutres[8], 0));
}

// The first match wins, which settles the pixel column that neighbours share in mode 0. A disabled
// or invisible zone ends the search with -1, so callers treat it like empty space.
int32_t TDrawZoneRects::ZoneAuPoint(TPoint APoint) const {
  for (size_t i = 0; i < Zones.size(); ++i) {
    if (!ContientPointZone(Zones[i].FRect, APoint)) continue;
    const TZoneStates etats = Zones[i].FStates;
    if (etats.Contient(zsDisabled) || etats.Contient(zsInvisible)) return -1;
    return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t TDrawZoneRects::GetHauteur() { return HauteurBoiteTexte(); }

// In mode 1 Dessiner sets LargeurMax itself, so after a paint the strip is never wider than its
// zones need.
int32_t TDrawZoneRects::GetLargeur() {
  const int32_t largeur = TDrawControl::GetLargeur();
  return LargeurMax > 0 ? std::min(largeur, LargeurMax) : largeur;
}

// An explicit limit or width comes before the per-mode estimate. The estimates in modes 0 and 3
// count at least three zones: two zones with a character height of 16 give 3 * 5 * 16 = 240 in
// mode 0 and 96 in mode 3.
int32_t TDrawZoneRects::CalculerLargeurNaturelle() {
  if (LargeurMax > 0) return Zoom(AjusterSelonPolice(LargeurMax));
  if (FLargeur != 0) return Zoom(AjusterSelonPolice(FLargeur));
  const int32_t n = static_cast<int32_t>(Zones.size());
  const int32_t h = FTailleCaractere.cy;
  switch (ModeAffichage) {
    case 0: return std::max(3, n) * 5 * h;
    case 1: return FLargeurZone * n;
    case 3: return std::max(3, n) * 2 * h;
    default: return n * h;
  }
}

// With a total, a label is the zone's share of it: 1 out of 3 reads 33.3%. Otherwise it is the
// zone's display number. The labels are kept until LibellesACalculer is raised again.
void TDrawZoneRects::CalculerLibelles() {
  for (TZoneRect& zone : Zones) {
    zone.FNumCaption = FTotal > 0 ? FormaterValeur(zone.FValue * 100 / FTotal, 1) + u"%"
                                  : Format(u"%d", zone.FNumeroAffiche);
  }
  LibellesACalculer = false;
}

// Stores each zone's rectangle inside B and returns in AFin where the zones end. On an early
// return AFin and the rectangles are left untouched, so the caller must give AFin a value first.
void TDrawZoneRects::Disposer(const TRect& B, int32_t& AFin) {
  const int32_t W = LargeurZoneOuBouton(B);
  const int32_t n = static_cast<int32_t>(Zones.size());
  const int32_t hauteurB = B.Bottom - B.Top;
  // No zone: nothing to lay out (the widths below divide by the count).
  if (W <= 0 || n == 0) return;
  int32_t x = B.Left;
  if (ModeAffichage == 0) {
    if (FTotal <= 0) return;
    for (int32_t i = 0; i < n; ++i) {
      // Width follows the absolute value, with 2 pixels as the minimum: values 1 and 3 in 100
      // pixels give 0..25 and 24..100. The last zone runs to the edge to absorb the rounding.
      const int32_t w = std::max(2, static_cast<int32_t>(std::trunc(W * std::fabs(Zones[i].FValue) / FTotal)));
      const int32_t droite = i == n - 1 ? B.Right : x + w;
      Zones[i].FRect = TRect{x, B.Top, droite, B.Bottom};
      // Stepping back one pixel makes neighbours share a border column instead of drawing a double
      // line.
      x = droite - 1;
    }
    AFin = B.Right;
    return;
  }
  int32_t w = 0;
  if (ModeAffichage == 1) {
    w = FLargeurZone;
    // The loop below may stop before the last zones. Their rectangles are emptied first, so a
    // place kept from an earlier paint cannot answer the mouse.
    for (TZoneRect& zone : Zones) zone.FRect = TRect{};
  } else if (ControleFin) {
    // Room for the square end control is taken off before dividing: with W 201, a height of 20 and
    // 4 zones, each zone gets (201 - 20 - 1 - 20) / 4 = 40 pixels and the control starts one pixel
    // after the last.
    w = std::max(2, (W - hauteurB - 1 - hauteurB) / n);
    ControleFin->SetOrigine(GetOrigine());
    ControleFin->SetTailleImage(TSize{hauteurB, hauteurB});
    ControleFin->SetHauteur(hauteurB);
    ControleFin->SetLargeur(hauteurB);
    ControleFin->SetVisible(true);
    // Both canvases are the one the strip is painting on, so the end control lands there whether
    // hovered or not.
    ControleFin->SetCanvas(GetCanvas(), GetCanvas());
    ControleFin->DessinerA(TPoint{B.Left + n * w + 1, B.Top}, EstSurvole());
    // DessinerA keeps the control's own place, so the position is set as well; ContientPoint needs
    // it for the mouse.
    ControleFin->SetPosition(TPoint{B.Left + n * w + 1, B.Top});
  } else {
    w = std::max(2, W / n);
  }
  for (int32_t i = 0; i < n; ++i) {
    TRect& rect = Zones[i].FRect;
    rect = TRect{x, B.Top, x + w, B.Bottom};
    if (ModeAffichage == 1) {
      x = rect.Right + 1;
      if (rect.Right > B.Right) {
        // The last zone may be cut silently while at least 4 of its pixels show. With w 20 and an
        // edge at 100, a last zone at 84..104 is just shortened, but one at 97..117 exceeds the
        // edge by 17 and raises FCoupe.
        const bool derniereProche = i == n - 1 && rect.Right - B.Right <= w - 4;
        if (!derniereProche) {
          // The filled background stops one character height short of the edge, where Dessiner
          // draws the triangle that tells zones are left out.
          AFin = B.Right - FTailleCaractere.cy;
          FCoupe = true;
        }
        rect.Right = B.Right;
        break;
      }
    } else {
      x = rect.Right;
    }
    AFin = x;
  }
}

// AIndice must be a valid index. Outside mode 3 the zone's own colour is used as it is; in mode 3
// the inactive states come first, then the selection decides between the full and the softened
// colour.
TColor TDrawZoneRects::CouleurZone(int32_t AIndice) const {
  const TZoneRect& zone = Zones[static_cast<size_t>(AIndice)];
  if (ModeAffichage != 3) return zone.FColor;
  if (zone.FStates.Contient(zsDisabled) || zone.FStates.Contient(zsFerie)) return CouleurInactive;
  const bool choisie = zone.FStates.Contient(zsSelected);
  // Equal alternating colours mean no alternation: an unselected zone is neutral, and a selected
  // one shows its own colour, 0 standing for none.
  if (CouleurPaire == CouleurImpaire) {
    if (!choisie) return CouleursNeutres[7];
    return zone.FColor != 0 ? zone.FColor : CouleurPaire;
  }
  const TColor couleur = (AIndice % 2 == 1) ? CouleurImpaire : CouleurPaire;
  return choisie ? couleur : AjusterCouleur(true, couleur, 41, 83);
}

// A clear zone gets neither fill nor border. A hatched one is filled first, so the pattern lies on
// the zone's colour, and the brush is left solid afterwards.
void TDrawZoneRects::PeindreZone(TCanvas& ACanvas, const TZoneRect& AZone, TColor ACouleur) {
  if (AZone.FBrushStyle == bsClear) return;
  ACanvas.SetBrush(TBrush{ACouleur, bsSolid});
  ACanvas.Rectangle(AZone.FRect);
  if (AZone.FBrushStyle != bsSolid) {
    ACanvas.SetBrush(TBrush{AZone.FHatchColor, AZone.FBrushStyle});
    ACanvas.Rectangle(AZone.FRect);
    ACanvas.SetBrush(TBrush{ACouleur, bsSolid});
  }
}

// The order matters: the total feeds the labels and the mode 0 widths, and the font must be
// applied before mode 1 measures its reference text.
void TDrawZoneRects::Dessiner() {
  TCanvas* canvas = GetCanvas();
  FTotal = 0;
  // Absolute values are summed, so a negative value still takes up room and cannot cancel another
  // zone.
  for (const TZoneRect& zone : Zones) FTotal += std::fabs(zone.FValue);
  if (LibellesACalculer && (FTotal > 0 || AvecNumeros)) CalculerLibelles();
  AppliquerPolice();
  const int32_t n = static_cast<int32_t>(Zones.size());
  if (ModeAffichage == 1) {
    FLargeurZone = TexteReference.empty() ? FTailleCaractere.cx : canvas->TextWidth(TexteReference);
    // Counts the one-pixel gap Disposer leaves after each zone: 5 zones of 20 pixels give 105.
    LargeurMax = (FLargeurZone + 1) * n;
  }
  const TRect bornes = GetBoundsRect();
  TRect B{bornes.Left, bornes.Top + 1, bornes.Right, bornes.Bottom - 1};
  int32_t fin = B.Right;
  FCoupe = false;
  // Repeats the conditions under which Disposer returns early. The two must stay in step, since
  // the adjustment below is only right for rectangles laid out in this paint.
  const bool disposees = n > 0 && B.Right > B.Left && (ModeAffichage != 0 || FTotal > 0);
  Disposer(B, fin);

  // Zones kept from the last paint (no total) are not moved again: the
  // spare pixels would shift them a little further at every paint.
  if (ModeAffichage != 1 && ModeAffichage != 3 && disposees) {
    // Spreads the pixels lost by the division from the last zone backwards. Without an end
    // control, 4 zones of 25 in 103 pixels leave 3: the last goes from 75..100 to 77..103 and the
    // one before from 50..75 to 51..77, so they still meet.
    int32_t r = (B.Right - fin) % n;
    for (int32_t i = n - 1; i >= 0 && r >= 0; --i, --r) {
      Zones[i].FRect.Left += r - 1;
      Zones[i].FRect.Right += r;
    }
  }
  canvas->SetBrush(TBrush{FCouleurs.FClientColor, bsSolid});
  // In modes 1 and 3 the zones may end before the control does, and the pixels after them are left
  // as they were.
  canvas->FillRect((ModeAffichage == 1 || ModeAffichage == 3) ? TRect{B.Left, B.Top, fin, B.Bottom} : B);
  canvas->SetPen(TPen{FCouleurs.FBorderColor, 1, psSolid});
  TFont police = canvas->Font();
  police.Style = TFontStyles{};
  canvas->SetFont(police);

  for (int32_t i = 0; i < n; ++i) {
    const TZoneRect& zone = Zones[i];
    // With the 2-pixel minimum, many zones can overrun the strip: 60 zones in 100 pixels stop
    // being drawn after the fiftieth.
    if (zone.FRect.Right > B.Right) break;
    // An invisible zone keeps its place in the layout; only its drawing is skipped.
    if (zone.FStates.Contient(zsInvisible)) continue;
    const TColor couleur = CouleurZone(i);
    PeindreZone(*canvas, zone, couleur);
    const int32_t largeur = LargeurZoneOuBouton(zone.FRect);
    // A zone no wider than one character shows its colour alone. For the others the first content
    // present wins: caption, then glyph, then number.
    if (largeur <= FTailleCaractere.cx) continue;
    EncreZone(*canvas, CouleurTexteLisible(couleur), false);
    BrosseZoneTransparente(*canvas);
    if (!zone.FCaption.empty()) {
      DessinerTexteAligne(*canvas, zone.FRect, zone.FCaption, kTexteCentre, kTexteUneLigne);
    } else if (zone.FTabulaFont.Initialized()) {
      const TRect r = zone.FRect;
      DessinerGlypheTabulaFont(*canvas, TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, zone.FTabulaFont,
                               kGlypheCentreH, kGlypheCentreV, clNone);
    } else if (AvecNumeros && !zone.FNumCaption.empty()) {
      if (ModeAffichage == 0 && largeur >= 4 * FTailleCaractere.cx) {
        DessinerTexteAligne(*canvas, zone.FRect, zone.FNumCaption, kTexteCentre, kTexteUneLigne);
      } else if (ModeAffichage == 3) {
        if (zone.FStates.Contient(zsFerie)) {
          EncreZone(*canvas, clMaroon, true);
          DessinerTexteAligne(*canvas, zone.FRect, u"F", kTexteCentre, kTexteUneLigne);
          EncreZone(*canvas, CouleurTexteLisible(couleur), false);
        } else if (largeur >= 2 * FTailleCaractere.cx) {
          DessinerTexteAligne(*canvas, zone.FRect, zone.FNumCaption, kTexteCentre, kTexteUneLigne);
        } else {
          // Too narrow for two characters, the zone shows the last one only: 17 reads 7. The test
          // above excludes an empty label, so size() - 1 cannot wrap.
          DessinerTexteAligne(*canvas, zone.FRect, zone.FNumCaption.substr(zone.FNumCaption.size() - 1),
                              kTexteCentre, kTexteUneLigne);
        }
      }
    }
  }
  if (FCoupe) {
    // B is widened only now, because the fill and the zone loop needed the true right edge.
    B.Right += FTailleCaractere.cy / 3;
    DessinerTriangleDansRect(*canvas, B, (B.Bottom - B.Top) - 2, dtDroite, 1, 2, clWhite, GetCouleurRouge(false));
  }
}

// An index that matches no zone, such as -1, clears the whole selection.
void TDrawZoneRects::SelectionnerSeule(int32_t AZone) {
  for (size_t i = 0; i < Zones.size(); ++i) {
    if (static_cast<int32_t>(i) == AZone) {
      Zones[i].FStates.Inclure(zsSelected);
    } else {
      Zones[i].FStates.Exclure(zsSelected);
    }
  }
}

// ModeSelection 0 takes no selection, 1 keeps a single zone that follows the drag, 2 starts a
// range at the pressed zone, and 3 toggles that zone and extends its new state over the range.
void TDrawZoneRects::MouseDown(TShiftState AShift, TPoint APoint) {
  TDrawControl::MouseDown(AShift, APoint);
  FIndiceAppui = -1;
  if (FEnabled && ModeSelection != 0) {
    FIndiceAppui = ZoneAuPoint(APoint);
    if (FIndiceAppui >= 0) {
      if (ModeSelection == 1 || ModeSelection == 2) SelectionnerSeule(FIndiceAppui);
      if (ModeSelection == 3) {
        TZoneStates& etats = Zones[static_cast<size_t>(FIndiceAppui)].FStates;
        if (etats.Contient(zsSelected)) {
          etats.Exclure(zsSelected);
        } else {
          etats.Inclure(zsSelected);
        }
      }
      // Saved after the press has had its effect, so that each step of a drag in MouseMove can
      // start again from this state.
      if (ModeSelection >= 2) FZonesAvantSelection = Zones;
      if (OnSelectionZones) OnSelectionZones(*this, FIndiceAppui, FIndiceAppui, true);
      SetSurvol(false, FTailleCaractere);
    }
  }
  if (ControleFin && ControleFin->ContientPoint(APoint)) ControleFin->MouseDown(AShift, APoint);
}

// The inner frame lies one pixel inside the outer one; clNone leaves it out.
void TDrawZoneRects::Encadrer(const TRect& ARect, TColor AExterieur, TColor AInterieur) {
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  canvas->SetBrush(TBrush{AExterieur, bsSolid});
  canvas->FrameRect(ARect);
  if (AInterieur != clNone) {
    canvas->SetBrush(TBrush{AInterieur, bsSolid});
    canvas->FrameRect(TRect{ARect.Left + 1, ARect.Top + 1, ARect.Right - 1, ARect.Bottom - 1});
  }
}

void TDrawZoneRects::MouseMove(TShiftState AShift, TPoint APoint) {
  TDrawControl::MouseMove(AShift, APoint);
  if (!FEnabled || ModeSelection == 0) return;
  const int32_t c = ZoneAuPoint(APoint);
  if (ControleFin) {
    const bool dedans = ControleFin->ContientPoint(APoint);
    // The end control is repainted only when the pointer enters or leaves it, not at every move.
    if (dedans != FSurControleFin) ControleFin->SetSurvol(dedans, FTailleCaractere);
    FSurControleFin = dedans;
  }
  if (c < 0 || c == FIndiceSurvol) return;
  // A drag needs a press that began on a zone and the left button still held; any other move only
  // shifts the hover frame.
  if (FIndiceAppui >= 0 && FIndiceAppui != c && AShift.Contient(ssLeft)) {
    FIndiceSurvol = c;
    TRect cadre;
    if (ModeSelection == 1) {
      SelectionnerSeule(c);
      if (OnSelectionZones) OnSelectionZones(*this, c, c, true);
      SetSurvol(false, FTailleCaractere);
      cadre = Zones[static_cast<size_t>(c)].FRect;
    } else {
      // Going back to the saved state lets a shrinking drag release zones: pressed on 2, taken to
      // 5 and back to 3, only 2 and 3 stay changed. The size test skips this when the number of
      // zones has changed since the press.
      if (FZonesAvantSelection.size() == Zones.size()) Zones = FZonesAvantSelection;
      const int32_t premiere = std::min(c, FIndiceAppui);
      const int32_t derniere = std::max(c, FIndiceAppui);
      // The pressed zone sets the state for the whole range, so in mode 3 a drag begun by
      // deselecting deselects.
      const bool etat = Zones[static_cast<size_t>(FIndiceAppui)].FStates.Contient(zsSelected);
      for (int32_t i = premiere; i <= derniere; ++i) {
        if (etat) {
          Zones[static_cast<size_t>(i)].FStates.Inclure(zsSelected);
        } else {
          Zones[static_cast<size_t>(i)].FStates.Exclure(zsSelected);
        }
      }
      if (OnSelectionZones) OnSelectionZones(*this, premiere, derniere, etat);
      SetSurvol(false, FTailleCaractere);
      // The rectangles are read after the repaint, which may have moved them, and the frame is
      // drawn last or the paint would cover it.
      const TRect a = Zones[static_cast<size_t>(premiere)].FRect;
      const TRect b = Zones[static_cast<size_t>(derniere)].FRect;
      cadre = TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                    std::max(a.Bottom, b.Bottom)};
    }
    Encadrer(cadre, kAccentSelection, clWhite);
    return;
  }
  if (FIndiceSurvol >= 0 && FIndiceSurvol < static_cast<int32_t>(Zones.size())) {
    // The old hover frame is undone by redrawing it in the border colour. This comes before the
    // new frame, which may share a border column with it.
    Encadrer(Zones[static_cast<size_t>(FIndiceSurvol)].FRect, FCouleurs.FBorderColor, clNone);
  }
  FIndiceSurvol = c;
  Encadrer(Zones[static_cast<size_t>(c)].FRect, CouleurTexteLisible(FCouleurs.FBorderColor), clNone);
}

// The click belongs to the zone that was pressed, wherever the button is released. The index is
// copied first and cleared only after the event, and the answer tells whether a zone was pressed.
bool TDrawZoneRects::MouseUp(TShiftState AShift, TPoint APoint) {
  TDrawControl::MouseUp(AShift, APoint);
  const int32_t appui = FIndiceAppui;
  if (appui >= 0) {
    SetSurvol(false, FTailleCaractere);
    if (OnClicZone) OnClicZone(*this, appui);
  }
  if (ControleFin && ControleFin->ContientPoint(APoint)) static_cast<void>(ControleFin->MouseUp(AShift, APoint));
  FIndiceAppui = -1;
  FIndiceSurvol = -1;
  return appui >= 0;
}

// Forgets earlier indices, so the first move inside neither continues an old drag nor redraws a
// frame around a zone left long ago.
void TDrawZoneRects::SurvolEntree() {
  FIndiceAppui = -1;
  FIndiceSurvol = -1;
}

void TDrawZoneRects::SurvolSortie() {
  FIndiceAppui = -1;
  FIndiceSurvol = -1;
}

// Accepts points outside the strip by bringing them to one pixel inside its ends, so a drag past
// an edge keeps acting on the zone there.
bool TDrawZoneRects::AjusterPointCapture(TPoint& APoint) {
  if (Zones.empty()) return false;
  const TRect premiere = Zones.front().FRect;
  const TRect derniere = Zones.back().FRect;
  // std::clamp requires its lower bound not to exceed the upper one; the max keeps this true when
  // the last rectangle is empty or very narrow.
  APoint.X = std::clamp(APoint.X, premiere.Left + 1, std::max(premiere.Left + 1, derniere.Right - 1));
  APoint.Y = std::clamp(APoint.Y, premiere.Top + 1, std::max(premiere.Top + 1, derniere.Bottom - 1));
  return true;
}

TCursor TDrawZoneRects::GetCurseurPoint(TPoint APoint) {
  return ModeSelection != 0 && ZoneAuPoint(APoint) >= 0 ? crHandPoint : crDefault;
}

// A zone's own hint comes first. Otherwise the caption is given only when it is too wide for the
// zone, followed by the share when there is a total: 1 out of 8 adds 12.5 (1/8).
String TDrawZoneRects::GetHintPoint(TPoint APoint) {
  const int32_t indice = ZoneAuPoint(APoint);
  if (indice < 0) return ControleFin && ControleFin->ContientPoint(APoint) ? ControleFin->GetHintPoint(APoint) : String();
  const TZoneRect& zone = Zones[static_cast<size_t>(indice)];
  if (!zone.FHint.empty() || zone.FCaption.empty()) return zone.FHint;
  String texte;
  if (GetCanvas() != nullptr && GetCanvas()->TextWidth(zone.FCaption) > LargeurZoneOuBouton(zone.FRect)) {
    texte = zone.FCaption;
  }
  if (FTotal > 0) {
    if (!texte.empty()) texte += u"\r\n";
    texte += Format(u" %s (%s/%s)", FormaterValeur(std::fabs(zone.FValue) * 100 / FTotal, 3),
                    FormaterValeur(zone.FValue, 3), FormaterValeur(FTotal, 3));
  }
  return texte;
}

void TDrawZoneRects::Click() {
  // The point of the press decides, not the current pointer, so the end control gets only clicks
  // that began on it.
  if (ControleFin && ControleFin->ContientPoint(GetPointAppui())) {
    ControleFin->Click();
    return;
  }
  TDrawControl::Click();
}

// ---------------------------------------------------------------------------
// TDrawGroupButtons

const std::array<TColor, 9> TDrawGroupButtons::CouleursBoutons = {
    CouleurRgb(0xE4, 0x1D, 0x36), CouleurRgb(0xF1, 0x6D, 0x71), CouleurRgb(0xE6, 0xA4, 0x46),
    CouleurRgb(0xF2, 0xD0, 0xA2), CouleurRgb(0x1E, 0x77, 0x51), CouleurRgb(0xC3, 0xDD, 0xCC),
    CouleurRgb(0x66, 0x99, 0xFF), CouleurRgb(0xB7, 0xCE, 0xFD), CouleurRgb(0xBD, 0xBD, 0xBD)};

bool TDrawGroupButtons::GetChecked(int32_t ABouton) const {
  return ABouton >= 0 && ABouton < static_cast<int32_t>(Boutons.size()) &&
         Boutons[static_cast<size_t>(ABouton)].FChecked;
}

// Mode 1 turns every request into a check, so its checked button can only be replaced by another.
// Mode 2 leaves the other buttons alone; the remaining modes clear them first, and unchecking may
// leave none. An unchanged state costs no repaint.
void TDrawGroupButtons::SetChecked(int32_t ABouton, bool AValeur) {
  if (ABouton < 0 || ABouton >= static_cast<int32_t>(Boutons.size())) return;
  const bool valeur = ModeSelection == 1 ? true : AValeur;
  if (Boutons[static_cast<size_t>(ABouton)].FChecked == valeur) return;
  if (ModeSelection != 2) {
    for (TGroupButton& bouton : Boutons) bouton.FChecked = false;
  }
  Boutons[static_cast<size_t>(ABouton)].FChecked = valeur;
  Redessiner();
}

String TDrawGroupButtons::GetCaptionBouton(int32_t ABouton) const {
  if (ABouton < 0 || ABouton >= static_cast<int32_t>(Boutons.size())) return {};
  return Boutons[static_cast<size_t>(ABouton)].FCaption;
}

// Disabled buttons are found too, so callers test FEnabled themselves.
int32_t TDrawGroupButtons::BoutonAuPoint(TPoint APoint) const {
  for (size_t i = 0; i < Boutons.size(); ++i) {
    if (ContientPointZone(Boutons[i].FRect, APoint)) return static_cast<int32_t>(i);
  }
  return -1;
}

String TDrawGroupButtons::TexteCompteur(const TGroupButton& ABouton) const {
  return Format(u" x%d", ABouton.FCompteurMulti);
}

void TDrawGroupButtons::CalculerRectangles() {
  TRect R = GetBoundsRect();
  const int32_t g = ConvertirDPI(2);
  if (LargeurAuto) R.Right = R.Left + CalculerLargeurNaturelle();
  const int32_t n = static_cast<int32_t>(Boutons.size());
  if (n == 0) return;
  // Between n buttons lie n - 1 gaps of 2 * g. With 3 buttons, g 2 and 308 pixels, w is (308 - 8)
  // / 3 = 100 and the buttons start at 0, 104 and 208; the last takes what the division leaves.
  const int32_t w = (LargeurZoneOuBouton(R) - (2 * n - 2) * g) / n;
  int32_t x = R.Left;
  for (int32_t i = 0; i < n; ++i) {
    Boutons[static_cast<size_t>(i)].FRect = TRect{x, R.Top, i == n - 1 ? R.Right : x + w, R.Bottom};
    x += w + 2 * g;
  }
}

// All buttons get the width of the widest, and the gaps are counted as in CalculerRectangles so
// that its division gives this width back.
int32_t TDrawGroupButtons::CalculerLargeurNaturelle() {
  AppliquerPolice();
  TCanvas* canvas = GetCanvas();
  const int32_t n = static_cast<int32_t>(Boutons.size());
  const int32_t g = ConvertirDPI(2);
  if (canvas == nullptr || n == 0) return 0;
  const TFont sauve = canvas->Font();
  TFont gras = sauve;
  // Checked captions are drawn bold, so measuring in bold keeps the width the same when a button
  // is checked.
  gras.Style.Inclure(fsBold);
  canvas->SetFont(gras);
  int32_t plusLarge = 0;
  const int32_t cote = GetHauteur() + 2 * g;
  for (const TGroupButton& bouton : Boutons) {
    int32_t largeur = static_cast<int32_t>(1.4 * canvas->TextWidth(bouton.FCaption));
    if (bouton.FInfoChar.Initialized()) {
      const TRect glyphe = MesurerGlypheTabulaFont(*canvas, TRect{0, 0, cote, cote}, bouton.FInfoChar);
      largeur += LargeurZoneOuBouton(glyphe);
    }
    plusLarge = std::max(plusLarge, largeur);
  }
  // The measuring runs in the middle of a paint, through CalculerRectangles, so the canvas font
  // must come back unchanged.
  canvas->SetFont(sauve);
  return plusLarge * n + (2 * n - 2) * g;
}

int32_t TDrawGroupButtons::GetHauteur() { return HauteurBoiteTexte(); }

void TDrawGroupButtons::DessinerFond() {
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  canvas->SetBrush(TBrush{FCouleurs.FClientColor != clNone ? FCouleurs.FClientColor : GetCouleurFond(), bsSolid});
  // Dessiner relies on this call to place the buttons before it draws them. Only the buttons are
  // filled, not the gaps between them.
  CalculerRectangles();
  for (const TGroupButton& bouton : Boutons) canvas->FillRect(bouton.FRect);
}

void TDrawGroupButtons::Dessiner() {
  TCanvas* canvas = GetCanvas();
  AppliquerPolice();
  if (!EstSurvole()) FIndiceSurvol = -1;
  DessinerFond();
  const int32_t g = ConvertirDPI(2);
  for (size_t i = 0; i < Boutons.size(); ++i) {
    TGroupButton& bouton = Boutons[i];
    const bool survole = static_cast<int32_t>(i) == FIndiceSurvol;
    // The previous button may have left the font bold, which would distort the text width measured
    // below.
    EncreZone(*canvas, canvas->Font().Color, false);
    canvas->SetPen(TPen{canvas->Pen().Color, 1, psSolid});
    TRect texte = bouton.FRect;
    TRect carre{};
    const bool avecGlyphe = bouton.FInfoChar.Initialized();
    const int32_t hauteurBouton = bouton.FRect.Bottom - bouton.FRect.Top;
    if (avecGlyphe) {
      // The text may use only what the glyph's square and the margins leave of the button.
      const int32_t largeurTexte = std::min(2 * g + canvas->TextWidth(bouton.FCaption),
                                            LargeurZoneOuBouton(bouton.FRect) - hauteurBouton - 2 * g);
      if (bouton.FTextAlign == taRightJustify) {
        carre = TRect{bouton.FRect.Left, bouton.FRect.Top, bouton.FRect.Left + hauteurBouton, bouton.FRect.Bottom};
        texte = TRect{carre.Right, bouton.FRect.Top, carre.Right + largeurTexte, bouton.FRect.Bottom};
      } else {
        texte = TRect{bouton.FRect.Left + 2 * g, bouton.FRect.Top, bouton.FRect.Left + 2 * g + largeurTexte,
                      bouton.FRect.Bottom};
        carre = TRect{bouton.FRect.Right - g - hauteurBouton, bouton.FRect.Top, bouton.FRect.Right - g,
                      bouton.FRect.Bottom};
      }
      carre = TRect{carre.Left + g, carre.Top + g, carre.Right - g, carre.Bottom - g};
    }
    const TRect cadre{bouton.FRect.Left, bouton.FRect.Top, bouton.FRect.Right + canvas->Pen().Width - 1,
                      bouton.FRect.Bottom + canvas->Pen().Width - 1};
    if (bouton.FChecked) {
      TColor fond = CouleursBoutons[bouton.FActiveClr];
      // A button with a counter takes the pastel tone of its colour; the text colour is then
      // derived from that final background.
      if (bouton.FCompteurMulti > 0) fond = CouleurPastel(fond);
      const TColor lisible = CouleurTexteLisible(fond);
      canvas->SetBrush(TBrush{fond, bsSolid});
      EncreZone(*canvas, canvas->Font().Color, true);
      // A checked face is drawn without the hovered look, so hovering shows only in the colour of
      // its border.
      const TColor plume = (survole && bouton.FEnabled && FEnabled) ? lisible : CouleursNeutres[5];
      canvas->SetPen(TPen{plume, 1, psSolid});
      DessinerFond6Etats(*canvas, cadre, NumeroAspect(bouton.FEnabled, FAppuye, false, false), true, false, fond,
                         lisible, lisible);
      EncreZone(*canvas, lisible, true);
    } else {
      DessinerFond6Etats(*canvas, cadre, NumeroAspect(bouton.FEnabled, FAppuye, false, survole), true, false, clNone,
                         clNone, clNone);
      EncreZone(*canvas, ql::GetCouleurTexte(bouton.FEnabled && FEnabled), false);
    }
    BrosseZoneTransparente(*canvas);
    if (avecGlyphe) {
      if (!LargeurAuto) texte.Right = carre.Left - 4 * g;
      DessinerGlypheTabulaFont(*canvas, carre, bouton.FInfoChar, kGlypheADroite, kGlypheCentreV, clNone);
    } else {
      texte = TRect{texte.Left + g, texte.Top, texte.Right - g, texte.Bottom};
    }
    if (bouton.FCompteurMulti > 0) {
      const String compteur = TexteCompteur(bouton);
      const int32_t largeurCompteur = canvas->TextWidth(compteur);
      DessinerTexteAligne(*canvas, texte, compteur, kTexteADroite, kTexteUneLigne);
      // The counter's room is taken from the right before the caption is centred, so the two do
      // not overlap; the max stops the rectangle from turning inside out.
      texte.Right = std::max(texte.Left, texte.Right - largeurCompteur);
    }
    DessinerTexteAligne(*canvas, texte, bouton.FCaption, kTexteCentre, kTexteUneLigne);
    // Kept for GetHintPoint, which passes it to TexteHint as the room the caption had.
    bouton.FDrawTextRect = texte;
  }
}

// The selection changes on the press, not in Click. The host is asked afterwards and can refuse
// through accepte.
void TDrawGroupButtons::MouseDown(TShiftState AShift, TPoint APoint) {
  TDrawControl::MouseDown(AShift, APoint);
  if (!FEnabled) return;
  const int32_t b = BoutonAuPoint(APoint);
  if (b < 0 || !Boutons[static_cast<size_t>(b)].FEnabled) return;
  // All the checks are saved, not just the pressed one, because SetChecked may clear the other
  // buttons and a refusal must bring them all back.
  std::vector<bool> avant;
  for (const TGroupButton& bouton : Boutons) avant.push_back(bouton.FChecked);
  if (ModeSelection == 1) {
    SetChecked(b, true);
  } else {
    SetChecked(b, !Boutons[static_cast<size_t>(b)].FChecked);
  }
  bool accepte = true;
  if (OnChangement) OnChangement(*this, b, accepte);
  if (!accepte) {
    for (size_t i = 0; i < Boutons.size() && i < avant.size(); ++i) Boutons[i].FChecked = avant[i];
    Redessiner();
  }
}

void TDrawGroupButtons::MouseMove(TShiftState AShift, TPoint APoint) {
  TDrawControl::MouseMove(AShift, APoint);
  const int32_t b = BoutonAuPoint(APoint);
  // Repaints only when the pointer changes button, or moves between a button and a gap.
  if (b != FIndiceSurvol) {
    FIndiceSurvol = b;
    SetSurvol(true, FTailleCaractere);
  }
}

TCursor TDrawGroupButtons::GetCurseurPoint(TPoint APoint) {
  const int32_t b = BoutonAuPoint(APoint);
  return (FEnabled && b >= 0 && Boutons[static_cast<size_t>(b)].FEnabled) ? GetCurseur() : crDefault;
}

String TDrawGroupButtons::GetHintPoint(TPoint APoint) {
  const int32_t b = BoutonAuPoint(APoint);
  if (!FEnabled || b < 0 || !Boutons[static_cast<size_t>(b)].FEnabled) return {};
  const TGroupButton& bouton = Boutons[static_cast<size_t>(b)];
  const String texte = bouton.FCompteurMulti > 0 ? Format(u"%s x%d", bouton.FCaption, bouton.FCompteurMulti)
                                                 : bouton.FCaption;
  // The font takes the weight Dessiner gives the caption, bold when checked, before the text and
  // its rectangle go to TexteHint.
  if (TCanvas* canvas = GetCanvas()) EncreZone(*canvas, canvas->Font().Color, bouton.FChecked);
  return TexteHint(bouton.FHint, texte, bouton.FDrawTextRect);
}

}  // namespace ql
