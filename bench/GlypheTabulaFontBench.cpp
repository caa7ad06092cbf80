// 1000 list cells of icon-font glyphs drawn by DessinerGlypheTabulaFont, the
// font fitted to each cell's height every time (cells 16 to 31 pixels
// high), against its peer, a bare QPainter::drawText of the same glyphs in
// the icon font at one fixed size, offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/dessin/QLTabulaFontCodes.h"
#include "gui/base/ConversionsQt.h"
#include "bench/ApplicationQtBench.h"
#include "gui/dessin/CanvasQt.h"
#include "gui/dessin/PoliceTabula.h"
#include "gui/lisse/QLDrawTabulaFont.h"

namespace ql::mesure_GlypheTabulaFont {
namespace {

constexpr int32_t kLargeurCellule = 40;
constexpr int32_t kHauteurMax = 32;

// The application of the GUI benches, and the icon font, made once.
void PreparerApplication() {
  bench::PreparerApplicationQt("GlypheTabulaFontBench");
  static const bool police = EnregistrerPoliceTabula();
  if (!police) std::abort();
}

struct TCellule {
  char16_t Code;
  int32_t Hauteur;
};

// The font's glyphs in turn, in cells of changing heights.
const std::vector<TCellule>& Cellules() {
  static const std::vector<TCellule> cellules = [] {
    const std::span<const TGlypheTabulaFont> glyphes = GlyphesTabulaFont();
    std::vector<TCellule> resultat;
    for (size_t i = 0; i < 1000; ++i) {
      resultat.push_back({glyphes[(i * 7) % glyphes.size()].Code, 16 + static_cast<int32_t>(i % 16)});
    }
    return resultat;
  }();
  return cellules;
}

TFont PoliceCellule() {
  TFont police;
  police.Name = u"Arial";
  police.SetHeight(-12);
  police.Color = clBlack;
  return police;
}

void Glyphes_Ql(benchmark::State& AEtat) {
  PreparerApplication();
  QImage image = CreerImageEcran(kLargeurCellule, kHauteurMax);
  TCanvasQt canvas(&image);
  canvas.SetFont(PoliceCellule());
  for (auto _ : AEtat) {
    for (const TCellule& cellule : Cellules()) {
      const TypeInfoChar info = TypeInfoChar::CreateBasic(cellule.Code, clNavy, efsNormal, rNormal);
      benchmark::DoNotOptimize(DessinerGlypheTabulaFont(canvas, {0, 0, kLargeurCellule, cellule.Hauteur}, info,
                                                        kGlypheCentreH, kGlypheCentreV, clNone));
    }
  }
}

void Glyphes_Qt(benchmark::State& AEtat) {
  PreparerApplication();
  QImage image = CreerImageEcran(kLargeurCellule, kHauteurMax);
  QPainter peintre(&image);
  QFont police(VersQString(kFamillePoliceTabula));
  police.setPixelSize(16);
  peintre.setFont(police);
  peintre.setPen(Qt::darkBlue);
  std::vector<std::pair<QString, QRect>> cellules;
  for (const TCellule& cellule : Cellules()) {
    cellules.emplace_back(QString(QChar(cellule.Code)), QRect(0, 0, kLargeurCellule, cellule.Hauteur));
  }
  for (auto _ : AEtat) {
    for (const auto& [texte, rect] : cellules) {
      peintre.drawText(rect, Qt::AlignCenter, texte);
      benchmark::DoNotOptimize(rect);
    }
  }
}

BENCHMARK(Glyphes_Ql)->Unit(benchmark::kMillisecond);
BENCHMARK(Glyphes_Qt)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ql::mesure_GlypheTabulaFont
