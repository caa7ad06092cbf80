// The undo journal of transactional structures: each change is recorded as
// the small entry that undoes it, in a chain from the newest to the oldest,
// grouped into nested transactions. A transaction may also hold one saved
// copy of a whole structure (a "full backup"); from then on it records
// nothing more, since undoing restores that copy anyway.
//
// The entries are the fixed-size elements of a block allocator, so a journal
// costs one allocation per block rather than one per change. No lock: a
// journal belongs to the structure it undoes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "framework/containers/AllocateurParBloc.h"

namespace ql {

// The kind of an entry names the operation that undoes the change recorded.
enum TypeGenreRollback : uint8_t {
  opInsert,   // insert the value at the position
  opDel,      // delete the element at the position
  opMove,     // move the element back from the first position to the second
  opRestore,  // restore the whole saved storage
  opSet,      // put the previous value back at the position
};

// How saved storage is freed; unassigned: the memory manager (std::free).
using TMemFree = std::function<void(void* APointer)>;

struct TypeOpRollback;
using TOpRollback = TypeOpRollback*;

// The data of the entries that hold two integers (every kind but opRestore).
struct TypeDonneesOpRollback {
  int32_t Premier;
  int32_t Second;
};

// The data of an opRestore entry.
struct TypeDonneesRestoreRollback {
  int32_t Nombre;    // saved count; -1 once the storage is released
  int32_t Reserve;
  void* Stockage;    // the saved storage, nil once released
};
static_assert(offsetof(TypeDonneesRestoreRollback, Stockage) == 8);

// An entry: a 16-byte header followed by the journal's data area.
struct alignas(8) TypeOpRollback {
  TypeGenreRollback Genre;
  TOpRollback Next;  // the entry recorded just before this one

  // The data area, just after the header.
  void* PData() { return reinterpret_cast<std::byte*>(this) + sizeof(TypeOpRollback); }
  TypeDonneesOpRollback* DonneesOp() { return static_cast<TypeDonneesOpRollback*>(PData()); }
  TypeDonneesRestoreRollback* DonneesRestore() { return static_cast<TypeDonneesRestoreRollback*>(PData()); }

  // For an opRestore entry that still holds its storage: frees it (through
  // AMemFree when assigned), marks the entry released and answers true.
  // False for an entry released already, or of another kind.
  [[nodiscard]] bool ReleaseBackup(const TMemFree& AMemFree);
};
static_assert(sizeof(TypeOpRollback) == 16, "the entry header takes 16 bytes");

// A transaction frame.
struct TTransaction {
  TTransaction* Next;              // the enclosing transaction, nil for the outermost
  TOpRollback PrevOp;              // the newest entry when it began: undoing stops there
  TOpRollback FullBackup = nullptr;  // its opRestore entry, at most one
};

class TJournalRollback : protected TAllocateurParBloc {
 public:
  // Entries of the 16-byte header plus ATailleMaxAuxData bytes (at least 8,
  // for the two integers of AjouterOperation; else EArgumentException
  // "Argument non valide"), 3 in the first block.
  explicit TJournalRollback(int32_t ATailleMaxAuxData);
  // Closes the transactions still open, releasing their saved storage.
  ~TJournalRollback() override;

  // Opens a transaction nested in the current one: inline when a closed
  // frame waits (a journal kept open opens one at each transaction).
  void InitNewTrans() {
    if (TTransaction* libre = FTransactionsLibres) [[likely]] {
      FTransactionsLibres = libre->Next;
      *libre = TTransaction{FTransactionCourante, FOp};
      FTransactionCourante = libre;
      ++FNbTrans;
      return;
    }
    InitNewTransNouvelle();
  }
  // Records an entry of kind AGenre holding A and B and returns its data;
  // records nothing and returns nil when the current transaction has a full
  // backup already.
  void* AjouterOperation(TypeGenreRollback AGenre, int32_t A, int32_t B);
  // Closes the current transaction, releasing its full backup's storage; its
  // entries stay, now part of the enclosing one. Its frame waits for the
  // next InitNewTrans.
  void LibererTransactionCourante() {
    TTransaction* transaction = FTransactionCourante;
    if (transaction == nullptr) return;
    if (transaction->FullBackup != nullptr) LibererBackup(transaction->FullBackup);
    FTransactionCourante = transaction->Next;
    --FNbTrans;
    transaction->Next = FTransactionsLibres;
    FTransactionsLibres = transaction;
  }
  // When the current transaction has a full backup, drops every entry newer
  // than it: undoing restores that backup first, which makes them pointless.
  void AbandonnerOperationsApresBackup();
  // Gives an entry back (releasing the storage an opRestore entry still holds).
  void ReleaseOp(TOpRollback AOp);

  TOpRollback Op() const { return FOp; }
  const TTransaction* TransactionCourante() const { return FTransactionCourante; }
  int32_t NbTrans() const { return FNbTrans; }
  // opRestore entries whose saved storage is still held.
  int32_t NbBackups() const { return FNbBackups; }
  int32_t TailleMaxAuxData() const { return TailleBloc() - static_cast<int32_t>(sizeof(TypeOpRollback)); }
  void SetBackupMemFree(TMemFree AMemFree) { FBackupMemFree = std::move(AMemFree); }

  // Entries currently recorded.
  using TAllocateurParBloc::Count;

 protected:
  // Takes an entry of kind AGenre and chains it as the newest.
  TOpRollback NouvelleOp(TypeGenreRollback AGenre);
  // ReleaseBackup through FBackupMemFree, counting the backup released.
  void LibererBackup(TOpRollback AOp);

  int32_t FNbBackups = 0;
  TOpRollback FOp = nullptr;
  TTransaction* FTransactionCourante = nullptr;
  int32_t FNbTrans = 0;
  TMemFree FBackupMemFree;

 private:
  // InitNewTrans without a closed frame to reuse.
  void InitNewTransNouvelle();

  // Closed transaction frames, chained through Next, reused by InitNewTrans
  // so that a journal kept open allocates nothing per transaction.
  TTransaction* FTransactionsLibres = nullptr;
};

}  // namespace ql
