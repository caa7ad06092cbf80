#include "comm/transport/InterlocuteurServiceCommunication.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/interlocuteurs/ItineraireAppelant.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "comm/transport/PointDAttacheTubesNommes.h"
#include "comm/transport/SequenceurCommunication.h"
#include "comm/interlocuteurs/SerialisateurParametreCallback.h"
#include "comm/interlocuteurs/TimeoutInterlocuteur.h"
#include "framework/base/AccesNonAligne.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/invocation/interlocuteurs/AbonneInterlocuteurSansEffet.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/services/I_CallbackStatutOperation.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/comm/interlocuteurs/CallbackEnregistreur.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_InterlocuteurServiceCommunication {

// The service the server process offers. Notifier sends AValeur to the
// clients as a client-server notification before it returns; Rappeler calls
// the caller's callback once; Ralentir returns only once the test released
// it; ReponsesRecues counts the responses that reached the server's
// channels; EmettreCle issues a key for the caller's channel (under the
// fixed key, before any channel key exists) and FermerCanalAppelant closes
// the caller's channel.
struct IServiceEssaiDistant : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3E9A1C57-6D20-4B8F-9A41-E2C7508F1D36}");
  virtual int32_t Additionner(int32_t A, int32_t B) = 0;
  virtual void Echouer(const String& AMessage) = 0;
  virtual void Notifier(int32_t AValeur) = 0;
  virtual void Rappeler(int32_t AValeur, const IPtr<ICallbackStatutOperation>& ACallback) = 0;
  virtual int32_t Ralentir() = 0;
  virtual int32_t ReponsesRecues() = 0;
  virtual std::vector<uint8_t> EmettreCle() = 0;
  virtual bool FermerCanalAppelant() = 0;
};
QL_SERVICE_INVOCABLE(IServiceEssaiDistant, (Additionner, "A, B"), (Echouer, "AMessage"), (Notifier, "AValeur"),
                     (Rappeler, "AValeur, ACallback"), (Ralentir, ""), (ReponsesRecues, ""), (EmettreCle, ""),
                     (FermerCanalAppelant, ""))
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
using test::TCallbackEnregistreur;
using test::TTubeDeTest;

// The channel: "tcp" (TCP on 127.0.0.1) or a pipe name (a local socket in
// byte mode).
constexpr char kVariableCanal[] = "QL_TEST_CANAL_INTERLOCUTEUR";
// Set: the server joins the relay at this address ("pret" for a pipe)
// instead of listening.
constexpr char kVariableRelais[] = "QL_TEST_RELAIS_INTERLOCUTEUR";
// "0": the server keys no channel of its own accord.
constexpr char kVariableCleAuto[] = "QL_TEST_CLE_AUTO_INTERLOCUTEUR";
// The file whose creation releases Ralentir.
constexpr char kVariableLiberation[] = "QL_TEST_LIBERATION_INTERLOCUTEUR";
const std::vector<uint8_t> kCleCanal = {0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A};

// The description both sides use: the callback travels through its
// serializer, the key is asked for under the fixed key.
IPtr<TInfoServiceInvocable> InfoServiceEssai() {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceEssaiDistant>();
  info->MethodeParNom(u"Rappeler")
      ->DeclarerSerialisateurParametre(u"ACallback", Creer<TSerialisateurParametreCallback>(
                                                         TInfoServiceInvocableAuto::Create<ICallbackStatutOperation>()));
  info->MethodeParNom(u"EmettreCle")->AutorisationsSpeciales = kAutorisationCleFixe;
  return info;
}

