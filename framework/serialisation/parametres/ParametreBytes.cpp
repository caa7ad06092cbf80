/*
 * Constructing one static constant declares the metadata of the byte-array parameter's class and
 * interface, without an explicit call.
 */
#include "framework/serialisation/parametres/ParametreBytes.h"

#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

struct TInitialisationParametreBytes {
  TInitialisationParametreBytes() {
    QL_DECLARER_META_INFO_CLASSE(TParametreBytes);
    QL_DECLARER_META_INFO_INTERFACE(IParametreBytes);
  }
} const InitialisationParametreBytes;

}  // namespace

}  // namespace ql
