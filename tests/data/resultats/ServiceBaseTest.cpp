#include "data/resultats/ServiceBase.h"

#include <gtest/gtest.h>

#include "data/bases/BaseXi.h"
#include "data/resultats/NetResultat.h"
#include "data/tables/XiCS.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/serialisation/resultats/Resultat.h"

namespace ql::test_ServiceBase {
namespace {

struct TElement {
  uint32_t Ident = 0;
  int32_t Valeur = 0;
};
QL_ARTICLE(TElement, Ident, Valeur)

class TXiLibre : public TXiClientServeur<TElement> {
  QL_CLASSE(TXiLibre, TXiClientServeur_)
};

// Article 1 is a default article: neither deleted nor changed.
class TXiAvecDefaut : public TXiClientServeur<TElement> {
  QL_CLASSE(TXiAvecDefaut, TXiClientServeur_)

 public:
  bool ArticleModifiable(uint32_t ANumero) override { return ANumero != 1; }
  bool ArticleSupprimable(uint32_t ANumero) override { return ANumero != 1; }
};

using FVerification = void (*)(TCustomXi&, uint32_t);

// Whether the check raised the default-article result's exception.
bool RefuseCommeParDefaut(FVerification AVerifier, TCustomXi& ATable, uint32_t ANumero) {
  try {
    AVerifier(ATable, ANumero);
  } catch (EResultat& e) {
    return dynamic_cast<TResultatBaseArticleParDefaut*>(e.GetResultat().Get()) != nullptr;
  }
  return false;
}

TEST(ServiceBase, DefaultArticlesAreRefusedAndMissingOnesFailTheExistenceCheckFirst) {
  const IPtr<TXiLibre> libre = Creer<TXiLibre>();
  const IPtr<TXiAvecDefaut> avecDefaut = Creer<TXiAvecDefaut>();
  for (uint32_t ident : {1u, 2u}) {
    const TElement element{ident, 0};
    libre->AjouterArticle(&element);
    avecDefaut->AjouterArticle(&element);
  }
  for (const FVerification verifier : {&TServiceBase::VerifierArticleSupprimable,
                                       &TServiceBase::VerifierArticleModifiable}) {
    EXPECT_THROW(verifier(*avecDefaut, 0), EExceptionArticleInexistant);
    EXPECT_THROW(verifier(*libre, 3), EExceptionArticleInexistant);
    EXPECT_TRUE(RefuseCommeParDefaut(verifier, *avecDefaut, 1));
    EXPECT_NO_THROW(verifier(*avecDefaut, 2));
    // A table without its own answers lets every article go.
    EXPECT_NO_THROW(verifier(*libre, 1));
    EXPECT_NO_THROW(verifier(*libre, 2));
  }
}

}  // namespace
}  // namespace ql::test_ServiceBase
