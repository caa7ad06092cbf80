// Interlocutors of two processes joined by the TCP network communicants: the
// server process runs the controller's TCP server, this process a TCP client,
// each behind its connector of exchange format 17 (the road of a console
// across the network). Calls, notifications, a callback and a call
// interrupted by its time-out cross as network orders.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/tcp/ServiceCommVclCS.h"
#include "comm/interlocuteurs/TimeoutInterlocuteur.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/tcp/VclClient.h"
#include "comm/tcp/VclServeur.h"
#include "framework/application/InformationApplication.h"
#include "framework/base/Format.h"
#include "framework/boucle/Attente.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/services/I_CallbackStatutOperation.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "comm/interlocuteurs/SerialisateurParametreCallback.h"
#include "tests/comm/interlocuteurs/CallbackEnregistreur.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_InterlocuteursOrdresTcp {

// The service of the server process. Diffuser notifies its value to the
// clients before it returns; RappelerAvec calls the caller's callback once;
// Patienter returns only once the test released it.
struct IServiceOrdresTcp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0B7D5E22-9C41-4A8E-B3F6-58E1D07A2C94}");
  virtual int32_t Multiplier(int32_t A, int32_t B) = 0;
  virtual void Refuser(const String& AMessage) = 0;
  virtual void Diffuser(int32_t AValeur) = 0;
  virtual void RappelerAvec(int32_t AValeur, const IPtr<ICallbackStatutOperation>& ACallback) = 0;
  virtual int32_t Patienter() = 0;
};
QL_SERVICE_INVOCABLE(IServiceOrdresTcp, (Multiplier, "A, B"), (Refuser, "AMessage"), (Diffuser, "AValeur"),
                     (RappelerAvec, "AValeur, ACallback"), (Patienter, ""))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceOrdresTcp)

struct INotifOrdresTcp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{D3A96F10-2E7B-4C05-8B1D-6F4092C5E7A3}");
  virtual void SurDiffusion(int32_t AValeur) = 0;
};
QL_SERVICE_INVOCABLE(INotifOrdresTcp, (SurDiffusion, "AValeur"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifOrdresTcp)

namespace {

// The file whose creation releases Patienter.
constexpr char kVariableLiberationOrdres[] = "QL_TEST_LIBERATION_ORDRES_TCP";
const std::vector<uint8_t> kCleCanalOrdres = {0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A};

IPtr<TInfoServiceInvocable> InfoServiceOrdresTcp() {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceOrdresTcp>();
  info->MethodeParNom(u"RappelerAvec")
      ->DeclarerSerialisateurParametre(u"ACallback", Creer<TSerialisateurParametreCallback>(
                                                         TInfoServiceInvocableAuto::Create<ICallbackStatutOperation>()));
  return info;
}

class TServiceOrdresTcp : public TImplemente<TServiceInvocable, IServiceOrdresTcp> {
 public:
  using TImplemente::TImplemente;
  int32_t Multiplier(int32_t A, int32_t B) override { return A * B; }
  void Refuser(const String& AMessage) override { throw Exception(AMessage); }
  void Diffuser(int32_t AValeur) override {
    Notifications->GetInvocateur<INotifOrdresTcp>()->InvocateurDe<INotifOrdresTcp>()->SurDiffusion(AValeur);
  }
  void RappelerAvec(int32_t AValeur, const IPtr<ICallbackStatutOperation>& ACallback) override {
    ACallback->SignalerEchecCode(AValeur, Format(u"rappel TCP %d", AValeur));
  }
  int32_t Patienter() override {
    const char* fichier = std::getenv(kVariableLiberationOrdres);
    const auto echeance = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (fichier != nullptr && !std::filesystem::exists(fichier) && std::chrono::steady_clock::now() < echeance)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 1;
  }

  TGestionnaireInvocateursMultiplesCS* Notifications = nullptr;

 protected:
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(InfoServiceOrdresTcp(), kTousTypesClients,
                                                                           false));
  }
};

IPtr<IInformationApplication> InformationOrdresTcp(TypeGenreApplicationQuorlane AGenre) {
  return Creer<TInformationApplication>(u"VELMORA", PQL_KX, AGenre, TypeVersion::Create({2025, 3}), win64, FRANCE,
                                        seAucune);
}

