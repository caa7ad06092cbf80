// A control showing one glyph of the icon font in a square box: the
// control's smaller side (or GlyphSize), centred horizontally, placed
// vertically by VerticalAlignment, optionally framed; drawn disabled when
// the control is. Its glyph starts as U+F188, normal, rNormal, in the
// control's text colour. GlyphSize follows the control's screen dpi.
// Main thread only.
#pragma once

#include <cstdint>

#include "framework/dessin/QLTabulaFontCombinaisons.h"
#include "framework/dessin/Type_AlignementVertical.h"
#include "gui/controles/QLDrawingZone.h"

namespace ql {

class TQLTabulaFontImage : public TQLCustomDrawingZone {
 public:
  explicit TQLTabulaFontImage(QWidget* AParent = nullptr);

  const TypeInfoChar& Glyphe() const { return FGlyphe; }
  void SetGlyphe(const TypeInfoChar& AGlyphe);
  // A normal, rNormal glyph of that code and colour.
  void SetGlyphe(char16_t ACode, TColor ACouleur);
  bool Encadre() const { return FEncadre; }
  void SetEncadre(bool AEncadre);
  // 0: the control's smaller side.
  uint16_t GlyphSize() const { return FGlyphSize; }
  void SetGlyphSize(uint16_t ATaille);
  TVerticalAlignment VerticalAlignment() const { return FAlignementVertical; }
  void SetVerticalAlignment(TVerticalAlignment AAlignement);
  // The glyph's box in the control.
  [[nodiscard]] TRect BoiteGlyphe() const;

 protected:
  void DessinerZone() override;
  void ChangeScale(int32_t AM, int32_t AD) override;
  void EnabledChanged() override { Repaint(); }

 private:
  TypeInfoChar FGlyphe;
  bool FEncadre = false;
  uint16_t FGlyphSize = 0;
  TVerticalAlignment FAlignementVertical = taVerticalCenter;
};

}  // namespace ql
