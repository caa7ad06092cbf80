#include "gui/recherche/QLListBox.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <utility>

#include "gui/base/ConversionsQt.h"
#include "gui/controles/QLUtilitairesAffichage.h"
#include "gui/dessin/CanvasQt.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

class TQLListBox::TDelegue : public QStyledItemDelegate {
 public:
  explicit TDelegue(TQLListBox& AListe) : QStyledItemDelegate(&AListe), FListe(AListe) {}

  void paint(QPainter* APeintre, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override {
    if (!FListe.FDessin) {
      QStyledItemDelegate::paint(APeintre, AOption, AIndex);
      return;
    }
    const QRect r = AOption.rect;
    if (r.isEmpty()) return;
    QImage image = CreerImageEcran(r.width(), r.height());
    TCanvasQt canvas(std::move(image));
    canvas.SetFont(FListe.FPolice);
    FListe.FDessin(canvas, AIndex.row(), TRect{0, 0, r.width(), r.height()},
                   (AOption.state & QStyle::State_Selected) != 0);
    canvas.Terminer();
    APeintre->drawImage(r.topLeft(), *canvas.ImagePropre());
  }

  QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override {
    if (!FListe.FHauteur) return QStyledItemDelegate::sizeHint(AOption, AIndex);
    return {FListe.viewport()->width(), FListe.FHauteur(AIndex.row())};
  }

 private:
  TQLListBox& FListe;
};

TQLListBox::TQLListBox(QWidget* AParent) : QListWidget(AParent) {
  InitialiserPoliceGras(&FPolice, clWindowText);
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

}  // namespace ql
