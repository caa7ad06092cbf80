// Test helpers: pictures registered as program resources for the time of a
// test, encoded by Qt from images the test paints (the image's format gives
// the PNG's colour type: ARGB32 6, RGB32 2, Indexed8 3, Grayscale8 0).
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/ressources/RessourcesProgramme.h"

namespace ql::test {

inline std::vector<uint8_t> OctetsImage(const QImage& AImage, const char* AFormat = "PNG") {
  QByteArray octets;
  QBuffer tampon(&octets);
  tampon.open(QIODevice::WriteOnly);
  AImage.save(&tampon, AFormat);
  return {octets.begin(), octets.end()};
}

// An image of one colour.
inline QImage ImageUnie(int ALargeur, int AHauteur, QRgb ACouleur, QImage::Format AFormat = QImage::Format_ARGB32) {
  QImage image(ALargeur, AHauteur, AFormat);
  image.fill(QColor::fromRgba(ACouleur));
  return image;
}

// Registers its pictures under their names while it lives.
class TRessourcesImagesDeTest {
 public:
  TRessourcesImagesDeTest(std::vector<std::pair<std::string, std::vector<uint8_t>>> AImages)
      : FImages(std::move(AImages)) {
    for (const auto& [nom, octets] : FImages) FTable.push_back({nom, std::span<const uint8_t>(octets)});
    FInscription = std::make_unique<TInscriptionRessourcesProgramme>(FTable);
  }

 private:
  std::vector<std::pair<std::string, std::vector<uint8_t>>> FImages;
  std::vector<TypeRessourceProgramme> FTable;
  std::unique_ptr<TInscriptionRessourcesProgramme> FInscription;
};

}  // namespace ql::test