// Counts the responses among the items a channel delivers, read from their
// flags in clear before the intermediary takes them.
class TCompteurReponsesRecues : public TImplemente<TObjetInterfacable, IAbonneCommunication> {
 public:
  TCompteurReponsesRecues() : TImplemente(true) {}
  void TraiterActivation() override {}
  void TraiterDesactivation() override {}
  void TraiterOuvertureCanal(uint64_t, const String&) override {}
  void TraiterFermetureCanal(uint64_t) override {}
  void TraiterEnvoiDonnees(uint64_t, int32_t) override {}
  void TraiterReceptionDonnees(uint64_t, std::vector<uint8_t>& ADonnees) override {
    try {
      for (std::span<const uint8_t> item : LirePaquetIntermediaire(ADonnees))
        if (item.size() >= 4 && (LirePetitBoutiste32(item.data()) & kMessageReponse) != 0) ++Reponses;
    } catch (const std::exception&) {
      // The intermediary reports what it cannot read.
    }
  }
  void TraiterErreur(uint64_t, const String&, int32_t) override {}
  void TraiterTrace(const String&) override {}
  int32_t Reponses = 0;
};

class TServiceEssaiDistant : public TImplemente<TServiceInvocable, IServiceEssaiDistant> {
 public:
  using TImplemente::TImplemente;
  int32_t Additionner(int32_t A, int32_t B) override { return A + B; }
  void Echouer(const String& AMessage) override { throw Exception(AMessage); }
  void Notifier(int32_t AValeur) override {
    Notifications->GetInvocateur<INotifEssaiDistant>()->InvocateurDe<INotifEssaiDistant>()->SurValeur(AValeur);
  }
  void Rappeler(int32_t AValeur, const IPtr<ICallbackStatutOperation>& ACallback) override {
    ACallback->SignalerEchecCode(AValeur, Format(u"rappel %d", AValeur));
  }
  int32_t Ralentir() override {
    const char* fichier = std::getenv(kVariableLiberation);
    const auto echeance = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (fichier != nullptr && !std::filesystem::exists(fichier) && std::chrono::steady_clock::now() < echeance)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 1;
  }
  int32_t ReponsesRecues() override { return Compteur->Reponses; }
  std::vector<uint8_t> EmettreCle() override { return EmettreCleCanalAppelant(Ici); }
  bool FermerCanalAppelant() override {
    return FermerCanalVers(Ici, InterlocuteurRouteur(Ici).GetIdAppelant());
  }

  TGestionnaireInvocateursMultiplesCS* Notifications = nullptr;
  IPtr<IInterlocuteur> Ici;
  IPtr<TCompteurReponsesRecues> Compteur;

 protected:
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(InfoServiceEssai(), kTousTypesClients,
                                                                           false));
  }
};

// The client end of the channel a role announced with ALigne.
IPtr<IPointDAttacheCanauxCommunication> PointClient(const std::string& ALigne) {
  const std::string canal = std::getenv(kVariableCanal);
  if (canal != "tcp") return Creer<TPointDAttacheClientTubeNomme>(Utf8VersString(canal), kGenericReadWrite, 0);
  return Creer<TPointDAttacheClientSocket>(*platform::AdresseSocketDepuisTexte(platform::kFamilleIPv4, ALigne));
}

// The server end of the channel named by the environment.
IPtr<IPointDAttacheCanauxCommunication> PointServeur() {
  const std::string canal = std::getenv(kVariableCanal);
  if (canal != "tcp") return ServeurTube(canal);
  return ServeurTcpLocal();
}

// Once it listens, the line that tells a client how to reach APoint.
std::string LigneServeur(const IPtr<IPointDAttacheCanauxCommunication>& APoint) {
  const auto* tcp = dynamic_cast<TPointDAttacheServeurSockets*>(APoint.Get());
  return tcp != nullptr ? platform::AdresseEnTexte(tcp->AdresseEcoute()) : "pret";
}

// The fatal errors an interlocutor reports (a channel closed on bytes it
// could not read), as one text. A write that finds its pipe closed by the
// other end is not one of them: when a channel is closed, a write already
// under way on the other side meets the close or not, by timing.
class TAbonneErreursFatales : public TAbonneInterlocuteurSansEffet {
 public:
  void SurErreur(const IPtr<IInterlocuteur>&, const String& AMessage, bool AFatale) override {
    if (AFatale && AMessage != EcritureSurTubeFerme()) Texte += " " + StringVersUtf8(AMessage);
  }
  std::string Texte;

