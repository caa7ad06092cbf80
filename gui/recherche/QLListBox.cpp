/*
 * A list whose rows can be drawn and measured by callbacks, and whose height can be cut to whole
 * rows. The nested delegate serves the view's paint and size requests, reading the callbacks, the
 * font and the row height from the list, so a change to any height must go through
 * ActualiserHauteurs to be seen. Two sizes are corrected after Qt has set them: the height in
 * resizeEvent and the horizontal scroll range in updateGeometries.
 */
#include "gui/recherche/QLListBox.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <utility>

#include "gui/base/ConversionsQt.h"
#include "gui/controles/QLDpi.h"
#include "gui/controles/QLUtilitairesAffichage.h"
#include "gui/dessin/CanvasQt.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

class TQLListBox::TDelegue : public QStyledItemDelegate {
 public:
  // The list is also the delegate's Qt parent: setItemDelegate takes no ownership, and the parent
  // link frees the delegate with the list.
  explicit TDelegue(TQLListBox& AListe) : QStyledItemDelegate(&AListe), FListe(AListe) {}

  void paint(QPainter* APeintre, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override {
    if (!FListe.FDessin) {
      QStyledItemDelegate::paint(APeintre, AOption, AIndex);
      return;
    }
    const QRect r = AOption.rect;
    if (r.isEmpty()) return;
    // The row is drawn on an image of its own, so the callback works from (0, 0) wherever the row
    // stands; the result is then copied to the row's corner.
    QImage image = CreerImageEcran(r.width(), r.height());
    TCanvasQt canvas(std::move(image));
    canvas.SetFont(FListe.FPolice);
    FListe.FDessin(canvas, AIndex.row(), TRect{0, 0, r.width(), r.height()},
                   (AOption.state & QStyle::State_Selected) != 0);
    // Drawing on the canvas is ended before its image is read.
    canvas.Terminer();
    APeintre->drawImage(r.topLeft(), *canvas.ImagePropre());
  }

  QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override {
    // The callback's height is used as it is, in pixels, whereas FItemHeight goes through the dpi
    // conversion. The callback wins when both are given.
    if (FListe.FHauteur) return {FListe.viewport()->width(), FListe.FHauteur(AIndex.row())};
    QSize taille = QStyledItemDelegate::sizeHint(AOption, AIndex);
    if (FListe.FItemHeight > 0) taille.setHeight(ConvertirDPI(FListe.FItemHeight));
    return taille;
  }

 private:
  TQLListBox& FListe;
};

TQLListBox::TQLListBox(QWidget* AParent) : QListWidget(AParent) {
  InitialiserPoliceGras(&FPolice, clWindowText);
  // The same font is kept in FPolice for the canvas of rows drawn by callback.
  setFont(PoliceQt(FPolice));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Base, CouleurQt(GetCouleurFondEdition(false)));
  palette.setColor(QPalette::Text, CouleurQt(FPolice.Color));
  setPalette(palette);
  setItemDelegate(new TDelegue(*this));
}

void TQLListBox::SetDessinLignes(TDessinLigne ADessin, THauteurLigne AHauteur) {
  FDessin = std::move(ADessin);
  FHauteur = std::move(AHauteur);
  ActualiserHauteurs();
}

void TQLListBox::ActualiserHauteurs() {
  // The view asks the delegate again for every row's size.
  setUniformItemSizes(false);
  doItemsLayout();
  viewport()->update();
}

bool TQLListBox::DonnerFocusSiPossible() { return ql::DonnerFocusSiPossible(this); }

void TQLListBox::SetItemHeight(int32_t AHauteur) {
  // Zero, or a negative height brought to zero, means the row keeps the standard height.
  FItemHeight = std::max(AHauteur, 0);
  ActualiserHauteurs();
  resize(width(), HauteurEntiere(height()));
}

void TQLListBox::SetIntegralHeight(bool AEntiere) {
  FIntegralHeight = AEntiere;
  // The cut starts from the current height, so turning the option off does not bring back pixels
  // removed earlier.
  resize(width(), HauteurEntiere(height()));
}

void TQLListBox::SetScrollWidth(int32_t ALargeur) {
  FScrollWidth = std::max(ALargeur, 0);
  // With no extent updateGeometries returns early, so the policy it may have forced is undone
  // here.
  if (FScrollWidth == 0) setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  updateGeometries();
}

int32_t TQLListBox::HauteurEntiere(int32_t AHauteur) const {
  // Rows measured by callback may differ in height, so no multiple of a single row would fit them.
  if (!FIntegralHeight || FItemHeight <= 0 || FHauteur) return AHauteur;
  const int32_t ligne = ConvertirDPI(FItemHeight);
  const int32_t cadre = 2 * frameWidth();
  // Below one whole row the system keeps the height given.
  if (AHauteur - cadre < ligne) return AHauteur;
  // With rows of 16 and a frame of 2 in all, a height of 100 leaves 98, that is 6 rows, and gives
  // 98.
  return cadre + (AHauteur - cadre) / ligne * ligne;
}

void TQLListBox::resizeEvent(QResizeEvent* AEvenement) {
  QListWidget::resizeEvent(AEvenement);
  // The size now, not the event's: a pending event may be older. Inside an
  // alignment pass the container does not place the list again, so the
  // cut height stays.
  const int32_t hauteur = HauteurEntiere(height());
  // This resize comes back here once more and stops, because a height already cut is returned
  // unchanged: 98 gives 98.
  if (hauteur != height()) resize(width(), hauteur);
}

void TQLListBox::updateGeometries() {
  // The base class runs first, as it sets the scroll range from the rows, which is replaced below.
  QListWidget::updateGeometries();
  if (FScrollWidth <= 0) return;
  const int32_t etendue = ConvertirDPI(FScrollWidth);
  const int32_t visible = viewport()->width();
  // Wider than the extent, the list has no horizontal scroll bar whatever
  // its rows' widths.
  const Qt::ScrollBarPolicy politique = etendue > visible ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  // Set only on a change, since a new policy can lay the view out again and lead back here.
  if (horizontalScrollBarPolicy() != politique) setHorizontalScrollBarPolicy(politique);
  QScrollBar* barre = horizontalScrollBar();
  // With an extent of 300 and 200 visible, the bar runs from 0 to 100 with a page of 200.
  barre->setRange(0, std::max(0, etendue - visible));
  barre->setPageStep(visible);
}

}  // namespace ql
