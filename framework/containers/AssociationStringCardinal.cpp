/*
 * Compiles the shared instantiation of the text-to-number association that the header declares
 * extern, together with its constructor.
 */
#include "framework/containers/AssociationStringCardinal.h"

namespace ql {

template class TAssociationGenerique<String, uint32_t, TOrdreOrdinal, TOrdreCardinal>;

TAssociationStringCardinal::TAssociationStringCardinal(uint32_t AValeurParDefaut, bool AIndexInverse)
    : TAssociationStringCardinal_BASE(AValeurParDefaut, AIndexInverse, false) {}

}  // namespace ql
