/*
 * Pushes undo entries onto a single chain headed by FOp; a transaction frame notes where that
 * chain stood when it opened. Closing a frame therefore leaves its entries chained and moves the
 * frame to a free list, emptied on destruction. Saved storage is freed through its entry, whose
 * released mark keeps FNbBackups from dropping twice for it.
 */
#include "framework/containers/JournalRollback.h"

#include <cstdlib>
#include <new>
#include <utility>

#include "framework/containers/Generics.Commun.h"

namespace ql {

namespace {

constexpr int32_t NbEntreesPremierBloc = 3;

int32_t TailleEntree(int32_t ATailleMaxAuxData) {
  if (ATailleMaxAuxData < static_cast<int32_t>(sizeof(TypeDonneesOpRollback))) LeverArgumentNonValide();
  // The minimum of 8 data bytes gives entries of 16 + 8 = 24.
  return static_cast<int32_t>(sizeof(TypeOpRollback)) + ATailleMaxAuxData;
}

}  // namespace

bool TypeOpRollback::ReleaseBackup(const TMemFree& AMemFree) {
  if (Genre != opRestore) return false;
  TypeDonneesRestoreRollback* donnees = DonneesRestore();
  if (donnees->Nombre < 0) return false;
  void* stockage = std::exchange(donnees->Stockage, nullptr);
  // Marked before the free, so a second call stops at the negative count and frees nothing.
  donnees->Nombre = -1;
  if (AMemFree) {
    AMemFree(stockage);
  } else {
    std::free(stockage);
  }
  return true;
}

TJournalRollback::TJournalRollback(int32_t ATailleMaxAuxData)
    : TAllocateurParBloc(TailleEntree(ATailleMaxAuxData), NbEntreesPremierBloc) {}

TJournalRollback::~TJournalRollback() {
  while (FTransactionCourante != nullptr) LibererTransactionCourante();
  // Comes second because closing the open transactions has just added their frames to this list.
  while (TTransaction* libre = FTransactionsLibres) {
    FTransactionsLibres = libre->Next;
    delete libre;
  }
}

void TJournalRollback::InitNewTransNouvelle() {
  FTransactionCourante = new TTransaction{FTransactionCourante, FOp};
  ++FNbTrans;
}

TOpRollback TJournalRollback::NouvelleOp(TypeGenreRollback AGenre) {
  auto* op = ::new (Allouer()) TypeOpRollback{AGenre, FOp};
  FOp = op;
  return op;
}

void* TJournalRollback::AjouterOperation(TypeGenreRollback AGenre, int32_t A, int32_t B) {
  if (FTransactionCourante != nullptr && FTransactionCourante->FullBackup != nullptr) return nullptr;
  TOpRollback op = NouvelleOp(AGenre);
  *op->DonneesOp() = TypeDonneesOpRollback{A, B};
  return op->PData();
}

void TJournalRollback::LibererBackup(TOpRollback AOp) {
  if (AOp != nullptr && AOp->ReleaseBackup(FBackupMemFree)) --FNbBackups;
}

void TJournalRollback::AbandonnerOperationsApresBackup() {
  if (FTransactionCourante == nullptr || FTransactionCourante->FullBackup == nullptr) return;
  const TOpRollback backup = FTransactionCourante->FullBackup;
  // Needs the backup still chained at or below FOp; otherwise the walk would reach nil and read
  // through it.
  while (FOp != backup) {
    TOpRollback op = FOp;
    FOp = op->Next;
    ReleaseOp(op);
  }
}

// Does not touch FOp: an entry still in the chain must be unlinked by the caller first.
void TJournalRollback::ReleaseOp(TOpRollback AOp) {
  if (AOp == nullptr) return;
  // Not expected to hold storage here; released rather than leaked if it does.
  LibererBackup(AOp);
  Liberer(AOp);
}

}  // namespace ql
