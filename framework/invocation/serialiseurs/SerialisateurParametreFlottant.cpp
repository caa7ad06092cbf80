/*
 * Declares the floating-point serializer's class to the meta-information through the constructor
 * of a static object; the rest is inherited from the raw serializer.
 */
#include "framework/invocation/serialiseurs/SerialisateurParametreFlottant.h"

#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

struct TInitialisationSerialisateurParametreFlottant {
  TInitialisationSerialisateurParametreFlottant() { QL_DECLARER_META_INFO_CLASSE(TSerialisateurParametreFlottant); }
} const InitialisationSerialisateurParametreFlottant;

}  // namespace

}  // namespace ql
