// The nodes of the B+ trees of BTreeSet: fixed-size blocks holding a header,
// the keys and, for an inner node, the child references. Every node counts
// the values of its subtree, so that the N-th value and the order of a
// position are found in logarithmic time; the nodes of one level are linked
// left to right across parents, so that the leaves chain all values in order.
//
// The operations that change the shape of a tree (insertion, removal,
// splitting, merging, freeing) are on TreeParams, which knows the block
// sizes, the key limits and the allocators.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <vector>

namespace ql {

// Negative when AVal1 sorts before AVal2, 0 when equal, positive after.
using NodeComparer = std::function<int32_t(uint32_t AVal1, uint32_t AVal2)>;
// The sign of a stored value against the searched one (negative: the stored
// value sorts before it).
using NodeSearcher = std::function<int32_t(uint32_t AVal)>;

struct Node;
struct TreeParams;

// A position in a leaf: an existing value (found) or the place where one
// would go. index may equal the leaf's key count (after its last value);
// -1 with no leaf means no position.
struct LeafNodeRef {
  Node* node = nullptr;
  int32_t index = -1;
  bool found = false;

  // The key at the position, 0 outside the leaf's keys.
  uint32_t Value() const;
  bool IsValid() const;
  // Moves to the next value, across leaves; false (and no position) past the
  // last one.
  bool Next();
  // Turns an end-of-leaf position into the first position of the right leaf.
  void NextRealRef();
  // At or past the end of a leaf that has a right neighbour.
  bool AfterLastElemFromInnerNode() const;
  // At or past the end of the last leaf: the position after the largest value.
  bool IsMaxElem() const;
  // The 1-based order in the whole set of the value at the position (or of a
  // value inserted there); ARootSize is the set's value count.
  int32_t GetOrder(int32_t ARootSize) const;
  bool SameRef(const LeafNodeRef& AAutre) const { return node == AAutre.node && index == AAutre.index; }
};

struct Node {
  Node** children;    // nil in a leaf; in an inner node, just after the keys, in the same block
  int32_t size;       // values in the subtree
  int32_t keysCount;  // -1: the children were handed to another node
  Node* pParent;
  Node* pLeft;
  Node* pRight;
  // The keys area follows: maxkeys + 1 keys.

  uint32_t* keys() { return reinterpret_cast<uint32_t*>(reinterpret_cast<std::byte*>(this) + sizeof(Node)); }
  const uint32_t* keys() const {
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const std::byte*>(this) + sizeof(Node));
  }
  bool isLeaf() const { return children == nullptr; }

  // Shifts the keys from APos one place right and stores AVal there.
  void InsertKey(uint32_t AVal, int32_t APos);
  // Answers the key at APos and shifts the following ones left.
  uint32_t removeKey(int32_t APos);
  // Shifts the children from APos one place right and stores AChild there;
  // called before the matching key is inserted (the key count is the caller's).
  void InsertChild(Node* AChild, int32_t APos);
  // Takes the child at APos out, shifting the following ones left; called
  // after the matching key is removed.
  Node* RemoveChild(int32_t APos);
  // The position of AChild among the children.
  int32_t ChildPosition(const Node* AChild) const;

  // Dichotomy over the keys: true with the matching position, else false with
  // the insertion position.
  template <class TChercheur>
  bool Search(TChercheur&& ASearcher, int32_t& APosition) const;
  // The leaf position of the searched value, or of its insertion place.
  template <class TChercheur>
  LeafNodeRef FindRef(TChercheur&& ASearcher);

