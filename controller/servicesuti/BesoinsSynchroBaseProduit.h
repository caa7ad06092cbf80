// The announcements that the product's data servers must resynchronise a
// part of the user base (users, assignments, groups, families, sub-families,
// family relations) after a committed change to it.
//
// A service signals the need of each changed part (SignalerBesoinSynchro).
// Inside a transaction the needs are collected by a post-commit treatment
// named "InfoRollback_BesoinSynchro" attached to the current transaction and
// to each enclosing one: a nested commit hands its needs to the enclosing
// transaction's treatment, and the outermost commit announces them, in order
// and duplicates kept, through INotifieurCSBesoinSynchroUTIBaseProduit of the
// base's multiple-invocation manager. A rollback drops them. Outside any
// transaction a need is announced at once. Nothing is ever announced when
// the database object lacks kOptionNetBaseAnnonceBesoinsSynchro, and a failed
// announcement never fails the commit.
#pragma once

#include <vector>

#include "data/bases/I_BaseTrans.h"
#include "framework/base/TypeInfo.h"
#include "framework/containers/VecteurLocal.h"

namespace ql {

class TNetBase;

QL_ENUMERATION(TypeGenreOperationSynchroBaseProduit, GOSBP_Utilisateur, GOSBP_AffectationUtilisateur,
               GOSBP_GroupeUtilisateur, GOSBP_Famille, GOSBP_SousFamille, GOSBP_RelationFamille)

// The name of the treatment in its transaction.
inline constexpr char16_t kNomTraitementBesoinSynchro[] = u"InfoRollback_BesoinSynchro";

class TTraitementPostCommitBesoinSynchro : public TTraitementPostCommit {
 public:
  // ANetBase: the user base's database object (not owned). ATransaction:
  // the transaction that owns the treatment (none for an announcement made
  // at once).
  TTraitementPostCommitBesoinSynchro(TNetBase& ANetBase, ITransactionBase* ATransaction)
      : TTraitementPostCommit(TNomStatiqueTraitement(kNomTraitementBesoinSynchro)), FNetBase(ANetBase), FTransaction(ATransaction) {}

  void AjouterBesoin(TypeGenreOperationSynchroBaseProduit ABesoin) { FBesoinsSynchro.push_back(ABesoin); }
  [[nodiscard]] std::vector<TypeGenreOperationSynchroBaseProduit> GetBesoins() const {
    const auto besoins = FBesoinsSynchro.Elements();
    return {besoins.begin(), besoins.end()};
  }

  // At the commit of a nested transaction: appends the needs to the
  // enclosing transaction's treatment. At the outermost: announces each
  // need, swallowing the subscribers' failures.
  void Traiter() override;

 private:
  void Annoncer() const;

  TNetBase& FNetBase;
  ITransactionBase* FTransaction;
  // A transaction signals one need or a few: kept in place, they cost its
  // commit no allocation.
  TVecteurLocal<TypeGenreOperationSynchroBaseProduit, 4> FBesoinsSynchro;
};

// The treatment named kNomTraitementBesoinSynchro of ATransaction, attached
// to it first when it has none.
TTraitementPostCommitBesoinSynchro& TraitementBesoinSynchro(TNetBase& ANetBase, ITransactionBase& ATransaction);

// Signals that the part ABesoin of the user base persisted by ANetBase
// changed (see the opening comment).
void SignalerBesoinSynchro(TNetBase& ANetBase, TypeGenreOperationSynchroBaseProduit ABesoin);

}  // namespace ql
