// The secondary-server service called as a client calls it, through the
// proxy a connection loads, over the in-process connection: its numbers
// cross in and out (as the identities of their articles, whose numbers
// differ here), and a refusal crosses with its message.
#include <gtest/gtest.h>

#include <vector>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/logins/DroitsApplicationUTI.h"
#include "controller/servicesuti/serveurs/ServiceServeurSecondaire.h"
#include "data/netbase/NetBase.h"
#include "framework/application/Type_Version.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/servicesuti/groupes/AffectationsDeTest.h"

namespace ql::test_ServiceServeurSecondaireBoucleLocale {
namespace {

class ServiceServeurSecondaireBoucleLocale : public ::testing::Test {
 protected:
  ServiceServeurSecondaireBoucleLocale() {
    Banc.OuvrirSession(Creer<TDroitGestionServeurApplication>());
    // The stored forms of the tables, whose names the numbers cross with.
    Banc.NetBase->SetVersionDonnees(TypeVersion::Create({10, 0, 0, 1}), false);
    CreerService<TServiceGestionProxies>(&Banc.Liste, IPtr<IGestionDonneesAnnexes>());
    static_cast<void>(CreerService<TServiceServeurSecondaire>(&Banc.Liste, Banc.Base, Banc.NetBase.Get()));
    Connexion->CoteAppelant().SetContexteSerialisation(Banc.NetBase->GetContexteSerialisation());
    Connexion->CoteServeur().SetContexteSerialisation(Banc.NetBase->GetContexteSerialisation());
    Connexion->ChargerProxies(Proxies);
    Distant = Proxies.GetService<IServiceServeurSecondaire>();
  }
  ~ServiceServeurSecondaireBoucleLocale() override {
    Distant = nullptr;
    Proxies.Vider();
  }

  TXiServeurSecondaire& Table() const { return *Banc.Base->GetTable<TXiServeurSecondaire>(); }

  test::TBancAffectations Banc;
  IPtr<TConnexionBoucleLocale> Connexion = Creer<TConnexionBoucleLocale>(0x4, &Banc.Liste);
  TListeProxiesServicesInvocables Proxies;
  IPtr<IServiceServeurSecondaire> Distant;
};

TEST_F(ServiceServeurSecondaireBoucleLocale, NumbersCrossInAndOutAndARefusalCrossesWithItsMessage) {
  ASSERT_TRUE(Distant);
  // A record deleted first in each table: the numbers of the next ones are
  // not their identities.
  TXiServeurDonnees& serveurs = *Banc.Base->GetTable<TXiServeurDonnees>();
  serveurs.SupprimerArticle(Banc.CreerServeurDonnees(u"{SERVEUR-0}"));
  const uint32_t serveur = Banc.CreerServeurDonnees(u"{SERVEUR-1}");
  ASSERT_NE(serveurs.GetIdent(serveur), serveur);
  uint32_t premier = 0;
  Distant->Creer(serveur, GSS_ServeurHttp, u"Web", u"web", premier);
  ASSERT_TRUE(Table().ArticleExiste(premier));
  EXPECT_EQ(Table().GetArticle(premier).NumeroServeurDonnees, serveur);
  Distant->Supprimer(premier);
  EXPECT_FALSE(Table().ArticleExiste(premier));

  uint32_t relais = 0;
  Distant->CreerAvecGUID(serveur, u"{RELAIS}", GSS_Relais, u"Relais", u"relais", relais);
  ASSERT_TRUE(Table().ArticleExiste(relais));
  ASSERT_NE(Table().GetIdent(relais), relais);
  EXPECT_EQ(Table().GetArticle(relais).GUID, u"{RELAIS}");
  Distant->ModifierAdresseIpEcouteDonnees(relais, u" 10.0.0.1 ");
  EXPECT_EQ(Table().GetArticle(relais).ParametresPublication.AdresseIPEcoute, u" 10.0.0.1 ");

  TypeServeurSecondaire lance = Table().GetArticle(relais);
  lance.Etat = ES_Lance;
  Table().ModifierArticle(relais, lance);
  EXPECT_EQ(MessageLeve([&] { Distant->Supprimer(relais); }),
            u"Suppression impossible : cette publication est utilisée.");
  uint32_t web = 0;
  Distant->Creer(serveur, GSS_ServeurHttp, u"Web", u"web", web);
  Distant->SupprimerTableau({relais, web});
  EXPECT_TRUE(Table().ArticleExiste(relais));
  EXPECT_FALSE(Table().ArticleExiste(web));
}

}  // namespace
}  // namespace ql::test_ServiceServeurSecondaireBoucleLocale