// A communicant behind its connector of exchange format 17 and the
// interlocutor over it; every channel is keyed once identified.
struct TExtremiteOrdresTcp : test::TExtremiteInterlocuteur {
  TExtremiteOrdresTcp(IPtr<TQLClientServeur> ACommunicant, uint32_t ARoles)
      : TExtremiteInterlocuteur(
            Creer<TConnecteurVclCS>(ACommunicant, test::AttenteProcessusInterlocuteurs(),
                                    Creer<TFabriqueInvocateursInterlocuteurs>(
                                        kTypeClientControleur, test::AttenteProcessusInterlocuteurs(), nullptr)),
            ARoles, kCleCanalOrdres),
        Communicant(std::move(ACommunicant)) {}
  IPtr<TQLClientServeur> Communicant;
};

class TAbonneDiffusions : public TImplemente<TObjetInterfacable, INotifOrdresTcp> {
 public:
  TAbonneDiffusions() : TImplemente(true) {}
  void SurDiffusion(int32_t AValeur) override { Recues.push_back(AValeur); }
  std::vector<int32_t> Recues;
};

// The server process: the controller's TCP server on 127.0.0.1 (its port
// told to the parent, then its interlocutor's identifier), serving until the
// client's channel has come and gone.
TEST(InterlocuteursOrdresTcpRole, DISABLED_RoleServeur) {
  TServicesApplication::Finaliser();
  IPtr<TQLServeurLicences> communicant =
      Creer<TQLServeurLicences>(InformationOrdresTcp(KAP_Controleur), 0, nullptr, nullptr, nullptr);
  communicant->SetAdresseLocale(u"127.0.0.1");
  TExtremiteOrdresTcp serveur(communicant, 0x2000);
  test::TTypeClientCanauxDeTest typeClient{serveur, kTypeClientControleur};
  auto service = CreerService<TServiceOrdresTcp>(serveur.Interlocuteur->GetServices());
  service->Notifications = serveur.Interlocuteur->GetNotificationsCS();
  auto proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      TInfoServiceInvocableAuto::Create<INotifOrdresTcp>(), kTousTypesClients, true);
  proxy->SetInvocateur(CreerInvocateurNotificationInterlocuteur(serveur.Interlocuteur, kTousTypesClients));
  service->Notifications->AjouterProxy(proxy, apiInvocateurDelencheProxy);
  serveur.Interlocuteur->ActiverConnecteur(true);
  ASSERT_TRUE(communicant->EstActif());
  test::SignalerAuParent(std::to_string(communicant->GetPort()));
  test::SignalerAuParent(StringVersUtf8(serveur.Interlocuteur->GetIdentifiant().EnTexte()));
  ASSERT_TRUE(serveur.Pomper([&] { return !serveur.Vus.empty(); }, 30));
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.Ferme(); }, 60));
  serveur.Arreter();
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

class InterlocuteursOrdresTcp : public ::testing::Test {
 protected:
  void SetUp() override { TServicesApplication::Finaliser(); }
  void TearDown() override {
    if (Client) Client->Arreter();
    Client.reset();
    ClientTcp = nullptr;
    Proxies.clear();
    TServicesApplication::Finaliser();
  }

  // Starts the server process and connects a TCP client of this process to
  // it; false unless the server's image came within 10 s.
  bool Connecter() {
    Serveur = test::LancerRoleEnfant("InterlocuteursOrdresTcpRole.DISABLED_RoleServeur");
    const std::optional<std::string> port = test::LigneRoleEnfant(*Serveur);
    const std::optional<std::string> id = test::LigneRoleEnfant(*Serveur);
    if (!port || !id) return false;
    IdServeur = TGUID::DepuisTexte(Utf8VersString(*id));
    ClientTcp = Creer<TQLClient>(InformationOrdresTcp(KAP_Client));
    IPtr<TQLClient> communicant = ClientTcp;
    communicant->Client().SetAdresseDistant(u"127.0.0.1");
    communicant->Client().SetPortDistant(static_cast<uint16_t>(std::stoi(*port)));
    Client = std::make_unique<TExtremiteOrdresTcp>(communicant, 0x8);
    Client->Interlocuteur->ActiverConnecteur(true);
    return Client->Pomper([&] { return !Client->Chiffres.empty() && Client->Image(IdServeur); });
  }
  IPtr<IServiceOrdresTcp> ServiceCharge() {
    InterlocuteurRouteur(Client->Image(IdServeur)).ChargerProxies(nullptr);
    return Client->Image(IdServeur)->GetServices()->GetService<IServiceOrdresTcp>();
  }
  // The client closes: the server process sees its channel go and ends.
  void Terminer() {
    Client->Arreter();
    EXPECT_EQ(test::LigneRoleEnfant(*Serveur), "fin");
    EXPECT_EQ(Serveur->Attendre(), 0);
  }

