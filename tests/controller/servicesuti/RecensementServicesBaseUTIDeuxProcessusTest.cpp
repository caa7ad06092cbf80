// The services a served user base registers, reached as a product's
// application reaches them: the serving process instantiates and publishes
// its base through the server's instantiator, the base's interlocutor being
// its TCP end on 127.0.0.1; the calling process, holding its own copy of the
// base for the numbers' tables, finds each registered service by its
// interface's identifier through the generic proxy it received and calls
// one under a session the server opened for it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bench/BaseUTIClesFixes.h"
#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/contrats/I_ServiceImportBaseUtilisateurs.h"
#include "controller/baseutilisateurs/fichier/NetFormatterBaseUtilisateurs.h"
#include "controller/baseutilisateurs/serveurs/I_ServiceLicenceServeur.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/gestionbu/DonneesAnnexesBaseUTI.h"
#include "controller/logins/DroitsApplicationUTI.h"
#include "controller/servicesuti/InstanciateurBaseUTIServeur.h"
#include "data/fichiers/CreationNetBase.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "data/sessions/NotifieursSession.h"
#include "data/transactions/NotifiantCommandesModificationsNotificationsCS.h"
#include "framework/application/InformationApplication.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/Qui.h"
#include "tests/controller/baseutilisateurs/SessionsDistantesDeTest.h"
#include "tests/controller/servicesuti/DeuxProcessusBaseUTIDeTest.h"
#include "tests/controller/servicesuti/InstanciateurBaseUTIServieDeTest.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"