 private:
  static const String& EcritureSurTubeFerme() {
    static const String message =
        FormaterErreurWindowsRes(SequenceurCommunication_RS_ErreurEcriture_DS, platform::ERROR_BROKEN_PIPE, u"");
    return message;
  }
};

// A connector over the attach point and its interlocutor; the first
// ClesAuto channels that open are keyed with kCleCanal as soon as they
// exist.
struct TExtremite : test::TExtremiteInterlocuteur {
  TExtremite(IPtr<IPointDAttacheCanauxCommunication> APoint, uint32_t ARoles)
      : TExtremiteInterlocuteur(
            Creer<TConnecteurPointDAttache>(APoint, test::AttenteProcessusInterlocuteurs(),
                                            Creer<TFabriqueInvocateursInterlocuteurs>(
                                                kTypeClientControleur, test::AttenteProcessusInterlocuteurs(), nullptr),
                                            kVersionPaquetIntermediaire),
            ARoles, kCleCanal) {
    Interlocuteur->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(Erreurs));
  }

  IPtr<TAbonneErreursFatales> Erreurs = Creer<TAbonneErreursFatales>();
};

// AImage's service through a proxy made here from the shared description,
// calling through AFabrique.
IPtr<IServiceEssaiDistant> ServiceLocal(const IPtr<IInterlocuteur>& AImage,
                                        const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabrique,
                                        std::vector<IPtr<TProxyGeneriqueServiceInvocable>>& AProxies) {
  return test::ServiceParProxyLocal<IServiceEssaiDistant>(InfoServiceEssai(), AImage, AFabrique, AProxies);
}

class TAbonneValeursDistantes : public TImplemente<TObjetInterfacable, INotifEssaiDistant> {
 public:
  TAbonneValeursDistantes() : TImplemente(true) {}
  void SurValeur(int32_t AValeur) override { Recues.push_back(AValeur); }
  std::vector<int32_t> Recues;
};

// The server process: serves the test service until the client's channel
// has come and gone. It listens on the channel of the environment (its
// address told to the parent), or joins the relay there; then it tells its
// interlocutor's identifier.
TEST(InterlocuteurServiceCommunicationRole, DISABLED_RoleServeur) {
  TServicesApplication::Finaliser();
  ASSERT_NE(std::getenv(kVariableCanal), nullptr);
  const char* relais = std::getenv(kVariableRelais);
  const char* cleAuto = std::getenv(kVariableCleAuto);
  const IPtr<IPointDAttacheCanauxCommunication> point = relais != nullptr ? PointClient(relais) : PointServeur();
  TExtremite serveur(point, 0x2000);
  if (cleAuto != nullptr && std::string(cleAuto) == "0") serveur.ClesAuto = 0;
  // The end point decides who its callers are: the role serves every
  // request arriving over its channels, the relay's included, as a
  // controller-kind client's.
  serveur.Interlocuteur->SetTypeClientCanaux(kTypeClientControleur);
  auto service = CreerService<TServiceEssaiDistant>(serveur.Interlocuteur->GetServices());
  service->Ici = serveur.Interlocuteur;
  service->Compteur = Creer<TCompteurReponsesRecues>();
  serveur.Connecteur->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(service->Compteur));
  // Its notifications go to the images of the server in the other processes.
  service->Notifications = serveur.Interlocuteur->GetNotificationsCS();
  auto proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      TInfoServiceInvocableAuto::Create<INotifEssaiDistant>(), kTousTypesClients, true);
  proxy->SetInvocateur(CreerInvocateurNotificationInterlocuteur(serveur.Interlocuteur, kTousTypesClients));
  service->Notifications->AjouterProxy(proxy, apiInvocateurDelencheProxy);
  serveur.Interlocuteur->ActiverConnecteur(true);
  if (relais != nullptr) {
    ASSERT_TRUE(serveur.Pomper([&] { return !serveur.Interlocuteur->GetInterlocuteursConnectes().empty(); }, 30));
  }
  test::SignalerAuParent(relais != nullptr ? "pret" : LigneServeur(point));
  test::SignalerAuParent(StringVersUtf8(serveur.Interlocuteur->GetIdentifiant().EnTexte()));
  ASSERT_TRUE(serveur.Pomper([&] { return !serveur.Vus.empty(); }, 30));
  ASSERT_TRUE(serveur.Pomper([&] { return serveur.Ferme(); }, 60));
  serveur.Arreter();
  test::SignalerAuParent("fin" + serveur.Erreurs->Texte);
  TServicesApplication::Finaliser();
}

