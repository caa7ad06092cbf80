// The anti-aliased context of TCanvasQt (framework/dessin/GraphiqueLisse.h)
// over the canvas's QPainter: each call saves the painter, draws with the
// context's modes, pen and brush, and restores it, so the canvas's plain
// drawing afterwards sees the painter as it was. The canvas's clip holds.
#pragma once

#include <QBrush>
#include <QPainter>
#include <QPainterPath>

#include "framework/dessin/GraphiqueLisse.h"

namespace ql {

// The toolkit's nearest pattern for a hatch style (0 to 52), chosen once for
// each: the diagonals, crosses and lines as they run, the percentages and
// the textures by their density; solid for a value outside.
[[nodiscard]] Qt::BrushStyle MotifHachureQt(int32_t AHachure);
[[nodiscard]] QPainterPath CheminQt(const TCheminGP& AChemin);

class TGraphiqueQt : public TGraphiqueGP {
 public:
  // APeintre must be active and outlive the context.
  explicit TGraphiqueQt(QPainter& APeintre) : FPeintre(APeintre) {}
  void RemplirChemin(const TPinceauGP& APinceau, const TCheminGP& AChemin) override;
  void TracerChemin(const TStyloGP& AStylo, const TCheminGP& AChemin) override;

 private:
  void Preparer();
  QPainter& FPeintre;
};

}  // namespace ql
