/*
 * Checks a first-in, first-out queue that owns its objects and links them through the objects' own
 * next pointers. Numbered objects go in through Empiler and come out through Depiler, so the order
 * of the numbers shows the state of the chain. Objects that are given a log also write their
 * number there on destruction, which shows when the queue frees them and in what order.
 */
#include "framework/containers/ObjetEmpilable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ql::test_ObjetEmpilable {
namespace {

// Records its number in a log when destroyed.
class TNumero : public TObjetEmpilable {
 public:
  TNumero(int ANumero, std::vector<int>* ADetruits) : Numero(ANumero), FDetruits(ADetruits) {}
  ~TNumero() override {
    if (FDetruits != nullptr) FDetruits->push_back(Numero);
  }
  const int Numero;

 private:
  // Not owned, and may be null. The log must outlive the object, so the tests declare it before
  // the queue.
  std::vector<int>* FDetruits;
};

// Empties the queue and gives the numbers in the order taken. The cast requires that the queue
// hold TNumero objects only. Each object must come out unlinked, and is destroyed here because
// ownership has passed to the local pointer.
std::vector<int> Depiler(TPileObjetsEmpilables& APile) {
  std::vector<int> numeros;
  std::unique_ptr<TObjetEmpilable> objet;
  while (APile.TryDepiler(objet)) {
    EXPECT_EQ(objet->Suivant(), nullptr);
    numeros.push_back(static_cast<TNumero&>(*objet).Numero);
  }
  return numeros;
}

void Empiler(TPileObjetsEmpilables& APile, std::initializer_list<int> ANumeros,
             std::vector<int>* ADetruits = nullptr) {
  for (int numero : ANumeros) APile.Empiler(std::make_unique<TNumero>(numero, ADetruits));
}

TEST(PileObjetsEmpilables, FirstInFirstOut) {
  TPileObjetsEmpilables pile;
  EXPECT_TRUE(pile.EstVide());
  Empiler(pile, {1, 2});
  pile.Empiler(nullptr);  // ignored
  Empiler(pile, {3});
  EXPECT_FALSE(pile.EstVide());
  EXPECT_EQ(Depiler(pile), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(pile.EstVide());

  // Emptied by taking, it chains again from the start.
  Empiler(pile, {4, 5});
  EXPECT_EQ(Depiler(pile), (std::vector<int>{4, 5}));
}

TEST(PileObjetsEmpilables, TryDepilerLeavesTheExcludedHeadInPlace) {
  TPileObjetsEmpilables pile;
  std::unique_ptr<TObjetEmpilable> objet;
  EXPECT_FALSE(pile.TryDepiler(objet));

  auto premier = std::make_unique<TNumero>(1, nullptr);
  // A plain pointer is kept because the move below hands ownership to the queue.
  const TObjetEmpilable* tete = premier.get();
  pile.Empiler(std::move(premier));
  Empiler(pile, {2});
  // With its head excluded, the call answers false even though a second object is waiting; it does
  // not skip ahead.
  EXPECT_FALSE(pile.TryDepiler(objet, tete));
  EXPECT_EQ(objet, nullptr);
  EXPECT_EQ(tete->Suivant()->Suivant(), nullptr);  // still chained to the second
  EXPECT_EQ(Depiler(pile), (std::vector<int>{1, 2}));
}

TEST(PileObjetsEmpilables, ViderDestroysFromFirstToLastOnlyWhenAsked) {
  std::vector<int> detruits;
  TPileObjetsEmpilables pile;
  Empiler(pile, {1, 2, 3}, &detruits);
  pile.Vider(true);
  EXPECT_EQ(detruits, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(pile.EstVide());

  // Not destroyed: whoever holds them elsewhere frees them.
  auto a = std::make_unique<TNumero>(4, &detruits);
  auto b = std::make_unique<TNumero>(5, &detruits);
  // Vider(false) leaves these two objects without an owner, so the pointers must be noted before
  // the moves for the deletes at the end.
  TNumero* pa = a.get();
  TNumero* pb = b.get();
  pile.Empiler(std::move(a));
  pile.Empiler(std::move(b));
  pile.Vider(false);
  EXPECT_TRUE(pile.EstVide());
  EXPECT_EQ(detruits.size(), 3u);
  // The first object pointed to the second; emptying the queue must cut that link too.
  EXPECT_EQ(pa->Suivant(), nullptr);
  delete pa;
  delete pb;
}

TEST(PileObjetsEmpilables, DestructionDestroysTheObjectsLeft) {
  std::vector<int> detruits;
  {
    // The inner scope ends the queue before the log is read.
    TPileObjetsEmpilables pile;
    Empiler(pile, {1, 2}, &detruits);
  }
  EXPECT_EQ(detruits, (std::vector<int>{1, 2}));
}

TEST(PileObjetsEmpilables, TransfererDepuisAppendsTheWholeChain) {
  TPileObjetsEmpilables pile;
  TPileObjetsEmpilables autre;
  Empiler(pile, {1, 2});
  Empiler(autre, {3, 4});
  pile.TransfererDepuis(autre);
  EXPECT_TRUE(autre.EstVide());
  // The emptied chain is whole again: appending to it does not reach the other.
  Empiler(autre, {5});
  Empiler(pile, {6});
  // 6 comes right after 4, so the transfer also moved the end of the chain: appending after the
  // old end, 2, would have lost 3 and 4.
  EXPECT_EQ(Depiler(pile), (std::vector<int>{1, 2, 3, 4, 6}));
  EXPECT_EQ(Depiler(autre), (std::vector<int>{5}));

  // Into an empty chain, from an empty one, and from itself.
  Empiler(autre, {7, 8});
  pile.TransfererDepuis(autre);
  pile.TransfererDepuis(autre);
  // The second transfer finds nothing to take, and the one from itself must neither lose the chain
  // nor close it into a loop.
  pile.TransfererDepuis(pile);
  EXPECT_EQ(Depiler(pile), (std::vector<int>{7, 8}));
}

}  // namespace
}  // namespace ql::test_ObjetEmpilable
