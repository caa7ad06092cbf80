/*
 * Records how to undo changes to a collection, and keeps a set of numbers sorted by binary search.
 * The set changes its elements through the inherited Inserer and Supprimer, which write the
 * inverse operation to the journal while a transaction is open. Once a transaction holds a full
 * backup, later changes need no entries, since undoing puts the whole storage back. A commit
 * either releases the entries or leaves them to the enclosing transaction.
 */
#include "framework/containers/CollectionTransactionnelle.h"

#include "framework/base/Exception.h"

namespace ql {

namespace {

// Called while the base's argument is evaluated, so a size too small raises before any part of the
// journal is built.
int32_t TailleDonneesVerifiee(int32_t ATailleMaxAuxData) {
  if (ATailleMaxAuxData < static_cast<int32_t>(sizeof(TypeDonneesRestoreRollback))) LeverArgumentNonValide();
  return ATailleMaxAuxData;
}

}  // namespace

void LeverAucuneTransaction() {
  throw EListError(ChargerChaineRessource(CollectionTransactionnelle_RS_AucuneTransaction));
}

TJournalRollbackCollection::TJournalRollbackCollection(int32_t ATailleMaxAuxData)
    : TJournalRollback(TailleDonneesVerifiee(ATailleMaxAuxData)) {}

void TJournalRollbackCollection::AjouterOperationCollection(TypeGenreRollback AGenre, int32_t APosition,
                                                            int64_t AValeur) {
  if (FTransactionCourante != nullptr && FTransactionCourante->FullBackup != nullptr) return;
  TOpRollback op = NouvelleOp(AGenre);
  *static_cast<TypeDonneesOpCollection*>(op->PData()) = TypeDonneesOpCollection{APosition, 0, AValeur};
}

void TJournalRollbackCollection::AddRestore(int32_t& ACount, int32_t& ACapacity, void*& AData, int32_t AItemSize) {
  if (FTransactionCourante == nullptr) LeverAucuneTransaction();
  if (FTransactionCourante->FullBackup == nullptr) {
    void* sauvegarde = AData;
    if (AItemSize != 0) {
      // The copy is made before the entry, so that a failure changes nothing.
      const std::size_t taille = static_cast<std::size_t>(ACount) * static_cast<std::size_t>(AItemSize);
      sauvegarde = std::malloc(taille);
      // An empty collection asks for 0 bytes, for which malloc may return nil without having
      // failed.
      if (sauvegarde == nullptr && taille != 0) throw std::bad_alloc();
      if (taille != 0) std::memcpy(sauvegarde, AData, taille);
    }
    TOpRollback op;
    try {
      op = NouvelleOp(opRestore);
    } catch (...) {
      // Only a copy is freed: with AItemSize 0, sauvegarde is still the collection's own storage.
      if (AItemSize != 0) std::free(sauvegarde);
      throw;
    }
    *op->DonneesRestore() = TypeDonneesRestoreRollback{ACount, 0, sauvegarde};
    FTransactionCourante->FullBackup = op;
    ++FNbBackups;
  } else if (AItemSize == 0) {
    // The backup holds an older state: the current storage is of no more use.
    std::free(AData);
  }
  // The journal now owns or has freed the storage, so the collection must forget it; its next
  // insertion allocates afresh.
  if (AItemSize == 0) {
    ACount = 0;
    ACapacity = 0;
    AData = nullptr;
  }
}

void TJournalRollbackCollection::ValiderEntreesTransactionExterieure() {
  if (FTransactionCourante == nullptr) LeverAucuneTransaction();
  FTransactionCourante->FullBackup = nullptr;  // released below with its entry
  // Runs to the end of the list rather than to PrevOp, so it suits the outermost transaction only.
  while (FOp != nullptr) {
    const TOpRollback op = FOp;
    FOp = op->Next;
    ReleaseOp(op);
  }
  LibererTransactionCourante();
}

void TJournalRollbackCollection::ValiderTransactionImbriquee() {
  TTransaction* transaction = FTransactionCourante;
  if (transaction == nullptr) LeverAucuneTransaction();
  if (transaction->FullBackup != nullptr && transaction->Next != nullptr) {
    // An enclosing backup is older and already covers this one; otherwise this one moves up, and
    // the enclosing transaction stops recording entries from then on.
    if (transaction->Next->FullBackup != nullptr) {
      LibererBackup(transaction->FullBackup);
    } else {
      transaction->Next->FullBackup = transaction->FullBackup;
    }
    transaction->FullBackup = nullptr;
  }
  LibererTransactionCourante();
}

bool TEnsemble_Transactionnel::Chercher(uint32_t AValeur, int32_t& APosition) const {
  int32_t bas = 0;
  int32_t haut = FNombre - 1;
  while (haut >= bas) {
    // Computed unsigned, so that the sum cannot overflow.
    const auto milieu = static_cast<int32_t>((static_cast<uint32_t>(bas) + static_cast<uint32_t>(haut)) / 2);
    const uint32_t element = FElements[milieu];
    if (element < AValeur) {
      bas = milieu + 1;
    } else if (element > AValeur) {
      haut = milieu - 1;
    } else {
      APosition = milieu;
      return true;
    }
  }
  // In {3, 7, 9}, looking for 8 tries 7, then 9, and ends with bas = 2, the place before 9.
  APosition = bas;
  return false;
}

bool TEnsemble_Transactionnel::Ajouter(uint32_t AValeur) {
  int32_t position;
  if (Chercher(AValeur, position)) return false;
  // Inserting exactly where the search stopped keeps the order strictly ascending, which Chercher
  // relies on.
  Inserer(position, AValeur);
  return true;
}

bool TEnsemble_Transactionnel::Enlever(uint32_t AValeur) {
  int32_t position;
  if (FNombre == 0 || !Chercher(AValeur, position)) return false;
  Supprimer(position);
  return true;
}

std::vector<uint32_t> TEnsemble_Transactionnel::GetElements() const {
  return std::vector<uint32_t>(FElements, FElements + FNombre);
}

}  // namespace ql
