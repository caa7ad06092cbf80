// A data server created by a product's application in another process, over
// TCP on 127.0.0.1: the serving process publishes its user base (with the
// base's services) through the server's instantiator, its interlocutor being
// its TCP end; the calling process holds its own copy of the base, following
// the base's modification commands, subscribes to the announcements of the
// servers' states and calls CreerSansNom under a session the server opened
// for it. It hears the new server stopped and unused, then that the states
// changed, in that order, under the number its copy gives the new record.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bench/BaseUTIClesFixes.h"
#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "controller/baseutilisateurs/I_NotifieurCSModificationDonneesRAMUTI.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/serveurs/I_NotifieurCSChangementEtatServeursUTI.h"
#include "controller/baseutilisateurs/serveurs/I_ServicesServeursDonnees.h"
#include "controller/logins/DroitsApplicationUTI.h"
#include "data/fichiers/CreationNetBase.h"
#include "data/netbase/GestionNotificationsCommandesModifications.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/SessionsDistantesDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"
#include "tests/controller/baseutilisateurs/serveurs/ServicesServeursDeTest.h"
#include "tests/controller/servicesuti/DeuxProcessusBaseUTIDeTest.h"
#include "tests/controller/servicesuti/InstanciateurBaseUTIServieDeTest.h"

namespace ql::test_ServeurDonneesDeuxProcessus {

namespace {

// The data servers both bases hold before the creation, Idents 1 and 2.
const char16_t* const kServeursExistants[] = {u"Sans nom", u"Sans nom (1)"};

// The existing data servers written into ABase, each with its Ident.
void CreerServeursExistants(TNetBaseUTI& ABase) {
  TXiServeurDonnees& serveurs = *ABase.GetBaseUTI()->GetTable<TXiServeurDonnees>();
  const IPtr<ITransactionBase> transaction = ABase.DemarrerTransaction(false);
  uint32_t ident = 0;
  for (const char16_t* nom : kServeursExistants) {
    serveurs.SetCompteurIdent(ident++);
    serveurs.CreerArticle(TBaseUtilisateursDeTest::ServeurDonnees(String(u"{") + nom + u"}", nom));
  }
  transaction->Commit();
}

// The serving process: its base on a new file, published with its services
// on its TCP end, holding the two existing data servers, and one session
// holding the application's right over data servers. It tells its address,
// its interlocutor's identifier and the session; once its client has come
// and gone, it tells the new record as it holds it.
TEST(ServeurDonneesDeuxProcessusRole, DISABLED_RoleServeur) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(300);
  const IPtr<TPointDAttacheServeurSockets> point = test::ServeurTcpLocal();
  test::TExtremiteBaseUTIDeTest serveur(point, kRolesInterlocuteurBaseUTI);
  test::TTypeClientCanauxDeTest typeClient{serveur, kTypeClientControleur};
  const IPtr<TGestionSessionsUtilisateurs> sessions = test::CreerGestionSessionsAdminServeurDeTest();
  const IPtr<ISessionUtilisateur> session = sessions->CreerSessionApi(TGUID{}, 0, 1, {});
  session->AjouterExtension(IDroitGestionServeur::IID, Creer<TDroitGestionServeurApplication>());
  {
    tests::TFichierProfilsDeTest fichier;
    const auto instanciateur = Creer<test::TInstanciateurBaseUTIServieDeTest>(sessions, serveur.Interlocuteur);
    TBaseXi* base = nullptr;
    IPtr<TNetBase> netBase;
    instanciateur->InstancierBase(0, base, netBase);
    auto& netBaseUTI = static_cast<TNetBaseUTI&>(*netBase);
    fichier.Creer(netBaseUTI);
    CreerServeursExistants(netBaseUTI);
    static_cast<void>(CreerService<test::TServiceCiblesBaseUTIDeTest>(serveur.Interlocuteur->GetServices(), netBaseUTI));
    const auto filtre = netBase->CreerFiltreCiblesCommandes();
    serveur.Interlocuteur->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(filtre));
    serveur.Interlocuteur->SetGestionDonneesAnnexes(Creer<TGestionDonneesAnnexesSession>(sessions, true));
    serveur.Interlocuteur->ActiverConnecteur(true);
    test::SignalerAuParent(platform::AdresseEnTexte(point->AdresseEcoute()));
    test::SignalerAuParent(StringVersUtf8(serveur.Interlocuteur->GetIdentifiant().EnTexte()));
    test::SignalerAuParent(StringVersUtf8(session->GetIdSession().EnTexte()));
    ASSERT_TRUE(serveur.Pomper([&] { return !serveur.Chiffres.empty(); }, 60));
    ASSERT_TRUE(serveur.Pomper([&] { return serveur.Ferme(); }, 120));
    const TXiServeurDonnees& serveurs = *netBaseUTI.GetBaseUTI()->GetTable<TXiServeurDonnees>();
    const uint32_t cree = serveurs.ChercherNumeroParIdent(3);
    if (cree == 0) {
      test::SignalerAuParent("aucun");
    } else {
      const TypeServeurDonnees article = serveurs.GetArticle(cree);
      test::SignalerAuParent("cree " + StringVersUtf8(article.NomSysteme) + " " +
                             std::to_string(article.ParametresPublication.PortTcpEcoute));
    }
    serveur.Interlocuteur->GetAbonnes()->RetirerAbonne(IPtr<IInterface>(filtre));
    serveur.Interlocuteur->GetServices()->Vider();
    netBase = nullptr;
    serveur.Interlocuteur->SetGestionDonneesAnnexes(nullptr);
    serveur.Arreter();
  }
  sessions->Vider();
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

// The calling process's side, as a product's application holds it: its
// copy of the user base, holding the same two data servers, follows the
// base's commands; the session the server opened is current; the
// subscriber of the announcements.
struct TClientServeursDonnees {
  TClientServeursDonnees(const std::string& AAdresse, const TGUID& AIdServeur, const TGUID& AIdSession)
      : Appelant(AAdresse, AIdServeur) {
    if (!Appelant.Connecte) return;
    CreerServeursExistants(*Appelant.Copie->Base);
    Appelant.OuvrirSessions({AIdSession});
    Appelant.SuivreCommandes();
    TGestionnaireInvocateursMultiplesCS& notifications = *Appelant.Image->GetNotificationsCS();
    notifications.GetInvocateur<INotifieurCSModificationDonneesRAMUTI>()->AjouterAbonne(
        IPtr<IInterface>(static_cast<INotifieurCSModificationDonneesRAMUTI*>(Abonne.Get())));
    notifications.GetInvocateur<INotifieurCSChangementEtatServeursUTI>()->AjouterAbonne(
        IPtr<IInterface>(static_cast<INotifieurCSChangementEtatServeursUTI*>(Abonne.Get())));
    Service = Appelant.Service<IServiceServeurDonnees>();
  }

