// Mapping of 32-bit unsigned keys (numeric order) to texts (code-unit order).
// A value type: copies share their storage until one of them changes.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/containers/TablesTriees.h"
#include "framework/containers/TemplateMapping.h"

namespace ql {

using TMappingCardinalString = _TEMPLATE_MAPPING<uint32_t, String, TOrdreCardinal, TOrdreOrdinal>;
extern template class _TEMPLATE_MAPPING<uint32_t, String, TOrdreCardinal, TOrdreOrdinal>;

}  // namespace ql
