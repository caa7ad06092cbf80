/*
 * Lays out a grid in one pass, AlignControls, whose order matters: new children first receive a
 * cell, which may add a row or column, then the sizes are computed, and only then are controls
 * placed from those sizes. Replacing the columns or rows and assigning a cell call
 * DisposerMaintenant for a new placement, while painting just reads the Size values of the last
 * pass. The control entries hold a QPointer, so a deleted child leaves a null entry that is
 * ignored until the next pass removes it.
 */
#include "gui/conteneurs/QLGridPanel.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

#include "gui/controles/Alignement.h"
#include "gui/controles/EtatComposant.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

// The sum of the sizes from ADebut over ANombre items, within the list.
int32_t SommeTaillesGrille(const std::vector<TQLCustomGridPanel::TCellItem>& AItems, int32_t ADebut,
                           int32_t ANombre) {
  int32_t somme = 0;
  // A span running past the last item is cut there: with three columns of 50, starting at 2 over 4
  // items gives 50.
  const int32_t fin = std::min<int32_t>(ADebut + ANombre, static_cast<int32_t>(AItems.size()));
  for (int32_t i = std::max(0, ADebut); i < fin; ++i) somme += AItems[i].Size;
  return somme;
}

// One axis of a control in its cell: its start and length by the two
// anchors of that axis (both: stretched; neither: centred).
void PlacerAxeGrille(int32_t ADebut, int32_t ALongueurCellule, bool AAvant, bool AApres, int32_t& APosition,
                     int32_t& ALongueur) {
  // In a cell starting at 10 and 100 long, a control of length 40 goes to 10 with the leading
  // anchor, to 70 with the trailing one and to 40 with neither; with both it keeps no length of
  // its own and takes 100.
  if (AAvant && AApres) {
    APosition = ADebut;
    ALongueur = ALongueurCellule;
  } else if (AAvant) {
    APosition = ADebut;
  } else if (AApres) {
    APosition = ADebut + ALongueurCellule - ALongueur;
  } else {
    APosition = ADebut + (ALongueurCellule - ALongueur) / 2;
  }
}

}  // namespace

TQLCustomGridPanel::TQLCustomGridPanel(QWidget* AParent)
    : TPanneauSkinnable(AParent, true),
      FColonnes{{ssPercent, 50, 0}, {ssPercent, 50, 0}},
      FLignes{{ssPercent, 50, 0}, {ssPercent, 50, 0}} {
}

void TQLCustomGridPanel::SetColumnCollection(std::vector<TCellItem> AColonnes) {
  // A refused list leaves the current one in place. The list must never be empty, because growing
  // the grid copies its last item.
  if (AColonnes.empty() || AColonnes.size() > kMaxCellules) return;
  FColonnes = std::move(AColonnes);
  DisposerMaintenant();
}

void TQLCustomGridPanel::SetRowCollection(std::vector<TCellItem> ALignes) {
  if (ALignes.empty() || ALignes.size() > kMaxCellules) return;
  FLignes = std::move(ALignes);
  DisposerMaintenant();
}

void TQLCustomGridPanel::PlacerControle(QWidget* AControle, int32_t AColonne, int32_t ALigne, int32_t AColumnSpan,
                                        int32_t ARowSpan) {
  // Anything that is not a direct child is ignored.
  if (AControle == nullptr || AControle->parentWidget() != this) return;
  // Removing the old entry first keeps one entry per control, so placing it again moves it.
  // Nothing checks whether the cell is taken, and the grid does not grow here: a cell beyond its
  // edge measures 0.
  std::erase_if(FControles, [AControle](const TControlItem& AItem) { return AItem.Control == AControle; });
  FControles.push_back({AControle, std::clamp(AColonne, 0, kMaxCellules - 1), std::clamp(ALigne, 0, kMaxCellules - 1),
                        std::clamp(AColumnSpan, 1, kMaxCellules), std::clamp(ARowSpan, 1, kMaxCellules)});
  DisposerMaintenant();
}

void TQLCustomGridPanel::SetDrawBorders(bool AValeur) {
  FDrawBorders = AValeur;
  Invalidate();
}

bool TQLCustomGridPanel::CelluleOccupee(int32_t AColonne, int32_t ALigne) const {
  return std::any_of(FControles.begin(), FControles.end(), [&](const TControlItem& AItem) {
    // A control at column 1 with a span of 2 occupies columns 1 and 2. Hidden controls keep their
    // cells; deleted ones do not.
    return AItem.Control && AColonne >= AItem.Column && AColonne < AItem.Column + AItem.ColumnSpan &&
           ALigne >= AItem.Row && ALigne < AItem.Row + AItem.RowSpan;
  });
}

