// Helpers over interlocutors: linking two of them so that each reaches what
// the other reaches, finding a connected one by its roles, and the provider
// of one interlocutor.
//
//   RelierInterlocuteurs(local, image);    // nothing unless both are active
//   IPtr<IInterlocuteur> serveur = GetInterlocuteurConnecteParRoles(local, 8);
#pragma once

#include <cstdint>

#include "framework/base/ChaineRessource.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"

namespace ql {

QL_RESOURCESTRING(Interlocuteurs_RS_InterlocuteurNonTrouve, u"Interlocuteur non trouvé.")

// The wait for a response was interrupted; crosses remote calls.
QL_DECLARER_EXCEPTION_SERIALISABLE(EInterruptionAttenteReponse, EExceptionSerialisable)

// Makes A and B know each other: B's records (with B's step) go to A as
// coming from B, then A's (with A's step) to B as coming from A; when the
// second exchange fails, A drops what it received and the failure goes on.
// Nothing unless both are active.
void RelierInterlocuteurs(const IPtr<IInterlocuteur>& A, const IPtr<IInterlocuteur>& B);
// Makes them forget each other.
void DelierInterlocuteurs(const IPtr<IInterlocuteur>& A, const IPtr<IInterlocuteur>& B);
// The first interlocutor connected to AInterlocuteur whose roles share a bit
// with ARoles; nil when none (or for nil).
IPtr<IInterlocuteur> ChercherInterlocuteurConnecteParRoles(const IPtr<IInterlocuteur>& AInterlocuteur, uint32_t ARoles);
// The same; raises Exception "Interlocuteur non trouvé." when none.
IPtr<IInterlocuteur> GetInterlocuteurConnecteParRoles(const IPtr<IInterlocuteur>& AInterlocuteur, uint32_t ARoles);

// The provider of one interlocutor: itself when its roles meet those asked,
// else the first interlocutor connected to it that plays one of them.
class TFournisseurInterlocuteur : public TImplemente<TObjetInterfacable, IFournisseurInterlocuteur> {
  QL_CLASSE(TFournisseurInterlocuteur, TObjetInterfacable)

 public:
  explicit TFournisseurInterlocuteur(IPtr<IInterlocuteur> AInterlocuteur);

  IPtr<IInterlocuteur> GetInterlocuteur(uint32_t ARoles) override;
  IPtr<IInterlocuteur> ChercherInterlocuteur(uint32_t ARoles) override;

 private:
  IPtr<IInterlocuteur> FInterlocuteur;
};

}  // namespace ql
