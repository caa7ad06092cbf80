// A person's sex, as the user base stores it, and its labels, which the
// console's translations script, the user base and its services share.
//
//   SexeEnAbreviation(TS_Feminin);   // "F"
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"

namespace ql {

QL_RESOURCESTRING(LibellesTypeSexe_RS_SexeMasculin, u"Masculin")
QL_RESOURCESTRING(LibellesTypeSexe_RS_SexeFeminin, u"Féminin")
QL_RESOURCESTRING(LibellesTypeSexe_RS_SexeNeutre, u"Neutre")

QL_ENUMERATION(TypeSexe, TS_Masculin, TS_Feminin, TS_Neutre)

// "Neutre" for a value outside the enumeration.
String SexeEnChaine(TypeSexe ASexe);
// The label's first character in upper case: "M", "F" or "N".
String SexeEnAbreviation(TypeSexe ASexe);

}  // namespace ql
