/*
 * Shows a list of strings in a popup under a reference rectangle and reports the item clicked.
 * DropDown fills, sizes and shows the list; a click goes through Choisir, which stores the row,
 * calls FOnCloseAccept and hides the popup. Hiding, whether by choice, by Hide or by a click
 * outside, reaches SurMasquage through hideEvent.
 */
#include "gui/cellules/QLListeAutoFermante.h"

#include <QHideEvent>
#include <algorithm>

#include "gui/dessin/CanvasQt.h"
#include "gui/base/ConversionsQt.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

// The toolkit's popup list: a click outside closes it (Qt::Popup); its
// hiding is reported once.
class TListeAutoFermante::TListePopup : public QListWidget {
 public:
  explicit TListePopup(TListeAutoFermante& AProprietaire) : QListWidget(nullptr), FProprietaire(AProprietaire) {
    setWindowFlags(Qt::Popup);
    setAttribute(Qt::WA_DeleteOnClose, false);
  }

 protected:
  void hideEvent(QHideEvent* AEvenement) override {
    QListWidget::hideEvent(AEvenement);
    FProprietaire.SurMasquage();
  }

 private:
  TListeAutoFermante& FProprietaire;
};

TListeAutoFermante::TListeAutoFermante(QWidget* AHote) : FHote(AHote), FListe(std::make_unique<TListePopup>(*this)) {
  InitialiserPoliceParDefaut(&FPolice);
  // A click on an item chooses it.
  QObject::connect(FListe.get(), &QListWidget::itemClicked, FListe.get(),
                   [this](QListWidgetItem* AItem) { Choisir(FListe->row(AItem)); });
}

TListeAutoFermante::~TListeAutoFermante() {
  FOnHide = nullptr;
  FOnCloseAccept = nullptr;
  FListe.reset();
}

QListWidget* TListeAutoFermante::Liste() const { return FListe.get(); }

int32_t TListeAutoFermante::GetItemIndex() const { return FChoix; }

bool TListeAutoFermante::GetDroppedDown() const { return FListe->isVisible(); }

void TListeAutoFermante::Hide() {
  if (FListe->isVisible()) FListe->hide();
}

void TListeAutoFermante::SetBoundsRect(const TRect& ARect) { FListe->setGeometry(RectQt(ARect)); }

void TListeAutoFermante::DropDown(TPoint APos, const TStringList& AItems, int32_t ARefWidth, int32_t ARefHeight,
                                  int32_t AIndex) {
  // The index is checked against the new items: with 3 items, 2 is kept while 3 becomes -1, no
  // selection.
  FListe->clear();
  for (int i = 0; i < AItems.Count(); ++i) FListe->addItem(VersQString(AItems[i]));
  FChoix = (AIndex >= 0 && AIndex < AItems.Count()) ? AIndex : -1;
  FListe->setCurrentRow(FChoix);
  FListe->setFont(PoliceQt(FPolice));
  // Measured after setFont, since the row height comes from the list's current font.
  const int32_t hauteurLigne = std::max(1, FListe->fontMetrics().height() + 2);
  // An empty list still gets one row of height. FNombreVisibles must be at least 1 for the clamp
  // to be valid.
  const int32_t lignes = std::clamp(AItems.Count(), 1, FNombreVisibles);
  // Without a host, APos is taken as screen coordinates and ARefHeight is ignored.
  const QPoint coin = FHote ? FHote->mapToGlobal(QPoint(APos.X, APos.Y + ARefHeight)) : QPoint(APos.X, APos.Y);
  FListe->setGeometry(coin.x(), coin.y(), std::max(ARefWidth, 20), lignes * hauteurLigne + 4);
  FListe->show();
}

void TListeAutoFermante::Choisir(int32_t AIndex) {
  FChoix = AIndex;
  // The choice is reported first, then the hiding.
  const TNotifyEvent accepte = FOnCloseAccept;
  // The handler must not destroy this object, because Hide still runs on it afterwards.
  if (accepte) accepte(this);
  Hide();
}

void TListeAutoFermante::SurMasquage() {
  // FOnHide is emptied before the call, so a handler can install a new one without it being
  // erased; it must be set again for each opening.
  TNotifyEvent masque = std::move(FOnHide);
  FOnHide = nullptr;
  if (masque) masque(this);
}

}  // namespace ql
