// Collections that can undo every change made since a transaction began,
// with transactions nested inside each other: the record lists and the sets
// of record numbers of the in-memory tables.
//
//   TEnsemble_Transactionnel numeros;
//   numeros.DemarrerTransaction();
//   numeros.Ajouter(12);
//   numeros.AnnulerTransaction();   // 12 is gone again
//
// Outside a transaction a collection has no journal and records nothing.
// Transactions are closed in the reverse order of opening; closing the
// outermost one frees the journal. No lock.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/containers/Generics.Commun.h"
#include "framework/containers/JournalRollback.h"

namespace ql {

QL_RESOURCESTRING(CollectionTransactionnelle_RS_AucuneTransaction, u"Aucune transaction en cours")

// The data of a collection's journal entry: a position and a 64-bit value
// (or, for a move, the second position).
struct TypeDonneesOpCollection {
  int32_t Position;
  int32_t Reserve;
  int64_t Valeur;
};
static_assert(sizeof(TypeDonneesOpCollection) == 16);

// The journal of the collections: entries with 16 bytes of data, and the full
// backups of a collection's storage.
class TJournalRollbackCollection : public TJournalRollback {
 public:
  // ATailleMaxAuxData below 16 (an opRestore entry's data) raises
  // EArgumentException "Argument non valide".
  explicit TJournalRollbackCollection(int32_t ATailleMaxAuxData = 16);

  // Records an entry of kind AGenre holding a position and a 64-bit value;
  // nothing when the current transaction has a full backup already.
  void AjouterOperationCollection(TypeGenreRollback AGenre, int32_t APosition, int64_t AValeur);

  // Saves a collection's storage as the current transaction's full backup,
  // unless it has one already (which holds an older state). AItemSize 0: the
  // journal takes the storage itself over (freeing it when a backup exists
  // already) and the collection is left empty without storage; otherwise the
  // journal keeps a copy of ACount elements of AItemSize bytes and the
  // collection is unchanged. Raises EListError "Aucune transaction en cours"
  // when no transaction is open.
  void AddRestore(int32_t& ACount, int32_t& ACapacity, void*& AData, int32_t AItemSize);

  // Commit of the outermost transaction by a collection that keeps its
  // journal: every entry is given back (releasing saved storage) and the
  // transaction closed; the blocks stay for the next transactions. Inline
  // when nothing was recorded: a base commits a level on every list of its
  // tables at each transaction, most of them unchanged.
  void ValiderTransactionExterieure() {
    if (FOp == nullptr && FTransactionCourante != nullptr && FTransactionCourante->FullBackup == nullptr) [[likely]] {
      LibererTransactionCourante();
      return;
    }
    ValiderEntreesTransactionExterieure();
  }

  // Commit of a nested transaction: its full backup goes to the enclosing
  // transaction when that one has none, else is released; then the
  // transaction is closed and its entries belong to the enclosing one.
  void ValiderTransactionImbriquee();

  // The undo walk of the current transaction, newest entry first: restores
  // the full backup first when there is one (ARestaurer(count, storage) hands
  // the saved storage over to the collection), applies the other entries
  // (AAppliquer(kind, data)) and gives each entry back. Leaves the
  // transaction open.
  template <class TAppliquer, class TRestaurer>
  void DefaireTransactionCourante(TAppliquer&& AAppliquer, TRestaurer&& ARestaurer);

 private:
  // ValiderTransactionExterieure of a transaction that recorded entries.
  void ValiderEntreesTransactionExterieure();
};

// Raises EListError "Aucune transaction en cours".
[[noreturn]] void LeverAucuneTransaction();

// The storage, transactions and journalled changes shared by every
// instantiation. Values are journalled as 64-bit integers, so T is a plain
// value of at most 8 bytes (a number or a reference), kept in raw memory of
// the memory manager.
template <class T>
class TCollection_Transactionnelle {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(int64_t),
                "the journal holds the values as 64-bit integers");

 public:
  // The size of a new collection's first storage.
  static constexpr int32_t CapaciteInitiale = 20;

  TCollection_Transactionnelle() = default;
  virtual ~TCollection_Transactionnelle() {
    FJournal.reset();
    std::free(FElements);
  }
  TCollection_Transactionnelle(const TCollection_Transactionnelle&) = delete;
  TCollection_Transactionnelle& operator=(const TCollection_Transactionnelle&) = delete;

  int32_t Nombre() const { return FNombre; }
  int32_t Capacite() const { return FCapacite; }
  // Room for ACapacite elements in all, so that insertions up to that count
  // reallocate nothing; a smaller capacity changes nothing.
  void Reserver(int32_t ACapacite) {
    if (ACapacite > FCapacite) Redimensionner(ACapacite);
  }

