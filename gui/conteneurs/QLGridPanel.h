// The skinnable grid panel: the toolkit's grid panel, whose columns and rows
// are sized absolutely (pixels), automatically (their widest or highest
// single-cell control) or by percent (sharing what is left); each control
// sits in its cell, or across the cells it spans, placed by its alignment
// or its anchors (centred without any). A child added without a cell takes
// the first free one, the grid growing by a row or a column (ExpandStyle)
// when full. With DrawBorders each cell holding a control is framed in the
// frame colour, neighbouring frames sharing their line. It takes part in
// the skin's propagation. Main thread only.
#pragma once

#include <QPointer>
#include <cstdint>
#include <vector>

#include "gui/conteneurs/PanneauSkinnable.h"

namespace ql {

class TQLCustomGridPanel : public TPanneauSkinnable {
 public:
  enum TSizeStyle : uint8_t { ssAbsolute, ssPercent, ssAuto };
  enum TExpandStyle : uint8_t { emAddRows, emAddColumns, emFixedSize };
  struct TCellItem {
    TSizeStyle SizeStyle = ssPercent;
    double Value = 0;
    // Computed by the last layout.
    int32_t Size = 0;
  };
  struct TControlItem {
    QPointer<QWidget> Control;
    int32_t Column = 0;
    int32_t Row = 0;
    int32_t ColumnSpan = 1;
    int32_t RowSpan = 1;
  };
  // No grid grows past this many columns or rows.
  static constexpr int32_t kMaxCellules = 1000;

  // Two columns and two rows of 50 percent.
  explicit TQLCustomGridPanel(QWidget* AParent = nullptr);

  const std::vector<TCellItem>& ColumnCollection() const { return FColonnes; }
  const std::vector<TCellItem>& RowCollection() const { return FLignes; }
  const std::vector<TControlItem>& ControlCollection() const { return FControles; }
  // Replace the columns or rows (at least one, at most kMaxCellules).
  void SetColumnCollection(std::vector<TCellItem> AColonnes);
  void SetRowCollection(std::vector<TCellItem> ALignes);
  // Puts AControle (a child) in that cell, spanning that many.
  void PlacerControle(QWidget* AControle, int32_t AColonne, int32_t ALigne, int32_t AColumnSpan = 1,
                      int32_t ARowSpan = 1);
  TExpandStyle ExpandStyle() const { return FExpandStyle; }
  void SetExpandStyle(TExpandStyle AValeur) { FExpandStyle = AValeur; }
  bool DrawBorders() const { return FDrawBorders; }
  void SetDrawBorders(bool AValeur);
  // The rectangle of a cell by the last layout.
  [[nodiscard]] TRect CellRect(int32_t AColonne, int32_t ALigne) const;
  // Computes the sizes and places the controls now.
  void AlignControls() override;

 protected:
  // The cell frames, with DrawBorders.
  void PeindreContenu(TCanvas& ACanvas) override;

 private:
  void RangerNouveauxEnfants();
  [[nodiscard]] bool CelluleOccupee(int32_t AColonne, int32_t ALigne) const;
  void CalculerTailles(std::vector<TCellItem>& AItems, int32_t ATotal, bool AColonnes) const;

  std::vector<TCellItem> FColonnes;
  std::vector<TCellItem> FLignes;
  std::vector<TControlItem> FControles;
  TExpandStyle FExpandStyle = emAddRows;
  bool FDrawBorders = false;
};

class TQLGridPanel : public TQLCustomGridPanel {
 public:
  using TQLCustomGridPanel::TQLCustomGridPanel;
};

}  // namespace ql
