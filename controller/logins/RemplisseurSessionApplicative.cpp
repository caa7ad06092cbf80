#include "controller/logins/RemplisseurSessionApplicative.h"

#include "controller/logins/InstanciateurQuiApplication.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"

namespace ql {

bool TRemplisseurSessionApplicative::ConcerneSession(const IPtr<ISessionUtilisateur>& ASession) {
  return dynamic_cast<TQuiApplication*>(ASession->GetQui()) != nullptr;
}

}  // namespace ql
