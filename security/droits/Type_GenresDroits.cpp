/*
 * Turns a name into its enumeration value through the type information; an unknown name raises
 * EConvertError rather than yielding the initial ordinal 0.
 */
#include "security/droits/Type_GenresDroits.h"

#include "framework/base/Exception.h"
#include "framework/base/Format.h"

namespace ql {

TypeGenreIndividuAuthentifiable GenreIndividuAuthentifiableDeNom(StringView ANom) {
  int64_t ordinal = 0;
  if (!TypeInfo<TypeGenreIndividuAuthentifiable>()->OrdinalDeNom(ANom, ordinal)) {
    throw EConvertError(Format(Type_GenresDroits_RS_GenreIndividuInconnu_S, String(ANom)));
  }
  return static_cast<TypeGenreIndividuAuthentifiable>(ordinal);
}

}  // namespace ql
