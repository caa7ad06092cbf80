#include "controller/logins/MemorisationLoginsServices.h"

namespace ql {

TMemorisationLoginsServices::TMemorisationLoginsServices(IPtr<IPersistanceParametresApplicatif> APersistance)
    : TImplemente(true), FPersistance(std::move(APersistance)) {}

}  // namespace ql
