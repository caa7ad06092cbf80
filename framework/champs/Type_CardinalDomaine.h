// A number paired with a domain, as the planning data lists them, and the
// order that the lists and sets of such pairs keep: by number, then by
// domain.
#pragma once

#include <cstdint>

#include "framework/champs/Domaine.h"
#include "framework/containers/Generics.Commun.h"

namespace ql {

struct TypeCardinalDomaine {
  uint32_t Numero = 0;
  alignas(8) TypeDomaine Domaine;

  friend constexpr bool operator==(const TypeCardinalDomaine&, const TypeCardinalDomaine&) = default;
};

// By Numero (unsigned), then by Domaine (TypeDomaine::Comparer): -1, 0 or 1.
int32_t ComparerCardinalDomaine(const TypeCardinalDomaine& AGauche, const TypeCardinalDomaine& ADroite);

// The containers' starting order is the same one (the unit's initialisation
// also installs it as the comparer of TypeListe and TypeEnsemble of pairs).
template <>
struct TComparaisonConteneurs<TypeCardinalDomaine> {
  static int Comparer(const TypeCardinalDomaine& A, const TypeCardinalDomaine& B) {
    return ComparerCardinalDomaine(A, B);
  }
  static const IComparer<TypeCardinalDomaine>& Comparateur();
};

}  // namespace ql
