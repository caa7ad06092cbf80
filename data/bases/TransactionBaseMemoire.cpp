/*
 * Runs one level of a stack of transactions linked by FParente, whose top is the current
 * transaction held by the base's transaction side. The constructor pushes the object and takes the
 * savepoints; Commit and Rollback both go through Finir, which checks that this level is on top,
 * settles the savepoints, tells the subscribers and the attached information, and then pops it.
 * Ends must therefore come in the reverse order of the openings.
 */
#include "data/bases/TransactionBaseMemoire.h"

#include "framework/base/Exception.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/traces/TraceSimple.h"

namespace ql {

TTransactionBaseMemoire::TTransactionBaseMemoire(IPtr<IBaseTrans> ABaseTrans, TBaseXi& ABaseXi, bool ASimulation)
    : TImplemente(true), FBaseTrans(std::move(ABaseTrans)) {
  // Read before the next line replaces it; this is what Terminer gives back.
  FParente = FBaseTrans->GetTransactionCourante();
  FBaseTrans->SetTransactionCourante(IPtr<ITransactionBase>(this));
  if (FParente) {
    // The outermost transaction has level 0, the one opened inside it level 1, and so on.
    // VerifierFin compares these levels.
    FNiveau = FParente->GetNiveau() + 1;
    // A transaction inside a simulation belongs to it whatever ASimulation says. The outermost
    // simulated one alone gets cRollBackSortieSimu, below.
    if (FParente->EstSimulation()) FCasSimulation = cRollbackRestantSimu;
  }
  if (FCasSimulation == cRollbackHorsSimu && ASimulation) FCasSimulation = cRollBackSortieSimu;
  try {
    FPointsSauvegarde.Demarrer(ABaseXi);
    Notifier(evtTransactionDebut);
  } catch (...) {
    // No transaction: the savepoints taken are left and the base must not
    // keep this object as its current transaction.
    FPointsSauvegarde.Annuler();
    FBaseTrans->SetTransactionCourante(FParente);
    throw;
  }
}

TTransactionBaseMemoire::~TTransactionBaseMemoire() {
  FPointsSauvegarde.Reinitialiser();
  FTraitementsPostCommit.clear();
  FInfosSupplementaires.clear();
}

void TTransactionBaseMemoire::Notifier(TypeEvenementTransaction AEvenement) {
  const IPtr<IInvocateurMultiple<TEvenementTransaction>> invocateur =
      FBaseTrans->GetGestionnaireEvenements().GetInvocateur<TEvenementTransaction>();
  // Raised at every begin and commit, most often to nobody.
  if (invocateur->NombreAbonnes() == 0) return;
  const IPtr<ITransactionBase> transaction(this);
  invocateur->Invocateur()(transaction, AEvenement);
}

void TTransactionBaseMemoire::VerifierFin() {
  IPtr<ITransactionBase> courante = FBaseTrans->GetTransactionCourante();
  if (courante.Get() == static_cast<ITransactionBase*>(this)) return;
  TracerDebug(TransactionBaseMemoire_RS_OubliFermeture, static_cast<const void*>(this));
  // Only the transactions nested in this one are rolled back: when this one
  // already ended, the transactions around it stay open.
  while (courante && courante->GetNiveau() > FNiveau) {
    courante->Rollback();
    courante = FBaseTrans->GetTransactionCourante();
  }
  if (courante.Get() == static_cast<ITransactionBase*>(this)) Rollback();
  throw Exception(ChargerChaineRessource(TransactionBaseMemoire_RS_GestionOubliFinTransaction));
}

void TTransactionBaseMemoire::Finir(bool ACommit) {
  // Outside the try: when this raises, Terminer must not run again, or it could replace a current
  // transaction that is not this one.
  VerifierFin();
  try {
    if (ACommit) {
      ExecuterCommit();
      // Runs while this transaction is still the current one. A treatment that raises does not
      // undo the commit: the savepoints are already validated, and the caller gets the exception
      // after Terminer.
      ExecuterTraitementsPostCommit();
    } else {
      ExecuterRollback();
    }
  } catch (...) {
    Terminer();
    throw;
  }
  Terminer();
}

void TTransactionBaseMemoire::ExecuterRollback() {
  // Comes before the notifications, so that those told of the rollback find the restored state.
  FPointsSauvegarde.Annuler();
  Notifier(evtTransactionRollback);
  for (const auto& info : FInfosSupplementaires) info->Rollback(FCasSimulation);
}

void TTransactionBaseMemoire::ExecuterCommit() {
  FPointsSauvegarde.Valider();
  Notifier(evtTransactionCommit);
  for (const auto& info : FInfosSupplementaires) info->Commit();
}

void TTransactionBaseMemoire::ExecuterTraitementsPostCommit() {
  for (const auto& traitement : FTraitementsPostCommit) traitement->Traiter();
}

void TTransactionBaseMemoire::Terminer() { FBaseTrans->SetTransactionCourante(FParente); }

int32_t TTransactionBaseMemoire::AjouterInfosSupplementaires(TableauInfosTransactionSupplementaires AInfos) {
  int32_t nombre = 0;
  for (auto& info : AInfos) {
    // Null entries are skipped and not counted in the result.
    if (!info) continue;
    FInfosSupplementaires.push_back(std::move(info));
    ++nombre;
  }
  return nombre;
}

TInfosTransactionSupplementaire* TTransactionBaseMemoire::ChercherInfoSupplementaire(StringView ANom) {
  // The first one attached under that name wins. The pointer returned stays owned by the
  // transaction.
  for (const auto& info : FInfosSupplementaires)
    if (info->Nom() == ANom) return info.get();
  return nullptr;
}

void TTransactionBaseMemoire::AjouterTraitementPostCommit(std::unique_ptr<TTraitementPostCommit> ATraitement) {
  if (ATraitement) FTraitementsPostCommit.push_back(std::move(ATraitement));
}

TTraitementPostCommit* TTransactionBaseMemoire::ChercherTraitementPostCommit(StringView ANom) {
  for (const auto& traitement : FTraitementsPostCommit)
    if (traitement->Nom() == ANom) return traitement.get();
  return nullptr;
}

}  // namespace ql
