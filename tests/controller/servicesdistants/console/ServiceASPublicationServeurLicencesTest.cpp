// The console's publication service served over the in-process connection,
// as the console calls it: a client of the administration kind, a session
// holding (or not) the right to put the base into service, over the real
// publication administration, a real TCP server (never switched on) and the
// real connection settings store on a settings file read back by xmllint.
#include "controller/servicesdistants/console/ServiceASPublicationServeurLicences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/administration/ErreursActivationDesactivationServeur.h"
#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "comm/tcp/VclServeur.h"
#include "controller/administration/AdminControleurPublication.h"
#include "controller/parametres/StockageParametresConnexionServeur.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "framework/application/InformationApplication.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/SessionUtilisateurSimple.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "security/droits/DroitsAdministrationServeur.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/administration/ParticipantsPublicationDeTest.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"

namespace ql::test_ServiceASPublicationServeurLicences {
namespace {

using ServiceASPublicationServeurLicences::TypeParametresPublication;

constexpr uint16_t kPortTcpInitial = 21200;
constexpr uint16_t kPortUdpInitial = 21200;
const std::string kNoeud = "/ROOT/ParametresConnexionServeur";

class ServiceASPublicationServeurLicencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FServeurTcp = Creer<TQLServeurLicences>(Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur,
                                                                          TypeVersion::Create({2025, 8}), win64,
                                                                          FRANCE, seAucune),
                                            kPortTcpInitial, nullptr, nullptr, nullptr);
    FPublication = Creer<TAdminControleurPublication>(
        nullptr, nullptr, nullptr, FServeurTcp, kPortUdpInitial,
        Creer<TStockageParametresConnexionServeur>(FFichier.Ouvrir()), nullptr, std::vector<IPtr<IInterface>>{});
    FServices.SetVerificateurDroits(Creer<TVerificateurDroitsControleur>(IPtr<IAccesseurLectureSessionCourante>(FCourante)));
    CreerService<TServiceASPublicationServeurLicences>(
        &FServices, IPtr<IAccesseurLectureSessionCourante>(FCourante),
        IPtr<IAdministrationGestionPublication>(FPublication), nullptr,
        [this] { return FAdressesPoste; });
    CreerService<TServiceGestionProxies>(&FServices, nullptr);
    FService = Client(kTypesClientsAdministration);
    ASSERT_TRUE(FService);
  }
  void TearDown() override {
    for (const auto& proxies : FProxies) proxies->Vider();
    FServices.Vider();
  }

  // The service as a client of kind ATypeClient loads it from the server,
  // under the test's session; nil when it is not offered to that kind.
  IPtr<IServiceASPublicationServeurLicences> Client(uint32_t ATypeClient) {
    const IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(ATypeClient, &FServices);
    connexion->CoteServeur().SetSession(FCourante, FSession);
    FProxies.push_back(std::make_unique<TListeProxiesServicesInvocables>());
    (void)ChargerProxiesDistants(*FProxies.back(), connexion->GetInvocateur());
    if (!FProxies.back()->ProxyRecense(IServiceASPublicationServeurLicences::IID)) return nullptr;
    return FProxies.back()->GetService<IServiceASPublicationServeurLicences>();
  }
  void Droit(IPtr<IDroitAdministrationServeur> ADroit) {
    FSession->GetExtensions().SupprimerExtension(IDroitAdministrationServeur::IID);
    if (ADroit) FSession->GetExtensions().AjouterExtension(IDroitAdministrationServeur::IID, ADroit);
  }

  test::TFichierParametresDeTest FFichier;
  IPtr<IServeur> FServeurTcp;
  IPtr<TAdminControleurPublication> FPublication;
  std::vector<String> FAdressesPoste;
  TListeProxiesServicesInvocables FServices;  // the server's: outlives the calls
  IPtr<TGestionSessionCourante> FCourante = Creer<TGestionSessionCourante>();
  IPtr<TSessionUtilisateurSimple> FSession = Creer<TSessionUtilisateurSimple>();
  std::vector<std::unique_ptr<TListeProxiesServicesInvocables>> FProxies;
  IPtr<IServiceASPublicationServeurLicences> FService;
};

TEST_F(ServiceASPublicationServeurLicencesTest, TheContractIsOfferedToAdministrationClientsWithTheGettersOption) {
  const IPtr<IProxyServiceInvocable> proxy = FServices.GetProxy(IServiceASPublicationServeurLicences::IID);
  ASSERT_TRUE(proxy);
  EXPECT_FALSE(proxy->GetAsynchronePossible());
  EXPECT_EQ(proxy->GetTypesClients(), kTypesClientsAdministration);
  test::VerifierDescriptionContrat(FServices, IServiceASPublicationServeurLicences::IID,
                                   "contrats/IServiceASPublicationServeurLicences.bin", kTypesClientsAdministration);
  EXPECT_TRUE(
      test::DescriptionRecue(FServices, IServiceASPublicationServeurLicences::IID, kTypeClientControleur).empty());
}

