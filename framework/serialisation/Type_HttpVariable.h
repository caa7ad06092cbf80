// The kinds of the typed variables the web client exchanges in JSON: an
// object {"_T": kind, "V": value}. The codes are those of the wire, 0 to 27.
#pragma once

#include <cstdint>

#include "framework/base/TypeInfo.h"

namespace ql {

QL_ENUMERATION(TypeHttpVariable, TypeHttpCategorie, TypeHttpCardinal, TypeHttpBoolean, TypeHttpString, TypeHttpColor,
               TypeHttpAlignment_Inutilise, TypeHttpFontStyles_Inutilise, TypeHttpDateTime, TypeHttpDomaine,
               TypeHttpTraduction, TypeHttpNote, TypeHttpEnsembleCardinal, _TypeHttpLongNote_Inutilise,
               TypeHttpDouble, TypeHttpArrondi, TypeHttpEnsemble, TypeHttpIP, TypeHttpUrl, TypeHttpSetOf_DoDeriv,
               _TypeHttpDoubleNote_Inutilise, TypeHttpInteger, TypeHttpHtml, _TypeHttpJSON_Inutilise,
               TypeHttpChaineBrute, TypeHttpElement, TypeHttpFichierBase64, TypeHttpEnsembleNombre, TypeHttpHtmlSafe)

inline constexpr TypeHttpVariable kDernierTypeHttpVariable = TypeHttpHtmlSafe;

}  // namespace ql
