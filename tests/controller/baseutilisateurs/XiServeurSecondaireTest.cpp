/*
 * Checks the table of secondary servers, whose records each belong to a data server and are keyed
 * by data server, kind and name. TTables builds both tables and declares the references between
 * them, so that creations and deletions are checked across the two. The tests read back the key
 * order, search by the full key or by its first two fields, and provoke refusals for a repeated
 * key, a missing data server, a data server still in use and a repeated GUID.
 */
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace ql::test_XiServeurSecondaire {
namespace {

struct TTables {
  // The references must be declared before the tests run: the refusals expected for servers 999
  // and 0, and for deleting b, rest on this link between the tables.
  TTables() { Secondaires->DeclarerReferencements(); }

  uint32_t CreerSecondaire(uint32_t AServeur, TypeGenreServeurSecondaire AGenre, String ANom) {
    return Secondaires->CreerArticle(TBaseUtilisateursDeTest::ServeurSecondaire(
        ANom + char16_t(u'0' + AServeur) + char16_t(u'0' + AGenre), ANom, AGenre, AServeur));
  }

  uint32_t CreerServeurDonnees(String ANom) {
    return ServeursDonnees->CreerArticle(TBaseUtilisateursDeTest::ServeurDonnees(ANom, ANom));
  }

  // Declared first because members are built in this order and Secondaires takes this table in its
  // constructor.
  IPtr<TXiServeurDonnees> ServeursDonnees = Creer<TXiServeurDonnees>();
  IPtr<TXiServeurSecondaire> Secondaires = Creer<TXiServeurSecondaire>(ServeursDonnees.Get());
};

using TNumeros = std::vector<uint32_t>;

TEST(XiServeurSecondaire, SecondaryServersByDataServerInKeyOrder) {
  TTables t;
  const uint32_t a = t.CreerServeurDonnees(u"a");
  const uint32_t b = t.CreerServeurDonnees(u"b");
  const uint32_t relais = t.CreerSecondaire(a, GSS_Relais, u"r");
  const uint32_t web2 = t.CreerSecondaire(a, GSS_ServeurHttp, u"w2");
  const uint32_t web1 = t.CreerSecondaire(a, GSS_ServeurHttp, u"w1");
  // The same name and kind under another data server.
  const uint32_t webB = t.CreerSecondaire(b, GSS_ServeurHttp, u"w1");
  // Created as r, w2, w1 but answered as w1, w2, r: kind sorts before name, and creation order
  // plays no part.
  EXPECT_EQ(t.Secondaires->GetNumerosParServeurDonnees(a), (TNumeros{web1, web2, relais}));
  EXPECT_EQ(t.Secondaires->GetNumerosParServeurDonnees(b), TNumeros{webB});
  const uint32_t c = t.CreerServeurDonnees(u"c");
  EXPECT_EQ(t.Secondaires->GetNumerosParServeurDonnees(c), TNumeros{});

  // The key is unique; a secondary server belongs to a live data server,
  // which cannot go while it does.
  EXPECT_ANY_THROW(t.CreerSecondaire(a, GSS_ServeurHttp, u"w1"));
  EXPECT_ANY_THROW(t.CreerSecondaire(999, GSS_ServeurHttp, u"x"));
  EXPECT_ANY_THROW(t.CreerSecondaire(0, GSS_ServeurHttp, u"x"));
  // Throws because webB still refers to b.
  EXPECT_ANY_THROW(t.ServeursDonnees->SupprimerArticle(b));
  EXPECT_EQ(t.Secondaires->GetNbArticles(), 4);
}

TEST(XiServeurSecondaire, KeyLookupsMatchAllOrTheFirstTwoKeyFields) {
  TTables t;
  const uint32_t a = t.CreerServeurDonnees(u"a");
  const uint32_t b = t.CreerServeurDonnees(u"b");
  const uint32_t web = t.CreerSecondaire(a, GSS_ServeurHttp, u"nom");
  const uint32_t service = t.CreerSecondaire(a, GSS_ServeurServiceWeb, u"nom");
  const uint32_t relais = t.CreerSecondaire(a, GSS_ServeurServiceWeb, u"autre");
  const uint32_t webB = t.CreerSecondaire(b, GSS_ServeurHttp, u"nom");
  EXPECT_EQ(t.Secondaires->ChercherNumeroParCle(a, GSS_ServeurHttp, u"nom"), web);
  // The name part of the key matches without regard to case.
  EXPECT_EQ(t.Secondaires->ChercherNumeroParCle(a, GSS_ServeurServiceWeb, u"NOM"), service);
  EXPECT_EQ(t.Secondaires->ChercherNumeroParCle(b, GSS_ServeurHttp, u"nom"), webB);
  EXPECT_EQ(t.Secondaires->ChercherNumeroParCle(b, GSS_Relais, u"nom"), 0u);
  // Although created later, "autre" comes before "nom", since the name orders records within one
  // server and kind.
  EXPECT_EQ(t.Secondaires->GetNumerosParServeurDonneesEtGenre(a, GSS_ServeurServiceWeb), (TNumeros{relais, service}));
  EXPECT_EQ(t.Secondaires->GetNumerosParServeurDonneesEtGenre(b, GSS_ServeurServiceWeb), TNumeros{});
  const String guid = t.Secondaires->GetArticle(relais).GUID;
  EXPECT_EQ(t.Secondaires->ChercherNumeroParGUID(guid), relais);
  EXPECT_EQ(t.Secondaires->ChercherNumeroParGUID(u"?"), 0u);
  // The identifier is unique whatever the key.
  TypeServeurSecondaire copie = t.Secondaires->GetArticle(relais);
  // Gives the copy a new name, hence a free key, while it keeps the GUID of the original; only the
  // GUID can cause the refusal.
  copie.NomPublie = u"troisieme";
  EXPECT_ANY_THROW(t.Secondaires->CreerArticle(copie));
}

}  // namespace
}  // namespace ql::test_XiServeurSecondaire
