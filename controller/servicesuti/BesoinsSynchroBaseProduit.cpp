/*
 * Carries a resynchronisation need from the place of the change to the data servers. Signalling
 * attaches a collecting treatment to the current transaction and its ancestors; each nested commit
 * appends its list to its parent's, and the commit without a parent sends the list to the
 * notifier. With no transaction, a temporary treatment takes the same path at once. Attached
 * treatments belong to their transactions, so the code here holds only borrowed pointers and
 * references to them.
 */
#include "controller/servicesuti/BesoinsSynchroBaseProduit.h"

#include "controller/baseutilisateurs/contrats/I_ServicesSecuriteBU.h"
#include "data/bases/BaseXi.h"
#include "data/netbase/NetBase.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"

namespace ql {

TTraitementPostCommitBesoinSynchro& TraitementBesoinSynchro(TNetBase& ANetBase, ITransactionBase& ATransaction) {
  if (auto* existant = dynamic_cast<TTraitementPostCommitBesoinSynchro*>(
          ATransaction.ChercherTraitementPostCommit(kNomTraitementBesoinSynchro)))
    return *existant;
  auto traitement = std::make_unique<TTraitementPostCommitBesoinSynchro>(ANetBase, &ATransaction);
  // Taken before the move, which empties the unique_ptr. The object itself does not move, so the
  // reference holds for as long as the transaction keeps the treatment.
  TTraitementPostCommitBesoinSynchro& resultat = *traitement;
  ATransaction.AjouterTraitementPostCommit(std::move(traitement));
  return resultat;
}

void TTraitementPostCommitBesoinSynchro::Traiter() {
  const IPtr<ITransactionBase> parente = FTransaction != nullptr ? FTransaction->GetTransactionParente() : nullptr;
  if (parente) {
    TTraitementPostCommitBesoinSynchro& englobant = TraitementBesoinSynchro(FNetBase, *parente);
    // Appended after what the parent already holds: a parent with GOSBP_Famille that receives
    // GOSBP_Utilisateur twice ends with three entries, in that order.
    for (const TypeGenreOperationSynchroBaseProduit besoin : FBesoinsSynchro.Elements()) englobant.AjouterBesoin(besoin);
    return;
  }
  try {
    Annoncer();
  } catch (const Exception&) {
    // A failed announcement never fails the commit: the data servers
    // resynchronise at their next change or connection.
  }
}

void TTraitementPostCommitBesoinSynchro::Annoncer() const {
  if (FBesoinsSynchro.empty()) return;
  TBaseXi* base = FNetBase.GetBase();
  TGestionnaireInvocateursMultiplesCS* gestionnaire = base != nullptr ? base->GetGestionnaireInvocateursMultiples() : nullptr;
  if (gestionnaire == nullptr) return;
  INotifieurCSBesoinSynchroUTIBaseProduit* const notifieur =
      &gestionnaire->CibleInvocateur<INotifieurCSBesoinSynchroUTIBaseProduit>();
  for (const TypeGenreOperationSynchroBaseProduit besoin : FBesoinsSynchro.Elements()) {
    switch (besoin) {
      case GOSBP_Utilisateur:
      // An assignment changes what the data servers know of their users.
      case GOSBP_AffectationUtilisateur:
        notifieur->SurBesoinSynchroUtilisateurs();
        break;
      case GOSBP_GroupeUtilisateur:
        notifieur->SurBesoinSynchroGroupeUtilisateurs();
        break;
      case GOSBP_Famille:
        notifieur->SurBesoinSynchroFamille();
        break;
      case GOSBP_SousFamille:
        notifieur->SurBesoinSynchroSousFamille();
        break;
      case GOSBP_RelationFamille:
        notifieur->SurBesoinSynchroRelationFamille();
        break;
    }
  }
}

void SignalerBesoinSynchro(TNetBase& ANetBase, TypeGenreOperationSynchroBaseProduit ABesoin) {
  if (!ANetBase.OptionActive(kOptionNetBaseAnnonceBesoinsSynchro)) return;
  TBaseXi* base = ANetBase.GetBase();
  const IPtr<ITransactionBase> courante =
      base != nullptr && base->GetBaseTrans() ? base->GetBaseTrans()->GetTransactionCourante() : nullptr;
  if (!courante) {
    // The null transaction makes Traiter find no parent and go straight to the announcement, under
    // the same catch as a commit.
    TTraitementPostCommitBesoinSynchro traitement(ANetBase, nullptr);
    traitement.AjouterBesoin(ABesoin);
    traitement.Traiter();
    return;
  }
  // Every enclosing transaction gets a treatment, up to the first that has
  // one, so that a nested commit finds where to hand its needs. The current
  // transaction's, when made here, takes the need without being looked up.
  TTraitementPostCommitBesoinSynchro* traitementCourant = nullptr;
  // With A nested in B nested in C and a treatment on C only, A and B each get one and the walk
  // stops at C.
  for (IPtr<ITransactionBase> transaction = courante; transaction; transaction = transaction->GetTransactionParente()) {
    if (transaction->ChercherTraitementPostCommit(kNomTraitementBesoinSynchro) != nullptr) break;
    auto traitement = std::make_unique<TTraitementPostCommitBesoinSynchro>(ANetBase, transaction.Get());
    if (transaction == courante) traitementCourant = traitement.get();
    transaction->AjouterTraitementPostCommit(std::move(traitement));
  }
  // Still null only when the walk stopped at its first step: the current transaction already has
  // its treatment and the lookup returns it.
  if (traitementCourant == nullptr) traitementCourant = &TraitementBesoinSynchro(ANetBase, *courante);
  // Only the innermost treatment takes the need. Adding it to the outer ones too would announce it
  // again after each handover, and would let it survive a rollback of the nested transaction.
  traitementCourant->AjouterBesoin(ABesoin);
}

}  // namespace ql
