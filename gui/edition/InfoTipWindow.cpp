/*
 * Measures a text, sizes a frameless window round it and paints it in a thin frame. DisplayHint
 * keeps the text and sets the geometry; paintEvent then draws with the same font, margin and
 * flags, so that the lines break where they were measured.
 */
#include "gui/edition/InfoTipWindow.h"

#include <QPaintEvent>

#include "framework/dessin/DessinTexte.h"
#include "gui/controles/QLDpi.h"
#include "gui/dessin/CanvasQt.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

constexpr uint32_t kFlagsTexte = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX;

TFont PoliceInfoBulle(int32_t APixelsParPouce) {
  TFont police;
  InitialiserPolice(&police, {}, 8, clBlack);
  police.SetPixelsPerInch(APixelsParPouce);
  return police;
}

}  // namespace

TInfoTipWindow::TInfoTipWindow(QWidget* AEdit)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), FEdit(AEdit) {
  // Showing the tip must leave the keyboard with the edit, which would otherwise lose the focus
  // while the user types.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
}

int32_t TInfoTipWindow::Marge() const { return ConvertirSelonDPI(4, PixelsParPouceControle(FEdit)); }

TPoint TInfoTipWindow::DisplayHint(const String& ATexte, const TRect& ABornes, TPoint AAncre) {
  FTexte = ATexte;
  const int32_t ppp = PixelsParPouceControle(FEdit);
  const TSize texte = MesurerTexteMultiligne(PoliceInfoBulle(ppp), ATexte,
                                             TRect{0, 0, ConvertirSelonDPI(kLargeurMaximale, ppp), 0}, kFlagsTexte, ppp);
  const int32_t largeur = texte.cx + 2 * Marge();
  const int32_t hauteur = texte.cy + 2 * Marge();
  // A tip already on the screen moves down by its present height, a new one by the height just
  // measured.
  const int32_t hauteurActuelle = isVisible() ? height() : hauteur;
  TPoint coin = AAncre;
  if (coin.X + largeur > ABornes.Right) {
    // With ABornes.Top at 0 and a height of 30, an anchor at 100 moves up to 70, while one at 10
    // moves down to 40.
    coin.Y = coin.Y - hauteur >= ABornes.Top ? coin.Y - hauteur : coin.Y + hauteurActuelle;
  }
  setGeometry(coin.X, coin.Y, largeur, hauteur);
  show();
  update();
  const QPoint origine = mapToGlobal(QPoint(0, 0));
  return TPoint{origine.x(), origine.y()};
}

void TInfoTipWindow::paintEvent(QPaintEvent* /*AEvenement*/) {
  TCanvasQt canvas(this);
  canvas.SetBrush(TBrush{clWhite, bsSolid});
  canvas.SetPen(TPen{GetCouleurCadre(), 1, psSolid});
  canvas.Rectangle(0, 0, width(), height());
  canvas.SetFont(PoliceInfoBulle(PixelsParPouceControle(FEdit)));
  TRect zone{Marge(), Marge(), width() - Marge(), height() - Marge()};
  canvas.SetBrush(TBrush{clWhite, bsClear});
  canvas.DrawText(FTexte, zone, kFlagsTexte);
}

}  // namespace ql
