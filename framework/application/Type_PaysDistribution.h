// The countries in which the product is distributed: codes, display names
// and flag image names.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"

namespace ql {

QL_RESOURCESTRING(Type_PaysDistribution_RS_France, u"France")
QL_RESOURCESTRING(Type_PaysDistribution_RS_Italie, u"Italie")
QL_RESOURCESTRING(Type_PaysDistribution_RS_Belgique, u"Belgique")
QL_RESOURCESTRING(Type_PaysDistribution_RS_Suisse, u"Suisse")
QL_RESOURCESTRING(Type_PaysDistribution_RS_PaysBas, u"Pays-Bas")
QL_RESOURCESTRING(Type_PaysDistribution_RS_Allemagne, u"Allemagne")
QL_RESOURCESTRING(Type_PaysDistribution_RS_Angleterre, u"Angleterre")
QL_RESOURCESTRING(Type_PaysDistribution_RS_Maroc, u"Maroc")
QL_RESOURCESTRING(Type_PaysDistribution_RS_Canada, u"Canada")
QL_RESOURCESTRING(Type_PaysDistribution_RS_Usa, u"Usa")

QL_ENUMERATION(TypePaysDistribution, FRANCE, ITALIE, BELGIQUE, SUISSE, PAYSBAS, ALLEMAGNE, ANGLETERRE, MAROC, CANADA, USA)

using TypePaysDistributions = TSetOf<TypePaysDistribution>;

inline constexpr TypePaysDistribution kDernierPaysDistribution = USA;

// True for a value of the enumeration (a byte read from outside may not be).
bool EstPaysDistributionValide(TypePaysDistribution APays);
// The two-letter code: "FR" ... "US". Raises ERangeError outside the list.
String CodePaysDistribution(TypePaysDistribution APays);
// The value name: "FRANCE" ... "USA" (what a ".distrib" file names).
String NomValeurPaysDistribution(TypePaysDistribution APays);
// The display name, translated. Raises ERangeError outside the list.
String NomPaysDistribution(TypePaysDistribution APays);
// The name of the flag image resource: "flag" + the code.
String NomRessourceDrapeau(TypePaysDistribution APays);
// Every country but FRANCE.
bool EstPaysEtranger(TypePaysDistribution APays);

}  // namespace ql