  // Positions are 0-based; one outside the collection raises ERangeError
  // "Erreur de vérification d'étendue" before anything changes.
  T Element(int32_t APosition) const {
    VerifierPosition(APosition, FNombre);
    return FElements[APosition];
  }
  // Inserts AValeur before APosition (APosition may be the count).
  void Inserer(int32_t APosition, T AValeur) {
    VerifierPosition(APosition, FNombre + 1);
    PreparerPlace();
    if (Journalise()) FJournal->AjouterOperationCollection(opDel, APosition, EnEntier(AValeur));
    if (APosition < FNombre) {
      std::memmove(FElements + APosition + 1, FElements + APosition, sizeof(T) * (FNombre - APosition));
    }
    FElements[APosition] = AValeur;
    ++FNombre;
  }
  // Removes the element at APosition and returns it.
  T Supprimer(int32_t APosition) {
    VerifierPosition(APosition, FNombre);
    const T valeur = FElements[APosition];
    if (Journalise()) FJournal->AjouterOperationCollection(opInsert, APosition, EnEntier(valeur));
    std::memmove(FElements + APosition, FElements + APosition + 1, sizeof(T) * (FNombre - APosition - 1));
    --FNombre;
    return valeur;
  }
  // Moves the element at AOrigine to ADestination, shifting those between.
  void Deplacer(int32_t AOrigine, int32_t ADestination) {
    VerifierPosition(AOrigine, FNombre);
    VerifierPosition(ADestination, FNombre);
    if (AOrigine == ADestination) return;
    if (Journalise()) FJournal->AjouterOperationCollection(opMove, ADestination, AOrigine);
    const T valeur = FElements[AOrigine];
    if (AOrigine < ADestination) {
      std::memmove(FElements + AOrigine, FElements + AOrigine + 1, sizeof(T) * (ADestination - AOrigine));
    } else {
      std::memmove(FElements + ADestination + 1, FElements + ADestination, sizeof(T) * (AOrigine - ADestination));
    }
    FElements[ADestination] = valeur;
  }
  // Replaces the element at APosition.
  void ModifierElement(int32_t APosition, T AValeur) {
    VerifierPosition(APosition, FNombre);
    if (Journalise()) FJournal->AjouterOperationCollection(opSet, APosition, EnEntier(FElements[APosition]));
    FElements[APosition] = AValeur;
  }
  // Empties the collection. In a transaction the storage goes to the journal
  // as it is (one entry, whatever follows) and the collection is left without
  // storage; outside, the storage is kept for later insertions.
  void Vider() {
    if (Journalise()) {
      void* stockage = FElements;
      FJournal->AddRestore(FNombre, FCapacite, stockage, 0);
      FElements = static_cast<T*>(stockage);
    } else {
      FNombre = 0;
    }
  }

  // Opens a transaction, nested in the current one if any.
  void DemarrerTransaction() {
    if (FJournal) {
      FJournal->InitNewTrans();
      return;
    }
    auto journal = std::make_unique<TJournalRollbackCollection>();
    journal->InitNewTrans();
    FJournal = std::move(journal);
  }
  // Keeps the changes of the current transaction. The outermost commit drops
  // the journal; a nested one hands its changes to the enclosing transaction.
  void ValiderTransaction() {
    if (!Journalise()) LeverAucuneTransaction();
    if (FJournal->NbTrans() == 1) {
      if (FConserverJournal) {
        FJournal->ValiderTransactionExterieure();
      } else {
        FJournal.reset();
      }
    } else {
      FJournal->ValiderTransactionImbriquee();
    }
  }
  // Undoes every change of the current transaction and closes it.
  void AnnulerTransaction() {
    if (!Journalise()) LeverAucuneTransaction();
    // Detached while undoing, so that the undo operations are not recorded.
    std::unique_ptr<TJournalRollbackCollection> journal = std::move(FJournal);
    journal->DefaireTransactionCourante(
        [this](TypeGenreRollback AGenre, const void* AData) { AppliquerOperation(AGenre, AData); },
        [this](int32_t ANombre, void* AStockage) { AdopterStockage(ANombre, AStockage); });
    // The outermost: the journal goes, unless it is kept.
    if (journal->NbTrans() == 1 && !FConserverJournal) return;
    journal->LibererTransactionCourante();
    FJournal = std::move(journal);
  }

  // Open transactions (0 outside any).
  int32_t NiveauTransaction() const { return FJournal ? FJournal->NbTrans() : 0; }
  // The journal, present only while a transaction is open.
  const TJournalRollbackCollection* Journal() const { return Journalise() ? FJournal.get() : nullptr; }
  // From now on the journal, once created, is kept between transactions with
  // its blocks, so that transactions in the steady state allocate nothing.
  void ConserverJournal() { FConserverJournal = true; }

  // Iteration by position: each step reads the count again, as the
  // collection is now.
  class TIterateur {
   public:
    TIterateur(const TCollection_Transactionnelle* ACollection, int32_t APosition)
        : FCollection(ACollection), FPosition(APosition) {}
    T operator*() const { return FCollection->FElements[FPosition]; }
    TIterateur& operator++() {
      ++FPosition;
      return *this;
    }
    bool operator!=(const TIterateur&) const { return FPosition < FCollection->FNombre; }