namespace ql::test_RecensementServicesBaseUTIDeuxProcessus {
namespace {

// The serving process: its base on a new file, published with its services
// on its TCP end, and one session holding the application's right over the
// security policies. It tells its address, its interlocutor's identifier,
// the session, then each service the base registered; it ends once its
// client has come and gone, telling the minimum password size of the
// pupils' policy.
TEST(RecensementServicesBaseUTIDeuxProcessusRole, DISABLED_RoleServeur) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(300);
  const IPtr<TPointDAttacheServeurSockets> point = test::ServeurTcpLocal();
  test::TExtremiteBaseUTIDeTest serveur(point, kRolesInterlocuteurBaseUTI);
  test::TTypeClientCanauxDeTest typeClient{serveur, kTypeClientControleur};
  const IPtr<TGestionSessionsUtilisateurs> sessions = test::CreerGestionSessionsAdminServeurDeTest();
  const IPtr<ISessionUtilisateur> session = sessions->CreerSessionApi(TGUID{}, 0, 1, {});
  session->AjouterExtension(IDroitGestionSecuriteUTI::IID, Creer<TDroitGestionSecuriteUTIApplication>());
  {
    tests::TFichierProfilsDeTest fichier;
    // The interlocutor's own services were there before the base's.
    const size_t propres = serveur.Interlocuteur->GetServices()->TableauProxies(kTousTypesClients).size();
    const auto instanciateur = Creer<test::TInstanciateurBaseUTIServieDeTest>(sessions, serveur.Interlocuteur);
    TBaseXi* base = nullptr;
    IPtr<TNetBase> netBase;
    instanciateur->InstancierBase(0, base, netBase);
    auto& netBaseUTI = static_cast<TNetBaseUTI&>(*netBase);
    fichier.Creer(netBaseUTI);
    // Only the session's part: a client's loading of the proxies checks the
    // interlocutor's constraints with a call that carries no annex data,
    // which the languages' part would fail to read.
    serveur.Interlocuteur->SetGestionDonneesAnnexes(Creer<TGestionDonneesAnnexesSession>(sessions, true));
    serveur.Interlocuteur->ActiverConnecteur(true);
    test::SignalerAuParent(platform::AdresseEnTexte(point->AdresseEcoute()));
    test::SignalerAuParent(StringVersUtf8(serveur.Interlocuteur->GetIdentifiant().EnTexte()));
    test::SignalerAuParent(StringVersUtf8(session->GetIdSession().EnTexte()));
    const auto proxies = serveur.Interlocuteur->GetServices()->TableauProxies(kTousTypesClients);
    // The services reached in-process only are not offered to clients.
    for (size_t i = propres; i < proxies.size(); ++i)
      if (dynamic_cast<TProxyServiceLocal*>(proxies[i].Get()) == nullptr)
        test::SignalerAuParent("service " + StringVersUtf8(proxies[i]->GetGuidService().EnTexte()));
    test::SignalerAuParent("fin services");
    ASSERT_TRUE(serveur.Pomper([&] { return !serveur.Chiffres.empty(); }, 60));
    ASSERT_TRUE(serveur.Pomper([&] { return serveur.Ferme(); }, 120));
    const TXiPolitiqueSecurite& politiques = *netBaseUTI.GetBaseUTI()->GetTable<TXiPolitiqueSecurite>();
    test::SignalerAuParent("eleve " + (politiques.ExistePolitique(GIAU_Eleve)
                                           ? std::to_string(politiques.GetPolitiqueParGenre(GIAU_Eleve).TailleMinMotDePasse)
                                           : std::string("aucune")));
    netBase = nullptr;
    serveur.Interlocuteur->SetGestionDonneesAnnexes(nullptr);
    serveur.Arreter();
  }
  sessions->Vider();
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

TEST(RecensementServicesBaseUTIDeuxProcessus, AClientFindsEachRegisteredServiceAndCallsOneUnderItsSession) {
  TServicesApplication::Finaliser();
  const auto serveur = test::LancerRoleEnfant("RecensementServicesBaseUTIDeuxProcessusRole.DISABLED_RoleServeur");
  const std::optional<std::string> adresse = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> id = test::LigneRoleEnfant(*serveur);
  const std::optional<std::string> session = test::LigneRoleEnfant(*serveur);
  ASSERT_TRUE(adresse && id && session);
  std::vector<TGUID> services;
  for (std::optional<std::string> ligne = test::LigneRoleEnfant(*serveur); ligne && *ligne != "fin services";
       ligne = test::LigneRoleEnfant(*serveur)) {
    ASSERT_EQ(ligne->rfind("service ", 0), 0u) << *ligne;
    services.push_back(TGUID::DepuisTexte(Utf8VersString(ligne->substr(8))));
  }
  // The base's services as the table creates them, each under its interface.
  EXPECT_EQ(services, (std::vector<TGUID>{
                          IServiceAffectationUtilisateur::IID,
                          IServiceCompteExpediteur::IID,
                          IServiceCompteExpediteurAsync::IID,
                          IServiceFamilleBU::IID,
                          IServiceGestionDoubleAuthentification::IID,
                          IServiceGroupeUtilisateurs::IID,
                          IServiceIdSourceIdentifiant::IID,
                          IServiceImportBaseUtilisateurs::IID,
                          IServiceInformationsExpediteur::IID,
                          IServiceInformationsExpediteurAsync::IID,
                          IServiceLicenceServeur::IID,
                          IServiceModeleAffectationUtilisateur::IID,
                          IServiceModeleServeurDonnees::IID,
                          IServiceNotificationApplicative::IID,
                          IServiceNotificationApplicativeAsync::IID,
                          IServicePaysBU::IID,
                          IServicePolitiqueSecurite::IID,
                          IServiceRegionBU::IID,
                          IServiceRelationFamilleBU::IID,
                          IServiceSecurisationCompteBU::IID,
                          IServiceServeurDonnees::IID,
                          IServiceServeurDonneesAsync::IID,
                          IServiceServeurSecondaire::IID,
                          IServiceSousFamilleBU::IID,
                          IServiceUtilisateur::IID,
                          IServiceUtilisateurAsync::IID,
                          IServiceUtilisateurServeurDonnees::IID,
                          IServiceUtilisateurServeurDonneesAsync::IID,
                          IServiceVilleBU::IID,
                      }));
  {
    // The user base's annex data go with every call, the check the proxies'
    // loading makes included.
    test::TAppelantBaseUTIDeTest client(*adresse, TGUID::DepuisTexte(Utf8VersString(*id)));
    ASSERT_TRUE(client.Connecte);
    client.OuvrirSessions({TGUID::DepuisTexte(Utf8VersString(*session))});
    for (const TGUID& guid : services) {
      SCOPED_TRACE(StringVersUtf8(guid.EnTexte()));
      IPtr<IInterface> service;
      ASSERT_TRUE(client.Image->GetServices()->TryGetServiceDeGuid(guid, service));
      EXPECT_NE(dynamic_cast<TProxyGeneriqueServiceInvocable*>(client.Image->GetServices()->GetProxy(guid).Get()),
                nullptr);
    }
    const IPtr<IServicePolitiqueSecurite> politiques = client.Service<IServicePolitiqueSecurite>();
    ASSERT_TRUE(politiques);
    politiques->CreerPolitiqueSecurite(GIAU_Eleve, 14, {OGMDP_AvecAuMoinsUnChiffre}, false, 365, PCMPP_SignalerSeulement,
                                       true, {MGDA_Inactive}, true, false);
  }
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "eleve 14");
  EXPECT_EQ(test::LigneRoleEnfant(*serveur), "fin");
  EXPECT_EQ(serveur->Attendre(), 0);
  TServicesApplication::Finaliser();
}

}  // namespace
}  // namespace ql::test_RecensementServicesBaseUTIDeuxProcessus
