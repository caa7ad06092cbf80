/*
 * Links objects through their own next pointers, so chaining allocates nothing. Ownership leaves
 * the unique_ptr for these raw links on append and returns to one on removal. The first and last
 * pointers are null together, which is how appending and splicing recognise an empty chain.
 */
#include "framework/containers/ObjetEmpilable.h"

#include <utility>

namespace ql {

TPileObjetsEmpilables::~TPileObjetsEmpilables() { Vider(true); }

void TPileObjetsEmpilables::Empiler(std::unique_ptr<TObjetEmpilable> AObjetEmpilable) {
  if (!AObjetEmpilable) return;
  TObjetEmpilable* objet = AObjetEmpilable.release();
  objet->FSuivant = nullptr;
  if (FDernierObjetEmpilable == nullptr) {
    FPremierObjetEmpilable = objet;
  } else {
    FDernierObjetEmpilable->FSuivant = objet;
  }
  FDernierObjetEmpilable = objet;
}

bool TPileObjetsEmpilables::TryDepiler(std::unique_ptr<TObjetEmpilable>& AObjetEmpilable,
                                       const TObjetEmpilable* APasLui) {
  TObjetEmpilable* premier = FPremierObjetEmpilable;
  if (premier == nullptr || premier == APasLui) return false;
  FPremierObjetEmpilable = premier->FSuivant;
  // Taking the sole object must clear the end too, or the next append would link onto an object
  // already handed out.
  if (FPremierObjetEmpilable == nullptr) FDernierObjetEmpilable = nullptr;
  premier->FSuivant = nullptr;
  AObjetEmpilable.reset(premier);
  return true;
}

void TPileObjetsEmpilables::Vider(bool ADetruireObjets) {
  // The chain is detached first: a destructor that looks at this chain finds
  // it empty rather than half destroyed.
  TObjetEmpilable* objet = std::exchange(FPremierObjetEmpilable, nullptr);
  FDernierObjetEmpilable = nullptr;
  while (objet != nullptr) {
    // Read before the delete, which destroys the link along with the object.
    TObjetEmpilable* suivant = std::exchange(objet->FSuivant, nullptr);
    if (ADetruireObjets) delete objet;
    objet = suivant;
  }
}

void TPileObjetsEmpilables::TransfererDepuis(TPileObjetsEmpilables& APile) {
  // Splicing a chain onto itself would close it into a loop and then lose it; an empty APile would
  // null the end pointer.
  if (&APile == this || APile.EstVide()) return;
  if (FDernierObjetEmpilable == nullptr) {
    FPremierObjetEmpilable = APile.FPremierObjetEmpilable;
  } else {
    FDernierObjetEmpilable->FSuivant = APile.FPremierObjetEmpilable;
  }
  FDernierObjetEmpilable = APile.FDernierObjetEmpilable;
  APile.FPremierObjetEmpilable = nullptr;
  APile.FDernierObjetEmpilable = nullptr;
}

}  // namespace ql
