/*
 * Constructing one static constant declares the metadata of the date-time parameter's class and
 * interface, with no explicit call needed.
 */
#include "framework/serialisation/parametres/ParametreDateTime.h"

#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

struct TInitialisationParametreDateTime {
  TInitialisationParametreDateTime() {
    QL_DECLARER_META_INFO_CLASSE(TParametreDateTime);
    QL_DECLARER_META_INFO_INTERFACE(IParametreDateTime);
  }
} const InitialisationParametreDateTime;

}  // namespace

}  // namespace ql
