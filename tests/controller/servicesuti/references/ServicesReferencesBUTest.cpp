// What the six reference-table services share, shown on each of them: the
// right to edit users, the deletion of an array of articles under the three
// options, and the article numbers their proxies carry (ReferencesDeTest.h).
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "data/resultats/I_ResultatOperationTableau.h"
#include "data/resultats/SerialisateursNumerosArticles.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/servicesuti/references/ReferencesDeTest.h"

namespace ql::test_ServicesReferencesBU {
namespace {

using test::TBancReferencesDeTest;

size_t NombreArticles(TBancReferencesDeTest& ABanc) {
  return ABanc.Table<TXiPaysBU>().GetNumerosArticles().size() + ABanc.Table<TXiRegionBU>().GetNumerosArticles().size() +
         ABanc.Table<TXiVilleBU>().GetNumerosArticles().size() + ABanc.Table<TXiFamilleBU>().GetNumerosArticles().size() +
         ABanc.Table<TXiSousFamilleBU>().GetNumerosArticles().size() +
         ABanc.Table<TXiRelationFamilleBU>().GetNumerosArticles().size();
}

TEST(ServicesReferencesBU, WithoutTheRightToEditUsersEveryOperationIsRefusedAndNothingChanges) {
  TBancReferencesDeTest banc;
  banc.OuvrirSession(false);
  const uint32_t pays = banc.CreerPays(u"France");
  const uint32_t region = banc.CreerRegion(u"Bretagne");
  const uint32_t ville = banc.CreerVille(u"Rennes");
  banc.CreerUtilisateur(u"Dupont", pays, region, ville);
  const uint32_t famille = banc.CreerFamille(u"Classes", {GFBU_Utilisateur});
  const uint32_t sousFamille = banc.CreerSousFamille(famille, u"3e A");
  const uint32_t relation = banc.Placer(GFBU_Utilisateur, banc.CreerUtilisateur(u"Martin"), sousFamille);
  const size_t articles = NombreArticles(banc);
  uint32_t numero = 0;
  const std::vector<TypeNomEtGUID> infos{{u"3e B", TGUID{}}};
  const auto un = [](uint32_t ANumero) { return std::vector<uint32_t>{ANumero}; };
  const std::vector<std::function<void()>> operations{
      [&] { banc.Pays->Creer(u"Belgique", u"Belge", u"BE", numero); },
      [&] { banc.Pays->ModifierNom(pays, u"Belgique"); },
      [&] { banc.Pays->ModifierNationalite(pays, u"Belge"); },
      [&] { banc.Pays->ModifierCode(pays, u"BE"); },
      [&] { banc.Pays->Supprimer(pays); },
      [&] { static_cast<void>(banc.Pays->SupprimerTableau(un(pays), OOT_ContinuerSiErreurRetourSucces)); },
      [&] { banc.Regions->Creer(u"Armor", numero); },
      [&] { banc.Regions->ModifierNom(region, u"Armor"); },
      [&] { banc.Regions->Supprimer(region); },
      [&] { static_cast<void>(banc.Regions->SupprimerTableau(un(region), OOT_ContinuerSiErreur)); },
      [&] { banc.Villes->Creer(u"Brest", numero); },
      [&] { banc.Villes->ModifierNom(ville, u"Brest"); },
      [&] { banc.Villes->Supprimer(ville); },
      [&] { static_cast<void>(banc.Villes->SupprimerTableau(un(ville), OOT_AnnulerSiErreur)); },
      [&] { banc.Familles->Creer(u"Options", {GFBU_Utilisateur}, numero); },
      [&] { banc.Familles->Recreer({u"Options", TGUID{}}, infos, {GFBU_Utilisateur}, numero); },
      [&] { banc.Familles->ModifierNom(famille, u"Options"); },
      [&] {
        static_cast<void>(banc.Familles->ModifierGenresTableau(un(famille), {GFBU_GroupeUtilisateurs},
                                                               OOT_ContinuerSiErreur));
      },
      [&] { banc.Familles->Supprimer(famille); },
      [&] { static_cast<void>(banc.Familles->SupprimerTableau(un(famille), OOT_ContinuerSiErreur)); },
      [&] { banc.SousFamilles->Creer(u"3e B", famille, numero); },
      [&] { banc.SousFamilles->Recreer(u"3e B", TGUID{}, famille, numero); },
      [&] { banc.SousFamilles->ModifierNom(sousFamille, u"3e B"); },
      [&] { banc.SousFamilles->Supprimer(sousFamille); },
      [&] { static_cast<void>(banc.SousFamilles->SupprimerTableau(un(sousFamille), OOT_ContinuerSiErreur)); },
      [&] { banc.Relations->Creer(GFBU_Utilisateur, 1, sousFamille, numero); },
      [&] { banc.Relations->Supprimer(relation); },
      [&] { static_cast<void>(banc.Relations->SupprimerTableau(un(relation), OOT_ContinuerSiErreur)); },
  };
  for (size_t i = 0; i < operations.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(MessageLeve(operations[i]), u"Droits insuffisants");
  }
  EXPECT_EQ(NombreArticles(banc), articles);
  EXPECT_EQ(banc.Table<TXiPaysBU>().GetArticle(pays).Nom, u"France");
  EXPECT_EQ(banc.Table<TXiFamilleBU>().GetArticle(famille).GenresFamilles, TypeGenresFamillesBU{GFBU_Utilisateur});
  EXPECT_TRUE(banc.Voisins.Journal.empty());
  EXPECT_TRUE(banc.Annonces().empty());
}

// One of the six services: how a test makes one more of its articles
// (numbered AIndice), deletes an array of them, and what each deletion
// announces.
struct TServiceReference {
  const char* Nom;
  std::function<uint32_t(TBancReferencesDeTest&, int)> Creer;
  std::function<IPtr<IResultat>(TBancReferencesDeTest&, std::span<const uint32_t>, TypeOptionOperationTableau)>
      SupprimerTableau;
  std::function<TXiClientServeur_&(TBancReferencesDeTest&)> Table;
  std::vector<std::string> AnnoncesParSuppression;
};

String Nom(const char16_t* APrefixe, int AIndice) { return APrefixe + Utf8VersString(std::to_string(AIndice)); }

std::vector<TServiceReference> ServicesReferences() {
  return {
      {"countries", [](TBancReferencesDeTest& B, int I) { return B.CreerPays(Nom(u"Pays", I)); },
       [](TBancReferencesDeTest& B, std::span<const uint32_t> N, TypeOptionOperationTableau O) {
         return B.Pays->SupprimerTableau(N, O);
       },
       [](TBancReferencesDeTest& B) -> TXiClientServeur_& { return B.Table<TXiPaysBU>(); }, {}},
      {"regions", [](TBancReferencesDeTest& B, int I) { return B.CreerRegion(Nom(u"Région", I)); },
       [](TBancReferencesDeTest& B, std::span<const uint32_t> N, TypeOptionOperationTableau O) {
         return B.Regions->SupprimerTableau(N, O);
       },
       [](TBancReferencesDeTest& B) -> TXiClientServeur_& { return B.Table<TXiRegionBU>(); }, {}},
      {"cities", [](TBancReferencesDeTest& B, int I) { return B.CreerVille(Nom(u"Ville", I)); },
       [](TBancReferencesDeTest& B, std::span<const uint32_t> N, TypeOptionOperationTableau O) {
         return B.Villes->SupprimerTableau(N, O);
       },
       [](TBancReferencesDeTest& B) -> TXiClientServeur_& { return B.Table<TXiVilleBU>(); }, {}},
      {"families", [](TBancReferencesDeTest& B, int I) { return B.CreerFamille(Nom(u"Famille", I)); },
       [](TBancReferencesDeTest& B, std::span<const uint32_t> N, TypeOptionOperationTableau O) {
         return B.Familles->SupprimerTableau(N, O);
       },
       [](TBancReferencesDeTest& B) -> TXiClientServeur_& { return B.Table<TXiFamilleBU>(); },
       {"SurBesoinSynchroFamille"}},
      {"sub-families",
       [](TBancReferencesDeTest& B, int I) { return B.CreerSousFamille(B.CreerFamille(Nom(u"F", I)), u"S"); },
       [](TBancReferencesDeTest& B, std::span<const uint32_t> N, TypeOptionOperationTableau O) {
         return B.SousFamilles->SupprimerTableau(N, O);
       },
       [](TBancReferencesDeTest& B) -> TXiClientServeur_& { return B.Table<TXiSousFamilleBU>(); },
       {"SurBesoinSynchroSousFamille"}},
      {"relations",
       [](TBancReferencesDeTest& B, int I) {
         return B.Placer(GFBU_Utilisateur, B.CreerUtilisateur(Nom(u"U", I)),
                         B.CreerSousFamille(B.CreerFamille(Nom(u"F", I)), u"S"));
       },
       [](TBancReferencesDeTest& B, std::span<const uint32_t> N, TypeOptionOperationTableau O) {
         return B.Relations->SupprimerTableau(N, O);
       },
       [](TBancReferencesDeTest& B) -> TXiClientServeur_& { return B.Table<TXiRelationFamilleBU>(); },
       {"SurBesoinSynchroRelationFamille"}},
  };
}

std::vector<std::string> Repeter(const std::vector<std::string>& AAnnonces, size_t AFois) {
  std::vector<std::string> annonces;
  for (size_t i = 0; i < AFois; ++i) annonces.insert(annonces.end(), AAnnonces.begin(), AAnnonces.end());
  return annonces;
}

TEST(ServicesReferencesBU, DeletingAnArrayFollowsTheOptionOnEveryService) {
  constexpr uint32_t kManquant = 4711;
  for (const TServiceReference& service : ServicesReferences()) {
    SCOPED_TRACE(service.Nom);
    {
      SCOPED_TRACE("[valid, missing, valid], going on");
      TBancReferencesDeTest banc;
      banc.OuvrirSession(true);
      const std::vector<uint32_t> numeros{service.Creer(banc, 1), kManquant, service.Creer(banc, 2)};
      const IPtr<IResultat> resultat = service.SupprimerTableau(banc, numeros, OOT_ContinuerSiErreur);
      ASSERT_TRUE(resultat);
      EXPECT_TRUE(resultat->EstErreur());
      EXPECT_EQ(Interroger<IResultatOperationTableau>(resultat)->GetEchecs(), std::vector<uint32_t>{kManquant});
      EXPECT_FALSE(service.Table(banc).ArticleExiste(numeros[0]));
      EXPECT_FALSE(service.Table(banc).ArticleExiste(numeros[2]));
      EXPECT_EQ(banc.Annonces(), Repeter(service.AnnoncesParSuppression, 2));
    }
    {
      SCOPED_TRACE("[valid, missing, valid], undone");
      TBancReferencesDeTest banc;
      banc.OuvrirSession(true);
      const std::vector<uint32_t> numeros{service.Creer(banc, 1), kManquant, service.Creer(banc, 2)};
      EXPECT_THROW(static_cast<void>(service.SupprimerTableau(banc, numeros, OOT_AnnulerSiErreur)),
                   EExceptionArticleInexistant);
      EXPECT_TRUE(service.Table(banc).ArticleExiste(numeros[0]));
      EXPECT_TRUE(service.Table(banc).ArticleExiste(numeros[2]));
      EXPECT_TRUE(banc.Annonces().empty());
      EXPECT_FALSE(banc.Base->GetBaseTrans()->GetTransactionCourante());
    }
    for (const TypeOptionOperationTableau option : {OOT_ContinuerSiErreurRetourSucces, OOT_ContinuerSiErreur}) {
      SCOPED_TRACE(static_cast<int>(option));
      TBancReferencesDeTest banc;
      banc.OuvrirSession(true);
      const std::vector<uint32_t> numeros{service.Creer(banc, 1), service.Creer(banc, 2)};
      const IPtr<IResultat> resultat = service.SupprimerTableau(banc, numeros, option);
      if (option == OOT_ContinuerSiErreurRetourSucces) {
        ASSERT_TRUE(resultat);
        EXPECT_FALSE(resultat->EstErreur());
      } else {
        EXPECT_FALSE(resultat);
      }
      EXPECT_FALSE(service.Table(banc).ArticleExiste(numeros[0]));
      EXPECT_FALSE(service.Table(banc).ArticleExiste(numeros[1]));
      EXPECT_EQ(banc.Annonces(), Repeter(service.AnnoncesParSuppression, 2));
    }
  }
}

TEST(ServicesReferencesBU, TheProxiesCarryTheArticleNumbersOfTheirTables) {
  TBancReferencesDeTest banc;
  TXiClientServeur_* pays = &banc.Table<TXiPaysBU>();
  TXiClientServeur_* regions = &banc.Table<TXiRegionBU>();
  TXiClientServeur_* villes = &banc.Table<TXiVilleBU>();
  TXiClientServeur_* familles = &banc.Table<TXiFamilleBU>();
  TXiClientServeur_* sousFamilles = &banc.Table<TXiSousFamilleBU>();
  TXiClientServeur_* relations = &banc.Table<TXiRelationFamilleBU>();
  struct TChemin {
    TGUID Service;
    const char16_t* Methode;
    const char16_t* Chemin;
    TXiClientServeur_* Table;
  };
  const std::vector<TChemin> chemins{
      {IServicePaysBU::IID, u"Creer", u"ANumeroCree", pays},
      {IServicePaysBU::IID, u"ModifierNom", u"ANumeroPays", pays},
      {IServicePaysBU::IID, u"ModifierNationalite", u"ANumeroPays", pays},
      {IServicePaysBU::IID, u"ModifierCode", u"ANumeroPays", pays},
      {IServicePaysBU::IID, u"Supprimer", u"ANumeroPays", pays},
      {IServicePaysBU::IID, u"SupprimerTableau", u"ATableauPays.Elements", pays},
      {IServiceRegionBU::IID, u"Creer", u"ANumeroCree", regions},
      {IServiceRegionBU::IID, u"ModifierNom", u"ANumeroRegion", regions},
      {IServiceRegionBU::IID, u"Supprimer", u"ANumeroRegion", regions},
      {IServiceRegionBU::IID, u"SupprimerTableau", u"ATableauRegions.Elements", regions},
      {IServiceVilleBU::IID, u"Creer", u"ANumeroCree", villes},
      {IServiceVilleBU::IID, u"ModifierNom", u"ANumeroVille", villes},
      {IServiceVilleBU::IID, u"Supprimer", u"ANumeroVille", villes},
      {IServiceVilleBU::IID, u"SupprimerTableau", u"ATableauVilles.Elements", villes},
      {IServiceFamilleBU::IID, u"Creer", u"ANumeroCree", familles},
      {IServiceFamilleBU::IID, u"Recreer", u"ANumeroCree", familles},
      {IServiceFamilleBU::IID, u"ModifierNom", u"ANumeroFamille", familles},
      {IServiceFamilleBU::IID, u"ModifierGenresTableau", u"ATableauFamilles.Elements", familles},
      {IServiceFamilleBU::IID, u"Supprimer", u"ANumeroFamille", familles},
      {IServiceFamilleBU::IID, u"SupprimerTableau", u"ATableauFamilles.Elements", familles},
      {IServiceSousFamilleBU::IID, u"Creer", u"ANumeroFamille", familles},
      {IServiceSousFamilleBU::IID, u"Recreer", u"ANumeroFamille", familles},
      {IServiceSousFamilleBU::IID, u"Creer", u"ANumeroCree", sousFamilles},
      {IServiceSousFamilleBU::IID, u"Recreer", u"ANumeroCree", sousFamilles},
      {IServiceSousFamilleBU::IID, u"ModifierNom", u"ANumeroSousFamille", sousFamilles},
      {IServiceSousFamilleBU::IID, u"Supprimer", u"ANumeroSousFamille", sousFamilles},
      {IServiceSousFamilleBU::IID, u"SupprimerTableau", u"ATableauSousFamilles.Elements", sousFamilles},
      {IServiceRelationFamilleBU::IID, u"Creer", u"ANumeroSousFamille", sousFamilles},
      {IServiceRelationFamilleBU::IID, u"Creer", u"ANumeroCree", relations},
      {IServiceRelationFamilleBU::IID, u"Supprimer", u"ANumeroRelationFamille", relations},
      {IServiceRelationFamilleBU::IID, u"SupprimerTableau", u"ATableauRelationsFamilles.Elements", relations},
  };
  for (const TChemin& chemin : chemins) {
    SCOPED_TRACE(StringVersUtf8(chemin.Service.EnTexte()) + " " + StringVersUtf8(String(chemin.Methode)) + " " +
                 StringVersUtf8(String(chemin.Chemin)));
    const IPtr<IInfoServiceInvocable> description =
        dynamic_cast<TProxyGeneriqueServiceInvocable&>(*banc.Services->GetProxy(chemin.Service)).GetInfoService();
    auto* numeros = dynamic_cast<TSerialisateurNumeroArticle*>(
        description->MethodeParNom(chemin.Methode)->ParametreDeChemin(chemin.Chemin)->Serialisateur.Get());
    ASSERT_NE(numeros, nullptr);
    EXPECT_EQ(numeros->GetTable(), chemin.Table);
  }
}

}  // namespace
}  // namespace ql::test_ServicesReferencesBU
