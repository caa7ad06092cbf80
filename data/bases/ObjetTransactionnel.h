// Objects that take part in the transactions of a base of tables: each open
// level can be committed or rolled back for the object, which keeps a
// snapshot of itself for the levels in which it changed.
//
// A derived class calls PrendreCopie before each change, creates its
// snapshots in CreerCopie and copies its own fields in RestaurerDepuis. Its
// destructor calls AnnulerNiveauxOuverts, so that its open levels are rolled
// back while it is still whole.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TObjetTransactionnel : public TObjetInterfacable {
  QL_CLASSE(TObjetTransactionnel, TObjetInterfacable)

 public:
  explicit TObjetTransactionnel(bool ALibererALaDerniereReference = true)
      : TObjetInterfacable(ALibererALaDerniereReference) {}
  ~TObjetTransactionnel() override;

  // Called by Annuler when neither a level nor a snapshot is there.
  virtual void AnnulerSansCopie() {}
  // Called on a snapshot just before it goes.
  virtual void LibererCopie() {}
  // Copies the derived classes' fields from the snapshot (not the two
  // fields of the transaction state).
  virtual void RestaurerDepuis(const TObjetTransactionnel& ACopie);
  virtual void Vider() {}
  virtual void DemarrerTransaction() { ++FNbNiveauxSansCopie; }
  virtual void Valider();
  virtual void Annuler();

  int32_t NbNiveauxSansCopie() const { return FNbNiveauxSansCopie; }
  const TObjetTransactionnel* Copie() const { return FCopie.get(); }

 protected:
  // A new object of the derived class, owned by its creator, to hold a
  // snapshot (created with Nouveau<T>(false, ...)).
  virtual TObjetPossede<TObjetTransactionnel> CreerCopie() const = 0;
  // Before a change: when levels without snapshot are open, the current state
  // becomes the snapshot of the innermost one.
  void PrendreCopie();
  // Rolls back every open level.
  void AnnulerNiveauxOuverts();

 private:
  // Drops a snapshot that is no longer needed.
  static void LibererSnapshot(TObjetPossede<TObjetTransactionnel> ACopie);

  int32_t FNbNiveauxSansCopie = 0;
  TObjetPossede<TObjetTransactionnel> FCopie;
};

// Transactional objects, not owned, given each step in list order.
class TListeObjetsTransactionnels {
 public:
  void Ajouter(TObjetTransactionnel* AObjet) { FObjets.push_back(AObjet); }
  void Vider();
  void DemarrerTransaction();
  void Valider();
  void Annuler();
  int32_t Nombre() const { return static_cast<int32_t>(FObjets.size()); }

 private:
  std::vector<TObjetTransactionnel*> FObjets;
};

}  // namespace ql
