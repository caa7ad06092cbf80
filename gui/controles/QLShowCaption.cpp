/*
 * Paints a caption over a filled background: it chooses the font, fills the rectangle, measures
 * the text in the width between the margins, aligns the measured box and draws into it. The font
 * must come first, since the measuring and the drawing both work with the canvas's font.
 */
#include "gui/controles/QLShowCaption.h"

#include "framework/dessin/DessinTexte.h"
#include "framework/dessin/PlacementImage.h"
#include "gui/controles/QLDpi.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

void AppliquerPoliceLegende(TCanvas& ACanvas, TypePCaptionFormat AFormat) {
  if (AFormat == pcfCustomized) return;
  TFont police = ACanvas.Font();
  if (AFormat == pcfMainInformation) {
    police.Name = u"Arial";
    police.Style = {fsBold};
    police.SetSize(8);
    police.Color = clWindowText;
  } else {
    InitialiserPoliceParDefaut(&police);
  }
  ACanvas.SetFont(police);
}

void DessinerLegende(TCanvas& ACanvas, TColor ACouleurFond, const TRect& ARect, const String& ATexte,
                     TAlignementLegende AAlignementH, TAlignementLegende AAlignementV, TypePCaptionFormat AFormat,
                     TRect& ADessine) {
  if (ATexte.empty()) {
    ADessine = TRect{};
    return;
  }
  AppliquerPoliceLegende(ACanvas, AFormat);
  ACanvas.SetBrush({ACouleurFond, bsSolid});
  ACanvas.FillRect(ARect);
  const int32_t marge = ConvertirDPI(2);
  // The margin comes off the sides only. At 144 pixels per inch it is 3, so a rectangle from 0 to
  // 100 leaves 3 to 97.
  const TRect interieur{ARect.Left + marge, ARect.Top, ARect.Right - marge, ARect.Bottom};
  const TRect taille = CalculerRectangleTexte(ACanvas, 0, 0, interieur.Right - interieur.Left, ATexte, AAlignementH,
                                              ACanvas.Font().Style, 0);
  ADessine = AlignerRectangle(taille.Right - taille.Left, taille.Bottom - taille.Top, interieur, AAlignementH,
                              AAlignementV);
  // A clear brush, as the background has just been filled.
  ACanvas.SetBrush({ACouleurFond, bsClear});
  (void)DessinerTexteDansRect(ACanvas, ADessine, ATexte, AAlignementH, ACanvas.Font().Style, 0);
}

}  // namespace ql
