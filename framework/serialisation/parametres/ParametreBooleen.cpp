/*
 * Constructing one static constant declares the metadata of the Boolean parameter's class and
 * interface, with no explicit call needed.
 */
#include "framework/serialisation/parametres/ParametreBooleen.h"

#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

struct TInitialisationParametreBooleen {
  TInitialisationParametreBooleen() {
    QL_DECLARER_META_INFO_CLASSE(TParametreBooleen);
    QL_DECLARER_META_INFO_INTERFACE(IParametreBooleen);
  }
} const InitialisationParametreBooleen;

}  // namespace

}  // namespace ql
