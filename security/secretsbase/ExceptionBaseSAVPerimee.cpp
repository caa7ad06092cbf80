/*
 * Registers the exception's meta-information through a static object's constructor, during static
 * initialisation, and offers one function that raises it with its resource message.
 */
#include "security/secretsbase/ExceptionBaseSAVPerimee.h"

#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {
struct TInitialisationExceptionBaseSAVPerimee {
  TInitialisationExceptionBaseSAVPerimee() { QL_DECLARER_META_INFO_CLASSE(EExceptionBaseSAVPerimee); }
} const InitialisationExceptionBaseSAVPerimee;
}  // namespace

void LeverBaseSAVPerimee() {
  throw EExceptionBaseSAVPerimee(ChargerChaineRessource(ExceptionBaseSAVPerimee_RS_DateLimiteDepassee));
}

}  // namespace ql