// The machine's addresses come from the address function, in its order;
// none gives an empty list. The other fields are the administration's.
TEST_F(ServiceASPublicationServeurLicencesTest, TheListenAddressesAreTheMachinesInTheResolversOrder) {
  for (const std::vector<String>& adresses :
       {std::vector<String>{u"192.168.1.20", u"10.0.0.7"}, std::vector<String>{}}) {
    FAdressesPoste = adresses;
    const TypeParametresPublication parametres = FService->GetParametresPublication();
    EXPECT_EQ(parametres.ListeAdressesEcoutes, adresses);
    EXPECT_TRUE(parametres.ActiverUDP);
    EXPECT_EQ(parametres.AdresseEcoute, u"0.0.0.0");
    EXPECT_EQ(parametres.PortUDP, kPortUdpInitial);
    EXPECT_EQ(parametres.AdresseGroupeMulticastIPV4, u"239.192.0.48");
    EXPECT_EQ(parametres.PortTCP, kPortTcpInitial);
  }
}

TEST_F(ServiceASPublicationServeurLicencesTest, AMulticastGroupTextReachesTheAdministrationAsIPv4AndComesBack) {
  Droit(Creer<TDroitAdministrationServeurSuperAdministrateur>());
  struct TCas {
    const char16_t* Texte;
    const char16_t* Relu;
  };
  for (const TCas& c : {TCas{u"239.1.2.3", u"239.1.2.3"}, TCas{u"239.001.020.003", u"239.1.20.3"}}) {
    FService->SetAdresseGroupeMulticastIPV4(c.Texte);
    const platform::TAdresseSocket adresse = FPublication->GetAdresseGroupeMulticastIPV4();
    EXPECT_EQ(platform::FamilleAdresse(adresse), platform::kFamilleIPv4);
    EXPECT_EQ(adresse, ChaineEnSockAddr(platform::kFamilleIPv4, c.Relu));
    EXPECT_EQ(FService->GetParametresPublication().AdresseGroupeMulticastIPV4, c.Relu);
  }
  // No IPv4 address: refused, the group and the file as they were.
  const std::string octets = FFichier.Octets();
  for (const char16_t* texte : {u"ff88::30", u"239.1.2", u"groupe", u""}) {
    EXPECT_NE(MessageLeve([&] { FService->SetAdresseGroupeMulticastIPV4(texte); }), u"") << StringVersUtf8(texte);
    EXPECT_EQ(FService->GetParametresPublication().AdresseGroupeMulticastIPV4, u"239.1.20.3");
  }
  EXPECT_EQ(FFichier.Octets(), octets);
}

// Each setter changes the TCP server or the announcement and saves the
// whole node at once; InitialiserParametres puts the initial values back.
TEST_F(ServiceASPublicationServeurLicencesTest, EverySetterSavesItsValueInTheSettingsFile) {
  Droit(Creer<TDroitAdministrationServeurSuperAdministrateur>());
  struct TCas {
    const char* Nom;
    std::function<void()> Appel;
    std::string XPath;
    std::string Attendu;
  };
  const std::string udp = kNoeud + "/ServeurSignalementUdp";
  const TCas cas[] = {
      {"SetPortTCP", [&] { FService->SetPortTCP(8295); }, "string(" + kNoeud + "/PortTCP)", "8295"},
      {"SetAdresseEcoute", [&] { FService->SetAdresseEcoute(u"127.0.0.1"); }, "string(" + kNoeud + "/AdresseEcoute)",
       "127.0.0.1"},
      {"SetPortUDP", [&] { FService->SetPortUDP(21300); }, "string(" + udp + "/PortUdp)", "21300"},
      {"SetActiverUDP", [&] { FService->SetActiverUDP(false); },
       "concat(" + udp + "/EcouterIpV4, '|', " + udp + "/EcouterIpV6)", "false|false"},
      {"SetAdresseGroupeMulticastIPV4", [&] { FService->SetAdresseGroupeMulticastIPV4(u"239.5.6.7"); },
       "string(" + udp + "/AdresseGroupeMulticastV4)", "239.5.6.7"},
  };
  for (const TCas& c : cas) {
    c.Appel();
    EXPECT_EQ(FFichier.LireXPath(c.XPath), c.Attendu) << c.Nom;
    EXPECT_EQ(FFichier.LireXPath("string(" + kNoeud + "/@VERSION)"), "2") << c.Nom;
  }
  // Every change is still there after the last write.
  for (const TCas& c : cas) EXPECT_EQ(FFichier.LireXPath(c.XPath), c.Attendu) << c.Nom;
  const TypeParametresPublication modifies = FService->GetParametresPublication();
  EXPECT_FALSE(modifies.ActiverUDP);
  EXPECT_EQ(modifies.AdresseEcoute, u"127.0.0.1");
  EXPECT_EQ(modifies.PortUDP, 21300);
  EXPECT_EQ(modifies.PortTCP, 8295);
  EXPECT_EQ(FServeurTcp->GetPortLocal(), 8295);

  FService->InitialiserParametres();
  const TypeParametresPublication initiaux = FService->GetParametresPublication();
  EXPECT_TRUE(initiaux.ActiverUDP);
  EXPECT_EQ(initiaux.AdresseEcoute, u"0.0.0.0");
  EXPECT_EQ(initiaux.PortUDP, kPortUdpInitial);
  EXPECT_EQ(initiaux.AdresseGroupeMulticastIPV4, u"239.192.0.48");
  EXPECT_EQ(initiaux.PortTCP, kPortTcpInitial);
  EXPECT_EQ(FFichier.LireXPath("concat(" + kNoeud + "/PortTCP, '|', " + kNoeud + "/AdresseEcoute, '|', " + udp +
                               "/PortUdp, '|', " + udp + "/EcouterIpV4, '|', " + udp + "/AdresseGroupeMulticastV4)"),
            "21200|0.0.0.0|21200|true|239.192.0.48");
}

