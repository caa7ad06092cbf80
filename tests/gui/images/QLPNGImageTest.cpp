// What a user sees of the console's PNG pictures: sharp at the size they
// were drawn at 96 dpi, enlarged by half at 144 dpi, a red square where a
// picture is missing; the colour type of each file kept; clones reloaded
// and recoloured by their treatment; transparent bitmaps made of them.
#include "gui/images/QLPNGImage.h"

#include <gtest/gtest.h>

#include <QImage>

#include "framework/objets/ObjetInterfacable.h"
#include "framework/ressources/RessourcesProgramme.h"
#include "framework/systeme/AidesDebogage.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "tests/gui/EnvironnementGui.h"
#include "tests/gui/images/RessourcesImagesDeTest.h"

namespace ql::test_QLPNGImage {
namespace {

// Test pictures are built in memory, registered as named resources and loaded back through the
// code under test, then checked by size, pixel and recorded state. Sizes that depend on the screen
// are written for both resolutions the suite expects, 96 and 144 dpi, while the NoDPI variants
// must give the stored size at either. Two helpers support this: one switches the resource trace
// on for a scope, the other is an image treatment that leaves visible marks. Both kinds of failure
// are covered, loaders that raise and the one that returns a placeholder.
constexpr QRgb kBleu = 0xFF0000FF;
constexpr QRgb kVert = 0xFF00FF00;

// The developer inspection on for the test, the trace emptied.
class TTraceActive {
 public:
  // The former setting is saved in the initialiser, before the body overwrites it, so that the
  // destructor can put it back.
  TTraceActive() : FAvant(OptionsLibrairies().EspionStructureQuorlane) {
    OptionsLibrairies().EspionStructureQuorlane = true;
    TDebuggerListeImage::Reset();
  }
  ~TTraceActive() {
    // Emptied again so that names traced here don't reach a later test in the same process.
    TDebuggerListeImage::Reset();
    OptionsLibrairies().EspionStructureQuorlane = FAvant;
  }

