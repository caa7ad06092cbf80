// An intrusive first-in first-out chain of objects: parameter objects handed
// from one thread to another are appended by one side and taken by the other
// under the owners' own lock (the chain has none).
#pragma once

#include <memory>

namespace ql {

// Base of the objects that can be chained; an object is in one chain at a time.
class TObjetEmpilable {
 public:
  TObjetEmpilable() = default;
  virtual ~TObjetEmpilable() = default;
  TObjetEmpilable(const TObjetEmpilable&) = delete;
  TObjetEmpilable& operator=(const TObjetEmpilable&) = delete;

  // The next object of the chain, nil at the end or outside any chain.
  TObjetEmpilable* Suivant() const { return FSuivant; }

 private:
  friend class TPileObjetsEmpilables;
  TObjetEmpilable* FSuivant = nullptr;
};

// Owns the objects chained in it: they are destroyed with it unless taken out.
class TPileObjetsEmpilables {
 public:
  TPileObjetsEmpilables() = default;
  ~TPileObjetsEmpilables();
  TPileObjetsEmpilables(const TPileObjetsEmpilables&) = delete;
  TPileObjetsEmpilables& operator=(const TPileObjetsEmpilables&) = delete;

  // Appends the object at the end; nil is ignored.
  void Empiler(std::unique_ptr<TObjetEmpilable> AObjetEmpilable);
  // Takes the first object off the chain. False, leaving the chain as it is,
  // when it is empty or when its first object is APasLui.
  bool TryDepiler(std::unique_ptr<TObjetEmpilable>& AObjetEmpilable, const TObjetEmpilable* APasLui = nullptr);
  // Empties the chain, destroying the objects from the first to the last when
  // ADetruireObjets; otherwise they are only unchained, and whoever holds
  // them elsewhere stays responsible for them.
  void Vider(bool ADetruireObjets);
  bool EstVide() const { return FPremierObjetEmpilable == nullptr; }
  // Moves the whole chain of APile to the end of this one, in order, and
  // leaves APile empty. Nothing happens when APile is empty or is this chain.
  void TransfererDepuis(TPileObjetsEmpilables& APile);

 private:
  TObjetEmpilable* FPremierObjetEmpilable = nullptr;
  TObjetEmpilable* FDernierObjetEmpilable = nullptr;
};

}  // namespace ql