  std::unique_ptr<platform::TProcessusEnfant> Serveur;
  TGUID IdServeur{};
  IPtr<TQLClient> ClientTcp;
  std::unique_ptr<TExtremiteOrdresTcp> Client;
  std::vector<IPtr<TProxyGeneriqueServiceInvocable>> Proxies;
};

// Blocking calls, a raised exception and a client-server notification go
// through network orders on the TCP connection.
TEST_F(InterlocuteursOrdresTcp, CallsAndNotificationsBetweenTwoProcesses) {
  ASSERT_TRUE(Connecter());
  // The channel is the client's identified connection to the controller's
  // server.
  EXPECT_NE(ClientTcp->Client().IdentConnexionDirecte(), 0);
  EXPECT_EQ(ClientTcp->Client().IdentConnexionServeurLicences(), ClientTcp->Client().IdentConnexionDirecte());
  const IPtr<IInterlocuteur> image = Client->Image(IdServeur);
  TGestionnaireInvocateursMultiplesCS notifications;
  auto abonne = Creer<TAbonneDiffusions>();
  notifications.GetInvocateur<INotifOrdresTcp>()->AjouterAbonne(IPtr<IInterface>(abonne));
  InterlocuteurRouteur(image).ChargerProxies(&notifications);
  const IPtr<IServiceOrdresTcp> service = image->GetServices()->GetService<IServiceOrdresTcp>();
  ASSERT_TRUE(service);
  EXPECT_EQ(service->Multiplier(6, 7), 42);
  EXPECT_EQ(MessageLeve([&] { service->Refuser(u"refusé côté serveur"); }), u"refusé côté serveur");
  EXPECT_EQ(service->Multiplier(-3, 3), -9);
  service->Diffuser(11);
  ASSERT_TRUE(Client->Pomper([&] { return !abonne->Recues.empty(); }));
  EXPECT_EQ(abonne->Recues, std::vector<int32_t>{11});
  InterlocuteurRouteur(image).DechargerProxies(&notifications);
  Terminer();
}

// A callback lent by the caller is called by the server during the request;
// a call interrupted by its time-out ends at once, and its late response is
// dropped without harm to the next calls.
TEST_F(InterlocuteursOrdresTcp, CallbackAndTimeOutBetweenTwoProcesses) {
  TDossierTemporaireTest dossier;
  const std::string liberation = (dossier.Chemin() / "liberation").string();
  TVariableEnvironnementTemporaire variable(kVariableLiberationOrdres, liberation.c_str());
  ASSERT_TRUE(Connecter());
  const IPtr<IServiceOrdresTcp> service = ServiceCharge();
  ASSERT_TRUE(service);

  auto callback = Creer<test::TCallbackEnregistreur>();
  service->RappelerAvec(5, callback);
  EXPECT_EQ(callback->Appels, std::vector<String>{u"rappel TCP 5"});
  const IPtr<IGestionnaireReponsesServicesInvocables> reponses = Client->Image(IdServeur)->GetGestionnaireReponses();
  EXPECT_TRUE(Client->Pomper([&] { return reponses->AucunAbonne(); }));
  EXPECT_EQ(callback->Fins, 1);

  {
    const IPtr<TTimeoutInterlocuteur> delai = Creer<TTimeoutInterlocuteur>(200, nullptr);
    const IPtr<IServiceOrdresTcp> lent = test::ServiceParProxyLocal<IServiceOrdresTcp>(
        InfoServiceOrdresTcp(), Client->Image(IdServeur),
        Creer<TFabriqueInvocateursInterlocuteurs>(kTypeClientControleur, test::AttenteProcessusInterlocuteurs(), delai),
        Proxies);
    ASSERT_TRUE(lent);
    EXPECT_EQ(MessageLeve([&] { lent->Patienter(); }),
              ChargerChaineRessource(TimeoutInterlocuteur_RS_DureeMaximaleDepassee));
  }
  std::ofstream(liberation).put('1');
  EXPECT_EQ(service->Multiplier(2, 3), 6);
  EXPECT_EQ(service->Multiplier(4, 5), 20);
  Terminer();
}

}  // namespace
}  // namespace ql::test_InterlocuteursOrdresTcp
