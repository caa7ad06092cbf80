/*
 * Checks the table of data servers: unique names, lookups by name and GUID, the defaults of a new
 * record, and the single server that may not be deleted. TServeurs gives each test a fresh table
 * and fills it through CreerServeur, which stamps a different GUID on each record so that a
 * refusal comes from the names alone. Lookups answer 0 when nothing matches. The single-server
 * tests depend on order: the mode is set first, then the number, and transactions carry that
 * number along with the records.
 */
#include <gtest/gtest.h>

#include <vector>

#include "controller/baseutilisateurs/TablesUtilisateursBU.h"

namespace ql::test_XiServeurDonnees {
namespace {

struct TServeurs {
  uint32_t CreerServeur(String ANomSysteme, String ANomPublie = {}) {
    TypeServeurDonnees serveur = Table->NouveauContenu();
    serveur.GUID = String(u"{0}");
    // Overwrites the middle character of "{0}": the first call gives "{1}", the second "{2}". The
    // counter moves even when the creation then throws, so a refused server uses up its digit.
    serveur.GUID[1] = static_cast<char16_t>(u'0' + ++FCompteur);
    serveur.NomSysteme = std::move(ANomSysteme);
    serveur.NomPublie = std::move(ANomPublie);
    return Table->CreerArticle(serveur);
  }

  IPtr<TXiServeurDonnees> Table = Creer<TXiServeurDonnees>();
  int FCompteur = 0;
};

TEST(XiServeurDonnees, PublishedNamesAreUniqueAmongTheServersThatHaveOne) {
  TServeurs t;
  const uint32_t a = t.CreerServeur(u"a");
  const uint32_t b = t.CreerServeur(u"b");
  const uint32_t c = t.CreerServeur(u"c", u"Lycee");
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_ANY_THROW(t.CreerServeur(u"d", u"Lycee"));
  EXPECT_ANY_THROW(t.CreerServeur(u"A", u"x")) << "system names compare without case";
  // Servers a and b both have an empty published name, yet searching for the empty text finds
  // neither of them.
  EXPECT_EQ(t.Table->ChercherNumeroParNomPublie(u""), 0u);
  EXPECT_EQ(t.Table->ChercherNumeroParNomPublie(u"Lycee"), c);
  EXPECT_EQ(t.Table->ChercherNumeroParNomPublie(u"College"), 0u);
  EXPECT_EQ(t.Table->ChercherNumeroParNomSysteme(u"B"), b);
  EXPECT_EQ(t.Table->ChercherNumeroParGUID(u"{1}"), a);
  EXPECT_EQ(t.Table->ChercherNumeroParGUID(u"{z}"), 0u);
  // A server that gives up its published name leaves it to another.
  TypeServeurDonnees serveur = t.Table->GetArticle(c);
  serveur.NomPublie.clear();
  ASSERT_TRUE(t.Table->ModifierArticle(c, serveur));
  EXPECT_NE(t.CreerServeur(u"d", u"Lycee"), 0u);
  // Four remain: a, b, c and the last d; the two refused creations left no record.
  EXPECT_EQ(t.Table->GetNbArticles(), 4);
}

TEST(XiServeurDonnees, NewServersAreSynchronisedAndStopped) {
  TServeurs t;
  const TypeServeurDonnees serveur = t.Table->NouveauContenu();
  EXPECT_TRUE(serveur.Synchronise);
  EXPECT_EQ(serveur.Etat, ES_Arrete);
  EXPECT_EQ(serveur.ParametresPublication, TypeParametresPublication());
  EXPECT_TRUE(serveur.NomSysteme.empty());

  const IPtr<TXiServeurSecondaire> secondaires = Creer<TXiServeurSecondaire>(t.Table.Get());
  const TypeServeurSecondaire secondaire = secondaires->NouveauContenu();
  EXPECT_TRUE(secondaire.Synchronise);
  EXPECT_EQ(secondaire.Etat, ES_Arrete);
  EXPECT_EQ(secondaire.NumeroServeurDonnees, 0u);
}

TEST(XiServeurDonnees, WithoutTheSingleServerModeNoServerIsKept) {
  TServeurs t;
  const uint32_t a = t.CreerServeur(u"a");
  t.Table->SetNumeroServeurDonneesUnique(a);
  // Setting the number has no effect until SetModeMonoServeur(true) is called, so a stays
  // deletable.
  EXPECT_EQ(t.Table->NumeroServeurDonneesUnique(), 0u);
  EXPECT_EQ(t.Table->GetCompteurInterne(), 0u);
  EXPECT_TRUE(t.Table->SupprimerArticle(a));
}

TEST(XiServeurDonnees, TheSingleServerCannotBeDeletedAndFollowsTheTransactions) {
  TServeurs t;
  t.Table->SetModeMonoServeur(true);
  const uint32_t a = t.CreerServeur(u"a");
  const uint32_t b = t.CreerServeur(u"b");
  t.Table->SetNumeroServeurDonneesUnique(a);
  EXPECT_EQ(t.Table->GetCompteurInterne(), a);
  // The refusal is a false result, not an exception.
  EXPECT_FALSE(t.Table->SupprimerArticle(a));
  EXPECT_TRUE(t.Table->ArticleExiste(a));

  // A rolled-back level gives back the single server of its start; a
  // committed one keeps the new one.
  t.Table->DebutTransaction();
  t.Table->SetNumeroServeurDonneesUnique(b);
  // With b as the single server inside the level, a loses its protection and goes; the rollback
  // must then bring back both the record and the number.
  EXPECT_TRUE(t.Table->SupprimerArticle(a));
  t.Table->AnnulerTransaction();
  EXPECT_EQ(t.Table->NumeroServeurDonneesUnique(), a);
  EXPECT_TRUE(t.Table->ArticleExiste(a));
  t.Table->DebutTransaction();
  t.Table->SetNumeroServeurDonneesUnique(b);
  t.Table->ValiderTransaction();
  EXPECT_EQ(t.Table->NumeroServeurDonneesUnique(), b);
  EXPECT_TRUE(t.Table->SupprimerArticle(a));

  // Emptying succeeds although b is the single server at this point, and it resets the number to
  // 0.
  t.Table->ViderTable();
  EXPECT_EQ(t.Table->NumeroServeurDonneesUnique(), 0u);
}

}  // namespace
}  // namespace ql::test_XiServeurDonnees
