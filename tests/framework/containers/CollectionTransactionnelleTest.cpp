/*
 * Checks an indexed collection whose changes can be grouped in nested transactions and undone.
 * While a transaction is open, each change adds an entry to a journal; cancelling replays the
 * entries backwards, and an inner commit passes them to the outer transaction. Emptying the
 * collection instead moves its whole storage into a backup entry, after which that transaction
 * records nothing more. Later tests drive the journal class directly and the sorted set built on
 * the same mechanism. A random test compares the collection with a plain vector at each step.
 */
#include "framework/containers/CollectionTransactionnelle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "framework/base/Exception.h"

namespace ql::test_CollectionTransactionnelle {
namespace {

using TValeurs = std::vector<uint32_t>;

// A list of numbers in the order they are placed, to watch positions.
class TListeCardinaux : public TCollection_Transactionnelle_Cardinal {
 public:
  // Removes the first match only, and goes through Supprimer so that the removal is journalled
  // like any other. Returns false, with nothing recorded, when the value is absent.
  bool Enlever(uint32_t AValeur) override {
    for (int32_t i = 0; i < Nombre(); ++i) {
      if (Element(i) == AValeur) {
        Supprimer(i);
        return true;
      }
    }
    return false;
  }
};

TValeurs Contenu(const TCollection_Transactionnelle<uint32_t>& ACollection) {
  TValeurs valeurs;
  for (uint32_t valeur : ACollection) valeurs.push_back(valeur);
  return valeurs;
}

void Ajouter(TListeCardinaux& AListe, const TValeurs& AValeurs) {
  // The count is read again for each value, so every insertion lands at the end.
  for (uint32_t valeur : AValeurs) AListe.Inserer(AListe.Nombre(), valeur);
}

TEST(CollectionTransactionnelle, CancelUndoesInsertionsAtTheirPositions) {
  TListeCardinaux liste;
  Ajouter(liste, {10, 20, 30});
  liste.DemarrerTransaction();
  liste.Inserer(0, 1);
  liste.Inserer(2, 2);
  liste.Inserer(5, 3);
  liste.Inserer(1, 4);
  liste.Inserer(3, 5);
  // The list passes through 1 10 20 30, then 1 10 2 20 30, then 1 10 2 20 30 3, then 1 4 10 2 20
  // 30 3 before the last insertion at 3.
  EXPECT_EQ(Contenu(liste), (TValeurs{1, 4, 10, 5, 2, 20, 30, 3}));
  // Each recorded position is true only for the list as it was at that moment, so the insertions
  // have to be undone newest first.
  liste.AnnulerTransaction();
  EXPECT_EQ(Contenu(liste), (TValeurs{10, 20, 30}));
  EXPECT_EQ(liste.NiveauTransaction(), 0);
  // The journal exists only while a transaction is open, so callers must allow for null.
  EXPECT_EQ(liste.Journal(), nullptr);
}

TEST(CollectionTransactionnelle, CancelUndoesRemovalsMovesAndReplacements) {
  TListeCardinaux liste;
  Ajouter(liste, {0, 1, 2, 3, 4});
  liste.DemarrerTransaction();
  // The target is the index the element has after the move: 0 is taken out, the rest close up, and
  // it goes back in at index 3.
  liste.Deplacer(0, 3);
  EXPECT_EQ(Contenu(liste), (TValeurs{1, 2, 3, 0, 4}));
  liste.Deplacer(4, 1);
  EXPECT_EQ(Contenu(liste), (TValeurs{1, 4, 2, 3, 0}));
  liste.Deplacer(2, 2);  // nothing, nothing recorded
  EXPECT_EQ(liste.Supprimer(1), 4u);
  liste.ModifierElement(0, 99);
  EXPECT_TRUE(liste.Enlever(3));
  EXPECT_EQ(Contenu(liste), (TValeurs{99, 2, 0}));
  // Two moves, one removal, one replacement and the removal made by Enlever; the move from 2 to 2
  // adds none.
  EXPECT_EQ(liste.Journal()->Count(), 5);
  liste.AnnulerTransaction();
  EXPECT_EQ(Contenu(liste), (TValeurs{0, 1, 2, 3, 4}));
}

TEST(CollectionTransactionnelle, NestedTransactions) {
  // Outer inserts A, inner inserts B and commits, outer cancels: neither stays.
  TListeCardinaux liste;
  liste.DemarrerTransaction();
  Ajouter(liste, {1});
  liste.DemarrerTransaction();
  EXPECT_EQ(liste.NiveauTransaction(), 2);
  Ajouter(liste, {2});
  // The inner commit is not final. Its entries now belong to the outer transaction, so the cancel
  // below removes 2 as well as 1.
  liste.ValiderTransaction();
  EXPECT_EQ(liste.NiveauTransaction(), 1);
  EXPECT_EQ(Contenu(liste), (TValeurs{1, 2}));
  liste.AnnulerTransaction();
  EXPECT_EQ(Contenu(liste), TValeurs{});

  // Inner cancelled, outer committed: only the outer's changes stay.
  liste.DemarrerTransaction();
  Ajouter(liste, {1});
  liste.DemarrerTransaction();
  Ajouter(liste, {2});
  // Removes an element the outer transaction inserted. Cancelling the inner one must bring 1 back
  // without undoing its insertion.
  liste.Supprimer(0);
  liste.AnnulerTransaction();
  EXPECT_EQ(Contenu(liste), (TValeurs{1}));
  Ajouter(liste, {3});
  liste.ValiderTransaction();
  EXPECT_EQ(Contenu(liste), (TValeurs{1, 3}));
  EXPECT_EQ(liste.Journal(), nullptr);

  // Both committed: everything stays.
  liste.DemarrerTransaction();
  liste.DemarrerTransaction();
  Ajouter(liste, {4});
  liste.ValiderTransaction();
  liste.ValiderTransaction();
  EXPECT_EQ(Contenu(liste), (TValeurs{1, 3, 4}));
}

TEST(CollectionTransactionnelle, ViderInATransactionCostsOneEntryAndIsUndone) {
  TListeCardinaux liste;
  Ajouter(liste, {5, 6, 7});
  liste.DemarrerTransaction();
  Ajouter(liste, {8});
  liste.DemarrerTransaction();
  Ajouter(liste, {9});
  const int32_t entreesAvant = liste.Journal()->Count();
  liste.Vider();
  EXPECT_EQ(liste.Nombre(), 0);
  // The backup took the storage itself rather than a copy, so the collection is left with no
  // capacity and allocates afresh on the next insertion.
  EXPECT_EQ(liste.Capacite(), 0);
  Ajouter(liste, {1, 2, 3, 4});
  liste.Supprimer(0);
  // The one extra entry is the backup. The four insertions and the removal after it need no
  // record, since restoring the backup discards them anyway.
  EXPECT_EQ(liste.Journal()->Count(), entreesAvant + 1);
  EXPECT_EQ(liste.Journal()->NbBackups(), 1);

  // Restores 5 6 7 8 9 from the backup and then undoes the insertion of 9 that came before it,
  // which leaves the state at the start of the inner transaction.
  liste.AnnulerTransaction();
  EXPECT_EQ(Contenu(liste), (TValeurs{5, 6, 7, 8}));
  EXPECT_EQ(liste.Journal()->NbBackups(), 0);
  liste.AnnulerTransaction();
  EXPECT_EQ(Contenu(liste), (TValeurs{5, 6, 7}));
}

TEST(CollectionTransactionnelle, ViderTwiceKeepsTheFirstBackupOnly) {
  TListeCardinaux liste;
  Ajouter(liste, {1, 2});
  liste.DemarrerTransaction();
  liste.Vider();
  Ajouter(liste, {3, 4, 5});
  // The backup already holds the content from before the first Vider, so the list 3 4 5 never has
  // to be brought back.
  liste.Vider();  // frees the storage of 3, 4, 5
  Ajouter(liste, {6});
  EXPECT_EQ(liste.Journal()->Count(), 1);
  EXPECT_EQ(liste.Journal()->NbBackups(), 1);
  liste.AnnulerTransaction();
  EXPECT_EQ(Contenu(liste), (TValeurs{1, 2}));
}

TEST(CollectionTransactionnelle, ViderOutsideATransactionKeepsTheStorage) {
  TListeCardinaux liste;
  Ajouter(liste, {1, 2, 3});
  liste.Vider();
  EXPECT_EQ(liste.Nombre(), 0);
  // No transaction can ask for the old content, so the room for twenty elements is kept for reuse.
  EXPECT_EQ(liste.Capacite(), 20);
}

TEST(CollectionTransactionnelle, BackupsOfNestedTransactionsMove) {
  // The inner backup goes to the outer transaction, which had none.
  TListeCardinaux liste;
  Ajouter(liste, {1, 2});
  liste.DemarrerTransaction();
  Ajouter(liste, {3});
  liste.DemarrerTransaction();
  liste.Vider();
  liste.ValiderTransaction();
  // The outer transaction has adopted the backup, which is also the newest entry in the journal.
  EXPECT_EQ(liste.Journal()->TransactionCourante()->FullBackup, liste.Journal()->Op());
  Ajouter(liste, {4});  // not recorded: the backup holds an older state
  // The backup gives 1 2 3, and the older entry for the insertion of 3 is then undone.
  liste.AnnulerTransaction();
  EXPECT_EQ(Contenu(liste), (TValeurs{1, 2}));

  // Both have one: the inner backup is released at its commit.
  liste.DemarrerTransaction();
  liste.Vider();
  Ajouter(liste, {7});
  liste.DemarrerTransaction();
  liste.Vider();
  EXPECT_EQ(liste.Journal()->NbBackups(), 2);
  // The outer backup holds the older content 1 2, which is all that a cancel can need from here
  // on, so the inner backup of 7 has no further use.
  liste.ValiderTransaction();
  EXPECT_EQ(liste.Journal()->NbBackups(), 1);
  liste.AnnulerTransaction();
  EXPECT_EQ(Contenu(liste), (TValeurs{1, 2}));
}

TEST(CollectionTransactionnelle, ReferencesAreJournalledWhole) {
  // 64-bit values: a reference's high half must come back with its low half.
  const auto grande = [](uint64_t ABas) { return reinterpret_cast<void*>(0x7FFF'0000'0000'0000ull | ABas); };
  TCollection_Transactionnelle<void*> liste;
  liste.Inserer(0, grande(1));
  liste.Inserer(1, grande(2));
  liste.DemarrerTransaction();
  // The replacement and the removal each overwrite or drop a full pointer, which the journal must
  // save whole to bring it back.
  liste.ModifierElement(0, nullptr);
  liste.Supprimer(1);
  liste.Inserer(0, grande(3));
  liste.Deplacer(0, 1);
  liste.AnnulerTransaction();
  ASSERT_EQ(liste.Nombre(), 2);
  EXPECT_EQ(liste.Element(0), grande(1));
  EXPECT_EQ(liste.Element(1), grande(2));
}

TEST(CollectionTransactionnelle, AKeptJournalServesTheNextTransactions) {
  TListeCardinaux liste;
  liste.ConserverJournal();
  Ajouter(liste, {10, 20});
  // Rounds 0 and 2 cancel and round 1 commits, so the kept journal has to start clean after either
  // ending.
  for (int32_t tour = 0; tour < 3; ++tour) {
    liste.DemarrerTransaction();
    liste.Inserer(0, 5);
    liste.DemarrerTransaction();
    liste.Vider();
    liste.ValiderTransaction();
    if (tour == 1) {
      liste.ValiderTransaction();
      EXPECT_EQ(Contenu(liste), TValeurs{});
      // The committed Vider emptied the list, so it is refilled for the next round to start from
      // the same content.
      Ajouter(liste, {10, 20});
    } else {
      liste.AnnulerTransaction();
      EXPECT_EQ(Contenu(liste), (TValeurs{10, 20}));
    }
    // A kept journal is still reported as null between transactions, so null means no transaction
    // rather than no journal object.
    EXPECT_EQ(liste.Journal(), nullptr);
    EXPECT_EQ(liste.NiveauTransaction(), 0);
    liste.Inserer(2, 30);  // outside a transaction: recorded nowhere
    liste.Supprimer(2);
  }
  // Keeping the journal must not make it look as if a transaction were open.
  EXPECT_THROW(liste.AnnulerTransaction(), EListError);
}

TEST(CollectionTransactionnelle, CapacityStartsAtTwentyAndGrowsByHalfPlusOne) {
  TListeCardinaux liste;
  EXPECT_EQ(liste.Capacite(), 0);
  liste.Inserer(0, 0);
  EXPECT_EQ(liste.Capacite(), 20);
  for (uint32_t i = 1; i < 20; ++i) liste.Inserer(0, i);
  EXPECT_EQ(liste.Capacite(), 20);
  // The storage is full at 20, so it grows to 20 + 10 + 1 = 31 while the insertion opens a gap in
  // the middle.
  liste.Inserer(10, 20);  // the 21st
  EXPECT_EQ(liste.Capacite(), 31);
  EXPECT_EQ(liste.Element(10), 20u);
  // The first value was pushed to index 19 by the front insertions, and the insertion at 10 moves
  // it on to 20.
  EXPECT_EQ(liste.Element(20), 0u);
}

TEST(CollectionTransactionnelle, AReservationOnlyEverGrowsTheCapacity) {
  TListeCardinaux liste;
  liste.Reserver(0);
  EXPECT_EQ(liste.Capacite(), 0);
  liste.Reserver(50);
  EXPECT_EQ(liste.Capacite(), 50);
  for (uint32_t i = 0; i < 50; ++i) liste.Inserer(liste.Nombre(), i);
  EXPECT_EQ(liste.Capacite(), 50);
  liste.Reserver(10);
  EXPECT_EQ(liste.Capacite(), 50);
  // Appended in order, inserted in front: the values stay in place.
  liste.Inserer(0, 99);
  // Growth starts from the reserved capacity: 50 + 25 + 1 = 76.
  EXPECT_EQ(liste.Capacite(), 76);
  EXPECT_EQ(liste.Element(0), 99u);
  EXPECT_EQ(liste.Element(50), 49u);
}

TEST(CollectionTransactionnelle, MisuseIsRefusedWithoutChange) {
  TListeCardinaux liste;
  Ajouter(liste, {1, 2});
  for (auto operation : {&TListeCardinaux::ValiderTransaction, &TListeCardinaux::AnnulerTransaction}) {
    try {
      (liste.*operation)();
      ADD_FAILURE() << "no exception";
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), u"Aucune transaction en cours");
    }
  }
  // With two elements the valid indexes are 0 and 1. An insertion may also use 2, the end, so 3 is
  // its first refused position, whereas a move target must be an existing position and 2 is
  // already too far.
  const struct {
    const char* Nom;
    void (*Faire)(TListeCardinaux&);
  } horsEtendue[] = {
      {"Element(-1)", [](TListeCardinaux& l) { l.Element(-1); }},
      {"Element(2)", [](TListeCardinaux& l) { l.Element(2); }},
      {"Inserer(3)", [](TListeCardinaux& l) { l.Inserer(3, 0); }},
      {"Inserer(-1)", [](TListeCardinaux& l) { l.Inserer(-1, 0); }},
      {"Supprimer(2)", [](TListeCardinaux& l) { l.Supprimer(2); }},
      {"Deplacer(0, 2)", [](TListeCardinaux& l) { l.Deplacer(0, 2); }},
      {"Deplacer(-1, 0)", [](TListeCardinaux& l) { l.Deplacer(-1, 0); }},
      {"ModifierElement(2)", [](TListeCardinaux& l) { l.ModifierElement(2, 0); }},
  };
  // Opened so that an empty journal afterwards shows each range check comes before any recording.
  liste.DemarrerTransaction();
  for (const auto& cas : horsEtendue) {
    try {
      cas.Faire(liste);
      ADD_FAILURE() << cas.Nom << ": no exception";
    } catch (const ERangeError& e) {
      EXPECT_EQ(e.Message(), u"Erreur de vérification d'étendue") << cas.Nom;
    }
  }
  EXPECT_EQ(liste.Journal()->Count(), 0);
  liste.AnnulerTransaction();
  EXPECT_EQ(Contenu(liste), (TValeurs{1, 2}));
}

TEST(CollectionTransactionnelle, RandomChangesAreUndoneExactlyAtEveryLevel) {
  std::mt19937 alea(20240611);
  // Draws from 0 to ABorne - 1. The bound must be positive, which is why an empty list is sent to
  // the insertion branch, where the bound is n + 1.
  const auto tirage = [&alea](int32_t ABorne) { return static_cast<int32_t>(alea() % static_cast<uint32_t>(ABorne)); };
  TListeCardinaux liste;
  TValeurs modele;
  std::vector<TValeurs> debuts;  // the content when each open transaction began
  for (int etape = 0; etape < 5000; ++etape) {
    const int32_t choix = tirage(100);
    const auto n = static_cast<int32_t>(modele.size());
    // A draw whose condition fails falls through to a later branch. With four transactions open a
    // draw below 8 commits one instead, and with none open a draw from 8 to 22 empties the list.
    if (choix < 8 && debuts.size() < 4) {
      liste.DemarrerTransaction();
      debuts.push_back(modele);
    } else if (choix < 14 && !debuts.empty()) {
      liste.ValiderTransaction();
      // A commit leaves the content alone and only forgets its starting point; the snapshots of
      // the outer transactions still apply.
      debuts.pop_back();
    } else if (choix < 20 && !debuts.empty()) {
      liste.AnnulerTransaction();
      modele = debuts.back();
      debuts.pop_back();
    } else if (choix < 23) {
      liste.Vider();
      modele.clear();
    } else if (choix < 55 || n == 0) {
      const int32_t position = tirage(n + 1);
      const uint32_t valeur = alea();
      liste.Inserer(position, valeur);
      modele.insert(modele.begin() + position, valeur);
    } else if (choix < 72) {
      const int32_t position = tirage(n);
      EXPECT_EQ(liste.Supprimer(position), modele[position]);
      modele.erase(modele.begin() + position);
    } else if (choix < 88) {
      const int32_t de = tirage(n);
      const int32_t vers = tirage(n);
      liste.Deplacer(de, vers);
      const uint32_t valeur = modele[de];
      // Taking the value out before inserting it makes vers the final index, the same meaning
      // Deplacer gives it. It stays in range because vers is at most n - 1, the size after the
      // removal.
      modele.erase(modele.begin() + de);
      modele.insert(modele.begin() + vers, valeur);
    } else {
      const int32_t position = tirage(n);
      const uint32_t valeur = alea();
      liste.ModifierElement(position, valeur);
      modele[position] = valeur;
    }
    ASSERT_EQ(Contenu(liste), modele) << "step " << etape;
    ASSERT_EQ(liste.NiveauTransaction(), static_cast<int32_t>(debuts.size()));
    if (liste.Journal() != nullptr) {
      // A transaction keeps at most one backup, whether it made it or received it from an inner
      // commit.
      ASSERT_LE(liste.Journal()->NbBackups(), liste.Journal()->NbTrans());
    }
  }
  while (!debuts.empty()) {
    // Unwinds from the innermost level outwards, each cancel having to land on the snapshot taken
    // when that level began.
    liste.AnnulerTransaction();
    EXPECT_EQ(Contenu(liste), debuts.back());
    debuts.pop_back();
  }
}

TEST(JournalRollbackCollection, CopyBackupLeavesTheCollectionAsItIs) {
  TJournalRollbackCollection journal;
  int32_t nombre = 3;
  int32_t capacite = 8;
  auto* stockage = static_cast<uint32_t*>(std::malloc(8 * sizeof(uint32_t)));
  const uint32_t valeurs[] = {7, 8, 9};
  std::memcpy(stockage, valeurs, sizeof(valeurs));
  void* donnees = stockage;

  // A backup must belong to a transaction, so the call is refused until one has been opened on the
  // journal.
  EXPECT_THROW(journal.AddRestore(nombre, capacite, donnees, 4), EListError);
  journal.InitNewTrans();
  journal.AddRestore(nombre, capacite, donnees, 4);
  // Unlike Vider, this form copies: the caller's pointer, count and capacity must come back
  // unchanged.
  EXPECT_EQ(donnees, stockage);
  EXPECT_EQ(nombre, 3);
  EXPECT_EQ(capacite, 8);
  const TypeDonneesRestoreRollback* sauvegarde = journal.Op()->DonneesRestore();
  EXPECT_EQ(journal.Op()->Genre, opRestore);
  EXPECT_EQ(sauvegarde->Nombre, 3);
  EXPECT_NE(sauvegarde->Stockage, stockage);
  EXPECT_EQ(std::memcmp(sauvegarde->Stockage, valeurs, sizeof(valeurs)), 0);
  // The caller still owns the original block, since the journal holds a separate copy.
  std::free(stockage);
  // The copy goes with the journal (checked by the leak checker).
}

TEST(JournalRollbackCollection, DataAreaMustHoldABackup) {
  // Eight bytes per entry cannot hold the backup record, so the constructor refuses the size
  // rather than let a later backup overrun its entry.
  EXPECT_THROW(TJournalRollbackCollection journal(8), EArgumentException);
}

TEST(EnsembleTransactionnel, KeepsUnsignedAscendingOrder) {
  TEnsemble_Transactionnel ensemble;
  int32_t position = -1;
  EXPECT_FALSE(ensemble.Chercher(5, position));
  // A failed search still sets the position, to the place where the value would be inserted; here
  // 0 replaces the initial -1.
  EXPECT_EQ(position, 0);
  EXPECT_FALSE(ensemble.Enlever(5));

  EXPECT_TRUE(ensemble.Ajouter(4294967280u));
  EXPECT_TRUE(ensemble.Ajouter(5));
  EXPECT_TRUE(ensemble.Ajouter(2147483648u));
  // A signed comparison would read the two large values as negative and place them before 5.
  EXPECT_EQ(ensemble.GetElements(), (TValeurs{5, 2147483648u, 4294967280u}));
  EXPECT_TRUE(ensemble.Chercher(4294967280u, position));
  EXPECT_EQ(position, 2);
  // The value 6 belongs between 5 at index 0 and 2147483648 at index 1, so the position given is
  // 1.
  EXPECT_FALSE(ensemble.Chercher(6, position));
  EXPECT_EQ(position, 1);
}

TEST(EnsembleTransactionnel, ChangesAreUndoneAndNoOpsRecordNothing) {
  TEnsemble_Transactionnel ensemble;
  for (uint32_t valeur : {30u, 10u, 20u}) ensemble.Ajouter(valeur);
  ensemble.DemarrerTransaction();
  // Adding a value already present or removing an absent one returns false and leaves the journal
  // empty, so a cancel has nothing to undo for them.
  EXPECT_FALSE(ensemble.Ajouter(20));
  EXPECT_FALSE(ensemble.Enlever(25));
  EXPECT_EQ(ensemble.Journal()->Count(), 0);
  EXPECT_TRUE(ensemble.Ajouter(15));
  EXPECT_TRUE(ensemble.Enlever(30));
  EXPECT_EQ(Contenu(ensemble), (TValeurs{10, 15, 20}));
  // Undoing puts 30 back at its index and takes 15 out, so the order holds again without a new
  // sort.
  ensemble.AnnulerTransaction();
  EXPECT_EQ(Contenu(ensemble), (TValeurs{10, 20, 30}));
}

}  // namespace
}  // namespace ql::test_CollectionTransactionnelle