   private:
    const TCollection_Transactionnelle* FCollection;
    int32_t FPosition;
  };
  TIterateur begin() const { return TIterateur(this, 0); }
  TIterateur end() const { return TIterateur(this, 0); }

 protected:
  // Applies the undo operation of an entry (kind, and its data:
  // TypeDonneesOpCollection) without recording it (the journal is detached
  // while undoing).
  virtual void AppliquerOperation(TypeGenreRollback AGenre, const void* AData) {
    const auto* donnees = static_cast<const TypeDonneesOpCollection*>(AData);
    switch (AGenre) {
      case opInsert:
        Inserer(donnees->Position, DepuisEntier(donnees->Valeur));
        break;
      case opDel:
        Supprimer(donnees->Position);
        break;
      case opMove:
        Deplacer(donnees->Position, static_cast<int32_t>(donnees->Valeur));
        break;
      case opSet:
        ModifierElement(donnees->Position, DepuisEntier(donnees->Valeur));
        break;
      case opRestore:
        break;
    }
  }

  static int64_t EnEntier(T AValeur) {
    int64_t entier = 0;
    std::memcpy(&entier, &AValeur, sizeof(T));
    return entier;
  }
  static T DepuisEntier(int64_t AEntier) {
    T valeur;
    std::memcpy(&valeur, &AEntier, sizeof(T));
    return valeur;
  }

  int32_t FNombre = 0;
  int32_t FCapacite = 0;
  T* FElements = nullptr;
  std::unique_ptr<TJournalRollbackCollection> FJournal;
  bool FConserverJournal = false;

  bool Journalise() const { return FJournal && FJournal->NbTrans() > 0; }

 private:
  static void VerifierPosition(int32_t APosition, int32_t ALimite) {
    if (APosition < 0 || APosition >= ALimite) LeverErreurVerificationEtendue();
  }

  // Room for one more element: 20 slots for a collection without storage;
  // when full, 1.5 times the capacity plus one.
  void PreparerPlace() {
    if (FElements == nullptr) {
      Redimensionner(CapaciteInitiale);
    } else if (FNombre == FCapacite) {
      const int64_t capacite = int64_t{FCapacite} + FCapacite / 2 + 1;
      if (capacite > std::numeric_limits<int32_t>::max()) throw std::bad_alloc();
      Redimensionner(static_cast<int32_t>(capacite));
    }
  }
  void Redimensionner(int32_t ACapacite) {
    void* stockage = std::realloc(FElements, sizeof(T) * static_cast<std::size_t>(ACapacite));
    if (stockage == nullptr) throw std::bad_alloc();
    FElements = static_cast<T*>(stockage);
    FCapacite = ACapacite;
  }
  // Takes the saved storage of a full backup back, ANombre elements.
  void AdopterStockage(int32_t ANombre, void* AStockage) {
    std::free(FElements);
    FElements = static_cast<T*>(AStockage);
    FNombre = ANombre;
    FCapacite = ANombre;
  }
};

// The collection of 32-bit unsigned numbers.
class TCollection_Transactionnelle_Cardinal : public TCollection_Transactionnelle<uint32_t> {
 public:
  // Removes the value; true when it was there.
  virtual bool Enlever(uint32_t AValeur) = 0;
};

// A set of 32-bit unsigned numbers kept strictly ascending.
class TEnsemble_Transactionnel : public TCollection_Transactionnelle_Cardinal {
 public:
  // Binary search: true with the value's position, else false with the
  // position where it would be inserted.
  bool Chercher(uint32_t AValeur, int32_t& APosition) const;
  // Inserts the value at its place; false, recording nothing, when present.
  bool Ajouter(uint32_t AValeur);
  bool Enlever(uint32_t AValeur) override;
  // A copy of the elements, ascending.
  std::vector<uint32_t> GetElements() const;
};

template <class TAppliquer, class TRestaurer>
void TJournalRollbackCollection::DefaireTransactionCourante(TAppliquer&& AAppliquer, TRestaurer&& ARestaurer) {
  if (FTransactionCourante == nullptr) LeverAucuneTransaction();
  AbandonnerOperationsApresBackup();
  const TOpRollback fin = FTransactionCourante->PrevOp;
  while (FOp != fin) {
    const TOpRollback op = FOp;
    FOp = op->Next;
    if (op->Genre == opRestore) {
      TypeDonneesRestoreRollback* donnees = op->DonneesRestore();
      if (donnees->Nombre >= 0) {
        if (FTransactionCourante->FullBackup == op) FTransactionCourante->FullBackup = nullptr;
        ARestaurer(donnees->Nombre, std::exchange(donnees->Stockage, nullptr));
        donnees->Nombre = -1;
        --FNbBackups;
      }
    } else {
      AAppliquer(op->Genre, static_cast<const void*>(op->PData()));
    }
    ReleaseOp(op);
  }
}

}  // namespace ql