  TXiServeurDonnees& Serveurs() const { return *Appelant.Copie->Base->GetBaseUTI()->GetTable<TXiServeurDonnees>(); }

  test::TAppelantBaseUTIDeTest Appelant;
  IPtr<test::TAbonneEtatServeursDeTest> Abonne = Creer<test::TAbonneEtatServeursDeTest>();
  IPtr<IServiceServeurDonnees> Service;
};

TEST(ServeurDonneesDeuxProcessus, CreerSansNomIsAnnouncedStoppedThenAsAStateChangeToAnotherProcess) {
  TServicesApplication::Finaliser();
  const auto serveur = test::LancerRoleEnfant("ServeurDonneesDeuxProcessusRole.DISABLED_RoleServeur");
  const std::optional<std::string> adresse = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> id = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> session = test::LigneRoleEnfant(*serveur);
  ASSERT_TRUE(adresse && id && session);
  {
    TClientServeursDonnees client(*adresse, TGUID::DepuisTexte(Utf8VersString(*id)),
                                  TGUID::DepuisTexte(Utf8VersString(*session)));
    ASSERT_TRUE(client.Appelant.Connecte);
    ASSERT_TRUE(client.Service);
    uint32_t numero = 0;
    client.Service->CreerSansNom(numero);
    ASSERT_TRUE(client.Appelant.Pomper([&] { return client.Abonne->Appels.size() >= 2; }));
    EXPECT_EQ(numero, 3u);
    EXPECT_EQ(client.Abonne->Appels,
              (test::TJournalAppels{test::TAbonneEtatServeursDeTest::Modification(true, 3, ES_Arrete, TGUID{}),
                                    test::TAbonneEtatServeursDeTest::Changement()}));
    ASSERT_NE(client.Serveurs().Contenu(numero), nullptr);
    const TypeServeurDonnees cree = client.Serveurs().GetArticle(numero);
    EXPECT_EQ(cree.NomSysteme, u"Sans nom (2)");
    EXPECT_EQ(cree.NomPublie, u"Sans nom (2)");
    EXPECT_EQ(cree.ParametresPublication.PortTcpEcoute, 21201);
    EXPECT_EQ(cree.Etat, ES_Arrete);
  }
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "cree Sans nom (2) 21201");
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "fin");
  EXPECT_EQ(serveur->Attendre(), 0);
  TServicesApplication::Finaliser();
}

}  // namespace
}  // namespace ql::test_ServeurDonneesDeuxProcessus
