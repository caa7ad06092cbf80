/*
 * Supplies the non-template parts of the SOAP type descriptions: TDateHeureSoap's type information
 * and the builder TypeSoap uses for simple kinds.
 */
#include "web/http/soap/TypesSoap.h"

#include "framework/serialisation/AttributsRTTI.h"

namespace ql {

const TTypeInfo* QlTypeInfo(const TDateHeureSoap*) { return TypeInfoDateTime(); }

namespace detail {

TTypeSoap TypeSoapSimple(TypeGenreSoap AGenre, std::string_view ANom) {
  TTypeSoap type;
  type.Genre = AGenre;
  type.Nom = ANom;
  return type;
}

}  // namespace detail

}  // namespace ql