  // The position of the N-th value (1-based) of the subtree; past the end,
  // positions of the rightmost leaf (N = size + 1: after the last value);
  // below 1, no position.
  LeafNodeRef FindNThRef(int32_t N);
  // With AIsLast, just after the (N - 1)-th value in its leaf; else FindNThRef.
  LeafNodeRef FindNThRefForInsert(int32_t N, bool AIsLast);
  LeafNodeRef FindLastRefForInsert();
  // The N-th value (1-based), 0 outside 1 .. size.
  uint32_t FindNThElement(int32_t N) const;
  uint32_t GetMin() const;
  uint32_t GetMax() const;
  Node* LeftmostLeaf();
  Node* RightmostLeaf();
  // The subtree's values in order.
  std::vector<uint32_t> GetItems() const;
  // Copies the values in order into ADestination; -1 when ARoom is too small.
  int32_t FillItems(uint32_t* ADestination, int32_t ARoom) const;

  // Splits the overfull child at APos in two, the separator going up here.
  void SplitChild(const TreeParams& AParams, int32_t APos);
  // Merges the child at APos + 1 into the child at APos, with the separator
  // between them, and frees it.
  void MergeChildren(const TreeParams& AParams, int32_t APos);
};
static_assert(sizeof(Node) % 8 == 0, "the keys area starts aligned");

// How a set allocates its nodes and orders its values.
struct TreeParams {
  std::function<void*()> allocInner;
  std::function<void(void*)> releaseInner;
  std::function<void*()> allocLeaf;
  std::function<void(void*)> releaseLeaf;
  int32_t innerSize = 0;
  int32_t leafSize = 0;
  int32_t minkeys = 0;
  int32_t maxkeys = 0;
  NodeComparer comparer;

  // Sets the block sizes and key limits for ADegree (at least 2).
  void Dimensionner(int32_t ADegree);
  Node* NewLeaf() const;
  Node* NewInner() const;
  // Frees the node and, unless they were handed over, its children.
  void FreeNode(Node* ANode) const;

  // Inserts AVal at the reference (its leaf and position), splitting upwards.
  void InsertAt(const LeafNodeRef& ARef, Node*& ARoot, uint32_t AVal) const;
  // Removes the value at the reference (nothing unless found), rebalancing.
  void RemoveAt(const LeafNodeRef& ARef) const;
  // An inner root without keys gives way to its only child.
  void ShrinkRoot(Node*& ARoot) const;
  // The tree of AValues, taken in their order (the caller's: already sorted,
  // no two equal), built in one pass with the shape that inserting them one
  // after the other at the end of an empty tree gives: on each level, every
  // node but the last holds what a split leaves on the left (minkeys + 1
  // keys; an inner node minkeys + 2 children), the last the rest. None: an
  // empty leaf. Nothing is left allocated when an allocation fails.
  Node* BuildFromSorted(std::span<const uint32_t> AValues) const;

 private:
  void SplitUpwards(Node* ANode, Node*& ARoot) const;
  void Rebalance(Node* ANode) const;
};

// The new smallest value AVal of ANode's subtree becomes the separator of the
// nearest ancestor where that subtree is not the leftmost.
void UpdateSeparator(Node* ANode, uint32_t AVal);

template <class TChercheur>
bool Node::Search(TChercheur&& ASearcher, int32_t& APosition) const {
  const uint32_t* cles = keys();
  int32_t lo = 0;
  int32_t hi = keysCount - 1;
  while (lo <= hi) {
    const int32_t mid = (lo + hi) / 2;
    const int32_t signe = ASearcher(cles[mid]);
    if (signe < 0) {
      lo = mid + 1;
    } else if (signe > 0) {
      hi = mid - 1;
    } else {
      APosition = mid;
      return true;
    }
  }
  APosition = lo;
  return false;
}

template <class TChercheur>
LeafNodeRef Node::FindRef(TChercheur&& ASearcher) {
  Node* noeud = this;
  for (;;) {
    int32_t position;
    const bool trouve = noeud->Search(ASearcher, position);
    if (noeud->isLeaf()) return LeafNodeRef{noeud, position, trouve};
    // A separator is the smallest value of the child on its right.
    if (trouve) return LeafNodeRef{noeud->children[position + 1]->LeftmostLeaf(), 0, true};
    noeud = noeud->children[position];
  }
}

}  // namespace ql