void TQLCustomGridPanel::RangerNouveauxEnfants() {
  // Entries of deleted children and of those moved to another parent go first, so that their cells
  // are free for the search below.
  std::erase_if(FControles, [this](const TControlItem& AItem) {
    return !AItem.Control || AItem.Control->parentWidget() != this;
  });
  for (QObject* objet : children()) {
    auto* enfant = qobject_cast<QWidget*>(objet);
    // Hidden children do receive a cell, so showing one later does not disturb the others.
    if (enfant == nullptr || enfant->isWindow() || (EtatComposant(enfant) & csDestroying) != 0) continue;
    if (std::any_of(FControles.begin(), FControles.end(),
                    [enfant](const TControlItem& AItem) { return AItem.Control == enfant; })) {
      continue;
    }
    // The first free cell, row by row (column by column when the grid
    // grows by columns); a full grid grows unless its size is fixed.
    bool place = false;
    const auto chercher = [&] {
      const auto colonnes = static_cast<int32_t>(FColonnes.size());
      const auto lignes = static_cast<int32_t>(FLignes.size());
      // The outer loop runs over the direction that can grow, so existing lines are filled before
      // one is added. Fixed grids search row by row.
      const int32_t externe = FExpandStyle == emAddColumns ? colonnes : lignes;
      const int32_t interne = FExpandStyle == emAddColumns ? lignes : colonnes;
      for (int32_t i = 0; i < externe && !place; ++i) {
        for (int32_t j = 0; j < interne && !place; ++j) {
          const int32_t colonne = FExpandStyle == emAddColumns ? i : j;
          const int32_t ligne = FExpandStyle == emAddColumns ? j : i;
          if (!CelluleOccupee(colonne, ligne)) {
            FControles.push_back({enfant, colonne, ligne, 1, 1});
            place = true;
          }
        }
      }
    };
    chercher();
    // In a full grid of fixed size the child gets no entry and is not placed; the next pass tries
    // again.
    if (place || FExpandStyle == emFixedSize) continue;
    std::vector<TCellItem>& items = FExpandStyle == emAddColumns ? FColonnes : FLignes;
    if (items.size() >= kMaxCellules) continue;
    // A new line of the same kind and value as the last one.
    items.push_back(items.back());
    // The second search can now use the cells of the added line.
    chercher();
  }
}

// Absolute and automatic items are served first, then the percent items divide the remainder by
// weight. Percent values count against their own sum, not against 100: values 1 and 3 receive a
// quarter and three quarters.
void TQLCustomGridPanel::CalculerTailles(std::vector<TCellItem>& AItems, int32_t ATotal, bool AColonnes) const {
  int32_t reste = ATotal;
  double pourcents = 0;
  for (size_t i = 0; i < AItems.size(); ++i) {
    TCellItem& item = AItems[i];
    item.Size = 0;
    if (item.SizeStyle == ssAbsolute) {
      item.Size = static_cast<int32_t>(std::trunc(item.Value));
    } else if (item.SizeStyle == ssAuto) {
      for (const TControlItem& controle : FControles) {
        const int32_t indice = AColonnes ? controle.Column : controle.Row;
        const int32_t etendue = AColonnes ? controle.ColumnSpan : controle.RowSpan;
        // Only visible controls lying in this single column or row count, as the width of a
        // spanning one belongs to no column in particular.
        if (!controle.Control || controle.Control->isHidden() || indice != static_cast<int32_t>(i) || etendue != 1) {
          continue;
        }
        const QMargins m = MargesEffectives(controle.Control);
        item.Size = std::max(item.Size, AColonnes ? controle.Control->width() + m.left() + m.right()
                                                  : controle.Control->height() + m.top() + m.bottom());
      }
    } else {
      pourcents += std::max(0.0, item.Value);
    }
    reste -= item.Size;
  }
  // Fixed items may already exceed the total; the percent items then get 0 rather than a negative
  // size.
  reste = std::max(0, reste);
  // The percent items share what is left; the last one takes the rounding.
  int32_t partage = 0;
  TCellItem* dernier = nullptr;
  for (TCellItem& item : AItems) {
    // Also avoids a division by zero when no percent item has a positive value.
    if (item.SizeStyle != ssPercent || pourcents <= 0) continue;
    item.Size = static_cast<int32_t>(std::trunc(reste * std::max(0.0, item.Value) / pourcents));
    partage += item.Size;
    if (item.Value > 0) dernier = &item;
  }
  // With 201 pixels left for two items of 50, each first gets 100 and the second ends at 101, so
  // the grid fills its area exactly. Items of value 0 never take the rounding and stay at 0.
  if (dernier != nullptr) dernier->Size += reste - partage;
}

