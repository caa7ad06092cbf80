/*
 * Nests transactions for one object by counting and by chaining snapshots. FNbNiveauxSansCopie
 * counts the innermost open levels in which nothing has changed yet, and FCopie holds the state to
 * go back to for the level around them. Each snapshot carries the count and the older snapshot
 * that were in force when it was taken, so committing or rolling back a level unwinds exactly one
 * step.
 */
#include "data/bases/ObjetTransactionnel.h"

#include <utility>

namespace ql {

TObjetTransactionnel::~TObjetTransactionnel() { AnnulerNiveauxOuverts(); }

// Has a body because the destructor above can reach it: by then the derived part is gone, and a
// rollback started there resolves to this version, with no fields to copy.
void TObjetTransactionnel::RestaurerDepuis(const TObjetTransactionnel&) {}

void TObjetTransactionnel::LibererSnapshot(TObjetPossede<TObjetTransactionnel> ACopie) {
  ACopie->LibererCopie();
  // Emptied first, so that the snapshot's own destruction rolls nothing back.
  ACopie->FNbNiveauxSansCopie = 0;
  ACopie->FCopie.reset();
}

void TObjetTransactionnel::PrendreCopie() {
  if (FNbNiveauxSansCopie <= 0) return;
  TObjetPossede<TObjetTransactionnel> copie = CreerCopie();
  copie->RestaurerDepuis(*this);
  // With three levels open and no change yet, the count goes from 3 to 0 here and the snapshot
  // keeps 2: it stands for the innermost level itself, the 2 for those around it.
  copie->FNbNiveauxSansCopie = FNbNiveauxSansCopie - 1;
  copie->FCopie = std::move(FCopie);
  FNbNiveauxSansCopie = 0;
  FCopie = std::move(copie);
}

void TObjetTransactionnel::Valider() {
  if (FNbNiveauxSansCopie > 0) {
    --FNbNiveauxSansCopie;
  } else if (FCopie) {
    if (FCopie->FNbNiveauxSansCopie <= 0) {
      // Taken out before LibererSnapshot, which empties the snapshot's own FCopie and would drop
      // the older states with it.
      TObjetPossede<TObjetTransactionnel> plusAncienne = std::move(FCopie->FCopie);
      LibererSnapshot(std::move(FCopie));
      FCopie = std::move(plusAncienne);
    } else {
      // The enclosing level now counts as changed; the snapshot is its state.
      --FCopie->FNbNiveauxSansCopie;
    }
  }
}

void TObjetTransactionnel::Annuler() {
  if (FNbNiveauxSansCopie > 0) {
    --FNbNiveauxSansCopie;
  } else if (FCopie) {
    RestaurerDepuis(*FCopie);
    FNbNiveauxSansCopie = FCopie->FNbNiveauxSansCopie;
    TObjetPossede<TObjetTransactionnel> plusAncienne = std::move(FCopie->FCopie);
    LibererSnapshot(std::move(FCopie));
    FCopie = std::move(plusAncienne);
  } else {
    AnnulerSansCopie();
  }
}

void TObjetTransactionnel::AnnulerNiveauxOuverts() {
  while (FNbNiveauxSansCopie > 0 || FCopie) Annuler();
}

void TListeObjetsTransactionnels::Vider() {
  for (TObjetTransactionnel* objet : FObjets) objet->Vider();
}

void TListeObjetsTransactionnels::DemarrerTransaction() {
  for (TObjetTransactionnel* objet : FObjets) objet->DemarrerTransaction();
}

void TListeObjetsTransactionnels::Valider() {
  for (TObjetTransactionnel* objet : FObjets) objet->Valider();
}

void TListeObjetsTransactionnels::Annuler() {
  for (TObjetTransactionnel* objet : FObjets) objet->Annuler();
}

}  // namespace ql
