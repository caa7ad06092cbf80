#include "framework/application/Type_PaysDistribution.h"

#include "framework/base/Exception.h"
#include "framework/base/TextesBibliotheque.h"

namespace ql {

namespace {

struct TDescriptionPays {
  const char16_t* Code;
  const char16_t* NomValeur;
  const TResourceString* Nom;
};

// In the order of the enumeration.
constexpr TDescriptionPays kPays[] = {
    {u"FR", u"FRANCE", &Type_PaysDistribution_RS_France},
    {u"IT", u"ITALIE", &Type_PaysDistribution_RS_Italie},
    {u"BE", u"BELGIQUE", &Type_PaysDistribution_RS_Belgique},
    {u"CH", u"SUISSE", &Type_PaysDistribution_RS_Suisse},
    {u"NL", u"PAYSBAS", &Type_PaysDistribution_RS_PaysBas},
    {u"DE", u"ALLEMAGNE", &Type_PaysDistribution_RS_Allemagne},
    {u"GB", u"ANGLETERRE", &Type_PaysDistribution_RS_Angleterre},
    {u"MA", u"MAROC", &Type_PaysDistribution_RS_Maroc},
    {u"CA", u"CANADA", &Type_PaysDistribution_RS_Canada},
    {u"US", u"USA", &Type_PaysDistribution_RS_Usa},
};
static_assert(std::size(kPays) == kDernierPaysDistribution + 1);

const TDescriptionPays& Description(TypePaysDistribution APays) {
  if (!EstPaysDistributionValide(APays))
    throw ERangeError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurVerificationEtendue));
  return kPays[APays];
}

}  // namespace

bool EstPaysDistributionValide(TypePaysDistribution APays) { return APays <= kDernierPaysDistribution; }

String CodePaysDistribution(TypePaysDistribution APays) { return Description(APays).Code; }

String NomValeurPaysDistribution(TypePaysDistribution APays) { return Description(APays).NomValeur; }

String NomPaysDistribution(TypePaysDistribution APays) { return ChargerChaineRessource(*Description(APays).Nom); }

String NomRessourceDrapeau(TypePaysDistribution APays) { return u"flag" + CodePaysDistribution(APays); }

bool EstPaysEtranger(TypePaysDistribution APays) { return APays != FRANCE; }

}  // namespace ql
