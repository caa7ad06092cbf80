/*
 * Gives the value methods one shared way to register their type, inside a critical section that
 * lasts until the return.
 */
#include "framework/serialisation/parametres/CustomMethodes.h"

#include "framework/serialisation/MetaInfo.h"

namespace ql {

IPtr<IMetaInfo> TCustomMethodes::DeclarerMetaInfoValeur(const TGUID& AGuid, StringView ANom,
                                                        const std::vector<String>& AAutresNoms) {
  TSectionMetaInfo section;
  return QL_DECLARER_META_INFO(AGuid, ANom, AAutresNoms);
}

}  // namespace ql
