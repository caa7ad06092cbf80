/*
 * Orders number and domain pairs, and installs that order as the comparer of their lists and sets
 * while static objects are being initialised, so that sorting and searching agree.
 */
#include "framework/champs/Type_CardinalDomaine.h"

#include "framework/containers/Generics.Ensemble.h"
#include "framework/containers/Generics.Liste.h"

namespace ql {

int32_t ComparerCardinalDomaine(const TypeCardinalDomaine& AGauche, const TypeCardinalDomaine& ADroite) {
  // Compared rather than subtracted, because an unsigned difference would wrap: 1 against
  // 4294967295 must give -1.
  if (AGauche.Numero != ADroite.Numero) return AGauche.Numero < ADroite.Numero ? -1 : 1;
  return TypeDomaine::Comparer(AGauche.Domaine, ADroite.Domaine);
}

const IComparer<TypeCardinalDomaine>& TComparaisonConteneurs<TypeCardinalDomaine>::Comparateur() {
  // Built at the first call and kept, so the returned reference stays valid.
  static const auto comparateur = CreerComparateur<TypeCardinalDomaine>(&ComparerCardinalDomaine);
  return *comparateur;
}

namespace {

struct TInitialisationTypeCardinalDomaine {
  TInitialisationTypeCardinalDomaine() {
    TypeListe<TypeCardinalDomaine>::DefinirComparateur(CreerComparateur<TypeCardinalDomaine>(&ComparerCardinalDomaine));
    TypeEnsemble<TypeCardinalDomaine>::DefinirComparateur(
        CreerComparateur<TypeCardinalDomaine>(&ComparerCardinalDomaine));
  }
} const InitialisationTypeCardinalDomaine;

}  // namespace

}  // namespace ql
