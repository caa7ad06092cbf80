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
#include "tests/controller/servicesuti/InstanciateurBaseUTIServieDeTest.h"

namespace ql::test_ServeurDonneesDeuxProcessus {

// What the serving process does for its client besides the base's services:
// makes the caller a command target of the base, as the retrieval of the
// base does.
struct ICiblesServeursDonneesServies : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B4E1C7A2-58D3-4F6B-9A0E-2C7D81F43B95}");
  virtual void DevenirCible() = 0;
};
QL_SERVICE_INVOCABLE(ICiblesServeursDonneesServies, (DevenirCible))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICiblesServeursDonneesServies)

namespace {

const std::vector<uint8_t> kCleCanalServeursDonnees = {0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58};
// The data servers both bases hold before the creation, Idents 1 and 2.
const char16_t* const kServeursExistants[] = {u"Sans nom", u"Sans nom (1)"};

struct TExtremiteServeursDonnees : test::TExtremiteInterlocuteur {
  TExtremiteServeursDonnees(IPtr<IPointDAttacheCanauxCommunication> APoint, uint32_t ARoles)
      : TExtremiteInterlocuteur(std::move(APoint), ARoles, test::AttenteProcessusInterlocuteurs(),
                                kCleCanalServeursDonnees) {}
};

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

class TCiblesServeursDonneesServies : public TImplemente<TServiceInvocable, ICiblesServeursDonneesServies> {
 public:
  TCiblesServeursDonneesServies(TListeProxiesServicesInvocables* AListe, TNetBase& ABase)
      : TImplemente(AListe), FBase(ABase) {}
  void DevenirCible() override { FBase.AjouterCibleCommandes(FBase.GetInterlocuteur()->GetIdAppelant()); }

 protected:
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<ICiblesServeursDonneesServies>(), kTousTypesClients, false));
  }

 private:
  TNetBase& FBase;
};

// The serving process: its base on a new file, published with its services
// on its TCP end, holding the two existing data servers, and one session
// holding the application's right over data servers. It tells its address,
// its interlocutor's identifier and the session; once its client has come
// and gone, it tells the new record as it holds it.
TEST(ServeurDonneesDeuxProcessusRole, DISABLED_RoleServeur) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(300);
  const IPtr<TPointDAttacheServeurSockets> point = test::ServeurTcpLocal();
  TExtremiteServeursDonnees serveur(point, kRolesInterlocuteurBaseUTI);
  TTypeClientAppelantTemporaire typeClient(kTypeClientControleur);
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
    static_cast<void>(CreerService<TCiblesServeursDonneesServies>(serveur.Interlocuteur->GetServices(), *netBase));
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

// The announcements the calling process hears, in order.
class TAbonneEtatsServeurs
    : public TImplemente<TObjetInterfacable, INotifieurCSModificationDonneesRAMUTI,
                         INotifieurCSChangementEtatServeursUTI> {
 public:
  TAbonneEtatsServeurs() : TImplemente(true) {}
  void SurModificationEtatServeurDonnees(uint32_t ANumero, TypeEtatServeur AEtat,
                                         const std::vector<uint8_t>& AUtilisePar) override {
    std::string recu = "EtatServeurDonnees " + std::to_string(ANumero) + " " + std::to_string(AEtat) + " ";
    for (const uint8_t octet : AUtilisePar) recu += std::to_string(octet);
    Recus.push_back(recu);
  }
  void SurModificationEtatServeurSecondaire(uint32_t ANumero, TypeEtatServeur, const std::vector<uint8_t>&) override {
    Recus.push_back("EtatServeurSecondaire " + std::to_string(ANumero));
  }
  void SurChangementEtatServeursUTI() override { Recus.push_back("ChangementEtatServeurs"); }
  std::vector<std::string> Recus;
};

