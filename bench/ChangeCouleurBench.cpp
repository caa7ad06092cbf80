// Recolouring a 1-megapixel photo-like picture (smooth gradients with grain:
// tens of thousands of distinct colours) with TBitmapChangeColor, a fresh
// one each time so that every new colour is computed and goes through the
// sorted association, against its peer: a bare QImage loop mapping each
// pixel through a hash map of the same colours, computed beforehand.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdint>
#include <unordered_map>

#include "gui/dessin/BitmapChangeColor.h"
#include "gui/dessin/UtilitairesCouleur.h"

namespace ql {
namespace {

constexpr int32_t kCote = 1024;

const QImage& Photo() {
  static const QImage photo = [] {
    QImage image(kCote, kCote, QImage::Format_ARGB32);
    uint32_t graine = 12345;
    for (int32_t y = 0; y < kCote; ++y) {
      auto* ligne = reinterpret_cast<uint32_t*>(image.scanLine(y));
      for (int32_t x = 0; x < kCote; ++x) {
        graine = graine * 1103515245u + 12345u;
        const uint32_t grain = (graine >> 16) & 7;
        const uint32_t r = (200 + x / 16 + grain) & 0xFF;
        const uint32_t g = (40 + y / 8 + grain) & 0xFF;
        const uint32_t b = (30 + (x + y) / 32) & 0xFF;
        ligne[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
      }
    }
    return image;
  }();
  return photo;
}

void Recolorer(TBitmap& ABitmap) {
  TBitmapChangeColor changement;
  changement.AjouterCouleursEnCorrespondance(clRed, static_cast<TColor>(0xE47501));
  benchmark::DoNotOptimize(changement.ChangeImage(ABitmap));
}

void ChangeImage_Ql(benchmark::State& AEtat) {
  TBitmap bitmap;
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    bitmap.AssignerImage(Photo());
    AEtat.ResumeTiming();
    Recolorer(bitmap);
  }
}

void ChangeImage_Qt(benchmark::State& AEtat) {
  // The same colours, mapped once by the recolouring itself.
  TBitmap recolore;
  recolore.AssignerImage(Photo());
  Recolorer(recolore);
  std::unordered_map<uint32_t, uint32_t> table;
  for (int32_t y = 0; y < kCote; ++y) {
    const auto* source = reinterpret_cast<const uint32_t*>(Photo().constScanLine(y));
    const auto* resultat = reinterpret_cast<const uint32_t*>(std::as_const(recolore).ScanLine(y));
    for (int32_t x = 0; x < kCote; ++x) table.emplace(source[x] & 0x00FFFFFF, resultat[x]);
  }
  AEtat.counters["couleurs"] = static_cast<double>(table.size());
  QImage image;
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    image = Photo().copy();
    AEtat.ResumeTiming();
    for (int32_t y = 0; y < kCote; ++y) {
      auto* ligne = reinterpret_cast<uint32_t*>(image.scanLine(y));
      for (int32_t x = 0; x < kCote; ++x) ligne[x] = table.find(ligne[x] & 0x00FFFFFF)->second;
    }
    benchmark::DoNotOptimize(image.constBits());
  }
}

BENCHMARK(ChangeImage_Ql)->Unit(benchmark::kMillisecond);
BENCHMARK(ChangeImage_Qt)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ql
