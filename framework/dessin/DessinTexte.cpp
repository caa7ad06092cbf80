/*
 * Two families of text drawing share this code. DessinerTexte and its variants, like
 * DessinerTexteAligne, take an alignment and option bits: they cut the text, measure it with
 * DT_CALCRECT, place it, then draw it through DessinerAvecHalo. The EcrireTexte functions take raw
 * DrawText flags instead and neither cut the text nor draw a halo. Measuring and drawing must use
 * the same font and cut text, or the rectangle would not match what is written. Several functions
 * leave the canvas's font changed when they return.
 */
#include "framework/dessin/DessinTexte.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "framework/graphique/ConversionsCouleurs.h"

namespace ql {

namespace {

// A text exactly at the limit is kept whole.
String CouperTexte(const String& ATexte, uint8_t AOptions) {
  const size_t limite = (AOptions & kTexteUneLigne) != 0 ? kLongueurMaxTexteUneLigne : kLongueurMaxTexte;
  return ATexte.size() > limite ? ATexte.substr(0, limite) : ATexte;
}

void DefinirStyle(TCanvas& ACanvas, TFontStyles AStyle) {
  TFont police = ACanvas.Font();
  police.Style = AStyle;
  ACanvas.SetFont(police);
}

void DefinirCouleurPolice(TCanvas& ACanvas, TColor ACouleur) {
  TFont police = ACanvas.Font();
  police.Color = ACouleur;
  ACanvas.SetFont(police);
}

TColor CouleurHalo(TColor ACouleurHalo, TColor ACouleurTexte) {
  return ACouleurHalo == clNone ? CouleurTexteLisible(ACouleurTexte) : ACouleurHalo;
}

// The four sides and four corners around the text; (0, 0) is absent because the text itself is
// drawn there last.
constexpr std::array<TPoint, 8> kDecalagesHalo = {
    {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};

// DrawText of ATexte in ARect, over a halo when AAvecHalo: with a clear
// brush, the text in the halo colour at the eight one-pixel offsets, then in
// the font colour at its place; on one line, each rectangle as high as "0".
void DessinerAvecHalo(TCanvas& ACanvas, const TRect& ARect, const String& ATexte, uint32_t AFlags, bool AAvecHalo,
                      bool AUneLigne, TColor ACouleurHalo) {
  if (!AAvecHalo) {
    // DrawText takes its rectangle by reference, so it gets a copy.
    TRect rect = ARect;
    ACanvas.DrawText(ATexte, rect, AFlags);
    return;
  }
  // Saved before the brush and the font colour change, so that the restore at the end covers both.
  const int32_t niveau = ACanvas.SaveDC();
  ACanvas.SetBrush({ACanvas.Brush().Color, bsClear});
  // Read before the halo colour replaces it in the font: it serves to choose a default halo and to
  // draw the final pass.
  const TColor couleurTexte = ACanvas.Font().Color;
  TRect place = ARect;
  if (AUneLigne) place.Bottom = place.Top + ACanvas.TextHeight(u"0");
  DefinirCouleurPolice(ACanvas, CouleurHalo(ACouleurHalo, couleurTexte));
  for (const TPoint& decalage : kDecalagesHalo) {
    TRect rect{place.Left + decalage.X, place.Top + decalage.Y, place.Right + decalage.X,
               place.Bottom + decalage.Y};
    ACanvas.DrawText(ATexte, rect, AFlags);
  }
  // The text comes last so that it covers the halo copies where they overlap it.
  DefinirCouleurPolice(ACanvas, couleurTexte);
  ACanvas.DrawText(ATexte, place, AFlags);
  // The level was just saved: restoring it cannot fail.
  static_cast<void>(ACanvas.RestoreDC(niveau));
}

// The line height of the canvas, at least one pixel.
int32_t HauteurUneLigne(TCanvas& ACanvas) { return std::max(1, HauteurLigne(ACanvas).cy); }

}  // namespace

// An unknown alignment falls back to left. The single-line option only leaves out DT_WORDBREAK and
// does not set DT_SINGLELINE, so a line break inside the text still starts a new line.
uint32_t FlagsDessinTexte(uint8_t AAlignement, uint8_t AOptions) {
  uint32_t flags = DT_NOPREFIX;
  switch (AAlignement) {
    case kTexteADroite:
    case kTexteFinissantAuPoint:
      flags |= DT_RIGHT;
      break;
    case kTexteCentre:
      flags |= DT_CENTER;
      break;
    default:
      flags |= DT_LEFT;
      break;
  }
  if ((AOptions & kTexteUneLigne) == 0) flags |= DT_WORDBREAK;
  if ((AOptions & kTexteSansPointsSuspension) == 0) flags |= DT_END_ELLIPSIS | DT_WORD_ELLIPSIS;
  return flags;
}

TRect CalculerRectangleTexte(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ALargeur, const String& ATexte,
                             uint8_t AAlignement, TFontStyles AStyle, uint8_t AOptions) {
  // Set before any measure, since the style changes the widths.
  DefinirStyle(ACanvas, AStyle);
  const String texte = CouperTexte(ATexte, AOptions);
  const bool largeurPropre = ALargeur == 0;
  const bool italique = AStyle.Contient(fsItalic);
  int32_t largeur = ALargeur;
  // Italic glyphs lean past their advance, so a blank is added to the measured text to make room
  // for the slant.
  if (largeurPropre) largeur = ACanvas.TextWidth(italique ? texte + u' ' : texte);
  // One line high to start with; DT_CALCRECT then sets the real bottom from the wrapped text.
  TRect rect{X, Y, X + largeur, Y + HauteurLigne(ACanvas).cy};
  ACanvas.DrawText(texte, rect, FlagsDessinTexte(AAlignement, AOptions) | DT_CALCRECT);
  // DT_CALCRECT fits the glyphs' advance: the italic text keeps its blank.
  if (largeurPropre && italique) rect.Right = std::max(rect.Right, X + largeur);
  if ((AOptions & kTexteAvecHalo) != 0) rect = {rect.Left - 1, rect.Top - 1, rect.Right + 1, rect.Bottom + 1};
  return rect;
}

TRect DessinerTexte(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ALargeur, int32_t AHauteur, const String& ATexte,
                    uint8_t AAlignement, TFontStyles AStyle, uint8_t AOptions, TColor ACouleurHalo) {
  // Leaves before the measure, so the font style of the canvas is not touched in this case.
  if (ATexte.empty() || ALargeur < 0) return {X, Y, X, Y};
  // Only the size of this rectangle is used; its position is worked out again below from the
  // alignment.
  const TRect mesure = CalculerRectangleTexte(ACanvas, X, Y, ALargeur, ATexte, AAlignement, AStyle, AOptions);
  const int32_t largeurMesuree = mesure.Right - mesure.Left;
  const int32_t hauteurMesuree = mesure.Bottom - mesure.Top;
  // A given height can only reduce the measured one: for a text 30 high, 20 gives 20, while 0 or
  // 50 gives 30.
  const int32_t hauteur = (AHauteur > 0 && AHauteur < hauteurMesuree) ? AHauteur : hauteurMesuree;
  const bool avecLargeur = ALargeur > 0;

  // The rectangle answered to the caller. With X = 100, a width of 200 and a text 50 wide, it runs
  // from 100 to 150 on the left, 250 to 300 on the right, 175 to 225 centred, and 50 to 100 when
  // ending at the point.
  TRect occupe{X, Y, X + largeurMesuree, Y + hauteur};
  if (AAlignement == kTexteADroite && avecLargeur) {
    occupe = {X + ALargeur - largeurMesuree, Y, X + ALargeur, Y + hauteur};
  } else if (AAlignement == kTexteCentre) {
    const int32_t gauche = X + (ALargeur - largeurMesuree) / 2;
    occupe = {gauche, Y, gauche + largeurMesuree, Y + hauteur};
  } else if (AAlignement == kTexteFinissantAuPoint) {
    occupe = {X - largeurMesuree, Y, X, Y + hauteur};
  }

  int32_t largeurDessin = largeurMesuree;
  if (avecLargeur) {
    // Right-aligned and centred texts are drawn in the whole width given, since DrawText places
    // them in it by its own flag; the others need no more than the text's width.
    const bool toutLaLargeur = AAlignement == kTexteADroite || AAlignement == kTexteCentre;
    largeurDessin = toutLaLargeur ? ALargeur : std::min(ALargeur, largeurMesuree);
  }
  TRect dessin = AAlignement == kTexteFinissantAuPoint ? TRect{X - largeurDessin, Y, X, Y + hauteur}
                                                       : TRect{X, Y, X + largeurDessin, Y + hauteur};
  if (ACanvas.HandleAllocated()) {
    const int32_t ligne = HauteurUneLigne(ACanvas);
    // The integer division drops a partial last line: a height of 50 with lines of 16 draws 48.
    // The rectangle answered keeps the 50.
    if (hauteur > ligne) dessin.Bottom = dessin.Top + hauteur / ligne * ligne;
  }
  DessinerAvecHalo(ACanvas, dessin, CouperTexte(ATexte, AOptions), FlagsDessinTexte(AAlignement, AOptions),
                   (AOptions & kTexteAvecHalo) != 0, (AOptions & kTexteUneLigne) != 0, ACouleurHalo);
  return occupe;
}

TRect DessinerTexteAuPoint(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ALargeur, const String& ATexte,
                           uint8_t AAlignement, TFontStyles AStyle, uint8_t AOptions, TColor ACouleurHalo) {
  return DessinerTexte(ACanvas, X, Y, ALargeur, 0, ATexte, AAlignement, AStyle, AOptions, ACouleurHalo);
}

TRect DessinerTexteDansRect(TCanvas& ACanvas, const TRect& ARect, const String& ATexte, uint8_t AAlignement,
                            TFontStyles AStyle, uint8_t AOptions, TColor ACouleurHalo) {
  return DessinerTexte(ACanvas, ARect.Left, ARect.Top, ARect.Right - ARect.Left, ARect.Bottom - ARect.Top, ATexte,
                       AAlignement, AStyle, AOptions, ACouleurHalo);
}

void DessinerTexteAligne(TCanvas& ACanvas, const TRect& ARect, const String& ATexte, uint8_t AAlignement,
                         uint8_t AOptions, TColor ACouleurHalo) {
  const String texte = CouperTexte(ATexte, AOptions);
  // Only left, right and centre make sense inside a rectangle; any other alignment becomes left.
  uint8_t alignement = AAlignement <= kTexteCentre ? AAlignement : kTexteAGauche;
  // Measured whole: an ellipsis would hide that the text is wider.
  TRect mesure = ARect;
  ACanvas.DrawText(texte, mesure,
                   (FlagsDessinTexte(alignement, AOptions) & ~(DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) | DT_CALCRECT);
  const int32_t largeurRect = ARect.Right - ARect.Left;
  const int32_t hauteurRect = ARect.Bottom - ARect.Top;
  int32_t largeur = mesure.Right - mesure.Left;
  int32_t hauteur = mesure.Bottom - mesure.Top;
  // Too wide for the rectangle: left alignment keeps the start of the text in view, and the
  // drawing flags bring back the ellipsis unless the options forbid it.
  if (largeur > largeurRect) {
    largeur = largeurRect;
    alignement = kTexteAGauche;
  }
  hauteur = std::min(hauteur, hauteurRect);
  // A text 16 high in a rectangle 30 high starts 7 below its top. The height was limited just
  // before, so the start never lies above the rectangle.
  const int32_t haut = ARect.Top + (hauteurRect - hauteur) / 2;
  int32_t gauche = ARect.Left;
  if (alignement == kTexteADroite) {
    gauche = ARect.Right - largeur;
  } else if (alignement == kTexteCentre) {
    gauche = ARect.Left + (largeurRect - largeur) / 2;
  }
  DessinerAvecHalo(ACanvas, {gauche, haut, gauche + largeur, haut + hauteur}, texte,
                   FlagsDessinTexte(alignement, AOptions), (AOptions & kTexteAvecHalo) != 0,
                   (AOptions & kTexteUneLigne) != 0, ACouleurHalo);
}

// Nothing is saved or restored here: on return the brush is clear and the font has ACouleurTexte.
void TexteAvecHalo(TCanvas& ACanvas, int32_t X, int32_t Y, const String& ATexte, TColor ACouleurTexte,
                   TColor ACouleurHalo) {
  // With a filled background, each pass would paint over the ones before it.
  ACanvas.SetBrush({ACanvas.Brush().Color, bsClear});
  DefinirCouleurPolice(ACanvas, CouleurHalo(ACouleurHalo, ACouleurTexte));
  for (const TPoint& decalage : kDecalagesHalo) ACanvas.TextOut(X + decalage.X, Y + decalage.Y, ATexte);
  DefinirCouleurPolice(ACanvas, ACouleurTexte);
  ACanvas.TextOut(X, Y, ATexte);
}

// Works by estimate, then by steps: the height is first scaled by the ratio of allowed to measured
// width, then lowered one by one while the text is still too wide. This takes far fewer measures
// than stepping down from the start.
bool AjusterPoliceALargeur(TCanvas& ACanvas, int32_t ALargeurMax, int32_t AHauteurPolice, const String& ATexte,
                           TSize& AEtendue) {
  constexpr int32_t kHauteurMin = 3;
  // The sign of a font height selects what it measures (cell or character), so the search runs on
  // the absolute value and puts the sign back.
  const int32_t signe = AHauteurPolice < 0 ? -1 : 1;
  // Sets the font and AEtendue together, so that the extent always matches the height left on the
  // canvas.
  auto mesurer = [&](int32_t AHauteur) {
    TFont police = ACanvas.Font();
    police.SetHeight(signe * AHauteur);
    ACanvas.SetFont(police);
    AEtendue = ACanvas.TextExtent(ATexte);
  };
  int32_t hauteur = std::abs(AHauteurPolice);
  mesurer(hauteur);
  if (AEtendue.cx <= ALargeurMax) return true;
  // A height of 20 that measures 200 for an allowed 100 gives 10. The product is made in 64 bits
  // so that it cannot overflow, and a negative allowed width counts as 0.
  const int64_t proportion =
      AEtendue.cx > 0 ? static_cast<int64_t>(hauteur) * std::max(0, ALargeurMax) / AEtendue.cx : 0;
  hauteur = static_cast<int32_t>(std::max<int64_t>(kHauteurMin, std::min<int64_t>(proportion, hauteur)));
  // Glyph widths do not shrink exactly with the height, so the estimate is measured before it is
  // accepted.
  mesurer(hauteur);
  while (AEtendue.cx > ALargeurMax && hauteur > kHauteurMin) mesurer(--hauteur);
  return AEtendue.cx <= ALargeurMax;
}

TSize HauteurLigne(TCanvas& ACanvas) { return ACanvas.TextExtent(u"M"); }

TSize MesurerTexte(const TFont& AFont, const String& ATexte, int32_t APixelsParPouce) {
  TCanvas* canvas = CanvasMesureAvecPolice(AFont, APixelsParPouce);
  return canvas == nullptr ? TSize{} : canvas->TextExtent(ATexte);
}

TSize MesurerTexteMultiligne(const TFont& AFont, const String& ATexte, const TRect& ARect, uint32_t AFlags,
                             int32_t APixelsParPouce) {
  TCanvas* canvas = CanvasMesureAvecPolice(AFont, APixelsParPouce);
  if (canvas == nullptr) return {};
  TRect rect = ARect;
  // DT_CALCRECT is added whatever the flags, so the call sizes the copy and draws nothing on the
  // shared canvas.
  canvas->DrawText(ATexte, rect, AFlags | DT_CALCRECT);
  return {rect.Right - rect.Left, rect.Bottom - rect.Top};
}

void CentrerVerticalementTexte(TCanvas& ACanvas, TRect& ARect, const String& ATexte, uint32_t AFlags,
                               int32_t AMarge) {
  TRect mesure = ARect;
  ACanvas.DrawText(ATexte, mesure, AFlags | DT_CALCRECT);
  const int32_t hauteurTexte = mesure.Bottom - mesure.Top;
  const int32_t hauteurRect = ARect.Bottom - ARect.Top;
  if (hauteurTexte - 2 * AMarge > hauteurRect) {
    // Not even one line fits: ARect is left as it came.
    if (hauteurRect < ACanvas.TextHeight(u"M")) return;
    const int32_t ligne = HauteurUneLigne(ACanvas);
    // With no margin, a rectangle 50 high and lines of 16 give 48, three whole lines. Margins
    // larger than the rectangle give 0 rather than a negative height.
    const int32_t hauteur = std::max(0, hauteurRect - 2 * AMarge) / ligne * ligne;
    ARect.Top += AMarge;
    ARect.Bottom = ARect.Top + hauteur;
    return;
  }
  // Both heights were taken before Top moves, and Bottom follows from the new Top: a text 16 high
  // in a rectangle 40 high moves the top down by 12.
  ARect.Top += (hauteurRect - hauteurTexte) / 2;
  ARect.Bottom = ARect.Top + hauteurTexte;
}

void EcrireTexteDansRect(TCanvas& ACanvas, const TRect& ARect, const String& ATexte, uint32_t AFlags) {
  if (ATexte.empty()) return;
  // No device to lay the text out on: the flags and the rectangle's size play no part in this
  // case.
  if (!ACanvas.HandleAllocated()) {
    ACanvas.TextOut(ARect.Left, ARect.Top, ATexte);
    return;
  }
  const TModeFond mode = ACanvas.BkMode();
  ACanvas.SetBkMode(TModeFond::TRANSPARENT);
  TRect rect = ARect;
  uint32_t flags = AFlags;
  // In a rectangle 100 wide, a text of 98 exceeds 97 and is written in the 94 left between the
  // insets. A wrapped text keeps its centring, since its lines are broken to that width.
  if ((flags & DT_CENTER) != 0 && ACanvas.TextWidth(ATexte) > rect.Right - rect.Left - 3) {
    rect.Left += 3;
    rect.Right -= 3;
    if ((flags & DT_WORDBREAK) == 0) flags &= ~DT_CENTER;
  }
  // DrawText honours DT_VCENTER only together with DT_SINGLELINE, which is why wrapped texts need
  // the explicit centring below.
  if ((flags & DT_WORDBREAK) == 0) flags |= DT_SINGLELINE;
  flags |= DT_NOPREFIX;
  // Comes after the flags are final, so that the height is measured with the same layout as the
  // one drawn.
  if ((flags & DT_VCENTER) != 0) CentrerVerticalementTexte(ACanvas, rect, ATexte, flags, 0);
  ACanvas.DrawText(ATexte, rect, flags);
  ACanvas.SetBkMode(mode);
}

void EcrireTexteDecale(TCanvas& ACanvas, const TRect& ARect, int32_t Dx, int32_t Dy, const String& ATexte,
                       uint32_t AFlags) {
  EcrireTexteDansRect(ACanvas, {ARect.Left + Dx, ARect.Top + Dy, ARect.Right + Dx, ARect.Bottom + Dy}, ATexte,
                      AFlags);
}

void EcrireTexteRect(TCanvas& ACanvas, const TRect& ARect, const String& ATexte, uint32_t AFlags, int32_t Dx,
                     int32_t Dy) {
  // The fill covers ARect where it stands; only the text is moved by (Dx, Dy).
  ACanvas.FillRect(ARect);
  EcrireTexteDecale(ACanvas, ARect, Dx, Dy, ATexte, AFlags);
}

}  // namespace ql
