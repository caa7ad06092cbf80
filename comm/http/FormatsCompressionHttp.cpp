/*
 * Keeps an ordered list of formats: insertion at a checked position, and a search by name that
 * stops at the first match.
 */
#include "comm/http/FormatsCompressionHttp.h"

#include "framework/base/Comparaisons.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"

namespace ql {

void TListeFormatsCompressionHttp::Inserer(int32_t AIndex, TFormatCompressionHttp AFormat) {
  // With two formats, 0 to 2 pass and 2 appends; beyond that the iterator arithmetic would be
  // undefined.
  if (AIndex < 0 || AIndex > Count()) throw EListError(Format(TextesBibliotheque_RS_IndexListeHorsLimites, AIndex));
  FFormats.insert(FFormats.begin() + AIndex, std::move(AFormat));
}

bool TListeFormatsCompressionHttp::Contient(StringView ANom) const {
  for (const TFormatCompressionHttp& format : FFormats)
    if (MemeTexte(format.FNom, ANom)) return true;
  return false;
}

}  // namespace ql
