// The memory of the services' logins. For now it holds the settings file it
// will keep them in and remembers nothing.
#pragma once

#include "controller/logins/I_MemorisationLoginsServices.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TMemorisationLoginsServices : public TImplemente<TObjetInterfacable, IMemorisationLoginsServices> {
  QL_CLASSE(TMemorisationLoginsServices, TObjetInterfacable)

 public:
  explicit TMemorisationLoginsServices(IPtr<IPersistanceParametresApplicatif> APersistance);

 private:
  IPtr<IPersistanceParametresApplicatif> FPersistance;
};

}  // namespace ql
