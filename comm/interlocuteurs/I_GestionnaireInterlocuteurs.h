// The registry of the interlocutors a process publishes, so that a component
// finds the interlocutor of a role without holding it, and the lookups that
// reach it through the process-wide extension dictionary.
#pragma once

#include <cstdint>

#include "framework/base/ChaineRessource.h"
#include "framework/base/GUID.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/objets/Interface.h"

namespace ql {

QL_RESOURCESTRING(I_GestionnaireInterlocuteurs_RS_InterlocuteurNonTrouve, u"Interlocuteur non trouvé.")

struct IGestionnaireInterlocuteurs : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6AAF7AC2-78F7-4884-A0F7-A18F86661A73}");

  // Adds an interlocutor; one sharing a role bit with one already published
  // is refused.
  virtual void Publier(const IPtr<IInterlocuteur>& AInterlocuteur) = 0;
  // The first published interlocutor sharing a role bit with ARoles, or nil.
  virtual IPtr<IInterlocuteur> Trouver(uint32_t ARoles) = 0;
  // Empties the registry and closes every interlocutor that was in it.
  virtual void FermerTout() = 0;
  // Cuts the connection at the end of the route to the remote interlocutor
  // AIdDistant: the first published interlocutor with a route to it closes
  // the channel that route last crosses. False when none reaches it across
  // a channel (unknown, gone, or in this process).
  [[nodiscard]] virtual bool CouperConnexion(const TGUID& AIdDistant) = 0;
};

// Trouver(ARoles) of the registered manager; nil without manager or match.
IPtr<IInterlocuteur> ChercherInterlocuteurParRoles(uint32_t ARoles);
// The same; raises "Interlocuteur non trouvé." instead of answering nil.
IPtr<IInterlocuteur> GetInterlocuteurParRoles(uint32_t ARoles);
// ChercherInterlocuteurParRoles(ARoles); when nil, the first interlocutor
// connected to the one of ARolesIntermediaire that shares a bit with ARoles.
IPtr<IInterlocuteur> ChercherInterlocuteurParRolesViaIntermediaire(uint32_t ARoles, uint32_t ARolesIntermediaire);

}  // namespace ql
