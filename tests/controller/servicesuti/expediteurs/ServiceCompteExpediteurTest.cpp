// The sender-account services on a real user base: renaming, deleting an
// account no information uses, and rewriting an account whole.
#include "controller/servicesuti/expediteurs/ServiceCompteExpediteur.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/tables/XiCS.h"
#include "tests/controller/servicesuti/expediteurs/ServicesExpediteursDeTest.h"

namespace ql::test_ServiceCompteExpediteur {
namespace {

using test::TBancExpediteursDeTest;
using test::TypeCompteClairDeTest;

// Drives the account services on a bench that GoogleTest builds anew for each test, so article
// numbers start again at 1 and follow the order of the Ajouter calls. Accounts come in through
// Ajouter, are changed through ServiceComptes or its asynchronous twin, and are read back
// deciphered through Comptes().
class ServiceCompteExpediteur : public ::testing::Test {
 protected:
  TBancExpediteursDeTest Banc;
};

TEST_F(ServiceCompteExpediteur, ModifierNomRenamesAndSupprimerDeletesOnlyAnUnusedAccount) {
  Banc.Ajouter(Banc.Dupont, u"dupont@exemple.fr", u"k1");
  Banc.Ajouter(Banc.Martin, u"martin@exemple.fr", u"k2");
  Banc.ServiceComptes->ModifierNom(1, u"Service courrier");
  EXPECT_EQ(Banc.Comptes(), (std::vector<TypeCompteClairDeTest>{{1, u"Service courrier", u"dupont@exemple.fr", u"k1", false},
                                                                 {2, u"", u"martin@exemple.fr", u"k2", false}}));
  // Number 9 was never given: renaming a missing account raises and creates nothing.
  EXPECT_THROW(Banc.ServiceComptes->ModifierNom(9, u"X"), EExceptionArticleInexistant);

  // Used by an information: the table refuses, the records stay.
  EXPECT_THROW(Banc.ServiceComptes->Supprimer(2), EExceptionReferencementArticleSurSuppression);
  EXPECT_EQ(Banc.Comptes().size(), 2u);
  EXPECT_EQ(Banc.Informations().size(), 2u);
  // Unused: deleted.
  ASSERT_TRUE(Banc.TableInformations().SupprimerArticle(2));
  // Information 2 was taken straight out of its table, because the information service would have
  // deleted account 2 along with its last information and left this call nothing to delete.
  Banc.ServiceComptes->Supprimer(2);
  EXPECT_EQ(Banc.Comptes().size(), 1u);
  EXPECT_THROW(Banc.ServiceComptes->Supprimer(2), EExceptionArticleInexistant);
}

TEST_F(ServiceCompteExpediteur, ModifierAsyncRewritesTheAccountKeepingItsIdent) {
  Banc.Ajouter(Banc.Dupont, u"dupont@exemple.fr", u"k1");
  const uint32_t ident = Banc.TableComptes().GetIdent(1);
  TypeCompteExpediteur compte;
  // An offset from the stored Ident is sure to differ from it, so the last check can tell a kept
  // Ident from an overwritten one.
  compte.Ident = ident + 50;
  compte.Nom = TypeLoginOffusque(u"Dupont");
  compte.Adresse = Banc.TableComptes().ChiffrerChaine(u"jean.dupont@exemple.fr");
  compte.CleRecuperation = Banc.TableComptes().ChiffrerChaine(u"k9");
  compte.EstPartage = true;
  Banc.ServiceComptesAsync->ModifierAsync(1, compte);
  EXPECT_EQ(Banc.Comptes(),
            (std::vector<TypeCompteClairDeTest>{{1, u"Dupont", u"jean.dupont@exemple.fr", u"k9", true}}));
  EXPECT_EQ(Banc.TableComptes().GetIdent(1), ident);
}

}  // namespace
}  // namespace ql::test_ServiceCompteExpediteur
