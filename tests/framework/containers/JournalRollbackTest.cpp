/*
 * Follows a rollback journal through nested transactions. InitNewTrans opens one, AjouterOperation
 * chains entries from newest to oldest, and LibererTransactionCourante closes the innermost and
 * leaves its entries to the outer one. A full backup saves a whole storage, which the journal then
 * owns and frees once, either when the transaction closes or when the journal is destroyed.
 */
#include "framework/containers/JournalRollback.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "framework/base/Exception.h"

namespace ql::test_JournalRollback {
namespace {

// Gives the current transaction a full backup, as a journal of whole
// structures does.
class TJournalDeTest : public TJournalRollback {
 public:
  using TJournalRollback::TJournalRollback;

  // Setting FullBackup stops recording in the current transaction, and FNbBackups has to be raised
  // by hand to match. The journal takes over AStockage, so the caller must not free it.
  TOpRollback AjouterBackup(void* AStockage, int32_t ANombre) {
    TOpRollback op = NouvelleOp(opRestore);
    *op->DonneesRestore() = TypeDonneesRestoreRollback{ANombre, 0, AStockage};
    FTransactionCourante->FullBackup = op;
    ++FNbBackups;
    return op;
  }
};

// Allocated with malloc because the callback given to SetBackupMemFree below releases it with
// std::free.
void* NouveauStockage() { return std::malloc(64); }

TEST(JournalRollback, EntriesChainNewestFirstAndOutliveTheirTransaction) {
  TJournalRollback journal(8);
  EXPECT_EQ(journal.TailleMaxAuxData(), 8);
  journal.InitNewTrans();
  void* donnees = journal.AjouterOperation(opDel, 3, -7);
  TOpRollback premiere = journal.Op();
  // The returned pointer leads to the caller's data area, 16 bytes after the start of the entry.
  EXPECT_EQ(static_cast<std::byte*>(donnees) - reinterpret_cast<std::byte*>(premiere), 16);
  EXPECT_EQ(premiere->Genre, opDel);
  EXPECT_EQ(premiere->DonneesOp()->Premier, 3);
  EXPECT_EQ(premiere->DonneesOp()->Second, -7);
  EXPECT_EQ(premiere->Next, nullptr);

  journal.InitNewTrans();
  EXPECT_EQ(journal.NbTrans(), 2);
  // PrevOp remembers the newest entry at the time of opening, which marks where the transaction's
  // own entries begin.
  EXPECT_EQ(journal.TransactionCourante()->PrevOp, premiere);
  journal.AjouterOperation(opMove, 1, 2);
  EXPECT_EQ(journal.Op()->Next, premiere);

  journal.LibererTransactionCourante();
  EXPECT_EQ(journal.NbTrans(), 1);
  EXPECT_EQ(journal.TransactionCourante()->PrevOp, nullptr);
  EXPECT_EQ(journal.Count(), 2);  // the inner entries now belong to the outer one
  EXPECT_EQ(journal.Op()->Genre, opMove);
}

TEST(JournalRollback, FullBackupEndsRecordingAndMakesNewerEntriesPointless) {
  TJournalDeTest journal(16);
  journal.InitNewTrans();
  journal.AjouterOperation(opDel, 0, 1);
  TOpRollback backup = journal.AjouterBackup(NouveauStockage(), 4);
  // Once a full backup exists the call adds nothing and returns null, so callers must test the
  // pointer before writing through it.
  EXPECT_EQ(journal.AjouterOperation(opDel, 1, 2), nullptr);
  EXPECT_EQ(journal.Op(), backup);

  // A nested transaction records again; once closed its entries are the
  // outer one's, newer than its backup.
  journal.InitNewTrans();
  journal.AjouterOperation(opInsert, 5, 6);
  journal.AjouterOperation(opInsert, 7, 8);
  journal.LibererTransactionCourante();
  // One opDel, the backup and the two opInsert make four; dropping what is newer than the backup
  // leaves two.
  EXPECT_EQ(journal.Count(), 4);

  journal.AbandonnerOperationsApresBackup();
  EXPECT_EQ(journal.Op(), backup);
  EXPECT_EQ(journal.Count(), 2);
  EXPECT_EQ(journal.NbBackups(), 1);
}

TEST(JournalRollback, BackupsAreReleasedOnceThroughTheGivenFree) {
  std::vector<void*> liberes;
  TJournalDeTest journal(16);
  journal.SetBackupMemFree([&liberes](void* APointer) {
    liberes.push_back(APointer);
    std::free(APointer);
  });
  journal.InitNewTrans();
  void* stockage = NouveauStockage();
  TOpRollback backup = journal.AjouterBackup(stockage, 4);
  journal.LibererTransactionCourante();
  EXPECT_EQ(liberes, std::vector<void*>{stockage});
  EXPECT_EQ(journal.NbBackups(), 0);
  // The entry outlives its storage. The count of -1 and the null pointer mark it as released,
  // which is why the next ReleaseBackup returns false and frees nothing.
  EXPECT_EQ(backup->DonneesRestore()->Nombre, -1);
  EXPECT_EQ(backup->DonneesRestore()->Stockage, nullptr);
  EXPECT_FALSE(backup->ReleaseBackup(nullptr));
  EXPECT_EQ(liberes.size(), 1u);

  journal.AjouterOperation(opSet, 0, 0);
  EXPECT_FALSE(journal.Op()->ReleaseBackup(nullptr));  // not a backup
}

TEST(JournalRollback, DestructionClosesOpenTransactionsAndFreesTheirBackups) {
  // Run under the leak checker: the two saved storages must be freed.
  TJournalDeTest journal(16);
  // Both transactions are left open on purpose, so that the destructor has to close them.
  journal.InitNewTrans();
  journal.AjouterBackup(NouveauStockage(), 1);
  journal.InitNewTrans();
  for (int i = 0; i < 10; ++i) journal.AjouterOperation(opDel, i, i);  // several blocks
  journal.AjouterBackup(NouveauStockage(), 2);
  EXPECT_EQ(journal.NbBackups(), 2);
}

TEST(JournalRollback, DataAreaTooSmallForTwoIntegersIsRefused) {
  // Two 32-bit integers need 8 bytes, the size the first test uses; 4 must be refused by the
  // constructor.
  EXPECT_THROW(TJournalRollback journal(4), EArgumentException);
}

}  // namespace
}  // namespace ql::test_JournalRollback