 private:
  bool FAvant;
};

// Paints the image's top-left quarter green and tells which resource and
// which resolution it was given.
class TTraitementVert : public TImplemente<TObjetInterfacable, ITraitementImage> {
 public:
  TTraitementVert() : TImplemente(true) {}
  void Executer(const TRect& ARect, TCanvas& ACanvas) override {
    // Kept so that a test can tell at which resolution the treatment was run.
    PixelsParPouce = ACanvas.PixelsPerInch();
    ACanvas.SetBrush({CouleurRgb(0, 0xFF, 0), bsSolid});
    // Halving Right and Bottom gives a quarter for a rectangle starting at 0, 0: of 8 × 8, columns
    // and rows 0 to 3 turn green, so (1, 1) is green and (6, 6) keeps its colour.
    ACanvas.FillRect(TRect{ARect.Left, ARect.Top, ARect.Right / 2, ARect.Bottom / 2});
  }
  // Names the resource a clone loads in place of the image's own.
  void NomRessource(String& ANom) override { ANom = u"PngTraitementSource"; }
  int32_t PixelsParPouce = 0;
};

TEST(TQLPngImageDpi, LoadFromResourceNameKeepsTheStoredSizeAt96AndEnlargesByHalfAt144) {
  test::TRessourcesImagesDeTest ressources({{"PngSeize", test::OctetsImage(test::ImageUnie(16, 16, kBleu))}});
  TQLPngImage image;
  image.LoadFromResourceName(u"PngSeize");
  // The lookup ignores case, while the name recorded is the one last asked for, as spelled.
  image.LoadFromResourceName(u"pngseize");
  // Counts the loads that go through the dpi-aware path, even at 96 dpi where nothing is enlarged
  // and FUpscaled stays false.
  EXPECT_EQ(image.FUpscaleCnt, 2);
  EXPECT_EQ(image.FNomRessource, u"pngseize");
  if (test::DpiAttendu() == 96) {
    EXPECT_EQ(image.GetWidth(), 16);
    EXPECT_EQ(image.GetHeight(), 16);
    EXPECT_FALSE(image.FUpscaled);
  } else {
    // 16 × 144 / 96 = 24.
    EXPECT_EQ(image.GetWidth(), 24);
    EXPECT_EQ(image.GetHeight(), 24);
    EXPECT_TRUE(image.FUpscaled);
  }
  EXPECT_EQ(image.GetPixel(image.GetWidth() / 2, image.GetHeight() / 2), CouleurRgb(0, 0, 0xFF));

  TQLPngImage sansDpi;
  sansDpi.LoadFromResourceNameNoDPI(u"PngSeize");
  EXPECT_EQ(sansDpi.GetWidth(), 16);
  EXPECT_EQ(sansDpi.FUpscaleCnt, 0);
  EXPECT_FALSE(sansDpi.FUpscaled);
}

TEST(TQLPngImage, KeepsTheColourTypeOfTheFileHeader) {
  QImage palette(4, 4, QImage::Format_Indexed8);
  palette.setColorTable({kBleu, kVert});
  // Fills with palette index 1, the green entry.
  palette.fill(1);
  struct TCas {
    const char* Nom;
    QImage Image;
    uint8_t Type;
  };
  const TCas cas[] = {
      {"PngRgba", test::ImageUnie(4, 4, 0x80FF0000), kPngCouleursAlpha},
      {"PngRgb", test::ImageUnie(4, 4, kBleu, QImage::Format_RGB32), kPngCouleurs},
      {"PngPalette", palette, kPngPalette},
      {"PngGris", test::ImageUnie(4, 4, 0xFF808080, QImage::Format_Grayscale8), kPngNiveauxDeGris},
  };
  for (const TCas& c : cas) {
    test::TRessourcesImagesDeTest ressources({{c.Nom, test::OctetsImage(c.Image)}});
    TQLPngImage image;
    image.LoadFromResourceNameNoDPI(Utf8VersString(c.Nom));
    EXPECT_EQ(image.TypeCouleurPng(), c.Type) << c.Nom;
    EXPECT_EQ(image.GetWidth(), 4) << c.Nom;
  }
}

TEST(TQLPngImage, AMissingBrokenOrOversizedResourceRaises) {
  // A header announcing 100000 × 100000 pixels, refused before decoding.
  std::vector<uint8_t> geant = test::OctetsImage(test::ImageUnie(1, 1, kBleu));
  // In a PNG the 8-byte signature and the header chunk's length and type take bytes 0 to 15; the
  // width follows at 16 to 19 and the height at 20 to 23, high byte first. 00 01 86 A0 is 100000.
  geant[16] = 0x00, geant[17] = 0x01, geant[18] = 0x86, geant[19] = 0xA0;
  geant[20] = 0x00, geant[21] = 0x01, geant[22] = 0x86, geant[23] = 0xA0;
  test::TRessourcesImagesDeTest ressources(
      {{"PngCasse", {'n', 'o', 'n', ' ', 'p', 'n', 'g'}},
       {"PngGeant", geant},
       {"JpegPng", test::OctetsImage(test::ImageUnie(4, 4, kBleu))}});
  TQLPngImage image;
  // An absent name raises EResNotFound; a resource that exists but can't be used raises
  // EImageRessourceIncorrecte.
  EXPECT_THROW(image.LoadFromResourceName(u"PngAbsent"), EResNotFound);
  EXPECT_THROW(image.LoadFromResourceName(u"PngCasse"), EImageRessourceIncorrecte);
  EXPECT_THROW(image.LoadFromResourceName(u"PngGeant"), EImageRessourceIncorrecte);
  // The bytes are a valid PNG, yet the JPEG loader refuses them: being decodable is not enough,
  // the format must match.
  EXPECT_THROW(static_cast<void>(CreerJpegDepuisRessource(u"JpegPng")), EImageRessourceIncorrecte);
  EXPECT_THROW(static_cast<void>(CreerBitmapDepuisRessource(u"BmpAbsent")), EResNotFound);
}

TEST(CreerPngDepuisRessourceDpi, AMissingPictureIsARedSquareLeftOutOfTheTrace) {
  test::TRessourcesImagesDeTest ressources({{"PngPresent", test::OctetsImage(test::ImageUnie(8, 8, kBleu))}});
  TTraceActive trace;
  // Unlike LoadFromResourceName, this function doesn't raise for an absent name. The square it
  // returns is 20 × 20 at either resolution.
  const std::unique_ptr<TQLPngImage> manquante = CreerPngDepuisRessource(u"PngManquant");
  ASSERT_NE(manquante, nullptr);
  EXPECT_EQ(manquante->GetWidth(), 20);
  EXPECT_EQ(manquante->GetHeight(), 20);
  for (const auto& [x, y] : {std::pair{0, 0}, {19, 19}, {10, 10}}) {
    EXPECT_EQ(manquante->GetPixel(x, y), CouleurRgb(0xFF, 0, 0));
  }
  const std::unique_ptr<TQLPngImage> presente = CreerPngDepuisRessource(u"PngPresent");
  // 8 × 144 / 96 = 12 on the enlarged screen.
  EXPECT_EQ(presente->GetWidth(), test::DpiAttendu() == 96 ? 8 : 12);
  const TypeEnsemble<String> tracees = TDebuggerListeImage::Liste(dtPng);
  // Only the picture that was found is listed; the name of the missing one would make it two.
  ASSERT_EQ(tracees.Nombre(), 1);
  EXPECT_EQ(*tracees.begin(), u"PngPresent");
}

TEST(CreerJpegDepuisRessource, JpegAndBitmapResourcesAreDecoded) {
  test::TRessourcesImagesDeTest ressources(
      {{"JpegBleu", test::OctetsImage(test::ImageUnie(10, 6, kBleu, QImage::Format_RGB32), "JPEG")},
       {"BmpVert", test::OctetsImage(test::ImageUnie(5, 7, kVert, QImage::Format_RGB32), "BMP")}});
  const std::unique_ptr<TBitmap> jpeg = CreerJpegDepuisRessource(u"JpegBleu");
  EXPECT_EQ(jpeg->GetWidth(), 10);
  EXPECT_EQ(jpeg->GetPixelFormat(), TPixelFormat::pf24bit);
  const TColor centre = jpeg->GetPixel(5, 3);
  // JPEG is lossy, so the blue is checked within bounds. TColor holds blue in bits 16 to 23 and
  // red in the low byte.
  EXPECT_GT(centre >> 16 & 0xFF, 0xF0u);
  EXPECT_LT(centre & 0xFF, 0x10u);
  const std::unique_ptr<TBitmap> bmp = CreerBitmapDepuisRessource(u"BmpVert");
  EXPECT_EQ(bmp->GetHeight(), 7);
  // BMP keeps the exact pixels, so equality can be asked for here.
  EXPECT_EQ(bmp->GetPixel(2, 3), CouleurRgb(0, 0xFF, 0));
}

TEST(TQLPngImageDpi, ClonesReloadTheTreatmentsResourceAndRunItAtTheirResolution) {
  test::TRessourcesImagesDeTest ressources({{"PngTraitementSource", test::OctetsImage(test::ImageUnie(8, 8, kBleu))},
                                            {"PngAffiche", test::OctetsImage(test::ImageUnie(4, 4, 0xFFFF0000))}});
  // The test holds its own reference, so the treatment can still be read whatever the images do
  // with theirs.
  const IPtr<TTraitementVert> traitement = Creer<TTraitementVert>();
  TQLPngImage image;
  image.LoadFromResourceName(u"PngAffiche");
  image.FTraitement = traitement;

  const std::unique_ptr<TQLPngImage> sansDpi = image.CloneNoDPI();
  // The clone keeps the original's name although its pixels come from the treatment's resource: it
  // is 8 wide, where PngAffiche is 4.
  EXPECT_EQ(sansDpi->FNomRessource, u"PngAffiche");
  EXPECT_EQ(sansDpi->FTraitement.Get(), static_cast<ITraitementImage*>(traitement.Get()));
  EXPECT_EQ(sansDpi->GetWidth(), 8);
  // Without dpi scaling the treatment paints at 96, whatever the screen.
  EXPECT_EQ(traitement->PixelsParPouce, 96);
  EXPECT_EQ(sansDpi->GetPixel(1, 1), CouleurRgb(0, 0xFF, 0));
  EXPECT_EQ(sansDpi->GetPixel(6, 6), CouleurRgb(0, 0, 0xFF));

  const std::unique_ptr<TQLPngImage> avecDpi = image.CloneDPI();
  EXPECT_EQ(avecDpi->GetWidth(), test::DpiAttendu() == 96 ? 8 : 12);
  EXPECT_EQ(avecDpi->FUpscaled, test::DpiAttendu() != 96);
  // The green quarter is 4 pixels wide at 8 and 6 at 12, so (1, 1) lies inside it at both
  // resolutions.
  EXPECT_EQ(avecDpi->GetPixel(1, 1), CouleurRgb(0, 0xFF, 0));

  // With no treatment left, the clone reloads the image's own resource: 4 wide and red.
  image.FTraitement = nullptr;
  const std::unique_ptr<TQLPngImage> simple = image.CloneNoDPI();
  EXPECT_EQ(simple->GetWidth(), 4);
  EXPECT_EQ(simple->GetPixel(1, 1), CouleurRgb(0xFF, 0, 0));
}

TEST(TQLPngImage, AssignCopiesTheImageStateOrClearsItFromABitmap) {
  TQLPngImage source;
  // Each field gets a value other than the one expected after the bitmap is assigned below, so
  // both the copying and the clearing are visible.
  source.FNomRessource = u"Source";
  source.FUpscaled = true;
  source.FUpscaleCnt = 3;
  source.FTraitement = Creer<TTraitementVert>();
  source.SetTypeCouleurPng(kPngPalette);
  TQLPngImage copie;
  copie.Assign(source);
  EXPECT_EQ(copie.FNomRessource, u"Source");
  EXPECT_TRUE(copie.FUpscaled);
  EXPECT_EQ(copie.FUpscaleCnt, 3);
  // The treatment is shared, not duplicated: both images point to the same object.
  EXPECT_EQ(copie.FTraitement.Get(), source.FTraitement.Get());
  EXPECT_EQ(copie.TypeCouleurPng(), kPngPalette);

  TBitmap bitmap(3, 2, TPixelFormat::pf24bit);
  // A plain bitmap has no resource name, treatment or scaling record, so the former ones must not
  // survive; the colour type goes from palette back to plain RGB.
  copie.Assign(bitmap);
  EXPECT_TRUE(copie.FNomRessource.empty());
  EXPECT_FALSE(copie.FUpscaled);
  EXPECT_EQ(copie.FUpscaleCnt, 0);
  EXPECT_EQ(copie.FTraitement, nullptr);
  EXPECT_EQ(copie.TypeCouleurPng(), kPngCouleurs);
  EXPECT_EQ(copie.GetWidth(), 3);
}

TEST(TQLPngImage, DrawShowsThePictureAndTracesItsResource) {
  // Columns 0 to 4 are opaque blue, columns 5 to 9 fully transparent.
  QImage moitie = test::ImageUnie(10, 10, 0x00000000);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 5; ++x) moitie.setPixel(x, y, kBleu);
  test::TRessourcesImagesDeTest ressources({{"PngMoitie", test::OctetsImage(moitie)}});
  TTraceActive trace;
  TQLPngImage image;
  image.LoadFromResourceNameNoDPI(u"PngMoitie");
  TCanvasQt canvas(QImage(20, 10, QImage::Format_ARGB32));
  canvas.SetBrush({clWhite, bsSolid});
  canvas.FillRect(TRect{0, 0, 20, 10});
  // Drawn at twice its width, the picture changes halves at x = 10: x = 2 falls in the blue part
  // and x = 17 in the transparent one.
  image.Draw(canvas, TRect{0, 0, 20, 10});
  canvas.Terminer();
  const QImage dessin = *canvas.ImagePropre();
  EXPECT_EQ(test::PixelEn(dessin, 2, 5), CouleurRgb(0, 0, 0xFF));
  // The transparent half lets the white through.
  EXPECT_EQ(test::PixelEn(dessin, 17, 5), clWhite);
  // The list is a set of names, so loading and drawing the same picture leave a single entry.
  EXPECT_EQ(TDebuggerListeImage::Liste(dtPng).Nombre(), 1);

  // A transparent bitmap of it: the transparent half takes the colour
  // given, left out when the bitmap is drawn.
  TBitmap transparent;
  image.InitTransparentBitmap(transparent, clFuchsia);
  EXPECT_EQ(transparent.GetWidth(), 10);
  EXPECT_TRUE(transparent.GetTransparent());
  EXPECT_EQ(transparent.GetTransparentColor(), clFuchsia);
  EXPECT_EQ(transparent.GetPixel(2, 2), CouleurRgb(0, 0, 0xFF));
  // The fuchsia is really stored in the bitmap's pixels; only the image prepared for drawing turns
  // it into alpha 0, as the next check shows.
  EXPECT_EQ(transparent.GetPixel(8, 2), clFuchsia);
  EXPECT_EQ(transparent.ImageDessinee().pixelColor(8, 2).alpha(), 0);
}

}  // namespace
}  // namespace ql::test_QLPNGImage
