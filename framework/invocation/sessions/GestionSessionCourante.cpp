/*
 * Saves and restores the session slot through FGestion, so nested scopes must end in the reverse
 * order of their creation.
 */
#include "framework/invocation/sessions/GestionSessionCourante.h"

#include <utility>

namespace ql {

TSessionCouranteTemporaire::TSessionCouranteTemporaire(IPtr<IAccesseurLectureEcritureSessionCourante> AGestion,
                                                       const IPtr<ISessionUtilisateur>& ASession)
    : FGestion(std::move(AGestion)) {
  if (!FGestion) return;
  // Read before the slot is overwritten; afterwards it would yield ASession itself.
  FGestion->GetSessionCourante(FSessionPrecedente);
  FGestion->SetSessionCourante(ASession);
}

TSessionCouranteTemporaire::~TSessionCouranteTemporaire() {
  if (FGestion) FGestion->SetSessionCourante(FSessionPrecedente);
}

}  // namespace ql
