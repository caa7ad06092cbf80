/*
 * Emits the single instantiation promised by the header's extern template declaration.
 */
#include "framework/containers/MappingCardinalString.h"

namespace ql {

template class _TEMPLATE_MAPPING<uint32_t, String, TOrdreCardinal, TOrdreOrdinal>;

}  // namespace ql
