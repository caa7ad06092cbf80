/*
 * Draws a single icon glyph inside a square computed from the control's size. Each setter stores
 * its value and asks for a repaint; DessinerZone then reads the stored fields, gets the square
 * from BoiteGlyphe and passes both to the font's drawing function. ChangeScale rewrites a fixed
 * glyph size when the scale changes.
 */
#include "gui/lisse/QLTabulaFontImage.h"

#include <algorithm>

#include "gui/lisse/QLDrawTabulaFont.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

TQLTabulaFontImage::TQLTabulaFontImage(QWidget* AParent)
    : TQLCustomDrawingZone(AParent), FGlyphe(TypeInfoChar::CreateBasic(0xF188, clNone, efsNormal, rNormal)) {}

void TQLTabulaFontImage::SetGlyphe(const TypeInfoChar& AGlyphe) {
  FGlyphe = AGlyphe;
  Repaint();
}

void TQLTabulaFontImage::SetGlyphe(char16_t ACode, TColor ACouleur) {
  SetGlyphe(TypeInfoChar::CreateBasic(ACode, ACouleur, efsNormal, rNormal));
}

void TQLTabulaFontImage::SetEncadre(bool AEncadre) {
  FEncadre = AEncadre;
  Repaint();
}

void TQLTabulaFontImage::SetGlyphSize(uint16_t ATaille) {
  FGlyphSize = ATaille;
  Repaint();
}

void TQLTabulaFontImage::SetVerticalAlignment(TVerticalAlignment AAlignement) {
  FAlignementVertical = AAlignement;
  Repaint();
}

TRect TQLTabulaFontImage::BoiteGlyphe() const {
  // A 40 by 24 control with size 0 gives a side of 24 and a left edge of (40 - 24) / 2 = 8. A
  // fixed size of 32 there gives a centred top of -4: the box then overflows the control evenly.
  const int32_t cote = FGlyphSize != 0 ? FGlyphSize : std::min(width(), height());
  const int32_t gauche = (width() - cote) / 2;
  int32_t haut = 0;
  if (FAlignementVertical == taAlignBottom) haut = height() - cote;
  if (FAlignementVertical == taVerticalCenter) haut = (height() - cote) / 2;
  return {gauche, haut, gauche + cote, haut + cote};
}

void TQLTabulaFontImage::DessinerZone() {
  TQLCustomDrawingZone::DessinerZone();
  TCanvas* canvas = CanvasDessin();
  if (canvas == nullptr) return;
  if (FEncadre) {
    canvas->SetBrush({GetCouleurFond(), bsSolid});
    canvas->SetPen({GetCouleurCadre(), 1, psSolid});
    canvas->Rectangle(0, 0, width(), height());
  }
  canvas->SetFont(Police);
  // A copy, so that the disabled state never reaches FGlyphe and the glyph's own state returns
  // once the control is enabled.
  TypeInfoChar glyphe = FGlyphe;
  if (!isEnabled()) glyphe.PictoState = efsDisabled;
  (void)DessinerGlypheTabulaFont(*canvas, BoiteGlyphe(), glyphe, kGlypheCentreH, kGlypheCentreV, clNone);
}

void TQLTabulaFontImage::ChangeScale(int32_t AM, int32_t AD) {
  TQLCustomDrawingZone::ChangeScale(AM, AD);
  // Zero is left alone because it means the automatic size; for the same reason a scaled size is
  // clamped to at least 1. Half of AD is added to round to the nearest: 15 at 120/96 gives (1800 +
  // 48) / 96 = 19.
  if (FGlyphSize != 0 && AD > 0) {
    const int64_t taille = (static_cast<int64_t>(FGlyphSize) * AM + AD / 2) / AD;
    FGlyphSize = static_cast<uint16_t>(std::clamp<int64_t>(taille, 1, 0xFFFF));
  }
}

}  // namespace ql
