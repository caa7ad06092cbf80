// A served base and its copies in two processes, over TCP on 127.0.0.1: the
// serving process changes its base in the transactions of a service called
// from the client process, and sends notifications and callbacks through the
// base; the client's copy receives the changes as modification commands,
// then the notifications and callbacks, in that order.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/interlocuteurs/SerialisateurParametreCallback.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "data/netbase/GestionNotificationsCommandesModifications.h"
#include "data/netbase/ImplNotifieurCSCommandesModification.h"
#include "data/netdonnees/FiltreCiblesCommandesModification.h"
#include "data/transactions/InvocateursCommandesNotifications.h"
#include "data/transactions/NetBaseTrans.h"
#include "data/transactions/NotifiantCommandesModificationsNotificationsCS.h"
#include "framework/boucle/Attente.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/services/I_CallbackStatutOperation.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/data/netbase/AbonneEmetteurDeTest.h"
#include "tests/data/transactions/NetBaseTransDeTest.h"

namespace ql::test_DiffusionCommandesBase {

// The service of the served base. Creer adds an article named ANom in a
// transaction, notifies its name inside it, then commits (or rolls back
// when AAnnuler); DevenirCible makes the caller a command target of the
// base; Rappeler reports ACode through the callback and lets it go;
// CommandesEcrites counts the commands the base wrote to its journal.
struct IServiceBaseDiffusee : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0B7D35A2-6C1E-4F84-9E27-D513A86C4F90}");
  virtual void Creer(const String& ANom, bool AAnnuler) = 0;
  virtual void DevenirCible() = 0;
  virtual void Rappeler(int32_t ACode, const IPtr<ICallbackStatutOperation>& ACallback) = 0;
  virtual int32_t CommandesEcrites() = 0;
};
QL_SERVICE_INVOCABLE(IServiceBaseDiffusee, (Creer, "ANom, AAnnuler"), (DevenirCible), (Rappeler, "ACode, ACallback"),
                     (CommandesEcrites))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceBaseDiffusee)

struct INotifBaseDiffusee : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5E1A9C07-3D42-4B6F-8A15-C7209E64B3D8}");
  virtual void SurCree(const String& ANom) = 0;
};
QL_SERVICE_INVOCABLE(INotifBaseDiffusee, (SurCree, "ANom"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifBaseDiffusee)

namespace {

using tests::TArt;

const std::vector<uint8_t> kCleCanalBase = {0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38};

using TBaseDiffusee = tests::TBaseArtsDeTest;

IPtr<TInfoServiceInvocable> InfoServiceBase(const IPtr<IFabriqueInvocateursInterlocuteurs>& AFabriqueCallbacks) {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceBaseDiffusee>();
  info->MethodeParNom(u"Rappeler")
      ->DeclarerSerialisateurParametre(u"ACallback",
                                       Creer<TSerialisateurParametreCallback>(
                                           TInfoServiceInvocableAuto::Create<ICallbackStatutOperation>(),
                                           AFabriqueCallbacks));
  return info;
}

class TServiceBaseDiffusee : public TImplemente<TServiceInvocable, IServiceBaseDiffusee> {
 public:
  TServiceBaseDiffusee(TListeProxiesServicesInvocables* AListe, TBaseDiffusee& ABase,
                       IPtr<IFabriqueInvocateursInterlocuteurs> AFabrique)
      : TImplemente(AListe), FBase(ABase), FFabrique(std::move(AFabrique)) {}

  void Creer(const String& ANom, bool AAnnuler) override {
    const IPtr<ITransactionBase> transaction = FBase.Base->DemarrerTransaction(false);
    FBase.Table->CreerArticle(TArt{0, ANom});
    FBase.Base->GetInterlocuteur()->GetNotificationsCS()->GetInvocateur<INotifBaseDiffusee>()
        ->InvocateurDe<INotifBaseDiffusee>()
        ->SurCree(ANom);
    if (AAnnuler)
      transaction->Rollback();
    else
      transaction->Commit();
  }
  void DevenirCible() override { Cibles.Ajouter(FBase.Base->GetInterlocuteur()->GetIdAppelant()); }
  void Rappeler(int32_t ACode, const IPtr<ICallbackStatutOperation>& ACallback) override {
    ACallback->SignalerEchecCode(ACode, u"rappel");
  }
  int32_t CommandesEcrites() override {
    size_t nombre = 0;
    for (const auto& ecriture : FBase.Ecrivain->Ecritures) nombre += ecriture.size();
    return static_cast<int32_t>(nombre);
  }

  TCiblesCommandes Cibles;

 protected:
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(InfoServiceBase(FFabrique),
                                                                           kTousTypesClients, false));
  }

 private:
  TBaseDiffusee& FBase;
  IPtr<IFabriqueInvocateursInterlocuteurs> FFabrique;
};

