/*
 * Checks the functions that give a country of distribution its code, names and flag resource, and
 * the set type that holds such countries. One table feeds the five functions, then a value outside
 * the list tests the refusal.
 */
#include "framework/application/Type_PaysDistribution.h"

#include <gtest/gtest.h>

#include "framework/base/Exception.h"

namespace ql::test_Type_PaysDistribution {
namespace {

TEST(TypePaysDistribution, CodesNamesAndFlags) {
  struct Cas {
    TypePaysDistribution Pays;
    const char16_t* Code;
    const char16_t* NomValeur;
    const char16_t* Nom;
  };
  // The code cannot be derived from the name: ANGLETERRE has GB and SUISSE has CH.
  const Cas cas[] = {
      {FRANCE, u"FR", u"FRANCE", u"France"},     {ITALIE, u"IT", u"ITALIE", u"Italie"},
      {BELGIQUE, u"BE", u"BELGIQUE", u"Belgique"}, {SUISSE, u"CH", u"SUISSE", u"Suisse"},
      {PAYSBAS, u"NL", u"PAYSBAS", u"Pays-Bas"},   {ALLEMAGNE, u"DE", u"ALLEMAGNE", u"Allemagne"},
      {ANGLETERRE, u"GB", u"ANGLETERRE", u"Angleterre"}, {MAROC, u"MA", u"MAROC", u"Maroc"},
      {CANADA, u"CA", u"CANADA", u"Canada"},       {USA, u"US", u"USA", u"Usa"},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(CodePaysDistribution(c.Pays), c.Code);
    EXPECT_EQ(NomValeurPaysDistribution(c.Pays), c.NomValeur);
    EXPECT_EQ(NomPaysDistribution(c.Pays), c.Nom);
    // The resource name is the code after a fixed prefix, for example flagFR.
    EXPECT_EQ(NomRessourceDrapeau(c.Pays), String(u"flag") + c.Code);
    EXPECT_EQ(EstPaysEtranger(c.Pays), c.Pays != FRANCE);
  }
}

TEST(TypePaysDistribution, AByteOutsideTheListIsRefused) {
  // The cast makes a value that no enumerator has, as a byte read from outside could.
  // EstPaysDistributionValide answers false for it, while CodePaysDistribution throws.
  const auto horsListe = static_cast<TypePaysDistribution>(10);
  EXPECT_FALSE(EstPaysDistributionValide(horsListe));
  EXPECT_THROW(CodePaysDistribution(horsListe), ERangeError);
}

TEST(TypePaysDistribution, SetOfCountries) {
  TypePaysDistributions pays{FRANCE, USA};
  EXPECT_TRUE(pays.Contient(USA));
  EXPECT_FALSE(pays.Contient(MAROC));
}

}  // namespace
}  // namespace ql::test_Type_PaysDistribution
