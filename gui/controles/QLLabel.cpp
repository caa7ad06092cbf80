/*
 * Turns a label's style into font, colours, cursor and transparency, measures the caption for
 * auto-sizing and for the hint, and paints it. Changes of style, enabled state, scale, and for
 * links of font and hover, lead back to AppliquerStyle; FGardeStyle stops the font it sets from
 * calling it again through FontChanged. FlagsTexte gives painting and sizing the same basic text
 * rules, so that the measured size suits what is drawn.
 */
#include "gui/controles/QLLabel.h"

#include <algorithm>

#include "framework/dessin/DessinTexte.h"
#include "gui/controles/Alignement.h"
#include "gui/controles/EtatComposant.h"
#include "gui/controles/PreparationSkin.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

// What the label's caption is measured with before its hint shows.
constexpr uint32_t kFlagsMesureHintLabel = 0x800400;

}  // namespace

TQLCustomLabel::TQLCustomLabel(QWidget* AParent) : TControleQL(AParent) {
  FTransparent = true;
  // The style decides colour and font, so the parent's must not replace them.
  SetParentColor(false);
  SetParentFont(false);
  SetParentShowHint(false);
  resize(20, height());
  FLblStyle = lDefault;
  FHintSuitLegende = true;
  SetAutoSize(true);
  AppliquerStyle(false);
  SetStyleElements(this, StyleElementsBordure);
}

void TQLCustomLabel::SetLblStyle(TypeLblStyle AStyle) {
  FLblStyle = AStyle;
  AppliquerStyle(false);
}

void TQLCustomLabel::AppliquerStyle(bool ASurvol) {
  if (FGardeStyle) return;
  FGardeStyle = true;
  const TFont actuelle = Font();
  const bool actif = isEnabled();
  TFontStyles styles;
  TColor couleur = GetCouleurTexte(actif);
  bool programme = false;
  switch (FLblStyle) {
    case lDefault: break;
    case lHyperText:
      styles = actuelle.Style;
      if (ASurvol && actif) {
        styles.Inclure(fsUnderline);
      } else {
        styles.Exclure(fsUnderline);
      }
      // The text colour a style chose (the theme's, not the program's)
      // counts as the default one too: in the dark theme it is not
      // clWindowText.
      couleur = actuelle.Color == clWindowText || actuelle.Color == FCouleurDuStyle ? GetCouleurLien() : actuelle.Color;
      // A colour set by the program is not recorded in FCouleurDuStyle, or the next call would
      // take it for the style's own and replace it. A link made red stays red: red is neither
      // clWindowText nor the recorded colour, so each call keeps it.
      programme = couleur == actuelle.Color && couleur != GetCouleurLien();
      SetCursor(kCurseurClic);
      break;
    case lBaseConnaissance:
      styles = actuelle.Style;
      styles.Inclure(fsUnderline);
      couleur = GetCouleurLien();
      if (ASurvol && actif) {
        FTransparent = false;
        SetColor(GetCouleurFondSurvol());
      } else {
        // The hover colour stays set in the label but no longer shows, since Paint fills only when
        // not transparent.
        FTransparent = true;
      }
      SetCursor(kCurseurClic);
      break;
    case LMainInformation: styles = TFontStyles{fsBold}; break;
    case lDark:
      couleur = GetCouleurTexte(true);
      SetColor(GetCouleurFondSurvol());
      break;
    case lWarning:
      styles = TFontStyles{fsBold};
      couleur = GetCouleurRouge(false);
      break;
  }
  TFont police;
  police.SetPixelsPerInch(PixelsPerInch());
  InitialiserPolice(&police, styles, 8, couleur);
  SetFont(police);
  if (!programme) FCouleurDuStyle = couleur;
  // lBaseConnaissance has set its transparency above; of the others only lDark is opaque. A value
  // given through SetTransparent therefore lasts until the style is next applied.
  if (FLblStyle != lBaseConnaissance) FTransparent = FLblStyle != lDark;
  Invalidate();
  FGardeStyle = false;
}

void TQLCustomLabel::SetHint(const String& AHint) {
  TControleQL::SetHint(AHint);
  FHintSuitLegende = false;
}

void TQLCustomLabel::SetTransparent(bool ATransparent) {
  FTransparent = ATransparent;
  Invalidate();
}

void TQLCustomLabel::SetAlignment(uint8_t AAlignement) {
  FAlignment = AAlignement;
  AdjustSize();
  Invalidate();
}

void TQLCustomLabel::SetLayout(TVerticalAlignment ALayout) {
  FLayout = ALayout;
  Invalidate();
}

void TQLCustomLabel::SetWordWrap(bool AWordWrap) {
  FWordWrap = AWordWrap;
  AdjustSize();
  Invalidate();
}

void TQLCustomLabel::SetEllipsisFin(bool AEllipsis) {
  FEllipsisFin = AEllipsis;
  Invalidate();
}

// DT_NOPREFIX shows an ampersand as it is. The ellipsis is left out when wrapping, and left
// alignment needs no flag.
uint32_t TQLCustomLabel::FlagsTexte() const {
  uint32_t flags = DT_NOPREFIX | DT_EXPANDTABS;
  if (FAlignment == kTexteADroite) flags |= DT_RIGHT;
  if (FAlignment == kTexteCentre) flags |= DT_CENTER;
  if (FWordWrap) flags |= DT_WORDBREAK;
  if (FEllipsisFin && !FWordWrap) flags |= DT_END_ELLIPSIS;
  return flags;
}