// The ends of this test's channels, keyed with kCleCanalBase.
struct TExtremiteBase : test::TExtremiteInterlocuteur {
  TExtremiteBase(IPtr<IPointDAttacheCanauxCommunication> APoint, uint32_t ARoles)
      : TExtremiteInterlocuteur(std::move(APoint), ARoles, test::AttenteProcessusInterlocuteurs(), kCleCanalBase) {}
};

// The serving process: its base on its interlocutor (role 0x2000), the
// commands broadcast to the command targets, the notifications and
// callbacks of its service sent through the base. It tells its address and
// its interlocutor's identifier, and ends once its clients have come and
// gone.
TEST(DiffusionCommandesBaseRole, DISABLED_RoleServeur) {
  TServicesApplication::Finaliser();
  const IPtr<TPointDAttacheServeurSockets> point = test::ServeurTcpLocal();
  TExtremiteBase serveur(point, 0x2000);
  test::TTypeClientCanauxDeTest typeClient{serveur, kTypeClientControleur};
  {
    TBaseDiffusee base(serveur.Interlocuteur);
    InstallerJournalisationCommandes(*base.Base, base.Ecrivain,
                                     Creer<TInstanciateurNotifiantCommandesModificationsNotificationsCS>());
    TGestionnaireInvocateursMultiplesCS& notifications = *serveur.Interlocuteur->GetNotificationsCS();
    // The commands go to the images of the base's interlocutor that are
    // command targets.
    DeclarerProxiesNotification<TImplNotifieurCSCommandesModification>(
        notifications, CreerInvocateurNotificationInterlocuteur(serveur.Interlocuteur, kTousTypesClients));
    // The service's notifications become commands of the base.
    auto proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<INotifBaseDiffusee>(), kTousTypesClients, true);
    proxy->SetInvocateur(Creer<TNetInvocateurNotifications>(*base.Base, kTousTypesClients));
    notifications.AjouterProxy(proxy, apiInvocateurDelencheProxy);
    auto service = CreerService<TServiceBaseDiffusee>(
        serveur.Interlocuteur->GetServices(), base,
        Creer<TFabriqueInvocateursCommandesNotificationsCallbacks>(*base.Base, kTypeClientControleur));
    auto filtre = Creer<TFiltreCiblesCommandesModification>(service->Cibles);
    serveur.Interlocuteur->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(filtre));
    serveur.Interlocuteur->ActiverConnecteur(true);
    test::SignalerAuParent(platform::AdresseEnTexte(point->AdresseEcoute()));
    test::SignalerAuParent(StringVersUtf8(serveur.Interlocuteur->GetIdentifiant().EnTexte()));
    ASSERT_TRUE(serveur.Pomper([&] { return !serveur.Chiffres.empty(); }, 30));
    ASSERT_TRUE(serveur.Pomper([&] { return serveur.Ferme(); }, 60));
    serveur.Interlocuteur->GetAbonnes()->RetirerAbonne(IPtr<IInterface>(filtre));
    serveur.Arreter();
  }
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

