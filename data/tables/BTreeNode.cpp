/*
 * Implements the nodes of the counted tree: the values sit in leaves chained left to right, and
 * inner nodes hold separators over their children. InsertAt puts a value into a leaf, adds one to
 * each size up to the root and splits overfull nodes upwards; RemoveAt does the reverse and lets
 * Rebalance borrow from a sibling or merge with it. ShrinkRoot has to follow a removal, as merging
 * can leave the root without a key. Between changes, a separator equals the smallest value of the
 * subtree on its right, and size counts the values below a node. BuildFromSorted makes a whole
 * tree bottom-up instead.
 */
#include "data/tables/BTreeNode.h"

#include <new>

namespace ql {

uint32_t LeafNodeRef::Value() const { return IsValid() ? node->keys()[index] : 0; }

bool LeafNodeRef::IsValid() const { return node != nullptr && index >= 0 && index < node->keysCount; }

bool LeafNodeRef::Next() {
  if (index < 0 || node == nullptr) return false;
  ++index;
  if (index < node->keysCount) return true;
  if (node->pRight != nullptr) {
    node = node->pRight;
    index = 0;
    found = true;
    return true;
  }
  node = nullptr;
  index = -1;
  found = false;
  return false;
}

void LeafNodeRef::NextRealRef() {
  if (node != nullptr && index == node->keysCount && node->pRight != nullptr) {
    node = node->pRight;
    index = 0;
  }
}

bool LeafNodeRef::AfterLastElemFromInnerNode() const {
  return node != nullptr && node->pRight != nullptr && index >= node->keysCount;
}

bool LeafNodeRef::IsMaxElem() const { return node != nullptr && node->pRight == nullptr && index >= node->keysCount; }

// With 100 values, 10 of them in the last leaf, index 3 there gives 100 - 10 + 3 + 1 = 94.
// Elsewhere the climb adds the sizes of the siblings to the left at each level: index 2 in the
// root's second leaf, after one of 32 values, gives 3 + 32 = 35.
int32_t LeafNodeRef::GetOrder(int32_t ARootSize) const {
  if (node == nullptr || index < 0) return 0;
  // The last leaf: everything else lies to its left.
  if (node->pLeft != nullptr && node->pRight == nullptr) return ARootSize - node->keysCount + index + 1;
  int32_t ordre = index + 1;
  for (const Node* noeud = node; noeud->pParent != nullptr; noeud = noeud->pParent) {
    const Node* parent = noeud->pParent;
    for (int32_t i = 0; parent->children[i] != noeud; ++i) ordre += parent->children[i]->size;
  }
  return ordre;
}

// Leaves size to the caller, as removeKey does. The count may reach maxkeys + 1 for a moment,
// which the block has room for, until the node is split.
void Node::InsertKey(uint32_t AVal, int32_t APos) {
  uint32_t* cles = keys();
  // Values added in order go after the last key: nothing to shift.
  if (APos < keysCount) {
    std::memmove(cles + APos + 1, cles + APos, sizeof(uint32_t) * static_cast<std::size_t>(keysCount - APos));
  }
  cles[APos] = AVal;
  ++keysCount;
}

uint32_t Node::removeKey(int32_t APos) {
  uint32_t* cles = keys();
  const uint32_t cle = cles[APos];
  std::memmove(cles + APos, cles + APos + 1, sizeof(uint32_t) * static_cast<std::size_t>(keysCount - APos - 1));
  --keysCount;
  return cle;
}

void Node::InsertChild(Node* AChild, int32_t APos) {
  // Called before the key is inserted: keysCount + 1 children.
  std::memmove(children + APos + 1, children + APos, sizeof(Node*) * static_cast<std::size_t>(keysCount + 1 - APos));
  children[APos] = AChild;
}

Node* Node::RemoveChild(int32_t APos) {
  // Called after the key is removed: keysCount + 2 children.
  Node* enfant = children[APos];
  std::memmove(children + APos, children + APos + 1, sizeof(Node*) * static_cast<std::size_t>(keysCount + 1 - APos));
  return enfant;
}

// AChild must be one of the children: nothing else ends the scan.
int32_t Node::ChildPosition(const Node* AChild) const {
  int32_t i = 0;
  while (children[i] != AChild) ++i;
  return i;
}

Node* Node::LeftmostLeaf() {
  Node* noeud = this;
  while (!noeud->isLeaf()) noeud = noeud->children[0];
  return noeud;
}

Node* Node::RightmostLeaf() {
  Node* noeud = this;
  while (!noeud->isLeaf()) noeud = noeud->children[noeud->keysCount];
  return noeud;
}

LeafNodeRef Node::FindNThRef(int32_t N) {
  if (N < 1) return LeafNodeRef{};
  if (N > size) {
    Node* feuille = RightmostLeaf();
    // With 10 values, 4 of them in the last leaf, N = 11 gives 11 - 1 - (10 - 4) = 4, the place
    // after the last. Only N = size + 1 gives a place to insert at; a larger N lands further out.
    return LeafNodeRef{feuille, N - 1 - (size - feuille->keysCount), false};
  }
  Node* noeud = this;
  int32_t reste = N;
  while (!noeud->isLeaf()) {
    if (reste == noeud->size) {
      Node* feuille = noeud->RightmostLeaf();
      return LeafNodeRef{feuille, feuille->keysCount - 1, true};
    }
    int32_t i = 0;
    while (reste > noeud->children[i]->size) reste -= noeud->children[i++]->size;
    noeud = noeud->children[i];
  }
  return LeafNodeRef{noeud, reste - 1, true};
}

// For a last insertion the place is right after value N - 1, in that value's own leaf, and not at
// value N, which may open the next leaf. N = 1 has no value before it and takes the start of the
// leftmost leaf.
LeafNodeRef Node::FindNThRefForInsert(int32_t N, bool AIsLast) {
  if (!AIsLast) return FindNThRef(N);
  LeafNodeRef ref = FindNThRef(N - 1);
  if (ref.node == nullptr) return LeafNodeRef{LeftmostLeaf(), 0, false};
  ++ref.index;
  ref.found = false;
  return ref;
}

LeafNodeRef Node::FindLastRefForInsert() {
  Node* feuille = RightmostLeaf();
  return LeafNodeRef{feuille, feuille->keysCount, false};
}

uint32_t Node::FindNThElement(int32_t N) const {
  const LeafNodeRef ref = const_cast<Node*>(this)->FindNThRef(N);
  return ref.found ? ref.Value() : 0;
}

uint32_t Node::GetMin() const {
  const Node* feuille = const_cast<Node*>(this)->LeftmostLeaf();
  return feuille->keysCount > 0 ? feuille->keys()[0] : 0;
}

uint32_t Node::GetMax() const {
  const Node* feuille = const_cast<Node*>(this)->RightmostLeaf();
  return feuille->keysCount > 0 ? feuille->keys()[feuille->keysCount - 1] : 0;
}

std::vector<uint32_t> Node::GetItems() const {
  std::vector<uint32_t> valeurs(static_cast<std::size_t>(size));
  FillItems(valeurs.data(), size);
  return valeurs;
}

int32_t Node::FillItems(uint32_t* ADestination, int32_t ARoom) const {
  if (ARoom < size) return -1;
  int32_t copies = 0;
  // The subtree's leaves are the size values that follow its leftmost leaf.
  for (const Node* feuille = const_cast<Node*>(this)->LeftmostLeaf(); copies < size; feuille = feuille->pRight) {
    const auto nombre = static_cast<std::size_t>(feuille->keysCount);
    std::memcpy(ADestination + copies, feuille->keys(), sizeof(uint32_t) * nombre);
    copies += feuille->keysCount;
  }
  return copies;
}

void Node::SplitChild(const TreeParams& AParams, int32_t APos) {
  Node* p = children[APos];
  Node* q = p->isLeaf() ? AParams.NewLeaf() : AParams.NewInner();
  q->pParent = this;
  q->pRight = p->pRight;
  if (q->pRight != nullptr) q->pRight->pLeft = q;
  q->pLeft = p;
  p->pRight = q;

  // The child holds maxkeys + 1 keys here. With minkeys 2 and maxkeys 5, six keys split at d = 3:
  // a leaf keeps 3 and gives 3, with the separator a copy of the right half's first key; an inner
  // node keeps 3, sends the fourth up and gives 2.
  const int32_t d = AParams.minkeys + 1;
  const int32_t total = p->keysCount;
  uint32_t separateur;
  if (p->isLeaf()) {
    q->keysCount = total - d;
    std::memcpy(q->keys(), p->keys() + d, sizeof(uint32_t) * static_cast<std::size_t>(q->keysCount));
    p->keysCount = d;
    p->size = d;
    q->size = q->keysCount;
    separateur = q->keys()[0];
  } else {
    separateur = p->keys()[d];
    q->keysCount = total - d - 1;
    std::memcpy(q->keys(), p->keys() + d + 1, sizeof(uint32_t) * static_cast<std::size_t>(q->keysCount));
    for (int32_t i = 0; i <= q->keysCount; ++i) {
      Node* enfant = p->children[d + 1 + i];
      q->children[i] = enfant;
      enfant->pParent = q;
      q->size += enfant->size;
    }
    p->size -= q->size;
    p->keysCount = d;
  }
  // Child before key, since InsertChild counts the children from keysCount. This node's size
  // stands, as its values only changed places below it.
  InsertChild(q, APos + 1);
  InsertKey(separateur, APos);
}

// In leaves the separator is just a copy of a key and is dropped. Between inner nodes it comes
// down, because the first child taken from q needs a separator on its left. The result fits when
// called from Rebalance: at most minkeys - 1 and minkeys keys plus that one, so 2 * minkeys.
void Node::MergeChildren(const TreeParams& AParams, int32_t APos) {
  Node* p = children[APos];
  const uint32_t separateur = removeKey(APos);
  Node* q = RemoveChild(APos + 1);
  p->pRight = q->pRight;
  if (q->pRight != nullptr) q->pRight->pLeft = p;
  if (p->isLeaf()) {
    std::memcpy(p->keys() + p->keysCount, q->keys(), sizeof(uint32_t) * static_cast<std::size_t>(q->keysCount));
    p->keysCount += q->keysCount;
    p->size = p->keysCount;
  } else {
    p->keys()[p->keysCount] = separateur;
    std::memcpy(p->keys() + p->keysCount + 1, q->keys(), sizeof(uint32_t) * static_cast<std::size_t>(q->keysCount));
    for (int32_t i = 0; i <= q->keysCount; ++i) {
      Node* enfant = q->children[i];
      p->children[p->keysCount + 1 + i] = enfant;
      enfant->pParent = p;
    }
    p->keysCount += 1 + q->keysCount;
    p->size += q->size;
    // The children now belong to p; a count of -1 makes FreeNode release q's block without
    // visiting them.
    q->keysCount = -1;
  }
  AParams.FreeNode(q);
}

void TreeParams::Dimensionner(int32_t ADegree) {
  // Degree 3 gives minkeys 2, maxkeys 5 and room for 6 keys and 7 children: one more of each than
  // a settled node holds, so that a node can overflow before it is split.
  minkeys = ADegree - 1;
  maxkeys = 2 * ADegree - 1;
  leafSize = static_cast<int32_t>(sizeof(Node) + sizeof(uint32_t) * static_cast<std::size_t>(maxkeys + 1));
  innerSize = leafSize + static_cast<int32_t>(sizeof(Node*) * static_cast<std::size_t>(maxkeys + 2));
}

Node* TreeParams::NewLeaf() const { return ::new (allocLeaf()) Node{}; }

Node* TreeParams::NewInner() const {
  void* bloc = allocInner();
  Node* noeud = ::new (bloc) Node{};
  // The keys area holds maxkeys + 1 keys, an even count: the children start aligned.
  noeud->children = reinterpret_cast<Node**>(static_cast<std::byte*>(bloc) + leafSize);
  return noeud;
}

void TreeParams::FreeNode(Node* ANode) const {
  if (ANode == nullptr) return;
  if (ANode->isLeaf()) {
    releaseLeaf(ANode);
    return;
  }
  for (int32_t i = 0; i <= ANode->keysCount; ++i) FreeNode(ANode->children[i]);
  releaseInner(ANode);
}

// A first child has no separator in its parent, so the climb goes on until it comes from a later
// child. A leaf at the left edge of the tree has none at all, and nothing is written.
void UpdateSeparator(Node* ANode, uint32_t AVal) {
  for (Node* noeud = ANode; noeud->pParent != nullptr; noeud = noeud->pParent) {
    Node* parent = noeud->pParent;
    const int32_t position = parent->ChildPosition(noeud);
    if (position > 0) {
      parent->keys()[position - 1] = AVal;
      return;
    }
  }
}

void TreeParams::InsertAt(const LeafNodeRef& ARef, Node*& ARoot, uint32_t AVal) const {
  Node* feuille = ARef.node;
  feuille->InsertKey(AVal, ARef.index);
  // Before any split: SplitUpwards copies the size of the old root into the new one.
  for (Node* noeud = feuille; noeud != nullptr; noeud = noeud->pParent) ++noeud->size;
  if (ARef.index == 0 && feuille->pParent != nullptr) UpdateSeparator(feuille, AVal);
  if (feuille->keysCount > maxkeys) SplitUpwards(feuille, ARoot);
}

void TreeParams::SplitUpwards(Node* ANode, Node*& ARoot) const {
  for (Node* noeud = ANode; noeud->keysCount > maxkeys; noeud = noeud->pParent) {
    if (noeud->pParent == nullptr) {
      Node* racine = NewInner();
      racine->children[0] = noeud;
      racine->size = noeud->size;
      noeud->pParent = racine;
      ARoot = racine;
    }
    noeud->pParent->SplitChild(*this, noeud->pParent->ChildPosition(noeud));
  }
}

void TreeParams::RemoveAt(const LeafNodeRef& ARef) const {
  if (!ARef.found) return;
  Node* feuille = ARef.node;
  feuille->removeKey(ARef.index);
  for (Node* noeud = feuille; noeud != nullptr; noeud = noeud->pParent) --noeud->size;
  // An emptied leaf has no first key yet: Rebalance gives it one and updates then.
  if (ARef.index == 0 && feuille->pParent != nullptr && feuille->keysCount > 0) {
    UpdateSeparator(feuille, feuille->keys()[0]);
  }
  Rebalance(feuille);
}

// Borrowing leaves the parent's key count alone and ends the work; a merge takes a key from the
// parent, which may then fall short itself, so the loop moves up. The root may hold fewer than
// minkeys.
void TreeParams::Rebalance(Node* ANode) const {
  Node* noeud = ANode;
  while (noeud->pParent != nullptr && noeud->keysCount < minkeys) {
    Node* parent = noeud->pParent;
    const int32_t i = parent->ChildPosition(noeud);
    Node* gauche = i > 0 ? parent->children[i - 1] : nullptr;
    Node* droite = i < parent->keysCount ? parent->children[i + 1] : nullptr;
    // Noted before keys move in. The separator above an emptied leaf, possible only with a minkeys
    // of 1, may still be the removed value.
    const bool etaitVide = noeud->keysCount == 0;
    if (gauche != nullptr && gauche->keysCount > minkeys) {
      if (noeud->isLeaf()) {
        const uint32_t cle = gauche->removeKey(gauche->keysCount - 1);
        --gauche->size;
        noeud->InsertKey(cle, 0);
        ++noeud->size;
        parent->keys()[i - 1] = cle;
      } else {
        // A rotation through the parent: with 30 as the left sibling's last key and 40 as
        // separator, 40 comes down before this node's keys and 30 goes up. The child is read first
        // because removeKey changes the count that locates it.
        Node* enfant = gauche->children[gauche->keysCount];
        const uint32_t cleMontante = gauche->removeKey(gauche->keysCount - 1);
        gauche->size -= enfant->size;
        noeud->InsertChild(enfant, 0);
        noeud->InsertKey(parent->keys()[i - 1], 0);
        enfant->pParent = noeud;
        noeud->size += enfant->size;
        parent->keys()[i - 1] = cleMontante;
      }
      return;
    }
    if (droite != nullptr && droite->keysCount > minkeys) {
      if (noeud->isLeaf()) {
        const uint32_t cle = droite->removeKey(0);
        --droite->size;
        noeud->InsertKey(cle, noeud->keysCount);
        ++noeud->size;
        parent->keys()[i] = droite->keys()[0];
        if (etaitVide) UpdateSeparator(noeud, cle);
      } else {
        // RemoveChild counts the children from the key count: the key goes first.
        const uint32_t cleMontante = droite->removeKey(0);
        Node* enfant = droite->RemoveChild(0);
        droite->size -= enfant->size;
        noeud->children[noeud->keysCount + 1] = enfant;
        noeud->InsertKey(parent->keys()[i], noeud->keysCount);
        enfant->pParent = noeud;
        noeud->size += enfant->size;
        parent->keys()[i] = cleMontante;
      }
      return;
    }
    // The left node of a merged pair survives, so noeud is still usable after the second case,
    // where it is the parent's first child.
    if (gauche != nullptr) {
      parent->MergeChildren(*this, i - 1);
    } else {
      parent->MergeChildren(*this, i);
      if (etaitVide && noeud->isLeaf() && noeud->keysCount > 0) UpdateSeparator(noeud, noeud->keys()[0]);
    }
    noeud = parent;
  }
}

namespace {

// How appending AItems one at a time shares them out over a level's nodes:
// a node past ACapacity splits, ALeft staying on the left; the last node
// keeps the rest. The count of nodes before the last.
int32_t NodesBeforeLast(int32_t AItems, int32_t ACapacity, int32_t ALeft) {
  if (AItems <= ACapacity) return 0;
  // Rounds up: 14 items with a capacity of 5 and 3 left behind give (14 - 5 + 2) / 3 = 3 nodes of
  // 3, and 5 in the last.
  return (AItems - ACapacity + ALeft - 1) / ALeft;
}

// Chains a level's nodes left to right.
void ChainLevel(const std::vector<Node*>& ALevel) {
  for (size_t i = 1; i < ALevel.size(); ++i) {
    ALevel[i - 1]->pRight = ALevel[i];
    ALevel[i]->pLeft = ALevel[i - 1];
  }
}

}  // namespace

// Values must already be strictly increasing in the set's order; nothing here compares them. No
// values give a single empty leaf.
Node* TreeParams::BuildFromSorted(std::span<const uint32_t> AValues) const {
  const auto total = static_cast<int32_t>(AValues.size());
  const int32_t leftKeys = minkeys + 1;
  std::vector<Node*> level;
  std::vector<Node*> above;
  // On a failed allocation, the nodes made so far: those already under a
  // parent go with it, the others alone.
  size_t attached = 0;
  try {
    const int32_t leaves = NodesBeforeLast(total, maxkeys, leftKeys) + 1;
    // Reserved first, so that push_back cannot throw and lose the node just made.
    level.reserve(static_cast<size_t>(leaves));
    int32_t from = 0;
    for (int32_t i = 0; i < leaves; ++i) {
      Node* leaf = NewLeaf();
      level.push_back(leaf);
      const int32_t count = i + 1 < leaves ? leftKeys : total - from;
      std::memcpy(leaf->keys(), AValues.data() + from, sizeof(uint32_t) * static_cast<std::size_t>(count));
      leaf->keysCount = count;
      leaf->size = count;
      from += count;
    }
    ChainLevel(level);
    // An inner node of maxkeys + 2 children splits after minkeys + 2: with a minkeys of 2, seven
    // children become 4 and 3.
    const int32_t leftChildren = minkeys + 2;
    while (level.size() > 1) {
      const auto children = static_cast<int32_t>(level.size());
      const int32_t parents = NodesBeforeLast(children, maxkeys + 1, leftChildren) + 1;
      above.reserve(static_cast<size_t>(parents));
      attached = 0;
      for (int32_t i = 0; i < parents; ++i) {
        Node* parent = NewInner();
        above.push_back(parent);
        const auto count = static_cast<size_t>(i + 1 < parents ? leftChildren : children - static_cast<int32_t>(attached));
        for (size_t c = 0; c < count; ++c) {
          Node* child = level[attached + c];
          parent->children[c] = child;
          child->pParent = parent;
          parent->size += child->size;
          // A separator is the smallest value of the subtree on its right.
          if (c > 0) parent->keys()[c - 1] = child->GetMin();
        }
        parent->keysCount = static_cast<int32_t>(count) - 1;
        attached += count;
      }
      ChainLevel(above);
      level.swap(above);
      above.clear();
      attached = 0;
    }
    return level.front();
  } catch (...) {
    // The calls that can throw run between two parents, when attached counts exactly the nodes
    // hung under above, so no node is freed twice.
    for (Node* node : above) FreeNode(node);
    for (size_t i = attached; i < level.size(); ++i) FreeNode(level[i]);
    throw;
  }
}

void TreeParams::ShrinkRoot(Node*& ARoot) const {
  while (!ARoot->isLeaf() && ARoot->keysCount == 0) {
    Node* ancienne = ARoot;
    ARoot = ancienne->children[0];
    ARoot->pParent = nullptr;
    // Keeps FreeNode from going down into the child that has just become the root.
    ancienne->keysCount = -1;
    FreeNode(ancienne);
  }
}

}  // namespace ql
