// Golden pictures: a QImage a test draws compared with a PNG of
// tests/fixtures/, within a tolerance per channel (fonts are rasterised
// slightly differently from one FreeType to the next); QL_ECRIRE_FIXTURES=1
// rewrites the PNG from the picture. The picture-free counterpart is
// tests/commun/FixtureDoree.h.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/commun/DossierFixtures.h"

namespace ql::test {

// Pixels of AImage more than ATolerance away (in one channel) from the
// golden picture: at most AHorsTolerance of them.
inline void ComparerImageDoree(const std::filesystem::path& ARelatif, const QImage& AImage, int ATolerance = 24,
                               int AHorsTolerance = 0) {
  const std::filesystem::path chemin = DossierFixtures() / ARelatif;
  const QImage image = AImage.convertToFormat(QImage::Format_RGB32);
  if (std::getenv("QL_ECRIRE_FIXTURES") != nullptr) {
    std::filesystem::create_directories(chemin.parent_path());
    ASSERT_TRUE(image.save(QString::fromStdString(chemin.string()), "PNG")) << chemin;
  }
  QImage doree(QString::fromStdString(chemin.string()));
  ASSERT_FALSE(doree.isNull()) << "no golden picture " << chemin;
  doree = doree.convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(doree.size(), image.size()) << chemin;
  int horsTolerance = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb a = image.pixel(x, y);
      const QRgb b = doree.pixel(x, y);
      if (std::abs(qRed(a) - qRed(b)) > ATolerance || std::abs(qGreen(a) - qGreen(b)) > ATolerance ||
          std::abs(qBlue(a) - qBlue(b)) > ATolerance) {
        ++horsTolerance;
      }
    }
  }
  EXPECT_LE(horsTolerance, AHorsTolerance) << "pixels off the golden picture " << chemin;
}

}  // namespace ql::test
