/*
 * Links and unlinks pairs of interlocutors by exchanging their routing records, and finds an
 * interlocutor by role bits. The raising search is built on the one that returns nil, and the
 * provider tries its own interlocutor before handing over to either.
 */
#include "framework/invocation/interlocuteurs/Interlocuteurs.h"

#include <utility>

#include "framework/serialisation/MetaInfo.h"

namespace ql {

void RelierInterlocuteurs(const IPtr<IInterlocuteur>& A, const IPtr<IInterlocuteur>& B) {
  if (!A || !B || !A->EstActif() || !B->EstActif()) return;
  // Kept in a local so that a failed link withdraws from A exactly the records it was given.
  const TableauInfosInterlocuteursConnectes infosDeB = B->GetInfosInterlocuteursConnectes(A, true);
  A->AjouterInfosInterlocuteursConnectes(B, infosDeB, false);
  try {
    // A's records are also read inside the try, so a failure there undoes the first half too.
    B->AjouterInfosInterlocuteursConnectes(A, A->GetInfosInterlocuteursConnectes(B, true), false);
  } catch (...) {
    // Both sides as they were: A forgets what B gave it.
    A->SupprimerInfosInterlocuteursConnectes(B, infosDeB);
    throw;
  }
}

// Neither argument may be nil. A's records are read only after it has dropped B's.
void DelierInterlocuteurs(const IPtr<IInterlocuteur>& A, const IPtr<IInterlocuteur>& B) {
  A->SupprimerInfosInterlocuteursConnectes(B, B->GetInfosInterlocuteursConnectes(nullptr, false));
  B->SupprimerInfosInterlocuteursConnectes(A, A->GetInfosInterlocuteursConnectes(nullptr, false));
}

IPtr<IInterlocuteur> ChercherInterlocuteurConnecteParRoles(const IPtr<IInterlocuteur>& AInterlocuteur,
                                                           uint32_t ARoles) {
  if (!AInterlocuteur) return nullptr;
  for (const IPtr<IInterlocuteur>& connecte : AInterlocuteur->GetInterlocuteursConnectes()) {
    // One shared bit is enough: roles 12 meet a request for 8, but not one for 3. A request for 0
    // matches nobody.
    if (connecte && (connecte->GetRoles() & ARoles) != 0) return connecte;
  }
  return nullptr;
}

IPtr<IInterlocuteur> GetInterlocuteurConnecteParRoles(const IPtr<IInterlocuteur>& AInterlocuteur, uint32_t ARoles) {
  IPtr<IInterlocuteur> trouve = ChercherInterlocuteurConnecteParRoles(AInterlocuteur, ARoles);
  if (!trouve) throw Exception(ChargerChaineRessource(Interlocuteurs_RS_InterlocuteurNonTrouve));
  return trouve;
}

TFournisseurInterlocuteur::TFournisseurInterlocuteur(IPtr<IInterlocuteur> AInterlocuteur)
    : TImplemente(true), FInterlocuteur(std::move(AInterlocuteur)) {}

IPtr<IInterlocuteur> TFournisseurInterlocuteur::GetInterlocuteur(uint32_t ARoles) {
  if (FInterlocuteur && (FInterlocuteur->GetRoles() & ARoles) != 0) return FInterlocuteur;
  // A nil FInterlocuteur also ends here, and the search then raises as for a role not found.
  return GetInterlocuteurConnecteParRoles(FInterlocuteur, ARoles);
}

IPtr<IInterlocuteur> TFournisseurInterlocuteur::ChercherInterlocuteur(uint32_t ARoles) {
  if (FInterlocuteur && (FInterlocuteur->GetRoles() & ARoles) != 0) return FInterlocuteur;
  return ChercherInterlocuteurConnecteParRoles(FInterlocuteur, ARoles);
}

namespace {

struct TInitialisationInterlocuteurs {
  // Runs while static objects are built, so the exception's class is declared without an explicit
  // call.
  TInitialisationInterlocuteurs() { QL_DECLARER_META_INFO_CLASSE(EInterruptionAttenteReponse); }
} const InitialisationInterlocuteurs;

}  // namespace

}  // namespace ql
