// An ordered set of unsigned 32-bit values in a B+ tree whose nodes count
// their subtree: membership, the N-th value and the order of a position in
// logarithmic time, ordered iteration through the linked leaves, and nested
// transactions that roll back.
//
//   BTreeSet numeros(32, nullptr);
//   numeros.InitTrans();
//   numeros.Add(12);
//   numeros.Rollback();   // 12 is gone again
//
// The order comes from a comparer bound to an object (the comparison indexes
// order record numbers by their records' fields); without one, numeric order.
// A set owns its nodes, which come from two block allocators of its own.
// One thread at a time; no lock.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "data/tables/BTreeNode.h"
#include "framework/containers/AllocateurParBloc.h"
#include "framework/containers/CollectionTransactionnelle.h"

namespace ql {

// The node blocks of one kind, handed out zero-filled.
class TAllocNodes : public TAllocateurParBloc {
 public:
  // Blocks of ATailleNoeud bytes, 16 in the first chunk.
  explicit TAllocNodes(int32_t ATailleNoeud);
  void* ZeroAlloc();
};

// The undo journal of a set: an insertion is undone by deleting the value at
// its order, a removal by inserting it back there, and the first Clear of a
// transaction keeps the whole tree as the transaction's full backup.
// The nested commit and the undo walk are those of the collections' journal.
class TJournalRollbackTree : public TJournalRollbackCollection {
 public:
  // 16 bytes of data per entry.
  TJournalRollbackTree();
  // Keeps the tree (ARoot, ACount values) as the current transaction's full
  // backup, or frees it through the backup release when the transaction has
  // one already (which holds an older state). Raises EListError "Aucune
  // transaction en cours" outside a transaction.
  void AddClearRestore(Node* ARoot, int32_t ACount);
};

class BTreeSet {
 public:
  // ADegree is at least 2 (EArgumentException "Argument non valide" below);
  // an empty AComparer orders the values numerically.
  BTreeSet(int32_t ADegree, NodeComparer AComparer);
  virtual ~BTreeSet();
  BTreeSet(const BTreeSet&) = delete;
  BTreeSet& operator=(const BTreeSet&) = delete;

  int32_t Len() const { return root->size; }
  bool IsEmpty() const { return Len() == 0; }

  bool Contains(uint32_t AVal) const;
  // False, changing and recording nothing, when an equal value is present.
  bool Add(uint32_t AVal);
  // False when no equal value is present.
  bool Remove(uint32_t AVal);
  void Clear();
  // Adds AVals, given in the comparer's order, to an empty set in one pass,
  // as many Add calls would: a value equal to the one before it is refused,
  // and the count added answered. Raises EArgumentException "Argument non
  // valide", changing nothing, when the set is not empty or a value sorts
  // before the one before it. Within a transaction, a rollback empties the
  // set again, as after a Clear.
  int32_t AddSorted(std::span<const uint32_t> AVals);
  // The same for values the caller has just sorted by the set's comparer
  // and knows distinct: they are not compared again (a value out of order
  // would break the set's order, as an insertion at a wrong place would).
  // Raises as AddSorted when the set is not empty.
  void AddSortedDistinct(std::span<const uint32_t> AVals);

  // Insertion and removal at a reference found beforehand (FindNodeRef, or
  // the root's FindRef with a searcher of the caller's).
  void InsertAtRef(uint32_t AVal, const LeafNodeRef& ARef);
  void RemoveAtRef(uint32_t AVal, const LeafNodeRef& ARef);

  // The N-th value (1-based); 0 outside 1 .. Len.
  uint32_t FindNThElement(int32_t N) const;
  // The value's position, or the one where it would be inserted (found false).
  LeafNodeRef FindNodeRef(uint32_t ASearchVal);
  // The N-th value's position; Len + 1: the position after the last value.
  LeafNodeRef FindNThElementNodeRef(int32_t N) { return root->FindNThRef(N); }
  std::vector<uint32_t> GetItems() const { return root->GetItems(); }
  // The values in order equal AVals.
  bool IsEqual(std::span<const uint32_t> AVals) const;

  // Transactions nest; Commit and Rollback close the innermost one and raise
  // EListError "Aucune transaction en cours" outside any. A kept journal
  // opens and commits the outermost one inline: an index opens and commits
  // a level at each transaction of its table, most of them changing nothing.
  void InitTrans() {
    if (FJournal) [[likely]] {
      FJournal->InitNewTrans();
      return;
    }
    InitTransSansJournal();
  }
  void Commit() {
    if (FConserverJournal && FJournal && FJournal->NbTrans() == 1) [[likely]] {
      FJournal->ValiderTransactionExterieure();
      return;
    }
    CommitSansJournalConserve();
  }
  void Rollback();
  // Open transactions (0 outside any).
  int32_t NiveauTransaction() const { return FJournal ? FJournal->NbTrans() : 0; }
  // The journal, present only while a transaction is open.
  const TJournalRollbackTree* Journal() const { return Journalise() ? FJournal.get() : nullptr; }
  // From now on the journal, once created, is kept between transactions with
  // its blocks, so that transactions in the steady state allocate nothing.
  void ConserverJournal() { FConserverJournal = true; }

  Node* Root() { return root; }
  const Node* Root() const { return root; }
  const TreeParams& Params() const { return FParams; }

 protected:
  // Called before every change: Clear, each insertion and removal, Rollback.
  virtual void BeforeChange() {}

 private:
  // Runs AFaire with the searcher of AVal: the comparer called with the
  // stored value first, inlined for the numeric order.
  template <class TFaire>
  decltype(auto) AvecChercheur(uint32_t AVal, TFaire&& AFaire) const;
  void InitTransSansJournal();
  // Commit of a nested level, or of the outermost one without a kept journal.
  void CommitSansJournalConserve();
  void NewRoot();
  void FreeSavedTree(void* ARoot);
  void UndoOperation(TypeGenreRollback AGenre, const void* AData);
  void RestaurerArbre(int32_t ANombre, void* ARacine);
  // A transaction is open: changes are recorded.
  bool Journalise() const { return FJournal && FJournal->NbTrans() > 0; }

  Node* root = nullptr;
  TAllocNodes FAllocInner;
  TAllocNodes FAllocLeaf;
  TreeParams FParams;
  bool FOrdreNumerique;
  bool FConserverJournal = false;
  std::unique_ptr<TJournalRollbackTree> FJournal;
};

}  // namespace ql
