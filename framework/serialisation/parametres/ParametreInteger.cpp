/*
 * Constructing one static constant declares the metadata of the 32-bit signed parameter's class
 * and interface, without an explicit call.
 */
#include "framework/serialisation/parametres/ParametreInteger.h"

#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

struct TInitialisationParametreInteger {
  TInitialisationParametreInteger() {
    QL_DECLARER_META_INFO_CLASSE(TParametreInteger);
    QL_DECLARER_META_INFO_INTERFACE(IParametreInteger);
  }
} const InitialisationParametreInteger;

}  // namespace

}  // namespace ql
