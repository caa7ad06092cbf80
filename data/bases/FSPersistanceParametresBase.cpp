/*
 * Declares the interface's meta-information from the constructor of a namespace-scope constant, so
 * no explicit call is needed.
 */
#include "data/bases/FSPersistanceParametresBase.h"

#include "framework/serialisation/MetaInfo.h"

namespace ql {
namespace {

struct TInitialisationFSPersistanceParametresBase {
  TInitialisationFSPersistanceParametresBase() { QL_DECLARER_META_INFO_INTERFACE(IFSPersistanceParametresBase); }
} const InitialisationFSPersistanceParametresBase;

}  // namespace
}  // namespace ql
