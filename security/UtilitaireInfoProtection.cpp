#include "security/UtilitaireInfoProtection.h"

#include "framework/serialisation/resultats/RefJsonObject.h"

namespace ql {

IPtr<IRefJsonObject> TUtilitaireInfoProtection::ConstruireInfoStd(IInformationApplication*) {
  return CreerRefJsonObject(nullptr, true);
}

}  // namespace ql
