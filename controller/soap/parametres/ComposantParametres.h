// The settings ports' answer when the component behind an operation is
// absent from the server: a fault "Action non supportée".
#pragma once

#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/objets/Interface.h"

namespace ql {

QL_RESOURCESTRING(ComposantParametres_RS_ActionNonSupportee, u"Action non supportée")

[[noreturn]] inline void LeverActionNonSupportee() {
  throw Exception(ChargerChaineRessource(ComposantParametres_RS_ActionNonSupportee));
}

// The component, or the fault when there is none.
template <class I>
I& ComposantOuActionNonSupportee(const IPtr<I>& AComposant) {
  if (!AComposant) LeverActionNonSupportee();
  return *AComposant;
}

}  // namespace ql
