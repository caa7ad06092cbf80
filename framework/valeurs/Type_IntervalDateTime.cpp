/*
 * Compares intervals, and arrays of intervals, for the framework's containers. Arrays are brought
 * into ascending order before their intervals are paired, and ComparerIntervalles, also behind
 * operator<, serves both that sorting and the pairing. An object built during static
 * initialisation hands the ascending comparer to TypeListe.
 */
#include "framework/valeurs/Type_IntervalDateTime.h"

#include <algorithm>
#include <memory>

#include "framework/base/OrdreDouble.h"
#include "framework/containers/Generics.Liste.h"
#include "framework/valeurs/FormatDateHeure.h"

namespace ql {

bool TypeIntervalDateTime::Inclut(const TypeIntervalDateTime& ALIntervalle) const {
  return CompareDateTime(DateDebut, ALIntervalle.DateDebut) <= 0 && CompareDateTime(DateFin, ALIntervalle.DateFin) >= 0;
}

int TypeIntervalDateTime::ComparerIntervalles(const TypeIntervalDateTime& X, const TypeIntervalDateTime& Y) {
  if (const int ordre = ComparerDoubleOrdreTotal(X.DateDebut, Y.DateDebut)) return ordre;
  return ComparerDoubleOrdreTotal(X.DateFin, Y.DateFin);
}

namespace {

// The array in ascending order: itself when it already is, else a sorted
// copy kept in ACopie.
const TIntervalDatetimeDynArray& IntervallesOrdonnes(const TIntervalDatetimeDynArray& ATableau,
                                                     TIntervalDatetimeDynArray& ACopie) {
  // An array already in order is returned without a copy. The result refers to ATableau or to
  // ACopie, so both must outlive it.
  if (std::is_sorted(ATableau.begin(), ATableau.end())) return ATableau;
  ACopie = ATableau;
  std::sort(ACopie.begin(), ACopie.end());
  return ACopie;
}

}  // namespace

int TCompareIntervalDateTimeDynArray::Compare(const TIntervalDatetimeDynArray& ALeft,
                                              const TIntervalDatetimeDynArray& ARight) const {
  // Settled before FDecroissant is looked at, which keeps empty arrays last in both directions.
  if (ALeft.empty()) return ARight.empty() ? 0 : 1;
  if (ARight.empty()) return -1;
  TIntervalDatetimeDynArray copieGauche, copieDroite;
  const TIntervalDatetimeDynArray& gauche = IntervallesOrdonnes(ALeft, copieGauche);
  const TIntervalDatetimeDynArray& droite = IntervallesOrdonnes(ARight, copieDroite);
  const size_t nombre = std::min(gauche.size(), droite.size());
  for (size_t i = 0; i < nombre; ++i) {
    // Descending order swaps the two sides of the pair, not the sorting inside the arrays.
    // {[1,2],[5,6]} against {[3,4]} compares [1,2] with [3,4]: -1 ascending, 1 descending.
    const int ordre = FDecroissant ? TypeIntervalDateTime::ComparerIntervalles(droite[i], gauche[i])
                                   : TypeIntervalDateTime::ComparerIntervalles(gauche[i], droite[i]);
    if (ordre != 0) return ordre;
  }
  // Also reached when one ordered array is the beginning of the other: the lengths do not count.
  return 0;
}

const IComparer<TIntervalDatetimeDynArray>& TComparaisonConteneurs<TIntervalDatetimeDynArray>::Comparateur() {
  static const TCompareIntervalDateTimeDynArray comparateur(false);
  return comparateur;
}

int TComparaisonConteneurs<TIntervalDatetimeDynArray>::Comparer(const TIntervalDatetimeDynArray& A,
                                                                const TIntervalDatetimeDynArray& B) {
  return Comparateur().Compare(A, B);
}

namespace {

struct TInitialisationTypeIntervalDateTime {
  TInitialisationTypeIntervalDateTime() {
    TypeListe<TIntervalDatetimeDynArray>::DefinirComparateur(std::make_unique<TCompareIntervalDateTimeDynArray>(false));
  }
} const InitialisationTypeIntervalDateTime;

}  // namespace

}  // namespace ql
