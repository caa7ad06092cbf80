// The family relation service on a user base with the real reference
// services (ReferencesDeTest.h).
#include "controller/servicesuti/references/ServiceRelationFamilleBU.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/resultats/SerialisateursNumerosArticles.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/servicesuti/references/ReferencesDeTest.h"

namespace ql::test_ServiceRelationFamilleBU {
namespace {

using test::TBancReferencesDeTest;

const std::string kRelation = "SurBesoinSynchroRelationFamille";

TEST(ServiceRelationFamilleBU, ARelationTakesTheFamilyOfItsSubFamilyWhateverTheFamilyClassifies) {
  TBancReferencesDeTest banc;
  banc.OuvrirSession(true);
  // The family classifies users only: the service does not look.
  const uint32_t famille = banc.CreerFamille(u"Classes", {GFBU_Utilisateur});
  const uint32_t sousFamille = banc.CreerSousFamille(famille, u"3e A");
  const uint32_t dupont = banc.CreerUtilisateur(u"Dupont");
  const uint32_t profs = banc.CreerGroupe(u"Profs");
  uint32_t utilisateur = 0;
  uint32_t groupe = 0;
  banc.Relations->Creer(GFBU_Utilisateur, dupont, sousFamille, utilisateur);
  banc.Relations->Creer(GFBU_GroupeUtilisateurs, profs, sousFamille, groupe);
  const TypeRelationFamilleBU lu = banc.Table<TXiRelationFamilleBU>().GetArticle(groupe);
  EXPECT_EQ(lu.GenreElement, GFBU_GroupeUtilisateurs);
  EXPECT_EQ(lu.NumeroElement, profs);
  EXPECT_EQ(lu.NumeroSousFamille, sousFamille);
  EXPECT_EQ(lu.NumeroFamille, famille);
  EXPECT_EQ(banc.Table<TXiRelationFamilleBU>().GetArticle(utilisateur).NumeroFamille, famille);
  EXPECT_EQ(banc.Annonces(), (std::vector<std::string>{kRelation, kRelation}));

  // A relation to a sub-family that does not exist carries family 0, which
  // the relations table refuses with the sub-family; so does an element
  // missing from the table of its kind.
  uint32_t numero = 0;
  EXPECT_THROW(banc.Relations->Creer(GFBU_Utilisateur, dupont, 4711, numero), EExceptionReferencementInvalide);
  EXPECT_THROW(banc.Relations->Creer(GFBU_GroupeUtilisateurs, dupont + profs + 10, sousFamille, numero),
               EExceptionReferencementInvalide);
  // A kind past the enumeration, which would name no table, is refused.
  EXPECT_EQ(MessageLeve([&] { banc.Relations->Creer(static_cast<TypeGenreFamilleBU>(7), dupont, sousFamille, numero); }),
            u"Valeur 7 hors des valeurs de TypeGenreFamilleBU.");
  // The same placement twice is refused by the table's unique placement.
  EXPECT_THROW(banc.Relations->Creer(GFBU_Utilisateur, dupont, sousFamille, numero), EOperationImpossibleCS);
  EXPECT_EQ(banc.Table<TXiRelationFamilleBU>().GetNumerosArticles().size(), 2u);

  banc.Relations->Supprimer(utilisateur);
  EXPECT_FALSE(banc.Table<TXiRelationFamilleBU>().ArticleExiste(utilisateur));
  EXPECT_THROW(banc.Relations->Supprimer(utilisateur), EExceptionArticleInexistant);
  EXPECT_EQ(banc.Annonces(), (std::vector<std::string>{kRelation, kRelation, kRelation}));
}

TEST(ServiceRelationFamilleBU, TheElementNumberIsDeclaredInTheTableItsKindNames) {
  TBancReferencesDeTest banc;
  const IPtr<IInfoServiceInvocable> description =
      dynamic_cast<TProxyGeneriqueServiceInvocable&>(*banc.Services->GetProxy(IServiceRelationFamilleBU::IID))
          .GetInfoService();
  TInfoMethodeServiceInvocable* creer = description->MethodeParNom(u"Creer");
  auto* element = dynamic_cast<TSerialisateurNumeroEtGenreArticle*>(
      creer->ParametreDeChemin(u"ANumeroElement")->Serialisateur.Get());
  ASSERT_NE(element, nullptr);
  const std::vector<TXiClientServeur_*> tables{&banc.Table<TXiUtilisateur>(), &banc.Table<TXiGroupeUtilisateurs>()};
  EXPECT_EQ(element->GetTables(), tables);
  ASSERT_EQ(creer->InfoCouplages.size(), 1u);
  EXPECT_EQ(creer->InfoCouplages[0].CheminParamUtilisateur, creer->Parametres.GetCheminParametre(u"ANumeroElement"));
  EXPECT_EQ(creer->InfoCouplages[0].CheminParamUtilise, creer->Parametres.GetCheminParametre(u"AGenreElement"));
}

}  // namespace
}  // namespace ql::test_ServiceRelationFamilleBU
