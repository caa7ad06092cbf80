// HTML image tags carrying their picture: a PNG image embedded in base64,
// and a glyph of the icon font drawn into a small picture and embedded the
// same way. Main thread only.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/valeurs/CouleursSysteme.h"

namespace ql {

class TQLPngImage;

// "<img src=\"data:image/png;base64,...\"/>" with the image's PNG bytes; an
// enlarged resource image is encoded from its unscaled clone. Empty for no
// image or an empty one.
[[nodiscard]] String BalisePngBase64(const TQLPngImage* APng);
// The glyph ACode in ACouleur, fitted and centred in a white ATaille ×
// ATaille picture, embedded by BalisePngBase64. Empty for a size below 1.
[[nodiscard]] String BaliseImageGlyphe(int32_t ATaille, char16_t ACode, TColor ACouleur);

}  // namespace ql
