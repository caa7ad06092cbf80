/*
 * Answers questions about a distribution country from a constant table indexed by the enumeration
 * value. The code, display name and flag name go through one range-checked lookup, while the value
 * name comes from the type information after the same check.
 */
#include "framework/application/Type_PaysDistribution.h"

#include "framework/base/Exception.h"
#include "framework/base/TextesBibliotheque.h"

namespace ql {

namespace {

struct TDescriptionPays {
  const char16_t* Code;
  const TResourceString* Nom;
};

// In the order of the enumeration.
constexpr TDescriptionPays kPays[] = {
    {u"FR", &Type_PaysDistribution_RS_France},
    {u"IT", &Type_PaysDistribution_RS_Italie},
    {u"BE", &Type_PaysDistribution_RS_Belgique},
    {u"CH", &Type_PaysDistribution_RS_Suisse},
    {u"NL", &Type_PaysDistribution_RS_PaysBas},
    {u"DE", &Type_PaysDistribution_RS_Allemagne},
    {u"GB", &Type_PaysDistribution_RS_Angleterre},
    {u"MA", &Type_PaysDistribution_RS_Maroc},
    {u"CA", &Type_PaysDistribution_RS_Canada},
    {u"US", &Type_PaysDistribution_RS_Usa},
};
// Catches a missing or extra row, but not two rows swapped: the order must be kept by hand.
static_assert(std::size(kPays) == kDernierPaysDistribution + 1);

void VerifierPays(TypePaysDistribution APays) {
  if (!EstPaysDistributionValide(APays))
    throw ERangeError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurVerificationEtendue));
}

const TDescriptionPays& Description(TypePaysDistribution APays) {
  // Must precede the indexing: USA is 9, so a value of 10 raises ERangeError instead of reading
  // past the table.
  VerifierPays(APays);
  return kPays[APays];
}

}  // namespace

bool EstPaysDistributionValide(TypePaysDistribution APays) { return APays <= kDernierPaysDistribution; }

String CodePaysDistribution(TypePaysDistribution APays) { return Description(APays).Code; }

String NomValeurPaysDistribution(TypePaysDistribution APays) {
  VerifierPays(APays);
  return TypeInfo<TypePaysDistribution>()->NomValeur(APays);
}

String NomPaysDistribution(TypePaysDistribution APays) { return ChargerChaineRessource(*Description(APays).Nom); }

// FRANCE gives "flagFR"; a value outside the list raises ERangeError through the code lookup.
String NomRessourceDrapeau(TypePaysDistribution APays) { return u"flag" + CodePaysDistribution(APays); }

// No range check here: a value outside the list counts as foreign.
bool EstPaysEtranger(TypePaysDistribution APays) { return APays != FRANCE; }

}  // namespace ql