// The calling process's side, as a product's application holds it: the
// image of the serving interlocutor, its session manager with the session
// the server opened current, its copy of the user base on the image,
// following the base's commands, and the subscriber of the announcements.
struct TClientServeursDonnees {
  TClientServeursDonnees(const std::string& AAdresse, const TGUID& AIdServeur, const TGUID& AIdSession)
      : Extremite(
            Creer<TPointDAttacheClientSocket>(*platform::AdresseSocketDepuisTexte(platform::kFamilleIPv4, AAdresse)),
            0x8) {
    Extremite.Interlocuteur->ActiverConnecteur(true);
    Connecte = Extremite.Pomper([&] { return !Extremite.Chiffres.empty() && Extremite.Image(AIdServeur); }, 60);
    if (!Connecte) return;
    Image = Extremite.Image(AIdServeur);
    Copie = Creer<bench::TInstanciateurBaseUTIClesFixes>(Sessions)->Instancier();
    CreerNetBaseNeuve(*Copie, bench::FichierProfilsDe(*Copie), Fichier.Nom, {}, nullptr, nullptr, false);
    Copie->SetInterlocuteur(Image);
    CreerServeursExistants(*Copie);
    Image->SetContexteSerialisation(Copie->GetContexteSerialisation());
    InterlocuteurRouteur(Image).ChargerProxies(nullptr);
    TGestionNotificationsCommandesModifications::Installer(*Copie);
    TGestionnaireInvocateursMultiplesCS& notifications = *Image->GetNotificationsCS();
    notifications.GetInvocateur<INotifieurCSModificationDonneesRAMUTI>()->AjouterAbonne(IPtr<IInterface>(Abonne));
    notifications.GetInvocateur<INotifieurCSChangementEtatServeursUTI>()->AjouterAbonne(IPtr<IInterface>(Abonne));
    Sessions->CreerSessionApi(AIdSession, 0, 1, {});
    Sessions->ActiverSession(AIdSession, true);
    Service = Image->GetServices()->GetService<IServiceServeurDonnees>();
    const IPtr<ICiblesServeursDonneesServies> cibles =
        Image->GetServices()->GetService<ICiblesServeursDonneesServies>();
    if (cibles) cibles->DevenirCible();
  }
  ~TClientServeursDonnees() {
    Service = nullptr;
    if (Image) {
      TGestionnaireInvocateursMultiplesCS& notifications = *Image->GetNotificationsCS();
      notifications.GetInvocateur<INotifieurCSModificationDonneesRAMUTI>()->RetirerAbonne(IPtr<IInterface>(Abonne));
      notifications.GetInvocateur<INotifieurCSChangementEtatServeursUTI>()->RetirerAbonne(IPtr<IInterface>(Abonne));
      Image->SetContexteSerialisation(nullptr);
    }
    if (Copie) {
      Copie->SetTransactionCourante(nullptr);
      Copie->SetInterlocuteur(nullptr);
    }
    Copie = nullptr;
    Image = nullptr;
    Extremite.Arreter();
    Sessions->Vider();
  }
  TClientServeursDonnees(const TClientServeursDonnees&) = delete;
  TClientServeursDonnees& operator=(const TClientServeursDonnees&) = delete;

  TXiServeurDonnees& Serveurs() const { return *Copie->GetBaseUTI()->GetTable<TXiServeurDonnees>(); }

  IPtr<TGestionSessionsUtilisateurs> Sessions = test::CreerGestionSessionsAdminServeurDeTest();
  TExtremiteServeursDonnees Extremite;
  bool Connecte = false;
  IPtr<IInterlocuteur> Image;
  tests::TFichierProfilsDeTest Fichier;
  IPtr<TNetBaseUTI> Copie;
  IPtr<TAbonneEtatsServeurs> Abonne = Creer<TAbonneEtatsServeurs>();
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
    ASSERT_TRUE(client.Connecte);
    ASSERT_TRUE(client.Service);
    uint32_t numero = 0;
    client.Service->CreerSansNom(numero);
    ASSERT_TRUE(client.Extremite.Pomper([&] { return client.Abonne->Recus.size() >= 2; }, 60));
    EXPECT_EQ(numero, 3u);
    EXPECT_EQ(client.Abonne->Recus, (std::vector<std::string>{"EtatServeurDonnees 3 0 0000000000000000",
                                                              "ChangementEtatServeurs"}));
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
