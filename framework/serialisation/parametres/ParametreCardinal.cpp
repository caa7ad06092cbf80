/*
 * Constructing one static constant declares the metadata of the 32-bit unsigned parameter's class
 * and interface, without an explicit call.
 */
#include "framework/serialisation/parametres/ParametreCardinal.h"

#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

struct TInitialisationParametreCardinal {
  TInitialisationParametreCardinal() {
    QL_DECLARER_META_INFO_CLASSE(TParametreCardinal);
    QL_DECLARER_META_INFO_INTERFACE(IParametreCardinal);
  }
} const InitialisationParametreCardinal;

}  // namespace

}  // namespace ql
