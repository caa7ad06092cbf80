#include "controller/baseutilisateurs/TablesUtilisateursBU.h"

#include <gtest/gtest.h>

#include <vector>

namespace ql::test_XiServeurSecondaire {
namespace {

struct TTables {
  TTables() { Secondaires->DeclarerReferencements(); }

  uint32_t CreerSecondaire(uint32_t AServeur, TypeGenreServeurSecondaire AGenre, String ANom) {
    return Secondaires->CreerArticle(TypeServeurSecondaire{0, std::move(ANom), AGenre, AServeur, ES_Arrete, {}});
  }

  IPtr<TXiServeurDonnees> ServeursDonnees = Creer<TXiServeurDonnees>();
  IPtr<TXiServeurSecondaire> Secondaires = Creer<TXiServeurSecondaire>(ServeursDonnees.Get());
};

using TNumeros = std::vector<uint32_t>;

TEST(XiServeurSecondaire, SecondaryServersByDataServerInKeyOrder) {
  TTables t;
  const uint32_t a = t.ServeursDonnees->CreerArticle(TypeServeurDonnees{0, u"a", ES_Arrete, {}});
  const uint32_t b = t.ServeursDonnees->CreerArticle(TypeServeurDonnees{0, u"b", ES_Arrete, {}});
  const uint32_t relais = t.CreerSecondaire(a, GSS_Relais, u"r");
  const uint32_t web2 = t.CreerSecondaire(a, GSS_ServeurHttp, u"w2");
  const uint32_t web1 = t.CreerSecondaire(a, GSS_ServeurHttp, u"w1");
  // The same name and kind under another data server.
  const uint32_t webB = t.CreerSecondaire(b, GSS_ServeurHttp, u"w1");
  EXPECT_EQ(t.Secondaires->GetNumerosParServeurDonnees(a), (TNumeros{web1, web2, relais}));
  EXPECT_EQ(t.Secondaires->GetNumerosParServeurDonnees(b), TNumeros{webB});
  const uint32_t c = t.ServeursDonnees->CreerArticle(TypeServeurDonnees{0, u"c", ES_Arrete, {}});
  EXPECT_EQ(t.Secondaires->GetNumerosParServeurDonnees(c), TNumeros{});

  // The key is unique; a secondary server belongs to a live data server,
  // which cannot go while it does.
  EXPECT_ANY_THROW(t.CreerSecondaire(a, GSS_ServeurHttp, u"w1"));
  EXPECT_ANY_THROW(t.CreerSecondaire(999, GSS_ServeurHttp, u"x"));
  EXPECT_ANY_THROW(t.CreerSecondaire(0, GSS_ServeurHttp, u"x"));
  EXPECT_ANY_THROW(t.ServeursDonnees->SupprimerArticle(b));
  EXPECT_EQ(t.Secondaires->GetNbArticles(), 4);
}

}  // namespace
}  // namespace ql::test_XiServeurSecondaire