// What a client's copy sees: the names notified, each with the articles the
// copy held when it arrived, and the callback outcomes.
class TAbonneCopie : public TImplemente<TObjetInterfacable, INotifBaseDiffusee> {
 public:
  explicit TAbonneCopie(TBaseDiffusee& ACopie) : TImplemente(true), FCopie(ACopie) {}
  void SurCree(const String& ANom) override { Vus.push_back({ANom, FCopie.Noms()}); }
  struct TVu {
    String Nom;
    std::vector<String> Articles;
    bool operator==(const TVu&) const = default;
  };
  std::vector<TVu> Vus;

 private:
  TBaseDiffusee& FCopie;
};

// The codes a callback received, and whether the connection let it go.
struct TSuiviCallback {
  std::vector<int32_t> Codes;
  bool Libere = false;
};

class TCallbackCopie : public TImplemente<TObjetInterfacable, ICallbackStatutOperation> {
 public:
  explicit TCallbackCopie(std::shared_ptr<TSuiviCallback> ASuivi) : TImplemente(true), FSuivi(std::move(ASuivi)) {}
  ~TCallbackCopie() override { FSuivi->Libere = true; }
  void SignalerSucces() override { FSuivi->Codes.push_back(0); }
  void SignalerEchecCode(int32_t ACode, const String&) override { FSuivi->Codes.push_back(ACode); }
  void SignalerEchec(const String&) override { FSuivi->Codes.push_back(-1); }

 private:
  std::shared_ptr<TSuiviCallback> FSuivi;
};

// A client process's side: its connection to the server, the image of the
// server's interlocutor, and its copy of the base on that image.
struct TClient {
  TClient(const std::string& AAdresse, const TGUID& AIdServeur)
      : Extremite(Creer<TPointDAttacheClientSocket>(
                      *platform::AdresseSocketDepuisTexte(platform::kFamilleIPv4, AAdresse)),
                  0x8) {
    Extremite.Interlocuteur->ActiverConnecteur(true);
    Connecte = Extremite.Pomper([&] { return !Extremite.Chiffres.empty() && Extremite.Image(AIdServeur); });
    if (!Connecte) return;
    Image = Extremite.Image(AIdServeur);
    InterlocuteurRouteur(Image).ChargerProxies(nullptr);
    Copie.emplace(Image);
    TGestionNotificationsCommandesModifications::Installer(*Copie->Base);
    Abonne = Creer<TAbonneCopie>(*Copie);
    Image->GetNotificationsCS()->GetInvocateur<INotifBaseDiffusee>()->AjouterAbonne(IPtr<IInterface>(Abonne));
    Image->GetNotificationsCS()->GetInvocateur<IAbonneExecutionCommandesSurClient>()->AjouterAbonne(
        IPtr<IInterface>(Emetteurs));
    Service = Image->GetServices()->GetService<IServiceBaseDiffusee>();
  }
  ~TClient() {
    Service = nullptr;
    Copie.reset();
    Image = nullptr;
    Extremite.Arreter();
  }

  TExtremiteBase Extremite;
  bool Connecte = false;
  IPtr<IInterlocuteur> Image;
  std::optional<TBaseDiffusee> Copie;
  IPtr<TAbonneCopie> Abonne;
  IPtr<TAbonneEmetteurDeTest> Emetteurs = Creer<TAbonneEmetteurDeTest>();
  IPtr<IServiceBaseDiffusee> Service;
};

