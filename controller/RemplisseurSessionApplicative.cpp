/*
 * Picks sessions by the dynamic type of their GetQui: TQuiApplication or a derived class matches,
 * null does not.
 */
#include "controller/RemplisseurSessionApplicative.h"

#include "controller/InstanciateurQuiApplication.h"
#include "framework/invocation/I_SessionUtilisateur.h"

namespace ql {

bool TRemplisseurSessionApplicative::ConcerneSession(const IPtr<ISessionUtilisateur>& ASession) {
  return dynamic_cast<TQuiApplication*>(ASession->GetQui()) != nullptr;
}

}  // namespace ql
