/*
 * Draws a captioned etched box and works out the area left for its children. The caption band is
 * measured from the box's font, and both the painting and the client rectangle start from it, so a
 * change of caption or font realigns the children. AjusterHauteurContenu goes the other way and
 * turns a wanted client height back into an outer height through the same rectangle.
 */
#include "gui/conteneurs/QLGroupBox.h"

#include "framework/dessin/DessinTexte.h"
#include "gui/controles/Alignement.h"
#include "gui/controles/DispositionControles.h"
#include "gui/controles/PreparationSkin.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

TQLCustomGroupBox::TQLCustomGroupBox(QWidget* AParent)
    : TControleQL(AParent), TActivationTransmise(this, true) {
  PreparerControleSkin(this, StyleElementsClientBordure);
  TFont police;
  InitialiserPoliceParDefaut(&police);
  SetFont(police);
  SetStyleElements(this, StyleElementsBordure);
  SetParentColor(true);
  SetPadding(this, QMargins(5, 5, 5, 5));
  ActiverAlignement(this);
}

// Measured on a fixed digit, so the band's height depends on the font alone and is not zero for an
// empty caption; AdjustClientRect takes it off itself in that case.
int32_t TQLCustomGroupBox::HauteurTexte() const { return MesurerTexte(Font(), u"0", PixelsPerInch()).cy; }

void TQLCustomGroupBox::AdjustClientRect(TRect& ARect) const {
  // The toolkit's group box: inside the padding, below the caption's band
  // and inside its two-pixel etched frame.
  const QMargins padding = GetPadding(this);
  const int32_t hauteur = HauteurTexte();
  ARect = TRect{ARect.Left + padding.left() + 2, ARect.Top + padding.top() + hauteur + 2,
                ARect.Right - padding.right() - 2, ARect.Bottom - padding.bottom() - 2};
  // With padding 5 and a text height of 13, the top is 5 + 13 + 2 = 20 with a caption and 7
  // without.
  if (Caption().empty()) ARect.Top -= hauteur;
}

QRect TQLCustomGroupBox::ClientRectAtypique() const {
  TRect rect{0, 0, width(), height()};
  AdjustClientRect(rect);
  // A box smaller than its margins gives crossed edges, which become a zero size here: at width
  // 10, left is 7 and right is 3.
  return QRect(rect.Left, rect.Top, std::max(0, rect.Right - rect.Left), std::max(0, rect.Bottom - rect.Top));
}

void TQLCustomGroupBox::AjusterHauteurContenu(int32_t AHauteurClient) {
  const TAlign align = GetAlign(this);
  if (align == alLeft || align == alRight || align == alClient) return;
  // Outer height minus client height is what the margins take, and that part is kept: a box 100
  // high with a client area of 73, asked for 50, becomes 77.
  resize(width(), height() - ClientRectAtypique().height() + AHauteurClient);
}

void TQLCustomGroupBox::AjusterHauteur() { AjusterHauteurContenu(CalculerTailleMinimale(this, true).height()); }

void TQLCustomGroupBox::Paint(TCanvas& ACanvas) {
  ACanvas.SetBrush({Color(), bsSolid});
  ACanvas.FillRect(ClientRect());
  // The etched frame, its top through the middle of the caption's band.
  const int32_t hauteur = HauteurTexte();
  const TRect cadre{0, hauteur / 2 - 1, width(), height()};
  ACanvas.SetBrush({clBtnHighlight, bsSolid});
  ACanvas.FrameRect(TRect{cadre.Left + 1, cadre.Top + 1, cadre.Right, cadre.Bottom});
  ACanvas.SetBrush({clBtnShadow, bsSolid});
  // Drawn after the light frame and one pixel up and left of it, so the dark line wins where the
  // two cross.
  ACanvas.FrameRect(TRect{cadre.Left, cadre.Top, cadre.Right - 1, cadre.Bottom - 1});
  if (Caption().empty()) return;
  TFont police = Font();
  if (!isEnabled()) police.Color = clGrayText;
  ACanvas.SetFont(police);
  TRect texte{8, 0, width() - 8, hauteur};
  const TSize etendue = ACanvas.TextExtent(Caption());
  // Narrowed to the text, so that the opaque background interrupts the frame only behind the
  // caption.
  texte.Right = std::min(texte.Right, texte.Left + etendue.cx);
  ACanvas.SetBrush({Color(), bsSolid});
  ACanvas.SetBkMode(TModeFond::OPAQUE);
  (void)ACanvas.DrawText(Caption(), texte, DT_LEFT | DT_SINGLELINE);
  ACanvas.SetBkMode(TModeFond::TRANSPARENT);
}

void TQLCustomGroupBox::TextChanged() {
  TControleQL::TextChanged();
  // Gaining or losing a caption moves the top of the client area by the band's height, so the
  // children are placed again.
  AlignerControles(this);
}

void TQLCustomGroupBox::FontChanged() {
  TControleQL::FontChanged();
  AlignerControles(this);
}

}  // namespace ql
