#include "comm/InterlocuteurServiceCommunication.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "comm/InvocateursInterlocuteur.h"
#include "comm/PointDAttacheSockets.h"
#include "comm/PointDAttacheTubesNommes.h"
#include "comm/TypeClientAppelant.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/InfoServiceInvocableAuto.h"
#include "framework/invocation/InterfaceGeneree.h"
#include "framework/invocation/InvocateurMultipleCS.h"
#include "framework/invocation/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/ServiceInvocable.h"
#include "tests/comm/BancSequenceur.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_InterlocuteurServiceCommunication {

// The service the server process offers; Notifier sends AValeur to the
// clients as a client-server notification before it returns.
struct IServiceEssaiDistant : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3E9A1C57-6D20-4B8F-9A41-E2C7508F1D36}");
  virtual int32_t Additionner(int32_t A, int32_t B) = 0;
  virtual void Echouer(const String& AMessage) = 0;
  virtual void Notifier(int32_t AValeur) = 0;
};
QL_SERVICE_INVOCABLE(IServiceEssaiDistant, (Additionner, "A, B"), (Echouer, "AMessage"), (Notifier, "AValeur"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceEssaiDistant)

struct INotifEssaiDistant : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A47C0E19-58B2-4F63-9D0A-71E3C2B6F845}");
  virtual void SurValeur(int32_t AValeur) = 0;
};
QL_SERVICE_INVOCABLE(INotifEssaiDistant, (SurValeur, "AValeur"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifEssaiDistant)

namespace {

using test::ServeurTcpLocal;
using test::ServeurTube;
using test::TTubeDeTest;

constexpr char kVariableCanal[] = "QL_TEST_CANAL_INTERLOCUTEUR";
const std::vector<uint8_t> kCleCanal = {0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A};

class TServiceEssaiDistant : public TImplemente<TServiceInvocable, IServiceEssaiDistant> {
 public:
  using TImplemente::TImplemente;
  int32_t Additionner(int32_t A, int32_t B) override { return A + B; }
  void Echouer(const String& AMessage) override { throw Exception(AMessage); }
  void Notifier(int32_t AValeur) override {
    Notifications->GetInvocateur<INotifEssaiDistant>()->InvocateurDe<INotifEssaiDistant>()->SurValeur(AValeur);
  }
  TGestionnaireInvocateursMultiplesCS* Notifications = nullptr;

 protected:
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<IServiceEssaiDistant>(), kTousTypesClients, false));
  }
};

// The waits of this process's remote calls: one for all its cases, since it
// runs the idle services and stops them for good when it goes.
const IPtr<IAttente>& AttenteProcessus() {
  static const IPtr<IAttente> attente = Creer<TAttenteApplicationConsole>();
  return attente;
}

// A connector over the attach point and its interlocutor, with a channel key
// set on each intermediary as soon as it exists.
struct TExtremite {
  IPtr<TConnecteurPointDAttache> Connecteur;
  IPtr<TInterlocuteurServiceCommunication> Interlocuteur;

  TExtremite(IPtr<IPointDAttacheCanauxCommunication> APoint, uint32_t ARoles) {
    Connecteur = Creer<TConnecteurPointDAttache>(
        APoint, AttenteProcessus(),
        Creer<TFabriqueInvocateursInterlocuteurs>(kTypeClientControleur, AttenteProcessus(), nullptr),
        kVersionPaquetIntermediaire);
    Interlocuteur =
        Creer<TInterlocuteurServiceCommunication>(ARoles, Connecteur, nullptr, false, std::nullopt, nullptr);
  }
  // Runs passes until APret (ADelai seconds at most), keying each new
  // channel.
  bool Pomper(const std::function<bool()>& APret, int ADelai = 10) {
    const auto echeance = std::chrono::steady_clock::now() + std::chrono::seconds(ADelai);
    while (!APret()) {
      if (std::chrono::steady_clock::now() > echeance) return false;
      Connecteur->GetService()->Executer();
      for (const auto& intermediaire : Interlocuteur->IntermediairesOuverts()) {
        if (!intermediaire->GetInfoProtection()) continue;
        if (!Chiffres.empty() && Chiffres.back() == intermediaire.Get()) continue;
        intermediaire->DefinirCleChiffrement(kCleCanal);
        Chiffres.push_back(intermediaire.Get());
      }
      TBouclePrincipale::ExecuterTour(10);
    }
    return true;
  }
  void Arreter() {
    Connecteur->SetActif(false);
    Interlocuteur->Fermer();
  }

  std::vector<const void*> Chiffres;
};

class TAbonneValeursDistantes : public TImplemente<TObjetInterfacable, INotifEssaiDistant> {
 public:
  TAbonneValeursDistantes() : TImplemente(true) {}
  void SurValeur(int32_t AValeur) override { Recues.push_back(AValeur); }
  std::vector<int32_t> Recues;
};

class InterlocuteurServiceCommunication : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { TServicesApplication::Finaliser(); }
  void TearDown() override { TServicesApplication::Finaliser(); }
};

