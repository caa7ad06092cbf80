/*
 * Resolves the registry through the extension dictionary at each call, so nothing is cached here
 * and a role is matched against the manager registered at that moment. The other two lookups build
 * on the first one, which turns a missing manager into nil.
 */
#include "comm/interlocuteurs/I_GestionnaireInterlocuteurs.h"

#include "framework/base/Exception.h"
#include "framework/objets/DictionnaireExtensions.h"

namespace ql {

IPtr<IInterlocuteur> ChercherInterlocuteurParRoles(uint32_t ARoles) {
  const IPtr<IGestionnaireInterlocuteurs> gestionnaire =
      TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Get<IGestionnaireInterlocuteurs>(true);
  return gestionnaire ? gestionnaire->Trouver(ARoles) : nullptr;
}

IPtr<IInterlocuteur> GetInterlocuteurParRoles(uint32_t ARoles) {
  IPtr<IInterlocuteur> interlocuteur = ChercherInterlocuteurParRoles(ARoles);
  if (!interlocuteur) throw Exception(ChargerChaineRessource(I_GestionnaireInterlocuteurs_RS_InterlocuteurNonTrouve));
  return interlocuteur;
}

IPtr<IInterlocuteur> ChercherInterlocuteurParRolesViaIntermediaire(uint32_t ARoles, uint32_t ARolesIntermediaire) {
  if (IPtr<IInterlocuteur> direct = ChercherInterlocuteurParRoles(ARoles)) return direct;
  const IPtr<IInterlocuteur> intermediaire = ChercherInterlocuteurParRoles(ARolesIntermediaire);
  if (!intermediaire) return nullptr;
  // Goes one level deep only, through the intermediary's own connections in the order it lists
  // them.
  for (const IPtr<IInterlocuteur>& connecte : intermediaire->GetInterlocuteursConnectes())
    if (connecte && (connecte->GetRoles() & ARoles) != 0) return connecte;
  return nullptr;
}

}  // namespace ql
