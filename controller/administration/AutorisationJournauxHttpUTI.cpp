/*
 * Decides whether the current session may see the journals, going from the session's identity to
 * the user base; the base is read only when the identity alone does not settle the answer.
 */
#include "controller/administration/AutorisationJournauxHttpUTI.h"

#include <utility>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/logins/RemplisseursSessionConsole.h"
#include "framework/invocation/sessions/Qui.h"

namespace ql {

TAutorisationJournauxHttpUTI::TAutorisationJournauxHttpUTI(IPtr<IGestionSessionsUtilisateurs> ASessions,
                                                           IPtr<IGestionBaseUtilisateurs> AGestionBase)
    : TImplemente(true), FSessions(std::move(ASessions)), FGestionBase(std::move(AGestionBase)) {}

bool TAutorisationJournauxHttpUTI::SessionCouranteAutorisee() {
  QL_VERIFIER_SEQUENCE(FSequence);
  IPtr<ISessionUtilisateur> session;
  if (FSessions) FSessions->GetAccesseurSessionCourante()->GetSessionCourante(session);
  TQui* const qui = session ? session->GetQui() : nullptr;
  if (qui == nullptr) return false;
  if (qui->EstSuperAdministrateur()) return true;
  // Type and identifier must both match; any other identity is refused before the base is touched.
  const bool premiereConnexion =
      dynamic_cast<TQuiAdminServeur*>(qui) != nullptr &&
      qui->GetIdentUtilisateur() == static_cast<uint32_t>(kIdentAdminServeurPremiereConnexion);
  if (!premiereConnexion) return false;
  // Without a manager, a base or a user table the answer is a refusal, as the absence of super
  // administrators cannot be established. A count of 0 accepts, a count of 1 refuses.
  TBaseXiUTI* const base = FGestionBase ? FGestionBase->GetBase() : nullptr;
  const TXiUtilisateur* const utilisateurs = base != nullptr ? base->GetTable<TXiUtilisateur>() : nullptr;
  return utilisateurs != nullptr && utilisateurs->CompterSuperAdministrateursValides(0) == 0;
}

}  // namespace ql