// The server process: serves the channel named by the environment ("tcp":
// TCP on 127.0.0.1, its port told to the parent; otherwise a pipe name, a
// local socket in byte mode) and offers the test service until the client's
// channel has come and gone.
TEST(InterlocuteurServiceCommunicationRole, DISABLED_RoleServeur) {
  TServicesApplication::Finaliser();
  const char* canal = std::getenv(kVariableCanal);
  ASSERT_NE(canal, nullptr);
  const bool tcp = std::string(canal) == "tcp";
  IPtr<TPointDAttacheServeurSockets> serveurTcp;
  IPtr<IPointDAttacheCanauxCommunication> point;
  if (tcp) {
    serveurTcp = ServeurTcpLocal();
    point = serveurTcp;
  } else {
    point = ServeurTube(canal);
  }
  TExtremite serveur(point, 0x2000);
  // The caller's kind comes from its identification, which this layer does
  // not do: the role serves a controller-kind client.
  TTypeClientAppelantTemporaire typeClient(kTypeClientControleur);
  auto service = CreerService<TServiceEssaiDistant>(serveur.Interlocuteur->GetServices());
  // Its notifications go to the images of the server in the other processes.
  service->Notifications = serveur.Interlocuteur->GetNotificationsCS();
  auto proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      TInfoServiceInvocableAuto::Create<INotifEssaiDistant>(), kTousTypesClients, true);
  proxy->SetInvocateur(CreerInvocateurNotificationInterlocuteur(serveur.Interlocuteur, kTousTypesClients));
  service->Notifications->AjouterProxy(proxy, apiInvocateurDelencheProxy);
  serveur.Interlocuteur->ActiverConnecteur(true);
  test::SignalerAuParent(tcp ? platform::AdresseEnTexte(serveurTcp->AdresseEcoute()) : "pret");
  ASSERT_TRUE(serveur.Pomper([&] { return !serveur.Chiffres.empty(); }, 30));
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.Interlocuteur->IntermediairesOuverts().empty(); }, 60));
  serveur.Arreter();
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

TEST_P(InterlocuteurServiceCommunication, AppelsBloquantsNotificationEntreDeuxProcessusPuisFermetureNegociee) {
  std::optional<TTubeDeTest> tube;
  if (GetParam()) tube.emplace();
  TVariableEnvironnementTemporaire variable(kVariableCanal, GetParam() ? tube->Nom.c_str() : "tcp");
  auto enfant = test::LancerRoleEnfant("InterlocuteurServiceCommunicationRole.DISABLED_RoleServeur");
  const std::optional<std::string> pret = test::LigneRoleEnfant(*enfant);
  ASSERT_TRUE(pret);
  IPtr<IPointDAttacheCanauxCommunication> point;
  if (GetParam())
    point = Creer<TPointDAttacheClientTubeNomme>(Utf8VersString(tube->Nom), kGenericReadWrite, 0);
  else
    point = Creer<TPointDAttacheClientSocket>(*platform::AdresseSocketDepuisTexte(platform::kFamilleIPv4, *pret));

  TExtremite client(point, 0x8);
  client.Interlocuteur->ActiverConnecteur(true);
  ASSERT_TRUE(client.Pomper([&] {
    return !client.Chiffres.empty() && !client.Interlocuteur->GetInterlocuteursConnectes().empty();
  }));
  const IPtr<IInterlocuteur> image = client.Interlocuteur->GetInterlocuteursConnectes()[0];
  // The proxies come from the other process, through blocking calls; its
  // notifications reach the subscribers of this process's manager.
  TGestionnaireInvocateursMultiplesCS notifications;
  auto abonne = Creer<TAbonneValeursDistantes>();
  notifications.GetInvocateur<INotifEssaiDistant>()->AjouterAbonne(IPtr<IInterface>(abonne));
  InterlocuteurRouteur(image).ChargerProxies(&notifications);
  ASSERT_TRUE(InterlocuteurRouteur(image).ProxiesCharges());
  const IPtr<IServiceEssaiDistant> service = image->GetServices()->GetService<IServiceEssaiDistant>();
  ASSERT_TRUE(service);
  EXPECT_EQ(service->Additionner(20, 22), 42);
  EXPECT_EQ(MessageLeve([&] { service->Echouer(u"refusé de l'autre côté"); }), u"refusé de l'autre côté");
  EXPECT_EQ(service->Additionner(-1, 1), 0);
  service->Notifier(7);
  ASSERT_TRUE(client.Pomper([&] { return !abonne->Recues.empty(); }));
  EXPECT_EQ(abonne->Recues, std::vector<int32_t>{7});
  InterlocuteurRouteur(image).DechargerProxies(&notifications);

  // The negotiated close: both ends close, and the server process ends.
  const TGUID serveur = image->GetIdentifiantDistant();
  client.Interlocuteur->RouterSignalCanal(client.Interlocuteur->GetIdentifiant(), serveur, serveur);
  ASSERT_TRUE(client.Pomper([&] { return client.Interlocuteur->IntermediairesOuverts().empty(); }));
  EXPECT_EQ(test::LigneRoleEnfant(*enfant), "fin");
  EXPECT_EQ(enfant->Attendre(), 0);
  client.Arreter();
}

INSTANTIATE_TEST_SUITE_P(Canaux, InterlocuteurServiceCommunication, ::testing::Values(false, true),
                         [](const auto& AInfo) { return AInfo.param ? "TubeOctets" : "Tcp"; });

}  // namespace
}  // namespace ql::test_InterlocuteurServiceCommunication
