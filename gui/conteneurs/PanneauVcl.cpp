/*
 * Paints a panel from the outside in, with one rectangle that shrinks as each layer takes its
 * room: the fill and the optional one-pixel frame, the outer bevel, the border gap, the inner
 * bevel, then the caption in what remains. The setters store the value as given and invalidate, so
 * a change shows at the next paint. The translation from alignment to DrawText flag stands outside
 * the class, open to other callers.
 */
#include "gui/conteneurs/PanneauVcl.h"

#include "gui/controles/Alignement.h"

namespace ql {

namespace {

// A bevel of AEpaisseur pixels inside ARect: the light colour on the top
// and left edges, the dark one on the bottom and right edges; ARect shrinks
// by it.
void DessinerBiseauPanneau(TCanvas& ACanvas, TRect& ARect, TColor AClair, TColor ASombre, int32_t AEpaisseur) {
  // The area test ends the loop as soon as nothing is left to draw on: on a 4 by 4 rectangle, a
  // thickness of 5 makes two passes and leaves it empty.
  for (int32_t i = 0; i < AEpaisseur && ARect.Right > ARect.Left && ARect.Bottom > ARect.Top; ++i) {
    ACanvas.SetBrush({AClair, bsSolid});
    ACanvas.FillRect(TRect{ARect.Left, ARect.Top, ARect.Right, ARect.Top + 1});
    ACanvas.FillRect(TRect{ARect.Left, ARect.Top, ARect.Left + 1, ARect.Bottom});
    // Drawn after the first colour, so the second one owns the top right and bottom left corner
    // pixels.
    ACanvas.SetBrush({ASombre, bsSolid});
    ACanvas.FillRect(TRect{ARect.Left, ARect.Bottom - 1, ARect.Right, ARect.Bottom});
    ACanvas.FillRect(TRect{ARect.Right - 1, ARect.Top, ARect.Right, ARect.Bottom});
    ARect = TRect{ARect.Left + 1, ARect.Top + 1, ARect.Right - 1, ARect.Bottom - 1};
  }
}

void DessinerCoupeBiseau(TCanvas& ACanvas, TRect& ARect, TCustomPanel::TBevelCut ACoupe, int32_t AEpaisseur) {
  switch (ACoupe) {
    // Sunken and raised differ only by which of the two colours goes on the top and left edges.
    case TCustomPanel::bvLowered: DessinerBiseauPanneau(ACanvas, ARect, clBtnShadow, clBtnHighlight, AEpaisseur); break;
    case TCustomPanel::bvRaised: DessinerBiseauPanneau(ACanvas, ARect, clBtnHighlight, clBtnShadow, AEpaisseur); break;
    case TCustomPanel::bvSpace:
      // Takes the room of a bevel without drawing, so the panel's colour shows there.
      ARect = TRect{ARect.Left + AEpaisseur, ARect.Top + AEpaisseur, ARect.Right - AEpaisseur, ARect.Bottom - AEpaisseur};
      break;
    case TCustomPanel::bvNone: break;
  }
}

}  // namespace

uint32_t FlagAlignementHorizontal(TAlignment AAlignement) {
  switch (AAlignement) {
    case taLeftJustify: return DT_LEFT;
    case taRightJustify: return DT_RIGHT;
    case taCenter: return DT_CENTER;
  }
  return DT_LEFT;
}

TCustomPanel::TCustomPanel(QWidget* AParent, bool AAlignement) : TControleQL(AParent) {
  SetColor(clBtnFace);
  if (AAlignement) ActiverAlignement(this);
}

void TCustomPanel::SetAlignment(TAlignment AValeur) {
  FAlignment = AValeur;
  Invalidate();
}

void TCustomPanel::SetVerticalAlignment(TVerticalAlignment AValeur) {
  FVerticalAlignment = AValeur;
  Invalidate();
}

void TCustomPanel::SetShowCaption(bool AValeur) {
  FShowCaption = AValeur;
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut AValeur) {
  FBevelOuter = AValeur;
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut AValeur) {
  FBevelInner = AValeur;
  Invalidate();
}

void TCustomPanel::SetBevelWidth(int32_t AValeur) {
  FBevelWidth = AValeur;
  Invalidate();
}

void TCustomPanel::SetBorderWidth(int32_t AValeur) {
  FBorderWidth = AValeur;
  Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle AValeur) {
  FBorderStyle = AValeur;
  Invalidate();
}

void TCustomPanel::Paint(TCanvas& ACanvas) {
  TRect rect = ClientRect();
  ACanvas.SetBrush({Color(), bsSolid});
  ACanvas.FillRect(rect);
  if (FBorderStyle == bsSingle) {
    ACanvas.SetBrush({clWindowFrame, bsSolid});
    ACanvas.FrameRect(rect);
    rect = TRect{rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
  }
  DessinerCoupeBiseau(ACanvas, rect, FBevelOuter, FBevelWidth);
  // With a bevel width of 1, a border width of 2 and both bevels set, a 100 by 40 panel without
  // frame loses 4 pixels on each side, and the caption gets 92 by 32.
  rect = TRect{rect.Left + FBorderWidth, rect.Top + FBorderWidth, rect.Right - FBorderWidth, rect.Bottom - FBorderWidth};
  DessinerCoupeBiseau(ACanvas, rect, FBevelInner, FBevelWidth);
  if (!FShowCaption || Caption().empty()) return;
  uint32_t flags = DT_SINGLELINE | DT_EXPANDTABS | FlagAlignementHorizontal(FAlignment);
  if (FVerticalAlignment == taAlignTop) flags |= DT_TOP;
  if (FVerticalAlignment == taAlignBottom) flags |= DT_BOTTOM;
  if (FVerticalAlignment == taVerticalCenter) flags |= DT_VCENTER;
  // Greying a disabled panel's caption changes this local font, not the one the panel keeps.
  TFont police = Font();
  if (!isEnabled()) police.Color = clGrayText;
  ACanvas.SetFont(police);
  ACanvas.SetBrush({Color(), bsClear});
  (void)ACanvas.DrawText(Caption(), rect, flags);
}

}  // namespace ql
