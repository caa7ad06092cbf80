/*
 * Compiles the shared instantiation of the number-to-number association that the header declares
 * extern, together with its constructor.
 */
#include "framework/containers/AssociationCardinalCardinal.h"

namespace ql {

template class TAssociationGenerique<uint32_t, uint32_t, TOrdreCardinal, TOrdreCardinal>;

TAssociationCardinalCardinal::TAssociationCardinalCardinal(uint32_t AValeurParDefaut, bool AIndexInverse)
    : TAssociationCardinalCardinal_BASE(AValeurParDefaut, AIndexInverse, false) {}

}  // namespace ql