// Without the right to put the base into service (no right, an anonymous
// administration session, the first connection's, the right to stop the
// controller alone, every bit but that one) nothing changes and nothing
// more is saved; the two getters stay open to the administration clients.
TEST_F(ServiceASPublicationServeurLicencesTest, EveryChangeNeedsTheRightToPutTheBaseIntoService) {
  // The settings as the administration first stored them.
  const std::string octets = FFichier.Octets();
  const std::vector<std::function<void()>> changements = {
      [&] { FService->SetActiverUDP(false); },
      [&] { FService->SetPortUDP(1); },
      [&] { FService->SetAdresseGroupeMulticastIPV4(u"239.9.9.9"); },
      [&] { FService->SetPortTCP(1); },
      [&] { FService->SetAdresseEcoute(u"127.0.0.2"); },
      [&] { FService->InitialiserParametres(); },
      [&] { FService->MettreEnService(TypeContexteActivation::Create(true, false)); },
      [&] { FService->ArreterMiseEnService(TypeContexteDesactivation::Create(MDA_ArretFonctionServeur, true)); },
  };
  for (const IPtr<IDroitAdministrationServeur>& droit : std::vector<IPtr<IDroitAdministrationServeur>>{
           nullptr, Creer<TDroitAdministrationServeur>(kDroitAdminServeurAnonyme),
           Creer<TDroitAdministrationServeur>(kDroitAdminServeurPremiereConnexion),
           Creer<TDroitAdministrationServeur>(0b01000), Creer<TDroitAdministrationServeur>(0b11011)}) {
    Droit(droit);
    for (size_t i = 0; i < changements.size(); ++i)
      EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>(changements[i]), u"Droits insuffisants") << i;
    EXPECT_EQ(FService->GetParametresPublication().PortTCP, kPortTcpInitial);
    EXPECT_FALSE(FService->GetInfosEtatServeur().Actif);
  }
  EXPECT_TRUE(FPublication->Appels().empty());
  EXPECT_EQ(FFichier.Octets(), octets);
  // Offered to the administration clients only.
  EXPECT_FALSE(Client(0x4));
}

// With the right, the contexts reach the administration as given, its
// refusal reaches the console with its message, and the state follows.
TEST_F(ServiceASPublicationServeurLicencesTest, PuttingIntoAndOutOfServiceGoesToTheAdministration) {
  Droit(Creer<TDroitAdministrationServeurSuperAdministrateur>());
  // The real TCP server listens on the loopback only, on a port of the
  // system's choice, and nothing is announced.
  FPublication->SetActiverUDP(false);
  FPublication->SetAdresseEcoute(u"127.0.0.1");
  FPublication->SetPortTCP(0);
  const IPtr<IInterface> refus = Creer<test::TParticipantRefus>(u"Base indisponible");
  FPublication->GetAbonnes()->AjouterAbonne(refus);
  EXPECT_EQ(MessageLeve([&] { FService->MettreEnService(TypeContexteActivation::Create(true, false)); }),
            u"Base indisponible");
  EXPECT_FALSE(FService->GetInfosEtatServeur().Actif);
  EXPECT_TRUE(FPublication->GetAbonnes()->RetirerAbonne(refus));
  FService->MettreEnService(TypeContexteActivation::Create(true, false));
  EXPECT_TRUE(FService->GetInfosEtatServeur().Actif);
  FService->ArreterMiseEnService(TypeContexteDesactivation::Create(MDA_ArretFonctionServeur, true));
  EXPECT_FALSE(FService->GetInfosEtatServeur().Actif);
  const std::string arret =
      "ArreterMiseEnService(" + std::to_string(static_cast<int>(MDA_ArretFonctionServeur)) + ",1)";
  EXPECT_EQ(FPublication->Appels(), (std::vector<std::string>{"MettreEnService", "MettreEnService", arret}));
}

