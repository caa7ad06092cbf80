/*
 * Constructing one static constant declares the metadata of the byte parameter's class and
 * interface, without an explicit call.
 */
#include "framework/serialisation/parametres/ParametreByte.h"

#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

struct TInitialisationParametreByte {
  TInitialisationParametreByte() {
    QL_DECLARER_META_INFO_CLASSE(TParametreByte);
    QL_DECLARER_META_INFO_INTERFACE(IParametreByte);
  }
} const InitialisationParametreByte;

}  // namespace

}  // namespace ql