// Covers one cell and ignores spans; an index past the end gives an empty rectangle at the grid's
// far edge.
TRect TQLCustomGridPanel::CellRect(int32_t AColonne, int32_t ALigne) const {
  const QMargins padding = GetPadding(this);
  const int32_t gauche = padding.left() + SommeTaillesGrille(FColonnes, 0, AColonne);
  const int32_t haut = padding.top() + SommeTaillesGrille(FLignes, 0, ALigne);
  return TRect{gauche, haut, gauche + SommeTaillesGrille(FColonnes, AColonne, 1),
               haut + SommeTaillesGrille(FLignes, ALigne, 1)};
}

void TQLCustomGridPanel::AlignControls() {
  RangerNouveauxEnfants();
  const QRect client = rect().marginsRemoved(GetPadding(this));
  CalculerTailles(FColonnes, client.width(), true);
  CalculerTailles(FLignes, client.height(), false);
  for (const TControlItem& item : FControles) {
    QWidget* controle = item.Control;
    if (controle == nullptr || controle->isHidden()) continue;
    const TRect cellule = CellRect(item.Column, item.Row);
    // CellRect supplies only the starting corner here; the full extent is summed over the spanned
    // columns and rows.
    const int32_t largeurCellule = SommeTaillesGrille(FColonnes, item.Column, item.ColumnSpan);
    const int32_t hauteurCellule = SommeTaillesGrille(FLignes, item.Row, item.RowSpan);
    const QMargins m = MargesEffectives(controle);
    const int32_t debutX = cellule.Left + m.left();
    const int32_t debutY = cellule.Top + m.top();
    const int32_t espaceX = largeurCellule - m.left() - m.right();
    const int32_t espaceY = hauteurCellule - m.top() - m.bottom();
    int32_t x = 0, y = 0, l = controle->width(), h = controle->height();
    const TAlign align = GetAlign(controle);
    const TAnchors ancres = GetAnchors(controle);
    // An alignment is translated into the edges it holds: alTop gives left, right and top, so the
    // control takes the cell's width and keeps its height. Anchors count only with alNone.
    const bool gauche = align == alClient || align == alTop || align == alBottom || align == alLeft ||
                        (align == alNone && (ancres & akLeft) != 0);
    const bool droite = align == alClient || align == alTop || align == alBottom || align == alRight ||
                        (align == alNone && (ancres & akRight) != 0);
    const bool haut = align == alClient || align == alLeft || align == alRight || align == alTop ||
                      (align == alNone && (ancres & akTop) != 0);
    const bool bas = align == alClient || align == alLeft || align == alRight || align == alBottom ||
                     (align == alNone && (ancres & akBottom) != 0);
    PlacerAxeGrille(debutX, espaceX, gauche, droite, x, l);
    PlacerAxeGrille(debutY, espaceY, haut, bas, y, h);
    // Margins larger than the cell make the available space negative, hence the floor at 0.
    controle->setGeometry(x, y, std::max(0, l), std::max(0, h));
  }
  // The cell frames follow the sizes just computed, so they have to be drawn again.
  Invalidate();
}

void TQLCustomGridPanel::PeindreContenu(TCanvas& ACanvas) {
  if (!FDrawBorders) return;
  ACanvas.SetBrush({GetCouleurCadre(), bsSolid});
  const auto colonnes = static_cast<int32_t>(FColonnes.size());
  const auto lignes = static_cast<int32_t>(FLignes.size());
  for (const TControlItem& item : FControles) {
    // A control assigned beyond the grid's edge has no cell to frame.
    if (item.Column >= colonnes || item.Row >= lignes) continue;
    if (FColonnes[item.Column].Value == 0 || FLignes[item.Row].Value == 0) continue;
    TRect rect = CellRect(item.Column, item.Row);
    // The frame stops at the grid's last column and row even when the span goes further.
    const int32_t derniereColonne = std::min(item.Column + item.ColumnSpan - 1, colonnes - 1);
    const int32_t derniereLigne = std::min(item.Row + item.RowSpan - 1, lignes - 1);
    rect.Right = rect.Left + SommeTaillesGrille(FColonnes, item.Column, derniereColonne - item.Column + 1);
    rect.Bottom = rect.Top + SommeTaillesGrille(FLignes, item.Row, derniereLigne - item.Row + 1);
    // Neighbouring frames share their line.
    if (item.Column > 0 && rect.Right > rect.Left) rect.Left -= 1;
    // Cells from 0 to 50 and from 50 to 100 would draw lines at 49 and 50; starting the second
    // frame one pixel earlier puts both on 49.
    if (item.Row > 0 && rect.Bottom > rect.Top) rect.Top -= 1;
    ACanvas.FrameRect(rect);
  }
}

}  // namespace ql