// The relay process: one interlocutor listening on the channel of the
// environment, which the server joins first (that channel alone is keyed
// here: the server keys its end too) and the client next. It ends once both
// channels have come and gone.
TEST(InterlocuteurServiceCommunicationRole, DISABLED_RoleRelais) {
  TServicesApplication::Finaliser();
  ASSERT_NE(std::getenv(kVariableCanal), nullptr);
  const IPtr<IPointDAttacheCanauxCommunication> point = PointServeur();
  TExtremite relais(point, 0x2000);
  relais.ClesAuto = 1;
  relais.Interlocuteur->ActiverConnecteur(true);
  test::SignalerAuParent(LigneServeur(point));
  ASSERT_TRUE(relais.Pomper([&] { return relais.Vus.size() == 2; }, 60));
  ASSERT_TRUE(relais.Pomper([&] { return relais.Ferme(); }, 60));
  relais.Arreter();
  test::SignalerAuParent("fin" + relais.Erreurs->Texte);
  TServicesApplication::Finaliser();
}

class InterlocuteurServiceCommunication : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    TServicesApplication::Finaliser();
    if (GetParam()) Tube.emplace();
    Canal.emplace(kVariableCanal, GetParam() ? Tube->Nom.c_str() : "tcp");
  }
  void TearDown() override {
    // No channel of the client closed on bytes it could not read.
    if (Client) {
      EXPECT_EQ(Client->Erreurs->Texte, "");
      Client->Arreter();
    }
    Client.reset();
    Proxies.clear();
    TServicesApplication::Finaliser();
  }

  // Starts the role ARole and reads the line that tells how to reach it.
  std::string Lancer(const std::string& ARole, std::unique_ptr<platform::TProcessusEnfant>& AEnfant) {
    AEnfant = test::LancerRoleEnfant("InterlocuteurServiceCommunicationRole." + ARole);
    const std::optional<std::string> ligne = test::LigneRoleEnfant(*AEnfant);
    EXPECT_TRUE(ligne);
    return ligne.value_or("");
  }
  // Starts the server (joining the relay announced with ARelais when given)
  // and reads its identifier.
  bool LancerServeur(const std::optional<std::string>& ARelais = std::nullopt) {
    std::optional<TVariableEnvironnementTemporaire> relais;
    if (ARelais) relais.emplace(kVariableRelais, ARelais->c_str());
    AdresseServeur = Lancer("DISABLED_RoleServeur", Serveur);
    const std::optional<std::string> id = test::LigneRoleEnfant(*Serveur);
    if (!id) return false;
    IdServeur = TGUID::DepuisTexte(Utf8VersString(*id));
    return true;
  }
  // Connects the client of this process to what ALigne announced; false
  // unless the server's image came within 10 s.
  bool Connecter(const std::string& ALigne, size_t AClesAuto) {
    Client = std::make_unique<TExtremite>(PointClient(ALigne), 0x8);
    Client->ClesAuto = AClesAuto;
    Client->Interlocuteur->ActiverConnecteur(true);
    return Client->Pomper([&] { return Client->Chiffres.size() >= AClesAuto && Client->Image(IdServeur); });
  }
  // The server's service through the proxies loaded from it.
  IPtr<IServiceEssaiDistant> ServiceCharge() {
    InterlocuteurRouteur(Client->Image(IdServeur)).ChargerProxies(nullptr);
    return Client->Image(IdServeur)->GetServices()->GetService<IServiceEssaiDistant>();
  }
  // Asks for a key under the fixed key and sets it on this end: after it,
  // exchanges without the fixed key pass.
  std::vector<uint8_t> ObtenirCle() {
    const IPtr<IServiceEssaiDistant> service =
        ServiceLocal(Client->Image(IdServeur), Client->Connecteur->GetFabriqueInvocateurs(), Proxies);
    const std::vector<uint8_t> cle = service->EmettreCle();
    if (!Client->Ferme()) Client->Interlocuteur->IntermediairesOuverts()[0]->DefinirCleChiffrement(cle);
    return cle;
  }
  // Has the server close the caller's channel: the channel goes before the
  // call's response could leave, and the waiting call ends with it.
  void FermerParLeServeur(const IPtr<IServiceEssaiDistant>& AService) {
    EXPECT_EQ(MessageLeve([&] { AService->FermerCanalAppelant(); }), u"Le canal de communication a été fermé.");
    EXPECT_TRUE(Client->Pomper([&] { return Client->Ferme(); }));
  }
  // The role's last line: "fin", followed by the fatal errors it saw.
  void AttendreFin(std::unique_ptr<platform::TProcessusEnfant>& AEnfant) {
    EXPECT_EQ(test::LigneRoleEnfant(*AEnfant), "fin");
    EXPECT_EQ(AEnfant->Attendre(), 0);
  }

  std::optional<TTubeDeTest> Tube;
  std::optional<TVariableEnvironnementTemporaire> Canal;
  std::unique_ptr<platform::TProcessusEnfant> Serveur;
  std::string AdresseServeur;
  TGUID IdServeur{};
  std::unique_ptr<TExtremite> Client;
  std::vector<IPtr<TProxyGeneriqueServiceInvocable>> Proxies;
};

