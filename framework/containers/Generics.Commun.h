// What the framework's own containers share: their texts and the default
// comparers of their element types.
#pragma once

#include "framework/base/ChaineRessource.h"

namespace ql {

// A container whose count is not 0 but that has no storage: it was never
// initialised.
QL_RESOURCESTRING(Generics_Commun_RS_InitialisationManquante, u"Initialisation manquante")
// A second comparer installed for one element type.
QL_RESOURCESTRING(Generics_Commun_RS_ReaffectationDoubleNonAutorisee, u"Réaffectation double non autorisée")

}  // namespace ql
