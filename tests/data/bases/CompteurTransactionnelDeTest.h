// A transactional object holding one number, for the tests of bases and
// transactions: each change takes its copy, a rollback restores it.
#pragma once

#include <cstdint>

#include "data/bases/ObjetTransactionnel.h"

namespace ql::tests {

class TCompteurTransactionnel : public TObjetTransactionnel {
  QL_CLASSE(TCompteurTransactionnel, TObjetTransactionnel)

 public:
  using TObjetTransactionnel::TObjetTransactionnel;
  ~TCompteurTransactionnel() override { AnnulerNiveauxOuverts(); }
  void Modifier(int32_t AValeur) {
    PrendreCopie();
    Valeur = AValeur;
  }
  void RestaurerDepuis(const TObjetTransactionnel& ACopie) override {
    Valeur = static_cast<const TCompteurTransactionnel&>(ACopie).Valeur;
  }
  void Vider() override { Valeur = 0; }
  int32_t Valeur = 0;

 protected:
  TObjetPossede<TObjetTransactionnel> CreerCopie() const override {
    return TObjetPossede<TObjetTransactionnel>(Nouveau<TCompteurTransactionnel>(false));
  }
};

}  // namespace ql::tests