TEST_P(InterlocuteurServiceCommunication, AppelsBloquantsNotificationEntreDeuxProcessusPuisFermetureNegociee) {
  ASSERT_TRUE(LancerServeur());
  ASSERT_TRUE(Connecter(AdresseServeur, 1));
  const IPtr<IInterlocuteur> image = Client->Image(IdServeur);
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
  ASSERT_TRUE(Client->Pomper([&] { return !abonne->Recues.empty(); }));
  EXPECT_EQ(abonne->Recues, std::vector<int32_t>{7});
  InterlocuteurRouteur(image).DechargerProxies(&notifications);

  // The negotiated close: both ends close, and the server process ends.
  Client->Interlocuteur->RouterSignalCanal(Client->Interlocuteur->GetIdentifiant(), IdServeur, IdServeur);
  ASSERT_TRUE(Client->Pomper([&] { return Client->Ferme(); }));
  AttendreFin(Serveur);
}

// A callback lent by the caller is called by the server during the request;
// a call interrupted by the time-out ends at once with the interruption,
// reflected here: no response crosses to the server, and the late response
// is dropped.
TEST_P(InterlocuteurServiceCommunication, CallbackEtInterruptionParDelaiEntreDeuxProcessus) {
  TDossierTemporaireTest dossier;
  const std::string liberation = (dossier.Chemin() / "liberation").string();
  TVariableEnvironnementTemporaire variable(kVariableLiberation, liberation.c_str());
  ASSERT_TRUE(LancerServeur());
  ASSERT_TRUE(Connecter(AdresseServeur, 1));
  const IPtr<IServiceEssaiDistant> service = ServiceCharge();
  ASSERT_TRUE(service);

  auto callback = Creer<TCallbackEnregistreur>();
  service->Rappeler(5, callback);
  EXPECT_EQ(callback->Appels, std::vector<String>{u"rappel 5"});
  const IPtr<IGestionnaireReponsesServicesInvocables> reponses = Client->Image(IdServeur)->GetGestionnaireReponses();
  EXPECT_TRUE(Client->Pomper([&] { return reponses->AucunAbonne(); }));
  EXPECT_EQ(callback->Fins, 1);

  {
    const IPtr<TTimeoutInterlocuteur> delai = Creer<TTimeoutInterlocuteur>(200, nullptr);
    const IPtr<IServiceEssaiDistant> lent = ServiceLocal(
        Client->Image(IdServeur),
        Creer<TFabriqueInvocateursInterlocuteurs>(kTypeClientControleur, test::AttenteProcessusInterlocuteurs(), delai), Proxies);
    EXPECT_EQ(MessageLeve([&] { lent->Ralentir(); }),
              ChargerChaineRessource(TimeoutInterlocuteur_RS_DureeMaximaleDepassee));
  }
  std::ofstream(liberation).put('1');
  // Ralentir's late response came and went unnoticed; the server saw no
  // response at all.
  EXPECT_EQ(service->ReponsesRecues(), 0);
  EXPECT_EQ(service->Additionner(1, 2), 3);

  FermerParLeServeur(service);
  AttendreFin(Serveur);
}

