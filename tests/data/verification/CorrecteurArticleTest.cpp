/*
 * Checks how a corrector binds to one field of a table, and what the deleting corrector answers.
 * The base has two tables, and an envoi designates an email through NumeroEmail, so the tests can
 * have one email in use and another free. A corrector is made for a field name, Initialiser then
 * ties it to a base and a table, and Corriger works on an article number of that table.
 */
#include "data/verification/CorrecteurArticle.h"

#include <gtest/gtest.h>

#include "data/bases/BaseXi.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/champs/InfosChamps.h"

namespace ql::test_CorrecteurArticle {
namespace {

struct TEmail {
  uint32_t Ident = 0;
  int32_t Taille = 0;
};
QL_ARTICLE(TEmail, Ident, Taille)

struct TEnvoi {
  uint32_t Ident = 0;
  uint32_t NumeroEmail = 0;
  int32_t Essais = 0;
};
QL_ARTICLE(TEnvoi, Ident, NumeroEmail, Essais)

class TXiEmail : public TXiClientServeur<TEmail> {
  QL_CLASSE(TXiEmail, TXiClientServeur_)
};

class TXiEnvoi : public TXiClientServeur<TEnvoi> {
  QL_CLASSE(TXiEnvoi, TXiClientServeur_)

 public:
  TXiEmail* Emails = nullptr;
  void DeclarerReferencements() override { DeclarerReferencementSimple(u"NumeroEmail", Emails, false); }
};

class TBaseEnvois : public TBaseXi {
  QL_CLASSE(TBaseEnvois, TBaseXi)

 public:
  using TBaseXi::TBaseXi;

 protected:
  void CreerTables() override {
    IPtr<TXiEmail> emails = Creer<TXiEmail>();
    IPtr<TXiEnvoi> envois = Creer<TXiEnvoi>();
    // DeclarerReferencements passes this pointer on as the target of NumeroEmail, so it must be
    // set before the references are declared.
    envois->Emails = emails.Get();
    AjouterTable(emails);
    AjouterTable(envois);
  }
};

TEST(CorrecteurArticle, InitialiserResolvesACardinalFieldOnce) {
  const std::unique_ptr<TBaseEnvois> base = CreerBaseXi<TBaseEnvois>(0);
  auto* envois = base->GetTable<TXiEnvoi>();
  auto* emails = base->GetTable<TXiEmail>();
  struct TCas {
    const char16_t* Champ;
    bool Attendu;
  };
  // The uint32_t field is accepted; the int32_t field and the name the table lacks are both
  // refused with false, not with an exception.
  for (const TCas& cas : {TCas{u"NumeroEmail", true}, TCas{u"Essais", false}, TCas{u"Absent", false}}) {
    IPtr<TCorrecteurArticle> correcteur = Creer<TCorrecteurArticle>(cas.Champ);
    EXPECT_EQ(correcteur->Initialiser(base.get(), envois), cas.Attendu) << StringVersUtf8(cas.Champ);
    EXPECT_EQ(correcteur->GetChamp() != nullptr, cas.Attendu);
    // The base class corrects nothing: null comes back after a refused Initialiser and after an
    // accepted one.
    EXPECT_EQ(correcteur->Corriger(1), nullptr);
  }
  IPtr<TCorrecteurArticle> correcteur = Creer<TCorrecteurArticle>(u"NumeroEmail");
  ASSERT_TRUE(correcteur->Initialiser(base.get(), envois));
  const TInfoChamp* champ = correcteur->GetChamp();
  EXPECT_EQ(champ, envois->GetInfosChamps()->GetInfoChamp(u"NumeroEmail"));
  // The second time, no lookup: a table without the field still answers true.
  EXPECT_TRUE(correcteur->Initialiser(base.get(), emails));
  EXPECT_EQ(correcteur->GetChamp(), champ);
  EXPECT_EQ(correcteur->GetTable(), emails);
}

TEST(CorrecteurArticle, SuppressionDeletesAFreeArticleAndLeavesADesignatedOne) {
  const std::unique_ptr<TBaseEnvois> base = CreerBaseXi<TBaseEnvois>(0);
  auto* envois = base->GetTable<TXiEnvoi>();
  auto* emails = base->GetTable<TXiEmail>();
  const uint32_t designe = emails->CreerArticle(TEmail{0, 10});
  const uint32_t libre = emails->CreerArticle(TEmail{0, 20});
  envois->CreerArticle(TEnvoi{0, designe, 0});

  IPtr<TCorrecteurSuppression> correcteur = Creer<TCorrecteurSuppression>(u"Taille");
  ASSERT_FALSE(correcteur->Initialiser(base.get(), emails));  // not a Cardinal: the corrector stays unused
  // Corriger deletes the article whose number it is given; the field named here only has to be one
  // that Initialiser accepts.
  correcteur = Creer<TCorrecteurSuppression>(u"Ident");
  ASSERT_TRUE(correcteur->Initialiser(base.get(), emails));

  // A refusal and a deletion both come back as a non-null IErreur, so only the text or the table
  // tells them apart.
  IPtr<IErreur> refus = correcteur->Corriger(designe);
  ASSERT_TRUE(refus);
  EXPECT_EQ(refus->GetTexte(), u"Suppression article impossible (Tentative de suppression d'un article référencé)");
  EXPECT_TRUE(emails->ArticleExiste(designe));

  IPtr<IErreur> fait = correcteur->Corriger(libre);
  ASSERT_TRUE(fait);
  EXPECT_EQ(fait->GetTexte(), u"Suppression article effectuée");
  EXPECT_FALSE(emails->ArticleExiste(libre));
}

}  // namespace
}  // namespace ql::test_CorrecteurArticle
