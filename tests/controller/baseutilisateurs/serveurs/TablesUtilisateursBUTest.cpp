/*
 * Checks the lookups and uniqueness rules of two tables of the user base, sub-families and
 * data-server models. Each test fills a fresh TBaseUtilisateursDeTest, keeps the numbers its
 * creation calls return and compares them with what the searches answer. A search that finds
 * nothing answers 0, and a refused creation throws and leaves the article count as it was.
 */
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_TablesUtilisateursBU {
namespace {

using TNumeros = std::vector<uint32_t>;

TEST(XiSousFamilleBU, LookupsByFamilyNameAndGUID) {
  TBaseUtilisateursDeTest b;
  const uint32_t f1 = b.CreerFamille(u"Un", {GFBU_Utilisateur}, 1);
  const uint32_t f2 = b.CreerFamille(u"Deux", {GFBU_Utilisateur}, 2);
  const uint32_t vide = b.CreerFamille(u"Vide", {GFBU_Utilisateur}, 3);
  // Zeta is created before Alpha, so the list expected below for f1, alpha then zeta, cannot come
  // from the order of creation.
  const uint32_t zeta = b.CreerSousFamille(f1, u"Zeta", 11);
  const uint32_t alpha = b.CreerSousFamille(f1, u"Alpha", 12);
  // The same name in another family designates another sub-family.
  const uint32_t alpha2 = b.CreerSousFamille(f2, u"Alpha", 13);

  EXPECT_EQ(b.SousFamilles->ChercherNumeroParFamilleEtNom(f1, u"Alpha"), alpha);
  EXPECT_EQ(b.SousFamilles->ChercherNumeroParFamilleEtNom(f2, u"Alpha"), alpha2);
  EXPECT_EQ(b.SousFamilles->ChercherNumeroParFamilleEtNom(f2, u"Zeta"), 0u);
  EXPECT_EQ(b.SousFamilles->ChercherNumeroParFamilleEtNom(vide, u"Alpha"), 0u);
  EXPECT_EQ(b.SousFamilles->GetNumerosParFamille(f1), (TNumeros{alpha, zeta}));
  EXPECT_EQ(b.SousFamilles->GetNumerosParFamille(f2), TNumeros{alpha2});
  EXPECT_EQ(b.SousFamilles->GetNumerosParFamille(vide), TNumeros{});
  EXPECT_EQ(b.SousFamilles->GetNumeroFamille(alpha2), f2);
  EXPECT_EQ(b.SousFamilles->GetNumeroFamille(zeta), f1);
  EXPECT_EQ(b.SousFamilles->GetNumeroFamille(999), 0u);
  EXPECT_EQ(b.SousFamilles->GetNumeroFamille(0), 0u);

  // The last argument of CreerSousFamille was 12 for Alpha; setting D1 alone to that value is
  // enough to find it.
  TGUID guid;
  guid.D1 = 12;
  EXPECT_EQ(b.SousFamilles->ChercherNumeroParGUID(guid), alpha);
  // All 16 bytes count.
  guid.D4[7] = 1;
  EXPECT_EQ(b.SousFamilles->ChercherNumeroParGUID(guid), 0u);
  // Both keys unique; the family must exist.
  EXPECT_ANY_THROW(b.CreerSousFamille(f1, u"Alpha", 99));
  EXPECT_ANY_THROW(b.CreerSousFamille(f2, u"Autre", 11));
  EXPECT_ANY_THROW(b.CreerSousFamille(999, u"Autre", 98));
  // Three creations succeeded and three were refused, hence 3: a refusal leaves no article behind.
  EXPECT_EQ(b.SousFamilles->GetNbArticles(), 3);
}

TEST(XiModeleServeurDonnees, ANameIsUniqueAndAnUnknownOneAnswersZero) {
  TBaseUtilisateursDeTest b;
  const uint32_t a = b.CreerModeleServeurDonnees(u"Collège");
  const uint32_t c = b.CreerModeleServeurDonnees(u"Lycée");
  EXPECT_EQ(b.ModelesServeursDonnees->ChercherNumeroParNom(u"Collège"), a);
  EXPECT_EQ(b.ModelesServeursDonnees->ChercherNumeroParNom(u"Lycée"), c);
  EXPECT_EQ(b.ModelesServeursDonnees->ChercherNumeroParNom(u"Inconnu"), 0u);
  EXPECT_EQ(b.ModelesServeursDonnees->ChercherNumeroParNom(u""), 0u);
  EXPECT_ANY_THROW(b.CreerModeleServeurDonnees(u"Collège"));
  // The second Collège threw, so only the first Collège and Lycée are counted.
  EXPECT_EQ(b.ModelesServeursDonnees->GetNbArticles(), 2);
}

}  // namespace
}  // namespace ql::test_TablesUtilisateursBU