// A caller directly connected, with no channel key: the key the server
// issues is applied by the server's own interlocutor on its end, the caller
// sets it on its own, and exchanges without the fixed key then pass both
// ways; the server then closes the caller's channel.
TEST_P(InterlocuteurServiceCommunication, CleEmiseVersUnAppelantDirect) {
  TVariableEnvironnementTemporaire sansCle(kVariableCleAuto, "0");
  ASSERT_TRUE(LancerServeur());
  ASSERT_TRUE(Connecter(AdresseServeur, 0));
  EXPECT_EQ(ObtenirCle().size(), kTailleCleCanal);
  const IPtr<IServiceEssaiDistant> service = ServiceCharge();
  ASSERT_TRUE(service);
  EXPECT_EQ(service->Additionner(20, 22), 42);
  EXPECT_EQ(MessageLeve([&] { service->Echouer(u"refusé"); }), u"refusé");
  FermerParLeServeur(service);
  AttendreFin(Serveur);
}

// Three processes: the caller here reaches the server through a relay
// process. The key the server issues crosses to the relay, whose
// interlocutor applies it on its channel to the caller; exchanges without
// the fixed key then pass both ways. The server's close of the caller's
// channel closes its channel to the relay once the signal is written, and
// the relay closes its channel to the caller.
TEST_P(InterlocuteurServiceCommunication, CleEtFermetureAtraversUnRelais) {
  std::unique_ptr<platform::TProcessusEnfant> relais;
  const std::string ligneRelais = Lancer("DISABLED_RoleRelais", relais);
  ASSERT_TRUE(LancerServeur(ligneRelais));
  ASSERT_TRUE(Connecter(ligneRelais, 0));
  EXPECT_EQ(ObtenirCle().size(), kTailleCleCanal);
  const IPtr<IServiceEssaiDistant> service = ServiceCharge();
  ASSERT_TRUE(service);
  EXPECT_EQ(service->Additionner(20, 22), 42);
  auto callback = Creer<TCallbackEnregistreur>();
  service->Rappeler(9, callback);
  EXPECT_EQ(callback->Appels, std::vector<String>{u"rappel 9"});
  FermerParLeServeur(service);
  AttendreFin(Serveur);
  AttendreFin(relais);
}

INSTANTIATE_TEST_SUITE_P(Canaux, InterlocuteurServiceCommunication, ::testing::Values(false, true),
                         [](const auto& AInfo) { return AInfo.param ? "TubeOctets" : "Tcp"; });

}  // namespace
}  // namespace ql::test_InterlocuteurServiceCommunication