class DiffusionCommandesBase : public ::testing::Test {
 protected:
  void SetUp() override {
    TServicesApplication::Finaliser();
    Serveur = test::LancerRoleEnfant("DiffusionCommandesBaseRole.DISABLED_RoleServeur");
    const std::optional<std::string> adresse = test::LigneRoleEnfant(*Serveur);
    const std::optional<std::string> id = test::LigneRoleEnfant(*Serveur);
    ASSERT_TRUE(adresse && id);
    Adresse = *adresse;
    IdServeur = TGUID::DepuisTexte(Utf8VersString(*id));
  }
  void TearDown() override {
    if (Serveur) {
      EXPECT_EQ(test::LigneRoleEnfant(*Serveur), "fin");
      EXPECT_EQ(Serveur->Attendre(), 0);
    }
    TServicesApplication::Finaliser();
  }

  std::unique_ptr<platform::TProcessusEnfant> Serveur;
  std::string Adresse;
  TGUID IdServeur{};
};

using TVu = TAbonneCopie::TVu;

TEST_F(DiffusionCommandesBase, TheCopyAppliesTheCommandsThenReceivesTheNotificationNothingAfterARollback) {
  TClient client(Adresse, IdServeur);
  ASSERT_TRUE(client.Connecte);
  ASSERT_TRUE(client.Service);
  client.Service->DevenirCible();
  client.Service->Creer(u"A", false);
  ASSERT_TRUE(client.Extremite.Pomper([&] { return client.Abonne->Vus.size() >= 1; }));
  client.Service->Creer(u"B", true);
  client.Service->Creer(u"C", false);
  ASSERT_TRUE(client.Extremite.Pomper([&] { return client.Abonne->Vus.size() >= 2; }));
  // Each notification came after the article it announces; the rolled-back
  // one never came.
  EXPECT_EQ(client.Abonne->Vus, (std::vector<TVu>{{u"A", {u"A"}}, {u"C", {u"A", u"C"}}}));
  EXPECT_EQ(client.Copie->Noms(), (std::vector<String>{u"A", u"C"}));
  // The commands came from this process's own requests.
  EXPECT_EQ(client.Emetteurs->Emetteurs, (std::vector<bool>{true, true}));
}

TEST_F(DiffusionCommandesBase, ACopyThatIsNoCommandTargetReceivesNothingEvenOfItsOwnRequests) {
  TClient cible(Adresse, IdServeur);
  TClient autre(Adresse, IdServeur);
  ASSERT_TRUE(cible.Connecte && autre.Connecte);
  cible.Service->DevenirCible();
  autre.Service->Creer(u"B", false);
  cible.Service->Creer(u"A", false);
  const auto deuxVus = [&] {
    autre.Extremite.Pomper([] { return true; });
    return cible.Abonne->Vus.size() >= 2;
  };
  ASSERT_TRUE(cible.Extremite.Pomper(deuxVus));
  EXPECT_EQ(cible.Abonne->Vus, (std::vector<TVu>{{u"B", {u"B"}}, {u"A", {u"B", u"A"}}}));
  // Only the second batch came from the target's own request.
  EXPECT_EQ(cible.Emetteurs->Emetteurs, (std::vector<bool>{false, true}));
  EXPECT_TRUE(autre.Abonne->Vus.empty());
  EXPECT_TRUE(autre.Copie->Noms().empty());
  EXPECT_TRUE(autre.Emetteurs->Emetteurs.empty());
}

TEST_F(DiffusionCommandesBase, ACallbackReachesItsLenderThroughTheBaseAndItsEndReleasesIt) {
  TClient client(Adresse, IdServeur);
  ASSERT_TRUE(client.Connecte);
  client.Service->DevenirCible();
  auto suivi = std::make_shared<TSuiviCallback>();
  client.Service->Rappeler(7, Creer<TCallbackCopie>(suivi));
  ASSERT_TRUE(client.Extremite.Pomper([&] { return suivi->Libere; }));
  EXPECT_EQ(suivi->Codes, std::vector<int32_t>{7});
  // Both went as commands of the base: the call, then its end.
  EXPECT_EQ(client.Service->CommandesEcrites(), 2);
}

}  // namespace
}  // namespace ql::test_DiffusionCommandesBase
