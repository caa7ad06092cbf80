/*
 * Compresses bodies in one format fixed at construction and matches coding names; the wildcard
 * test relies on the GereFormat each derived coding overrides.
 */
#include "web/http/CompresseurHttp.h"

#include <utility>

#include "framework/base/Comparaisons.h"

namespace ql {

namespace {

constexpr char16_t kJokerCompresseurHttp[] = u"*";

}  // namespace

TCompresseurHttp::TCompresseurHttp(String ANom, TypeFormatCompressionOctets AFormatFlux)
    : TImplemente(true), FNom(std::move(ANom)), FFormatFlux(AFormatFlux) {}

bool TCompresseurHttp::GereFormat(StringView) { return false; }

bool TCompresseurHttp::PeutRepondreJoker(const TListeFormatsCompressionHttp& AFormats) {
  // "*" is skipped because the derived codings' GereFormat accepts it too: without that test, a
  // list holding "*" would answer false.
  for (const TFormatCompressionHttp& format : AFormats)
    if (format.FNom != kJokerCompresseurHttp && GereFormat(format.FNom)) return false;
  return true;
}

void TCompresseurHttp::Compresser(std::vector<uint8_t>& AOctets) { CompresserOctets(AOctets, FFormatFlux); }

bool TCompresseurHttp::EstNomOuJoker(StringView AFormat) const {
  return AFormat == kJokerCompresseurHttp || MemeTexte(AFormat, FNom);
}

}  // namespace ql
