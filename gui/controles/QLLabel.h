// The label of every console window: its font, colours and cursor follow one
// of six styles (Arial 8 throughout), it shows its own caption as hint once
// the caption no longer fits, and its link styles underline or light up
// under the mouse. Drawn on the canvas with the system's DrawText rules;
// transparent unless the style says otherwise. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/base/Chaine.h"
#include "framework/dessin/Type_AlignementVertical.h"
#include "framework/valeurs/Type_Rect.h"
#include "gui/controles/ControleQL.h"

namespace ql {

enum TypeLblStyle : uint8_t { lDefault, lHyperText, lBaseConnaissance, LMainInformation, lDark, lWarning };

// The console's click cursor, which the link styles show.
inline constexpr TCursor kCurseurClic = 25;

// Called with the hint about to show; emptying its text shows none.
using TOnHint = std::function<void(TInfosHint& AMsg)>;

class TQLCustomLabel : public TControleQL {
 public:
  explicit TQLCustomLabel(QWidget* AParent = nullptr);

  TypeLblStyle LblStyle() const { return FLblStyle; }
  void SetLblStyle(TypeLblStyle AStyle);
  // The style's font, colours, transparency and cursor; ASurvol: the mouse
  // is over the label.
  void AppliquerStyle(bool ASurvol);

  // Setting the hint stops the caption from being copied into it.
  void SetHint(const String& AHint);
  bool HintSuitLegende() const { return FHintSuitLegende; }
  TOnHint OnHint;

  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool ATransparent);
  // kTexteAGauche, kTexteADroite or kTexteCentre.
  uint8_t Alignment() const { return FAlignment; }
  void SetAlignment(uint8_t AAlignement);
  TVerticalAlignment Layout() const { return FLayout; }
  void SetLayout(TVerticalAlignment ALayout);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool AWordWrap);
  // A caption cut at the right edge ends with an ellipsis.
  bool EllipsisFin() const { return FEllipsisFin; }
  void SetEllipsisFin(bool AEllipsis);

  // The client rectangle the label takes once auto-sized for ALargeur (0:
  // its own width); ADetacher: measured out of its alignment.
  TRect CalculerTailleAuto(int32_t ALargeur, bool ADetacher);

 protected:
  void Paint(TCanvas& ACanvas) override;
  bool CanAutoSize(int32_t& ALargeur, int32_t& AHauteur) override;
  bool HintAAfficher(TInfosHint& AInfos) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void FontChanged() override;
  void TextChanged() override;
  void EnabledChanged() override;
  void ChangeScale(int32_t AM, int32_t AD) override;

 private:
  bool EstLien() const { return FLblStyle == lHyperText || FLblStyle == lBaseConnaissance; }
  uint32_t FlagsTexte() const;

  TypeLblStyle FLblStyle = lDefault;
  bool FGardeStyle = false;
  // The colour the style last chose itself; clNone before.
  TColor FCouleurDuStyle = clNone;
  bool FHintSuitLegende = true;
  bool FSurvol = false;
  bool FTransparent = true;
  uint8_t FAlignment = 0;
  TVerticalAlignment FLayout = taAlignTop;
  bool FWordWrap = false;
  bool FEllipsisFin = false;
};

// The label the screens place.
class TQLLabel : public TQLCustomLabel {
 public:
  explicit TQLLabel(QWidget* AParent = nullptr) : TQLCustomLabel(AParent) {}
};

}  // namespace ql
