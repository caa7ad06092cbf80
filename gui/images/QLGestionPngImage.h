// The state images of a skinned image button cut out of a strip: a PNG
// holding N state images of equal width side by side (image i at
// x = i × width / N), kept in step with the screen's density, and the
// placeholder strip of a button whose picture could not be loaded.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "framework/objets/ClasseFinalisable.h"

namespace ql {

class TQLPngImage;

class TGestionPngImage : public TClasseNonInstanciable {
 public:
  // Copies image ANumeroImage of the strip AComplet into AEtat: its colour
  // bytes, and its alpha when the strip has some. Greyscale and palette
  // strips are left alone (nothing copied); one state assigns the whole
  // strip; the strip's last width % ANombreEtats columns are never used.
  static void CopierGraphicEtatDepuisGraphicComplet(TQLPngImage& AEtat, const TQLPngImage& AComplet,
                                                    int32_t ANumeroImage, int32_t ANombreEtats);
  // Keeps AEtats[AType] in step with the strip at the current density:
  // made when missing, cut again and enlarged (ConvertirDPI of its sides)
  // only when its height is not ConvertirDPI of the strip's. Nothing for a
  // missing or empty strip or a type outside AEtats.
  static void AddOrUpdateState(std::span<std::unique_ptr<TQLPngImage>> AEtats, const TQLPngImage* AComplet,
                               int32_t AType, int32_t ANombreEtats);
  // Replaces APng by the placeholder strip: six squares of side AHauteur in
  // #C0DCC0, #C0C0C0, #A6CAF0, #8B0000, #ADFF2F and #FA8072, each crossed
  // by its diagonals in black. Nothing for no image or a height below 1.
  static void GenericPngLoadFromRessError(TQLPngImage* APng, int32_t AHauteur);
};

}  // namespace ql
