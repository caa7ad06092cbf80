// The interval between two date-times, arrays of intervals, and the order of
// such arrays that the framework's lists keep.
#pragma once

#include <vector>

#include "framework/containers/Generics.Commun.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

// Nothing forces DateDebut <= DateFin.
struct TypeIntervalDateTime {
  TDateTime DateDebut = 0;
  TDateTime DateFin = 0;

  static TypeIntervalDateTime Create(TDateTime ADateDebut, TDateTime ADateFin) { return {ADateDebut, ADateFin}; }

  // DateDebut <= ADate <= DateFin, compared exactly.
  bool Contient(TDateTime ADate) const { return DateDebut <= ADate && ADate <= DateFin; }
  // ALIntervalle lies within this one, each bound compared with
  // CompareDateTime (less than a millisecond apart is equal).
  bool Inclut(const TypeIntervalDateTime& ALIntervalle) const;

  // By DateDebut, then DateFin, each compared exactly (in the total order of
  // doubles, so that a not-a-number still sorts).
  friend bool operator<(const TypeIntervalDateTime& X, const TypeIntervalDateTime& Y) {
    return ComparerIntervalles(X, Y) < 0;
  }
  // -1, 0 or 1 in that order.
  static int ComparerIntervalles(const TypeIntervalDateTime& X, const TypeIntervalDateTime& Y);
};

using TIntervalDatetimeDynArray = std::vector<TypeIntervalDateTime>;

// The order of arrays of intervals: each array is first brought into
// ascending order of its intervals (so the order they were stored in does
// not matter), then the intervals are compared pairwise over the shorter
// length, the first pair that differs deciding; descending with
// FDecroissant. An empty array sorts after any other, in either direction.
class TCompareIntervalDateTimeDynArray final : public IComparer<TIntervalDatetimeDynArray> {
 public:
  explicit TCompareIntervalDateTimeDynArray(bool ADecroissant) : FDecroissant(ADecroissant) {}
  int Compare(const TIntervalDatetimeDynArray& ALeft, const TIntervalDatetimeDynArray& ARight) const override;

 private:
  bool FDecroissant;
};

// Lists of interval arrays start in the ascending order above (the unit's
// initialisation also installs it as their comparer).
template <>
struct TComparaisonConteneurs<TIntervalDatetimeDynArray> {
  static int Comparer(const TIntervalDatetimeDynArray& A, const TIntervalDatetimeDynArray& B);
  static const IComparer<TIntervalDatetimeDynArray>& Comparateur();
};

}  // namespace ql
