// The transaction over the in-memory tables of a base of Xi tables. Opening
// one puts every table and transactional object of the base in a nested
// savepoint and makes it the base's current transaction; committing keeps
// the changes, rolling back restores the savepoint, and either gives the
// base its parent transaction back. It carries the extra information and
// post-commit treatments that services attach to it, and tells the
// subscribers of TEvenementTransaction when it begins and ends.
//
// A transaction must be the base's current one when it ends: ending one
// while a nested transaction is still open rolls the nested ones back, then
// this one, and raises "GestionOubliFinTransaction".
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/bases/BaseXi.h"
#include "data/bases/I_BaseTrans.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(TransactionBaseMemoire_RS_OubliFermeture, u"oubli de fermeture de commit ou rollback transaction %p")
QL_RESOURCESTRING(TransactionBaseMemoire_RS_GestionOubliFinTransaction, u"GestionOubliFinTransaction")

class TTransactionBaseMemoire : public TImplemente<TObjetInterfacable, ITransactionBase> {
  QL_CLASSE(TTransactionBaseMemoire, TObjetInterfacable)

 public:
  // Opens the transaction: ABaseTrans's current transaction becomes the
  // parent and this one the current; every table and transactional object
  // of ABaseXi enters a savepoint; the subscribers are told it began.
  TTransactionBaseMemoire(IPtr<IBaseTrans> ABaseTrans, TBaseXi& ABaseXi, bool ASimulation);
  // Forgets the savepoints without committing or rolling back.
  ~TTransactionBaseMemoire() override;

  // ---- ITransactionBase
  int32_t GetNiveau() override { return FNiveau; }
  void Rollback() override { Finir(false); }
  void Commit() override { Finir(true); }
  IPtr<ITransactionBase> DemarrerTransaction() override { return FBaseTrans->DemarrerTransaction(false); }
  int32_t AjouterInfosSupplementaires(TableauInfosTransactionSupplementaires AInfos) override;
  TInfosTransactionSupplementaire* ChercherInfoSupplementaire(StringView ANom) override;
  void AjouterTraitementPostCommit(std::unique_ptr<TTraitementPostCommit> ATraitement) override;
  TTraitementPostCommit* ChercherTraitementPostCommit(StringView ANom) override;
  IPtr<ITransactionBase> GetTransactionParente() override { return FParente; }
  bool EstSimulation() override { return FCasSimulation != cRollbackHorsSimu; }

  TypeCasSimuRollback GetCasSimulation() const { return FCasSimulation; }

 protected:
  // Rolls the tables and objects back, then tells the subscribers and the
  // extra information.
  virtual void ExecuterRollback();
  // Commits the tables and objects, then tells the subscribers and the
  // extra information.
  virtual void ExecuterCommit();
  virtual void ExecuterTraitementsPostCommit();
  // Gives the base its parent transaction back as current transaction.
  virtual void Terminer();

 private:
  // Passes when this transaction is the base's current one. Otherwise rolls
  // back the transactions still open inside it, then this one when it was
  // open, and raises.
  void VerifierFin();
  // Checks the end, commits (with the post-commit treatments) or rolls
  // back, then gives the parent back as current, also when that raised.
  void Finir(bool ACommit);
  void Notifier(TypeEvenementTransaction AEvenement);

  int32_t FNiveau = 0;
  IPtr<IBaseTrans> FBaseTrans;
  IPtr<ITransactionBase> FParente;
  TypeTransactionBaseXi FPointsSauvegarde;
  TableauInfosTransactionSupplementaires FInfosSupplementaires;
  std::vector<std::unique_ptr<TTraitementPostCommit>> FTraitementsPostCommit;
  TypeCasSimuRollback FCasSimulation = cRollbackHorsSimu;
};

}  // namespace ql
