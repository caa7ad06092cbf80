// The toolkit's panel, which the skinned panels derive from: a container
// that fills itself with its colour, draws its two bevels and, with
// ShowCaption, its caption placed by Alignment and VerticalAlignment; its
// aligned children are placed inside its padding. Bevel kinds, edges,
// FullRepaint and Locked are kept as values. Main thread only.
#pragma once

#include <cstdint>

#include "framework/dessin/Type_AlignementVertical.h"
#include "gui/controles/ControleQL.h"
#include "gui/controles/services/I_InfoDebug.h"

namespace ql {

class TCustomPanel : public TControleQL {
 public:
  enum TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
  enum TBorderStyle : uint8_t { bsNone, bsSingle };
  enum TBevelKind : uint8_t { bkNone, bkTile, bkSoft, bkFlat };
  // The four edges of BevelEdges, added together.
  static constexpr uint8_t beLeft = 1, beTop = 2, beRight = 4, beBottom = 8;

  // AAlignement false: the derived panel places its children itself.
  explicit TCustomPanel(QWidget* AParent = nullptr, bool AAlignement = true);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment AValeur);
  TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
  void SetVerticalAlignment(TVerticalAlignment AValeur);
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool AValeur);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut AValeur);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut AValeur);
  int32_t BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int32_t AValeur);
  int32_t BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int32_t AValeur);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle AValeur);
  TBevelKind BevelKind() const { return FBevelKind; }
  void SetBevelKind(TBevelKind AValeur) { FBevelKind = AValeur; }
  uint8_t BevelEdges() const { return FBevelEdges; }
  void SetBevelEdges(uint8_t AValeur) { FBevelEdges = AValeur; }
  bool FullRepaint = true;
  bool Locked = false;

 protected:
  // The background, the bevels, then the caption.
  void Paint(TCanvas& ACanvas) override;

 private:
  TAlignment FAlignment = taCenter;
  TVerticalAlignment FVerticalAlignment = taVerticalCenter;
  bool FShowCaption = true;
  TBevelCut FBevelOuter = bvRaised;
  TBevelCut FBevelInner = bvNone;
  int32_t FBevelWidth = 1;
  int32_t FBorderWidth = 0;
  TBorderStyle FBorderStyle = bsNone;
  TBevelKind FBevelKind = bkNone;
  uint8_t FBevelEdges = beLeft | beTop | beRight | beBottom;
};

// The DrawText flag of a horizontal alignment.
[[nodiscard]] uint32_t FlagAlignementHorizontal(TAlignment AAlignement);

}  // namespace ql
