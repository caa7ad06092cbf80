// The console's PNG pictures, read from the program's resources by name
// (framework/ressources/RessourcesProgramme.h): TQLPngImage loads one,
// enlarges it for a screen above 96 pixels per inch, reloads and recolours
// it through an image treatment, and turns it into a transparent bitmap;
// the resource loaders of PNG, JPEG and bitmap pictures, the PNG one giving
// a red square when the picture is missing.
//
// A PNG keeps the colour type its header gave (Qt's decoded image does
// not): state strips are cut by it (QLGestionPngImage.h). The pixels are
// held as a 32-bit bitmap with its alpha, whatever the file's type.
// Enlarging is Qt's smooth scaling: pixels differ slightly from a cubic
// enlargement. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/objets/Interface.h"
#include "gui/dessin/Bitmap.h"

namespace ql {

QL_RESOURCESTRING(QLPNGImage_RS_ImageIncorrecte_S, u"L'image %s est incorrecte")

// A resource that is not a picture of the kind asked, or one beyond the
// image bounds (gui/dessin/TraitementImages.h).
QL_DECLARER_EXCEPTION(EImageRessourceIncorrecte, Exception)

// The colour types of a PNG header.
inline constexpr uint8_t kPngNiveauxDeGris = 0;
inline constexpr uint8_t kPngCouleurs = 2;
inline constexpr uint8_t kPngPalette = 3;
inline constexpr uint8_t kPngNiveauxDeGrisAlpha = 4;
inline constexpr uint8_t kPngCouleursAlpha = 6;

// A treatment applied to an image's pixels (a recolouring), attached to the
// images the image cache makes of it.
struct ITraitementImage : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{DDCC204B-EAEB-4B31-B1EA-AE3A24EA86B2}");
  // Applies the treatment over ARect through the image's canvas.
  virtual void Executer(const TRect& ARect, TCanvas& ACanvas) = 0;
  // The resource to load for this treatment.
  virtual void NomRessource(String& ANom) = 0;

 protected:
  ~ITraitementImage() = default;
};

class TQLPngImage : public TBitmap {
 public:
  TQLPngImage();
  ~TQLPngImage() override;

  // The treatment (may be nil), released with the image.
  IPtr<ITraitementImage> FTraitement;
  // The resource the image came from.
  String FNomRessource;
  // The image was enlarged for the screen's density.
  bool FUpscaled = false;
  // How many times an enlargement was attempted.
  int32_t FUpscaleCnt = 0;

  // The colour type of the PNG the pixels came from; kPngCouleurs for
  // pixels assigned from a bitmap, kPngCouleursAlpha for a new image.
  uint8_t TypeCouleurPng() const { return FTypeCouleur; }
  // The colour type kept with pixels assigned from elsewhere.
  void SetTypeCouleurPng(uint8_t AType) { FTypeCouleur = AType; }
  // Whether the pixels carry their own alpha (colour types 4 and 6).
  bool AvecCanalAlpha() const;

  // Remembers the name and loads the PNG resource of that name. Raises
  // EResNotFound for a missing resource, EImageRessourceIncorrecte for one
  // that is not a PNG or passes the image bounds.
  void LoadFromResourceNameNoDPI(StringView ANom);
  // The same, then the density adaptation: FUpscaleCnt grows and, above 96
  // pixels per inch, the image is enlarged to ConvertirDPI of its sides.
  void LoadFromResourceName(StringView ANom);
  // Decodes PNG bytes (the resource loaders' step), keeping the colour type.
  void ChargerOctetsPng(std::span<const uint8_t> AOctets, StringView ANomPourErreur);

  // A new image with the same treatment, loaded again from the treatment's
  // resource (else FNomRessource), without or with the density adaptation,
  // the treatment run on it. Its FNomRessource is this one's.
  [[nodiscard]] std::unique_ptr<TQLPngImage> CloneNoDPI() const;
  [[nodiscard]] std::unique_ptr<TQLPngImage> CloneDPI() const;

  // Runs the treatment (when attached) over the whole image through its
  // canvas; NoDPI with a canvas at 96 pixels per inch.
  void ExecuterTraitement();
  void ExecuterTraitementNoDPI();

  // Takes another image's pixels, colour type, resource name, enlargement
  // state and treatment.
  void Assign(const TQLPngImage& ASource);
  // Takes a bitmap's pixels (colour type kPngCouleurs, or kPngCouleursAlpha
  // for a 32-bit bitmap with alpha); the name, state and treatment cleared.
  void Assign(const TBitmap& ASource);

  // Draws the image stretched into ARect, then records its resource name in
  // the image trace (framework/systeme/AidesDebogage.h).
  void Draw(TCanvas& ACanvas, const TRect& ARect);

  // ABitmap sized to the image, filled with ACouleurTransparente, the image
  // drawn over it (an enlarged one from a fresh CloneDPI), transparent in
  // that colour.
  void InitTransparentBitmap(TBitmap& ABitmap, TColor ACouleurTransparente) const;

 private:
  void Charger(StringView ANom, bool AAdapterDpi);
  std::unique_ptr<TQLPngImage> Cloner(bool AAdapterDpi) const;

  uint8_t FTypeCouleur = kPngCouleursAlpha;
};

// A new image loaded with LoadFromResourceName, its name recorded in the
// image trace; when loading fails, a 20 × 20 square of pure red, not
// traced. Never raises for a missing or broken picture.
[[nodiscard]] std::unique_ptr<TQLPngImage> CreerPngDepuisRessource(StringView ANom);
// A new 24-bit bitmap decoded from the JPEG resource ANom; raises as
// LoadFromResourceNameNoDPI does.
[[nodiscard]] std::unique_ptr<TBitmap> CreerJpegDepuisRessource(StringView ANom);
// A new bitmap decoded from the bitmap (BMP) resource ANom; raises likewise.
[[nodiscard]] std::unique_ptr<TBitmap> CreerBitmapDepuisRessource(StringView ANom);

}  // namespace ql