void TQLCustomLabel::Paint(TCanvas& ACanvas) {
  if (!FTransparent) {
    ACanvas.SetBrush({Color(), bsSolid});
    ACanvas.FillRect(ClientRect());
  }
  ACanvas.SetFont(Font());
  ACanvas.SetBrush({clNone, bsClear});
  const String texte = Caption();
  TRect zone = ClientRect();
  if (FLayout != taAlignTop) {
    // Measured on a copy, because DT_CALCRECT changes the rectangle it is given.
    TRect mesure = zone;
    (void)ACanvas.DrawText(texte.empty() ? String(u" ") : texte, mesure, FlagsTexte() | DT_CALCRECT);
    const int32_t hauteur = mesure.Bottom - mesure.Top;
    const int32_t libre = zone.Bottom - zone.Top - hauteur;
    // In a label 40 high, a text of 14 leaves 26: Top moves down by 26 at the bottom and by 13 in
    // the centre. For a text taller than the label the rest is negative and Top moves up, so with
    // taAlignBottom the last lines are the ones that show.
    zone.Top += FLayout == taAlignBottom ? libre : libre / 2;
  }
  (void)ACanvas.DrawText(texte, zone, FlagsTexte());
}

// When wrapping, the present width is kept and only the height is answered; otherwise both follow
// the text. The ellipsis flag is removed so that the whole caption is measured, and a blank stands
// in for an empty caption to keep the height of a line.
bool TQLCustomLabel::CanAutoSize(int32_t& ALargeur, int32_t& AHauteur) {
  TCanvas* canvas = CanvasMesureAvecPolice(Font(), PixelsPerInch());
  if (canvas == nullptr) return false;
  TRect mesure{0, 0, FWordWrap ? width() : 0, 0};
  const String texte = Caption().empty() ? String(u" ") : Caption();
  (void)canvas->DrawText(texte, mesure, (FlagsTexte() & ~DT_END_ELLIPSIS) | DT_CALCRECT);
  if (!FWordWrap) ALargeur = mesure.Right - mesure.Left;
  AHauteur = mesure.Bottom - mesure.Top;
  return true;
}

// Measures on the label itself, which is really resized. Auto-sizing goes off first so that it
// cannot undo the requested width, and on again to work out the size.
TRect TQLCustomLabel::CalculerTailleAuto(int32_t ALargeur, bool ADetacher) {
  const bool autoSize = AutoSize();
  const TAlign alignement = GetAlign(this);
  SetAutoSize(false);
  if (ADetacher) SetAlign(this, alNone);
  const TAlign courant = GetAlign(this);
  // Under the other alignments the width is not the label's to choose, so ALargeur is ignored.
  if ((courant == alNone || courant == alLeft || courant == alRight) && ALargeur != 0) resize(ALargeur, height());
  SetAutoSize(true);
  // Read before the alignment goes back, since that may change the size again.
  const TRect resultat = ClientRect();
  if (ADetacher) SetAlign(this, alignement);
  if (AutoSize() != autoSize) SetAutoSize(autoSize);
  return resultat;
}

bool TQLCustomLabel::HintAAfficher(TInfosHint& AInfos) {
  // A hint text that differs from the caption is left alone, whatever the fit.
  if (FHintSuitLegende && AInfos.Texte == Caption() && (EtatComposant(this) & csDesigning) == 0) {
    if (TCanvas* canvas = CanvasMesureAvecPolice(Font(), PixelsPerInch()); canvas != nullptr) {
      TRect mesure = ClientRect();
      (void)canvas->DrawText(Caption(), mesure, kFlagsMesureHintLabel | (FWordWrap ? DT_WORDBREAK : 0));
      const int32_t largeur = mesure.Right - mesure.Left;
      const int32_t hauteur = mesure.Bottom - mesure.Top;
      // A caption no higher than one line passes even in a lower label: with a line of 14 in a
      // label 12 high, only the width decides.
      const int32_t ligne = canvas->TextHeight(u"0");
      // A caption that shows whole needs no hint.
      if (largeur <= width() && (hauteur <= height() || ligne >= hauteur)) AInfos.Texte.clear();
    }
  }
  // Called after the fit test, so a handler may find the text already emptied and can put one
  // back.
  if (OnHint) OnHint(AInfos);
  return TControleQL::HintAAfficher(AInfos);
}

void TQLCustomLabel::MouseEnter() {
  // Kept for every style, so that EnabledChanged and ChangeScale can restore the hover look of a
  // link.
  FSurvol = true;
  if (EstLien()) AppliquerStyle(true);
}

void TQLCustomLabel::MouseLeave() {
  FSurvol = false;
  if (EstLien()) AppliquerStyle(false);
}

// Of a font given to a link from outside, the styles other than underline survive, and for
// lHyperText the colour; the size goes back to 8.
void TQLCustomLabel::FontChanged() {
  if (EstLien()) AppliquerStyle(false);
}

void TQLCustomLabel::TextChanged() {
  // The inherited SetHint is called on purpose: the label's own clears FHintSuitLegende and would
  // end the copying after the first caption.
  if (FHintSuitLegende && (EtatComposant(this) & csDesigning) == 0) TControleQL::SetHint(Caption());
}

void TQLCustomLabel::EnabledChanged() {
  // The style's colours depend on the enabled state.
  AppliquerStyle(FSurvol && EstLien());
}

// The order matters: the style builds its font at the current PixelsPerInch, and the size is then
// measured with that font.
void TQLCustomLabel::ChangeScale(int32_t AM, int32_t AD) {
  TControleQL::ChangeScale(AM, AD);
  AppliquerStyle(FSurvol && EstLien());
  AdjustSize();
}

}  // namespace ql
