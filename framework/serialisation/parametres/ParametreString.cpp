/*
 * Constructing one static constant declares the metadata of the string parameter's class and
 * interface, without an explicit call.
 */
#include "framework/serialisation/parametres/ParametreString.h"

#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

struct TInitialisationParametreString {
  TInitialisationParametreString() {
    QL_DECLARER_META_INFO_CLASSE(TParametreString);
    QL_DECLARER_META_INFO_INTERFACE(IParametreString);
  }
} const InitialisationParametreString;

}  // namespace

}  // namespace ql
