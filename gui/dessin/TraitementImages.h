// Images resized in memory, the imaging error messages and the small
// shield icon shown beside actions that need elevated rights.
//
// Resizing scales with Qt (nearest pixel for interpolation mode 0, smooth
// otherwise); a failure falls back on a stretched drawing of the image,
// keeping its pixel format. Failures are named by the imaging error codes
// of the HRESULT table (MessageErreurWinCodec), the nearest one for each.
#pragma once

#include <QByteArray>
#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "gui/dessin/Bitmap.h"

namespace ql {

QL_RESOURCESTRING(TraitementImages_RS_ErreurCodec_S, u"Erreur lors de l'utilisation de windowscodecs.dll (ERR %s)")

// The largest image made or decoded here: each side, and the pixel count
// (128 MiB at 32 bits).
inline constexpr int32_t kDimensionMaxImage = 16384;
inline constexpr int64_t kPixelsMaxImage = int64_t{1} << 25;

// Interpolation modes of RedimensionnerImageWic.
inline constexpr int32_t kInterpolationPlusProche = 0;
inline constexpr int32_t kInterpolationLineaire = 1;
inline constexpr int32_t kInterpolationCubique = 2;

// Imaging error codes (HRESULT) the image layer reports.
inline constexpr uint32_t kWinCodecErrValeurHorsLimites = 0x88982F05;
inline constexpr uint32_t kWinCodecErrTailleImageHorsLimites = 0x88982F51;
inline constexpr uint32_t kWinCodecErrMemoireInsuffisante = 0x8007000E;
inline constexpr uint32_t kWinCodecErrImageIncorrecte = 0x88982F60;
inline constexpr uint32_t kWinCodecErrFormatInconnu = 0x88982F07;
inline constexpr uint32_t kWinCodecErrEcritureFlux = 0x88982F71;
inline constexpr uint32_t kWinCodecErrEchec = 0x80004005;

// The French message naming the imaging error AHResult: its symbolic name,
// "FACILITY_WINCODEC_ERR" for 2200, "WINCODEC_ERR_BASE" for 8192, else
// "Unknown WinCodec Error".
[[nodiscard]] String MessageErreurWinCodec(uint32_t AHResult);

// Resizes AImage in place to ALargeur × AHauteur. True when scaled; on a
// failure (a size beyond the bounds above, a null result, a failure
// simulated by tests) the image is drawn stretched on a bitmap of that size
// in its own pixel format, which replaces it (a size beyond the bounds
// leaves it unchanged), false, and AMessageErreur (when given) tells the
// failure. Nothing, and false, for no image, a zero dimension or the size
// it already has.
[[nodiscard]] bool RedimensionnerImageWic(TBitmap* AImage, int32_t ALargeur, int32_t AHauteur,
                                          int32_t AModeInterpolation, String* AMessageErreur = nullptr);

// Tests: while set, every scaling of RedimensionnerImageWic fails.
void SimulerEchecRedimensionnement(bool ASimuler);

// Resizes an encoded image (PNG, JPEG, BMP…: what Qt's readers know) to
// ALargeur × AHauteur, smoothly, and encodes it back in its format. Only
// when both are above 1 and differ from its size. Decoding is bounded: an
// image whose header announces more than the bounds above, or that does
// not decode or encode back, is left unchanged (false).
[[nodiscard]] bool RedimensionnerGraphique(QByteArray& AOctets, int32_t ALargeur, int32_t AHauteur);

// Loads the icon theme's "security-high" at the small-icon size (16 pixels
// at 96 dpi, scaled to the screen) into ABitmap (32 bits with alpha); false,
// and the bitmap untouched, when the theme has none.
[[nodiscard]] bool ChargerIconeBouclier(TBitmap& ABitmap);

}  // namespace ql
