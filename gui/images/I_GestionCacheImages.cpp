/*
 * Forwards both accessors to the registered image cache, which is looked up again on each call and
 * not kept here.
 */
#include "gui/images/I_GestionCacheImages.h"

#include "framework/objets/DictionnaireExtensions.h"

namespace ql {

namespace {

IPtr<IGestionCacheImages> CacheImagesEnregistre() {
  // Both accessors dereference the result at once, relying on a missing registration to raise.
  return TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Get<IGestionCacheImages>(false);
}

}  // namespace

TQLPngImage* GetPngDepuisCacheImages(const String& ANom) { return CacheImagesEnregistre()->GetImage(ANom); }

String GetBaliseImageDepuisCacheImages(const String& ANom, const TRect& AMarges, const String& ATitre,
                                       const String& AId) {
  return CacheImagesEnregistre()->GetBaliseImg(ANom, AMarges, ATitre, AId);
}

}  // namespace ql
