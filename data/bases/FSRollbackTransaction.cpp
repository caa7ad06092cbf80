/*
 * Declares the rollback format's meta-information during static initialisation, through a constant
 * that exists for its constructor's effect.
 */
#include "data/bases/FSRollbackTransaction.h"

#include "framework/serialisation/MetaInfo.h"

namespace ql {
namespace {

struct TInitialisationFSRollbackTransaction {
  TInitialisationFSRollbackTransaction() { QL_DECLARER_META_INFO_INTERFACE(IFSRollbackTransaction); }
} const InitialisationFSRollbackTransaction;

}  // namespace
}  // namespace ql
