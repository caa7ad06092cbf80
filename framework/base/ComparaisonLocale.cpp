#include "framework/base/ComparaisonLocale.h"

#include <atomic>

#include "platform/CollationIcu.h"

namespace ql {

namespace {

int ComparerParCollation(StringView A, StringView B) { return platform::ComparerCollationIcu(A, B); }

std::atomic<TFonctionComparaisonLocale> GComparaison{&ComparerParCollation};

}  // namespace

int ComparerChainesLocale(StringView A, StringView B) {
  if (A.data() == B.data() && A.size() == B.size()) return 0;
  const int resultat = GComparaison.load(std::memory_order_relaxed)(A, B);
  return (resultat > 0) - (resultat < 0);
}

void InstallerComparaisonLocale(TFonctionComparaisonLocale AFonction) {
  GComparaison.store(AFonction ? AFonction : &ComparerParCollation, std::memory_order_relaxed);
}

}  // namespace ql
