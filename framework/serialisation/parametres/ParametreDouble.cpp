/*
 * Constructing one static constant declares the metadata of the double parameter's class and
 * interface, without an explicit call.
 */
#include "framework/serialisation/parametres/ParametreDouble.h"

#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

struct TInitialisationParametreDouble {
  TInitialisationParametreDouble() {
    QL_DECLARER_META_INFO_CLASSE(TParametreDouble);
    QL_DECLARER_META_INFO_INTERFACE(IParametreDouble);
  }
} const InitialisationParametreDouble;

}  // namespace

}  // namespace ql
