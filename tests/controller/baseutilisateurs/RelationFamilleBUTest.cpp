/*
 * Checks the relations that place a user or a profile in a sub-family of a family. The fixture
 * creates families, sub-families, one user and one profile with known numbers, and the tests add
 * placements and query them from each side. They also cover the refusals: duplicates, references
 * to articles that do not exist, and deletion of an article still designated. The last test covers
 * the names built for display from lists of sub-family numbers.
 */
#include "controller/baseutilisateurs/RelationFamilleBU.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_RelationFamilleBU {
namespace {

using TNumeros = std::vector<uint32_t>;

// Family 2 with sub-families 1 to 7 ("SF1" ... "SF7"), a user and a
// profile of the same number.
struct TBaseAvecFamilles : TBaseUtilisateursDeTest {
  // The order of creation sets the numbers: Autre comes first so that Famille gets 2, and the
  // sub-families get 1 to 7. The tests use these as literals, so an article added earlier would
  // shift them.
  TBaseAvecFamilles() {
    Autre = CreerFamille(u"Niveaux", {GFBU_Utilisateur}, 1);
    Famille = CreerFamille(u"Classes", {GFBU_Utilisateur, GFBU_GroupeUtilisateurs}, 2);
    // The digit is computed from '0', so i = 3 gives "SF3" with 13 as last argument; this holds
    // for single digits only.
    for (uint32_t i = 1; i <= 7; ++i) CreerSousFamille(Famille, u"SF" + String(1, char16_t(u'0' + i)), 10 + i);
    Utilisateur = CreerUtilisateur(u"Ana");
    Groupe = CreerGroupe(u"Profs");
  }
  uint32_t Autre, Famille, Utilisateur, Groupe;
};

TEST(RelationFamilleBU, SousFamillesDUnElementParNumeroSansMelangerLesGenres) {
  TBaseAvecFamilles base;
  ASSERT_EQ(base.Famille, 2u);
  // The user and the profile must share a number, otherwise a query that ignored the kind would
  // still give the right answers.
  ASSERT_EQ(base.Utilisateur, base.Groupe);
  // Placed in 7 before 3, so that the results {3, 7} and {r3, r7} show an order by sub-family and
  // not by creation.
  const uint32_t r7 = base.Placer(GFBU_Utilisateur, base.Utilisateur, 2, 7);
  const uint32_t r3 = base.Placer(GFBU_Utilisateur, base.Utilisateur, 2, 3);
  const uint32_t profil = base.Placer(GFBU_GroupeUtilisateurs, base.Groupe, 2, 5);
  const uint32_t ailleurs = base.CreerSousFamille(base.Autre, u"Seconde", 30);
  const uint32_t rAilleurs = base.Placer(GFBU_Utilisateur, base.Utilisateur, base.Autre, ailleurs);

  EXPECT_EQ(base.Relations->GetSousFamillesElement(2, base.Utilisateur, GFBU_Utilisateur), (TNumeros{3, 7}));
  EXPECT_EQ(base.Relations->GetRelationsElementDansFamille(2, base.Utilisateur, GFBU_Utilisateur),
            (TNumeros{r3, r7}));
  EXPECT_EQ(base.Relations->GetSousFamillesElement(2, base.Groupe, GFBU_GroupeUtilisateurs), (TNumeros{5}));
  EXPECT_EQ(base.Relations->GetRelationsElementDansFamille(2, base.Groupe, GFBU_GroupeUtilisateurs),
            (TNumeros{profil}));
  EXPECT_EQ(base.Relations->GetSousFamillesElement(base.Autre, base.Utilisateur, GFBU_Utilisateur),
            (TNumeros{ailleurs}));
  EXPECT_TRUE(base.Relations->GetSousFamillesElement(2, base.Utilisateur + 1, GFBU_Utilisateur).empty());

  EXPECT_EQ(base.Relations->ChercherRelation(GFBU_Utilisateur, base.Utilisateur, 2, 3), r3);
  // Zero means no relation. The profile is in 5 and the user in 3 and 7, so this query and the
  // next would succeed only if the kinds were mixed.
  EXPECT_EQ(base.Relations->ChercherRelation(GFBU_GroupeUtilisateurs, base.Groupe, 2, 3), 0u);
  EXPECT_EQ(base.Relations->ChercherRelation(GFBU_Utilisateur, base.Utilisateur, 2, 5), 0u);

  TNumeros deFamille = base.Relations->GetRelationsDeFamille(2);
  // Sorted first, so the test does not depend on the order in which a family's relations are
  // returned.
  std::sort(deFamille.begin(), deFamille.end());
  EXPECT_EQ(deFamille, (TNumeros{r7, r3, profil}));
  EXPECT_EQ(base.Relations->GetRelationsDeFamille(base.Autre), (TNumeros{rAilleurs}));
  EXPECT_EQ(base.Relations->GetRelationsDeSousFamille(3), (TNumeros{r3}));
  EXPECT_TRUE(base.Relations->GetRelationsDeSousFamille(6).empty());
  EXPECT_TRUE(base.Relations->GetRelationsDeFamille(99).empty());
}

TEST(RelationFamilleBU, PlacementsRefusesEtSuppressionsDesDesignes) {
  TBaseAvecFamilles base;
  const uint32_t r = base.Placer(GFBU_Utilisateur, base.Utilisateur, base.Famille, 4);
  EXPECT_THROW(base.Placer(GFBU_Utilisateur, base.Utilisateur, base.Famille, 4), EExceptionCreationImpossible);
  const uint32_t autre = base.Placer(GFBU_Utilisateur, base.Utilisateur, base.Famille, 6);
  // Works on a copy, so nothing changes until ModifierArticle. Moving this placement from 6 to 4
  // would repeat r, and a change is refused just as a creation is.
  TypeRelationFamilleBU relation = base.Relations->GetArticle(autre);
  relation.NumeroSousFamille = 4;
  EXPECT_THROW(base.Relations->ModifierArticle(autre, relation), EExceptionModificationImpossible);

  // The family, the sub-family and the element must each designate a live
  // article of their table; the kind chooses the element's table.
  const struct {
    TypeGenreFamilleBU Genre;
    uint32_t Element, Famille, SousFamille;
  } invalides[] = {
      {GFBU_Utilisateur, base.Utilisateur, base.Famille, 0},  {GFBU_Utilisateur, base.Utilisateur, 0, 1},
      {GFBU_Utilisateur, 0, base.Famille, 1},                 {GFBU_Utilisateur, base.Utilisateur, base.Famille, 99},
      {GFBU_Utilisateur, base.Utilisateur, 99, 1},            {GFBU_Utilisateur, 99, base.Famille, 1},
      {GFBU_GroupeUtilisateurs, base.Groupe + 1, base.Famille, 1},
  };
  // Zero and 99 are both tried for each reference, as an unset number and as one that no article
  // bears. The last row has a user's number shifted by one under the profile kind, where only one
  // profile exists.
  for (const auto& c : invalides)
    EXPECT_THROW(base.Placer(c.Genre, c.Element, c.Famille, c.SousFamille), EExceptionReferencementInvalide);

  // With this placement the profile is designated too, so each of the four deletions below meets a
  // reference.
  const uint32_t profil = base.Placer(GFBU_GroupeUtilisateurs, base.Groupe, base.Famille, 1);
  EXPECT_THROW(base.Familles->SupprimerArticle(base.Famille), EExceptionReferencementArticleSurSuppression);
  EXPECT_THROW(base.SousFamilles->SupprimerArticle(4), EExceptionReferencementArticleSurSuppression);
  EXPECT_THROW(base.Utilisateurs->SupprimerArticle(base.Utilisateur), EExceptionReferencementArticleSurSuppression);
  EXPECT_THROW(base.Groupes->SupprimerArticle(base.Groupe), EExceptionReferencementArticleSurSuppression);

  // The relations go first, as they are what holds the user, the profile and sub-family 4; the
  // same deletions refused above then succeed.
  const uint32_t relations[] = {r, autre, profil};
  EXPECT_TRUE(base.Relations->SupprimerArticles(relations));
  EXPECT_TRUE(base.Utilisateurs->SupprimerArticle(base.Utilisateur));
  EXPECT_TRUE(base.Groupes->SupprimerArticle(base.Groupe));
  EXPECT_TRUE(base.SousFamilles->SupprimerArticle(4));
  // Its sub-families still designate the family; an unused one goes.
  EXPECT_THROW(base.Familles->SupprimerArticle(base.Famille), EExceptionReferencementArticleSurSuppression);
  EXPECT_TRUE(base.Familles->SupprimerArticle(base.Autre));
}

TEST(RelationFamilleBU, SousFamillesUniquesParFamilleEtParGUID) {
  TBaseAvecFamilles base;
  // Names are compared without regard to case, so "sf1" clashes with "SF1" in the same family. The
  // next line uses a new name but repeats 11, already given to SF1, and is refused even in another
  // family.
  EXPECT_THROW(base.CreerSousFamille(base.Famille, u"sf1", 50), EExceptionCreationImpossible);
  EXPECT_THROW(base.CreerSousFamille(base.Autre, u"Autre", 11), EExceptionCreationImpossible);
  // The same name is accepted in another family as long as the last argument is new.
  EXPECT_NE(base.CreerSousFamille(base.Autre, u"SF1", 51), 0u);
  EXPECT_THROW(base.CreerSousFamille(0, u"Sans famille", 52), EExceptionReferencementInvalide);
}

TEST(RelationFamilleBU, NomsPourLAffichage) {
  TBaseUtilisateursDeTest base;
  const uint32_t classes = base.CreerFamille(u"Classes", {GFBU_Utilisateur}, 1);
  const uint32_t niveaux = base.CreerFamille(u"Niveaux", {GFBU_Utilisateur}, 2);
  const uint32_t zebre = base.CreerSousFamille(classes, u"Zèbre", 10);
  // By character code "é" comes after "Z", so expecting this name first rules out a plain
  // comparison of codes.
  const uint32_t eleves = base.CreerSousFamille(classes, u"élèves", 11);
  // Would come first by name alone; it is expected after "Zèbre" because its family, Niveaux,
  // comes after Classes.
  const uint32_t seconde = base.CreerSousFamille(niveaux, u"Aa", 12);
  const TRequetesVisuFamilleBU& requetes = base.Requetes;

  const struct {
    TNumeros Numeros;
    const char16_t* Attendu;
  } cas[] = {
      {{zebre, eleves}, u"élèves, Zèbre"},
      {{eleves, zebre}, u"élèves, Zèbre"},
      {{zebre, 99, eleves, 0}, u"élèves, Zèbre"},
      // By family first, then by name.
      {{seconde, zebre}, u"Zèbre, Aa"},
      {{}, u""},
      {{99}, u""},
  };
  // Numbers without an article, 0 and 99, are skipped and leave no stray separator; a list with
  // nothing else gives an empty text.
  for (const auto& c : cas) EXPECT_EQ(requetes.GetNomsSousFamilles(c.Numeros), c.Attendu);

  EXPECT_EQ(requetes.GetNomFamille(niveaux), u"Niveaux");
  EXPECT_EQ(requetes.GetNomFamille(0), u"");
  EXPECT_EQ(requetes.GetNomFamille(99), u"");
  EXPECT_EQ(requetes.GetNomSousFamille(eleves), u"élèves");
  EXPECT_EQ(requetes.GetNomSousFamille(0), u"");
}

}  // namespace
}  // namespace ql::test_RelationFamilleBU