// Raises the error the test gives when asked to let the base into service.
class TParticipantErreur : public test::TParticipantRefus {
 public:
  explicit TParticipantErreur(std::function<void()> ALever) : TParticipantRefus(u""), FLever(std::move(ALever)) {}
  void QueryActivation(const TypeContexteActivation&) override { FLever(); }

 private:
  std::function<void()> FLever;
};

// The errors of putting into service reach the console through the remote
// call as objects of their own class, with their title, recoverable flag
// and extra fields (NbClientsEchangeData excepted, read back as 0).
TEST_F(ServiceASPublicationServeurLicencesTest, TheActivationErrorsReachTheConsoleWithTheirClassAndFields) {
  Droit(Creer<TDroitAdministrationServeurSuperAdministrateur>());
  const auto recue = [&](std::function<void()> ALever) -> std::unique_ptr<EErreurActivationDesactivationServeur> {
    const IPtr<IInterface> participant = Creer<TParticipantErreur>(std::move(ALever));
    FPublication->GetAbonnes()->AjouterAbonne(participant);
    std::unique_ptr<EErreurActivationDesactivationServeur> erreur;
    try {
      FService->MettreEnService(TypeContexteActivation{});
      ADD_FAILURE() << "nothing raised";
    } catch (const EErreurMiseEnServiceEmplacementBaseInaproprie& e) {
      erreur = std::make_unique<EErreurMiseEnServiceEmplacementBaseInaproprie>(e);
    } catch (const EErreurArretMiseEnServiceClientsConnectesKXControleur& e) {
      erreur = std::make_unique<EErreurArretMiseEnServiceClientsConnectesKXControleur>(e);
    } catch (const EErreurMiseEnServiceMdPAdminNonValide& e) {
      erreur = std::make_unique<EErreurMiseEnServiceMdPAdminNonValide>(e);
    }
    EXPECT_TRUE(FPublication->GetAbonnes()->RetirerAbonne(participant));
    return erreur;
  };

  const auto emplacement = recue([] {
    throw EErreurMiseEnServiceEmplacementBaseInaproprie(u"Base sur un disque réseau", u"Emplacement", u"Planning",
                                                        true);
  });
  ASSERT_TRUE(emplacement);
  const auto& base = dynamic_cast<const EErreurMiseEnServiceEmplacementBaseInaproprie&>(*emplacement);
  EXPECT_EQ(base.Message(), u"Base sur un disque réseau");
  EXPECT_EQ(base.Titre(), u"Emplacement");
  EXPECT_TRUE(base.Recuperable());
  EXPECT_EQ(base.NomBase(), u"Planning");
  EXPECT_TRUE(base.DisqueReseau());

  const auto connectes = recue([] {
    throw EErreurArretMiseEnServiceClientsConnectesKXControleur(u"VELMORA", u"Serveur 1",
                                                                 TypeDecompteSessions{1, 2, 3, 4, 5, 6});
  });
  ASSERT_TRUE(connectes);
  const auto& clients = dynamic_cast<const EErreurArretMiseEnServiceClientsConnectesKXControleur&>(*connectes);
  EXPECT_EQ(clients.Titre(), u"");
  EXPECT_TRUE(clients.Recuperable());
  EXPECT_EQ(clients.NomServeurDonnees(), u"Serveur 1");
  EXPECT_EQ(clients.DecompteSessions(), (TypeDecompteSessions{1, 2, 3, 0, 5, 6}));
  EXPECT_NE(clients.Message().find(u"Confirmez-vous l'arrêt du contrôleur ?"), String::npos);

  const auto mdp = recue([] { throw EErreurMiseEnServiceMdPAdminNonValide(u"Pas de mot de passe"); });
  ASSERT_TRUE(mdp);
  EXPECT_EQ(mdp->Message(), u"Pas de mot de passe");
  EXPECT_FALSE(mdp->Recuperable());
  EXPECT_FALSE(FService->GetInfosEtatServeur().Actif);
}

}  // namespace
}  // namespace ql::test_ServiceASPublicationServeurLicences
