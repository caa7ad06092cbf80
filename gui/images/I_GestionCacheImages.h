// The process-wide cache of named PNG pictures, registered by the console
// in the process-wide extension dictionary, and its two accessors: a
// picture by name, and the HTML tag naming one.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"
#include "framework/valeurs/Type_Rect.h"

namespace ql {

class TQLPngImage;

struct IGestionCacheImages : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{61D38BE1-8361-4210-A72C-F5B20F6DD396}");
  // The cached image of that name, loaded on first use; the cache keeps it.
  [[nodiscard]] virtual TQLPngImage* GetImage(const String& ANom) = 0;
  // The HTML image tag of that image, with its four margins, title and id.
  [[nodiscard]] virtual String GetBaliseImg(const String& ANom, const TRect& AMarges, const String& ATitre,
                                            const String& AId) = 0;

 protected:
  ~IGestionCacheImages() = default;
};

// Both raise EExtensionNonSupportee_GraveNePasIgnorer when no cache is
// registered.
[[nodiscard]] TQLPngImage* GetPngDepuisCacheImages(const String& ANom);
[[nodiscard]] String GetBaliseImageDepuisCacheImages(const String& ANom, const TRect& AMarges, const String& ATitre,
                                                     const String& AId);

}  // namespace ql
