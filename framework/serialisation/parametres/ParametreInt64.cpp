/*
 * Constructing one static constant declares the metadata of the 64-bit integer parameter's class
 * and interface, without an explicit call.
 */
#include "framework/serialisation/parametres/ParametreInt64.h"

#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

struct TInitialisationParametreInt64 {
  TInitialisationParametreInt64() {
    QL_DECLARER_META_INFO_CLASSE(TParametreInt64);
    QL_DECLARER_META_INFO_INTERFACE(IParametreInt64);
  }
} const InitialisationParametreInt64;

}  // namespace

}  // namespace ql
