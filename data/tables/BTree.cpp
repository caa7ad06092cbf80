/*
 * Keeps an ordered set of 32-bit values in a counted tree and lets nested transactions undo its
 * changes. A search yields a leaf position, and single-value changes pass through InsertAtRef or
 * RemoveAtRef, which call BeforeChange, record the inverse operation while a transaction is open
 * and then let FParams reshape the tree. Clear and the bulk load instead hand the whole old tree
 * to the journal or free it. Rollback detaches the journal and plays its records back through
 * UndoOperation and RestaurerArbre. A position is good only until the next change to the tree.
 */
#include "data/tables/BTree.h"

#include <cstring>
#include <utility>

#include "framework/base/Comparaisons.h"
#include "framework/containers/Generics.Commun.h"

namespace ql {

namespace {

constexpr int32_t NbNoeudsPremierBloc = 16;
constexpr int32_t TailleDonneesJournalArbre = 16;

TreeParams ParametresArbreDimensionnes(int32_t ADegree) {
  // Runs inside the constructor's initialiser list, so a degree below 2 throws before either
  // allocator is built. A degree of 1 would give a minkeys of 0.
  if (ADegree < 2) LeverArgumentNonValide();
  TreeParams params;
  params.Dimensionner(ADegree);
  return params;
}

int32_t OrdreNumeriqueArbre(uint32_t AVal1, uint32_t AVal2) {
  int32_t resultat;
  ComparerCardinaux(AVal1, AVal2, resultat);
  return resultat;
}

}  // namespace

TAllocNodes::TAllocNodes(int32_t ATailleNoeud) : TAllocateurParBloc(ATailleNoeud, NbNoeudsPremierBloc) {}

void* TAllocNodes::ZeroAlloc() {
  void* bloc = Allouer();
  std::memset(bloc, 0, static_cast<std::size_t>(TailleBloc()));
  return bloc;
}

TJournalRollbackTree::TJournalRollbackTree() : TJournalRollbackCollection(TailleDonneesJournalArbre) {}

void TJournalRollbackTree::AddClearRestore(Node* ARoot, int32_t ACount) {
  if (FTransactionCourante == nullptr) LeverAucuneTransaction();
  if (FTransactionCourante->FullBackup != nullptr) {
    if (FBackupMemFree) FBackupMemFree(ARoot);
    return;
  }
  const TOpRollback op = NouvelleOp(opRestore);
  *op->DonneesRestore() = TypeDonneesRestoreRollback{ACount, 0, ARoot};
  FTransactionCourante->FullBackup = op;
  ++FNbBackups;
}

// Both allocators are declared before FParams and so initialised before it, which is why their
// block sizes come from parameters computed separately. FOrdreNumerique reads AComparer before the
// body moves it away.
BTreeSet::BTreeSet(int32_t ADegree, NodeComparer AComparer)
    : FAllocInner(ParametresArbreDimensionnes(ADegree).innerSize),
      FAllocLeaf(ParametresArbreDimensionnes(ADegree).leafSize),
      FParams(ParametresArbreDimensionnes(ADegree)),
      FOrdreNumerique(!AComparer) {
  FParams.comparer = AComparer ? std::move(AComparer) : NodeComparer(OrdreNumeriqueArbre);
  FParams.allocInner = [this] { return FAllocInner.ZeroAlloc(); };
  FParams.releaseInner = [this](void* ABloc) { FAllocInner.Liberer(ABloc); };
  FParams.allocLeaf = [this] { return FAllocLeaf.ZeroAlloc(); };
  FParams.releaseLeaf = [this](void* ABloc) { FAllocLeaf.Liberer(ABloc); };
  NewRoot();
}

BTreeSet::~BTreeSet() {
  FParams.FreeNode(root);
  // The journal frees the trees its backups keep, into the allocators.
  FJournal.reset();
}

// Overwrites root without freeing it: the caller has already freed the old tree or handed it to
// the journal.
void BTreeSet::NewRoot() { root = FParams.NewLeaf(); }

void BTreeSet::FreeSavedTree(void* ARoot) { FParams.FreeNode(static_cast<Node*>(ARoot)); }

template <class TFaire>
decltype(auto) BTreeSet::AvecChercheur(uint32_t AVal, TFaire&& AFaire) const {
  // The numeric order inline: the sets of pending numbers search with it.
  if (FOrdreNumerique) {
    // Negative when the stored value is below AVal: stored 5 against 7 gives 0 - 1 = -1.
    return AFaire([AVal](uint32_t AStocke) { return static_cast<int32_t>(AStocke > AVal) - (AStocke < AVal); });
  }
  return AFaire([this, AVal](uint32_t AStocke) { return FParams.comparer(AStocke, AVal); });
}

bool BTreeSet::Contains(uint32_t AVal) const {
  return AvecChercheur(AVal, [this](auto AChercheur) {
    const Node* noeud = root;
    for (;;) {
      int32_t position;
      // An equal separator settles it without going down to the leaf, as each separator is kept
      // equal to the smallest value of the subtree on its right.
      if (noeud->Search(AChercheur, position)) return true;
      if (noeud->isLeaf()) return false;
      noeud = noeud->children[position];
    }
  });
}

LeafNodeRef BTreeSet::FindNodeRef(uint32_t ASearchVal) {
  return AvecChercheur(ASearchVal, [this](auto AChercheur) { return root->FindRef(AChercheur); });
}

bool BTreeSet::Add(uint32_t AVal) {
  // Numbers mostly come increasing (new articles): one above the last takes
  // the place after it, found along the right edge without comparing.
  if (FOrdreNumerique && !IsEmpty()) {
    const LeafNodeRef fin = root->FindLastRefForInsert();
    // A value equal to the last one falls through to the search below, which refuses it.
    if (fin.index > 0 && fin.node->keys()[fin.index - 1] < AVal) {
      InsertAtRef(AVal, fin);
      return true;
    }
  }
  const LeafNodeRef ref = FindNodeRef(AVal);
  if (ref.found) return false;
  InsertAtRef(AVal, ref);
  return true;
}

bool BTreeSet::Remove(uint32_t AVal) {
  const LeafNodeRef ref = FindNodeRef(AVal);
  if (!ref.found) return false;
  RemoveAtRef(AVal, ref);
  return true;
}

void BTreeSet::InsertAtRef(uint32_t AVal, const LeafNodeRef& ARef) {
  BeforeChange();
  // The order is taken before the insertion, while ARef and Len() still describe the same tree.
  // Putting 15 into {10, 20} records order 2, where the undo will find it.
  if (Journalise()) FJournal->AjouterOperation(opDel, ARef.GetOrder(Len()), static_cast<int32_t>(AVal));
  FParams.InsertAt(ARef, root, AVal);
}

void BTreeSet::RemoveAtRef(uint32_t AVal, const LeafNodeRef& ARef) {
  BeforeChange();
  // Removing 30 from {10, 20, 30} records order 3 with the value; at undo, FindNThRef(3) on the
  // two values left answers the place after the last.
  if (Journalise()) FJournal->AjouterOperation(opInsert, ARef.GetOrder(Len()), static_cast<int32_t>(AVal));
  FParams.RemoveAt(ARef);
  FParams.ShrinkRoot(root);
}

void BTreeSet::Clear() {
  BeforeChange();
  if (Journalise()) {
    FJournal->AddClearRestore(root, Len());
  } else {
    FParams.FreeNode(root);
  }
  NewRoot();
}

int32_t BTreeSet::AddSorted(std::span<const uint32_t> AVals) {
  if (!IsEmpty()) LeverArgumentNonValide();
  // The values kept: each one after the last kept, equal ones refused.
  std::vector<uint32_t> kept;
  const uint32_t* values = AVals.data();
  size_t count = AVals.size();
  for (size_t i = 1; i < AVals.size(); ++i) {
    const int32_t ordre = FOrdreNumerique ? OrdreNumeriqueArbre(AVals[i - 1], AVals[i])
                                          : FParams.comparer(AVals[i - 1], AVals[i]);
    if (ordre > 0) LeverArgumentNonValide();
    // The copy starts only at the first duplicate: {3, 5, 5, 8} copies {3, 5} at i = 2 and appends
    // 8 at i = 3, and the count is 3. Input without duplicates is built straight from AVals.
    if (ordre == 0 && kept.empty()) kept.assign(AVals.begin(), AVals.begin() + static_cast<std::ptrdiff_t>(i));
    if (ordre < 0 && !kept.empty()) kept.push_back(AVals[i]);
  }
  if (!kept.empty()) {
    values = kept.data();
    count = kept.size();
  }
  AddSortedDistinct({values, count});
  return static_cast<int32_t>(count);
}

void BTreeSet::AddSortedDistinct(std::span<const uint32_t> AVals) {
  if (!IsEmpty()) LeverArgumentNonValide();
  if (AVals.empty()) return;
  // Built before anything changes, so a failed allocation leaves the set and the journal as they
  // were.
  Node* built = FParams.BuildFromSorted(AVals);
  BeforeChange();
  // Undone as a Clear is: the empty tree kept as the level's backup.
  if (Journalise()) {
    try {
      FJournal->AddClearRestore(root, 0);
    } catch (...) {
      FParams.FreeNode(built);
      throw;
    }
  } else {
    FParams.FreeNode(root);
  }
  root = built;
}

uint32_t BTreeSet::FindNThElement(int32_t N) const { return root->FindNThElement(N); }

bool BTreeSet::IsEqual(std::span<const uint32_t> AVals) const {
  if (AVals.size() != static_cast<std::size_t>(Len())) return false;
  LeafNodeRef ref = const_cast<Node*>(root)->FindNThRef(1);
  for (const uint32_t valeur : AVals) {
    if (ref.Value() != valeur) return false;
    ref.Next();
  }
  return true;
}

void BTreeSet::InitTransSansJournal() {
  auto journal = std::make_unique<TJournalRollbackTree>();
  journal->SetBackupMemFree([this](void* ARacine) { FreeSavedTree(ARacine); });
  journal->InitNewTrans();
  // Stored only once its first level is open, so an exception above leaves the set without a
  // journal.
  FJournal = std::move(journal);
}

void BTreeSet::CommitSansJournalConserve() {
  if (!Journalise()) LeverAucuneTransaction();
  if (FJournal->NbTrans() == 1) {
    if (FConserverJournal) {
      FJournal->ValiderTransactionExterieure();
    } else {
      // The tree already holds the changes, so dropping the undo records is all the commit takes.
      FJournal.reset();
    }
  } else {
    FJournal->ValiderTransactionImbriquee();
  }
}

void BTreeSet::Rollback() {
  if (!Journalise()) LeverAucuneTransaction();
  BeforeChange();
  // Detached while undoing, so that the undo operations are not recorded.
  std::unique_ptr<TJournalRollbackTree> journal = std::move(FJournal);
  journal->DefaireTransactionCourante(
      [this](TypeGenreRollback AGenre, const void* AData) { UndoOperation(AGenre, AData); },
      [this](int32_t ANombre, void* ARacine) { RestaurerArbre(ANombre, ARacine); });
  // The outermost: the journal goes, unless it is kept.
  if (journal->NbTrans() == 1 && !FConserverJournal) return;
  journal->LibererTransactionCourante();
  FJournal = std::move(journal);
}

// Works on FParams directly, so undoing does not call BeforeChange again for each entry. An
// entry's order fits the tree as it stood just after that change, so entries must be undone newest
// first.
void BTreeSet::UndoOperation(TypeGenreRollback AGenre, const void* AData) {
  const auto* donnees = static_cast<const TypeDonneesOpRollback*>(AData);
  switch (AGenre) {
    case opDel:
      FParams.RemoveAt(root->FindNThRef(donnees->Premier));
      FParams.ShrinkRoot(root);
      break;
    case opInsert:
      FParams.InsertAt(root->FindNThRef(donnees->Premier), root, static_cast<uint32_t>(donnees->Second));
      break;
    // The set records no moves or replacements, and a saved tree comes back through
    // RestaurerArbre.
    case opMove:
    case opSet:
    case opRestore:
      break;
  }
}

void BTreeSet::RestaurerArbre(int32_t ANombre, void* ARacine) {
  FParams.FreeNode(root);
  root = static_cast<Node*>(ARacine);
  (void)ANombre;  // the saved root counts its values itself
}

}  // namespace ql
