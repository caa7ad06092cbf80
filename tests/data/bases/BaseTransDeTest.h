// The transaction side of a database object, for the tests of a base of Xi
// tables: it holds the current transaction and the transaction events'
// invokers, and opens in-memory transactions over the base. The current
// transaction and this object hold each other: a test clears it
// (SetTransactionCourante(nullptr)) in its tear-down.
#pragma once

#include "data/bases/BaseXi.h"
#include "data/bases/TransactionBaseMemoire.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"

namespace ql::tests {

class TBaseTransDeTest : public TImplemente<TObjetInterfacable, IBaseTrans> {
  QL_CLASSE(TBaseTransDeTest, TObjetInterfacable)

 public:
  explicit TBaseTransDeTest(TBaseXi& ABase) : TImplemente(true), FBase(ABase) {}

  IPtr<ITransactionBase> DemarrerTransaction(bool ASimulation) override {
    return Creer<TTransactionBaseMemoire>(IPtr<IBaseTrans>(this), FBase, ASimulation);
  }
  bool NotificationRetenue() override { return Retenue; }
  IPtr<ITransactionBase> GetTransactionCourante() override { return FCourante; }
  void SetTransactionCourante(IPtr<ITransactionBase> ATransaction) override { FCourante = std::move(ATransaction); }
  TGestionnaireInvocateursMultiples& GetGestionnaireEvenements() override { return FEvenements; }

  bool Retenue = false;

 private:
  TBaseXi& FBase;
  IPtr<ITransactionBase> FCourante;
  TGestionnaireInvocateursMultiples FEvenements{geiAbandonner};
};

}  // namespace ql::tests
