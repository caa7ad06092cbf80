/*
 * Checks how a new user base is put together and how it finds the element a placement names. The
 * first test compares the tables with a fixed, ordered list of class names, then checks that
 * tables and display queries share the base's single association of kinds. The second places a
 * user and a profile in a sub-family, each through its kind. Each test builds its own base, so no
 * record passes between them.
 */
#include "controller/BaseXiUTI.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/controller/BaseUtilisateursDeTest.h"

namespace ql::test_BaseXiUTI {
namespace {

TEST(BaseXiUTI, TablesInTheBasesOrderKindsAndDisplayQueries) {
  TBaseUtilisateursDeTest base;
  std::vector<String> classes;
  for (int32_t i = 0; i < base.Base->GetNbTables(); ++i)
    classes.push_back(base.Base->GetTableParIndex(i)->ClassName());
  EXPECT_EQ(classes, (std::vector<String>{u"TXiFamilleBU", u"TXiGroupeUtilisateurs", u"TXiModeleServeurDonnees",
                                          u"TXiPaysBU", u"TXiRegionBU", u"TXiServeurDonnees", u"TXiServeurSecondaire",
                                          u"TXiSousFamilleBU", u"TXiVilleBU",
                                          u"TXiUtilisateur", u"TXiModeleAffectationUtilisateur",
                                          u"TXiRelationFamilleBU"}));

  const std::vector<TXiClientServeur_*> genres =
      base.Base->GetAssocGenres().GetTables(TypeInfo<TypeGenreFamilleBU>());
  // The kinds' values serve as indexes just below, so a wrong size has to stop the test here.
  ASSERT_EQ(genres.size(), 2u);
  EXPECT_EQ(genres[GFBU_Utilisateur], base.Utilisateurs);
  EXPECT_EQ(genres[GFBU_GroupeUtilisateurs], base.Groupes);
  for (int32_t i = 0; i < base.Base->GetNbTables(); ++i)
    EXPECT_EQ(base.Base->GetTableParIndex(i)->GetAssocGenres(), &base.Base->GetAssocGenres());

  ASSERT_EQ(base.Base->GetNbRequetes(), 1);
  EXPECT_EQ(base.Base->GetRequetes(0), &base.Requetes);
  EXPECT_EQ(base.Requetes.GetAssocGenres(), &base.Base->GetAssocGenres());
  EXPECT_EQ(base.Requetes.GetTableRelations(), base.Relations);
}

TEST(BaseXiUTI, ThePlacementOfAnElementGoesThroughTheTableItsKindDesignates) {
  TBaseUtilisateursDeTest base;
  const uint32_t famille = base.CreerFamille(u"Classes", {GFBU_Utilisateur, GFBU_GroupeUtilisateurs}, 1);
  const uint32_t sousFamille = base.CreerSousFamille(famille, u"3e A", 2);
  const uint32_t utilisateur = base.CreerUtilisateur(u"Ana");
  // A profile of another number than the user's: only the kind's table counts.
  base.CreerGroupe(u"Profs");
  const uint32_t profil = base.CreerGroupe(u"Élèves");
  ASSERT_NE(profil, utilisateur);
  EXPECT_NE(base.Placer(GFBU_Utilisateur, utilisateur, famille, sousFamille), 0u);
  EXPECT_NE(base.Placer(GFBU_GroupeUtilisateurs, profil, famille, sousFamille), 0u);
  // Fails although a profile of that number exists: under the user kind the number is looked up
  // among the users, where the only one created has another.
  EXPECT_THROW(base.Placer(GFBU_Utilisateur, profil, famille, sousFamille), EExceptionReferencementInvalide);
  EXPECT_EQ(base.Requetes.GetNomSousFamille(sousFamille), u"3e A");
}

}  // namespace
}  // namespace ql::test_BaseXiUTI
