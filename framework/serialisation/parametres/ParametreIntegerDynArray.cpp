/*
 * Constructing one static constant declares the metadata of the integer-array parameter's class
 * and interface, so users of the parameter make no registration call.
 */
#include "framework/serialisation/parametres/ParametreIntegerDynArray.h"

#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

struct TInitialisationParametreIntegerDynArray {
  TInitialisationParametreIntegerDynArray() {
    QL_DECLARER_META_INFO_CLASSE(TParametreIntegerDynArray);
    QL_DECLARER_META_INFO_INTERFACE(IParametreIntegerDynArray);
  }
} const InitialisationParametreIntegerDynArray;

}  // namespace

}  // namespace ql
