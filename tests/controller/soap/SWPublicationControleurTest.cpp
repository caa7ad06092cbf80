// The SOAP port PublicationControleur served by a real HTTP server on
// 127.0.0.1 with the controller's access check, under real administration
// sessions of the base's users, over the controller's real publication
// object: a real TCP server on the loopback (a port of the system's choice),
// the users' check before putting into service, a real settings file, and
// announcements switched off. A python3-zeep client makes the calls; the
// python3 order peer knocks on the TCP port.
#include "controller/soap/SWPublicationControleur.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "comm/tcp/VclServeur.h"
#include "controller/administration/AdminControleurPublication.h"
#include "controller/gestionbu/ControleurUtilisateursAvantMiseEnService.h"
#include "controller/parametres/ParametresConnexionClientRiche.h"
#include "controller/parametres/StockageParametresConnexionServeur.h"
#include "controller/soap/ControleAccesSoapControleur.h"
#include "controller/soap/ServicesSoapControleur.h"
#include "tests/comm/tcp/PairOrdresTcpDeTest.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/ProgrammeEnFond.h"
#include "tests/controller/administration/ApplicationsConnecteesDeTest.h"
#include "tests/controller/administration/ParticipantsPublicationDeTest.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"
#include "tests/controller/soap/ServeurSoapControleurDeTest.h"
#include "tests/web/http/gestion/ServeurHttpGereDeTest.h"
#include "web/http/ServeurConnexionHttp.h"

namespace ql::test_SWPublicationControleur {
namespace {

using nlohmann::json;

constexpr char kRacine[] = "/kx/administration/controleur";

// Listening on the loopback, on a port of the system's choice, announcing
// nothing.
const std::string kParametres =
    "<ROOT VERSION=\"1.0\"><ParametresConnexionServeur VERSION=\"2\"><PortTCP>0</PortTCP>"
    "<AdresseEcoute>127.0.0.1</AdresseEcoute><ServeurSignalementUdp><EcouterIpV4>false</EcouterIpV4>"
    "<EcouterIpV6>false</EcouterIpV6></ServeurSignalementUdp></ParametresConnexionServeur></ROOT>";

// Whether the order peer gets a connection to APort of the loopback.
bool PortOuvert(uint16_t APort) {
  tests::TPairPython pair;
  pair.Commande("connect " + std::to_string(APort));
  return pair.Reponse() == "ok";
}

// Lets the base go out of service only once.
class TParticipantArretRefuse : public test::TParticipantRefus {
 public:
  TParticipantArretRefuse() : TParticipantRefus(u"") {}
  void QueryActivation(const TypeContexteActivation&) override {}
  void SurChangementPublication(bool AEnService) override {
    if (!AEnService && Refuser) throw Exception(u"disque plein");
  }
  bool Refuser = false;
};

class SWPublicationControleur : public ::testing::Test {
 protected:
  SWPublicationControleur() {
    Super = Sessions.Utilisateur(u"Super", {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdminBasePotentiel});
    Potentiel = Sessions.Utilisateur(u"Potentiel", {FU_UtilisateurBase, FU_AdminBasePotentiel});
    Sessions.GestionBase->Ouvrir();
    SessionSuper = Sessions.Session(gsClientHttp, Super);
    SessionPotentiel = Sessions.Session(gsClientHttp, Potentiel);
    FFichier.Ecrire(kParametres);
    Publication = Creer<TAdminControleurPublication>(
        Sessions.Information, Interlocuteur, Decompte, ServeurTcp, kPortSignalementUdpStd,
        Creer<TStockageParametresConnexionServeur>(FFichier.Ouvrir()), Journal,
        std::vector<IPtr<IInterface>>{Creer<TControleurUtilisateursAvantMiseEnService>(
                                          IPtr<IGestionBaseUtilisateurs>(Sessions.GestionBase)),
                                      Participant});

    Extensions.AjouterExtension(IAdminJournalEvenement::IID, Journal);
    Extensions.AjouterExtension(IAdministrationGestionPublication::IID, Publication);
    FFichierClientLourd.Ecrire("<ROOT VERSION=\"1.0\"/>");
    Extensions.AjouterExtension(IParametresConnexionClientRiche::IID,
                                Creer<TParametresConnexionClientRiche>(FFichierClientLourd.Ouvrir()));
    RecenserServicesSoap(Services, {kEspaceDeNomsServicesSoap, kPrefixeActionSoapServices,
                                    kOptionsInvocationServicesSoap},
                         Extensions, ComposantsSoap);
    FServeur = test::DemarrerServeurSoapControleur(
        FBanc, FAiguilleur, Sessions, ISWPublicationControleur::IID,
        Creer<TControleAccesSoapControleur>(Sessions.Gestion, IPtr<IGestionBaseUtilisateurs>(Sessions.GestionBase),
                                            kPrefixeActionSoapServices),
        Utf8VersString(kRacine));
    Zeep = std::make_unique<test::TClientZeepControleurDeTest>(
        ISWPublicationControleur::IID, u"PublicationControleur", FBanc.Url(kRacine),
        FBanc.Chemin("PublicationControleur.wsdl"));
  }
  ~SWPublicationControleur() override {
    Zeep.reset();
    FServeur->Fermer();
    FServeur = nullptr;
    LibererServicesSoap(Services, ComposantsSoap);
  }

  // Gives the super administrator a password: the base may go into service.
  void DonnerMotDePasse() {
    TXiUtilisateur& utilisateurs = *Sessions.GestionBase->GetBase()->GetTable<TXiUtilisateur>();
    const uint32_t numero = utilisateurs.ChercherNumeroParIdent(static_cast<uint32_t>(Super));
    TypeUtilisateur utilisateur = utilisateurs.GetArticle(numero);
    utilisateur.SecretAuthentification.AffecterMotDePasseInitial(TypeMotDePasseOffusque(u"Secret-1234"));
    ASSERT_TRUE(utilisateurs.ModifierArticle(numero, utilisateur));
  }
  json Appeler(const std::string& AOperation, const json& AArguments = json::object()) {
    return Zeep->Appeler(AOperation, AArguments, SessionSuper);
  }
  static std::string Faute(const json& AReponse) { return AReponse.value("faute", std::string()); }
  std::vector<std::string> LignesJournal() const {
    std::vector<std::string> lignes;
    for (const test::TEntreeJournalOperations& entree : Journal->Entrees) lignes.push_back(entree.Ligne());
    return lignes;
  }

  test::TSessionsControleurDeTest Sessions;
  int32_t Super = 0;
  int32_t Potentiel = 0;
  IPtr<ISessionUtilisateur> SessionSuper;
  IPtr<ISessionUtilisateur> SessionPotentiel;
  test::TFichierParametresDeTest FFichier;
  test::TFichierParametresDeTest FFichierClientLourd;
  const IPtr<test::TJournalOperationsDeTest> Journal = Creer<test::TJournalOperationsDeTest>();
  const IPtr<test::TSessionsDecomptees> Decompte = Creer<test::TSessionsDecomptees>();
  const IPtr<test::TInterlocuteurApplications> Interlocuteur = Creer<test::TInterlocuteurApplications>();
  const IPtr<test::TApplicationConnectee> Application = Interlocuteur->Connecter();
  const IPtr<IServeur> ServeurTcp =
      Creer<TQLServeurLicences>(Sessions.Information, kPortSignalementUdpStd, nullptr, nullptr, nullptr);
  const IPtr<TParticipantArretRefuse> Participant = Creer<TParticipantArretRefuse>();
  IPtr<TAdminControleurPublication> Publication;
  test::TBancServeurHttpGere FBanc;
  TDictionnaireExtensions Extensions;
  // The components of the services this fixture registers.
  TComposantsServicesSoap ComposantsSoap;
  const std::vector<TypeServiceSoapControleur> Services{[] {
    for (const TypeServiceSoapControleur& service : ServicesSoapControleur())
      if (service.NomPort == u"PublicationControleur") return service;
    return TypeServiceSoapControleur{};
  }()};
  TAiguilleurHttp FAiguilleur;
  IPtr<TServeurConnexionHttp> FServeur;
  std::unique_ptr<test::TClientZeepControleurDeTest> Zeep;
};

const std::string kEchecMiseEnService =
    "HIST,2 Échec lors de la mise en service du contrôleur (Vous devez attribuer un mot de passe à au moins un "
    "superadministrateur pour mettre la base en service.\r\nDe même, définissez, pour les utilisateurs "
    "administratifs, un identifiant et un mot de passe indispensables pour se connecter à la base.)";

// Without a super administrator's password the base stays out of service:
// the typed fault, one "HIST" entry (the publication object journals
// nothing of that refusal). With one, the TCP port opens.
TEST_F(SWPublicationControleur, PuttingIntoServiceNeedsASuperAdministratorsPassword) {
  EXPECT_EQ(Appeler("EstEnService")["retour"], false);
  const json refus = Appeler("MettreEnService");
  EXPECT_EQ(refus.value("detail", json()), "REMiseEnServiceImpossibleMdpSPRNonValide") << refus.dump();
  EXPECT_NE(Faute(refus).find("Vous devez attribuer un mot de passe"), std::string::npos) << refus.dump();
  EXPECT_FALSE(Publication->EstEnService());
  EXPECT_EQ(LignesJournal(), std::vector<std::string>{kEchecMiseEnService});

  DonnerMotDePasse();
  EXPECT_EQ(Appeler("MettreEnService"), json({{"retour", nullptr}}));
  EXPECT_EQ(Appeler("EstEnService")["retour"], true);
  EXPECT_TRUE(PortOuvert(ServeurTcp->GetPort()));
}

// With a data server connected, the stop without ForcerArret is refused with
// the typed fault and the connected-clients text and the base stays in
// service, nothing journalled; with ForcerArret it stops.
TEST_F(SWPublicationControleur, AConnectedDataServerRefusesTheStopUnlessForced) {
  DonnerMotDePasse();
  Publication->MettreEnService(TypeContexteActivation{});
  const uint16_t port = ServeurTcp->GetPort();
  Journal->Entrees.clear();
  Decompte->Decompte.NbServeurs = 1;
  Decompte->Decompte.NbClientsLourd = 2;
  const json refus = Appeler("ArreterMiseEnService", {{"AContexte", {{"ForcerArret", false}}}});
  EXPECT_EQ(refus.value("detail", json()), "REDesactivationImpossibleClientsConnectes") << refus.dump();
  EXPECT_NE(Faute(refus).find("Confirmez-vous l'arrêt du contrôleur ?"), std::string::npos) << refus.dump();
  EXPECT_TRUE(Publication->EstEnService());
  EXPECT_TRUE(LignesJournal().empty());
  EXPECT_TRUE(Application->Motifs.empty());

  EXPECT_EQ(Appeler("ArreterMiseEnService", {{"AContexte", {{"ForcerArret", true}}}}), json({{"retour", nullptr}}));
  EXPECT_FALSE(Publication->EstEnService());
  EXPECT_EQ(Application->Motifs, std::vector<TypeModeDeconnexionApplicatif>{MDA_ArretFonctionServeur});
  EXPECT_FALSE(PortOuvert(port));
  EXPECT_EQ(LignesJournal(), std::vector<std::string>{"HIST,0 Arrêt de la mise en service du contrôleur"});
  // An absent context is refused by the frame before the call.
  EXPECT_EQ(Faute(Appeler("ArreterMiseEnService", {{"AContexte", nullptr}})), "Paramètre AContexte absent");
}

// Any other failure of the stop is journalled by the publication object,
// then by the port ("HIST" and "TRACE" with the cause), before the fault.
TEST_F(SWPublicationControleur, AnotherFailureOfTheStopIsJournalledBeforeTheFault) {
  DonnerMotDePasse();
  Publication->MettreEnService(TypeContexteActivation{});
  Journal->Entrees.clear();
  Participant->Refuser = true;
  const json echec = Appeler("ArreterMiseEnService", {{"AContexte", {{"ForcerArret", true}}}});
  EXPECT_EQ(Faute(echec), "disque plein") << echec.dump();
  EXPECT_EQ(echec.value("detail", json()), nullptr);
  EXPECT_EQ(LignesJournal(), (std::vector<std::string>{
                                 "HIST,0 Arrêt de la mise en service du contrôleur",
                                 "HIST,2 Échec lors de l'arrêt de la mise en service du contrôleur (disque plein)",
                                 "HIST,2 Échec lors de l'arrêt de la mise en service",
                                 "TRACE,2 disque plein",
                             }));
}

// The current values change nothing; a new TCP port while in service stops
// the base without the clients' check nor a notice, saves the port and serves again on
// it: the order peer reaches the new port and no longer the old one.
TEST_F(SWPublicationControleur, NewPublicationSettingsRestartTheBaseOnTheNewPort) {
  DonnerMotDePasse();
  Publication->MettreEnService(TypeContexteActivation{});
  const uint16_t ancien = ServeurTcp->GetPort();
  Journal->Entrees.clear();
  const json actuels = Appeler("GetParametresPublication")["retour"];
  EXPECT_EQ(actuels, json({{"ActiverUdp", false}, {"PortUdp", kPortSignalementUdpStd}, {"PortTcp", 0}}));
  EXPECT_EQ(Appeler("SetParametresPublication", {{"AParam", actuels}}), json({{"retour", nullptr}}));
  EXPECT_TRUE(LignesJournal().empty());
  EXPECT_EQ(ServeurTcp->GetPort(), ancien);

  // A data server connected does not hold the restart back.
  Decompte->Decompte.NbServeurs = 1;
  const uint16_t nouveau = test::PortLibreDeTest();
  json parametres = actuels;
  parametres["PortTcp"] = nouveau;
  EXPECT_EQ(Appeler("SetParametresPublication", {{"AParam", parametres}}), json({{"retour", nullptr}}));
  EXPECT_TRUE(Publication->EstEnService());
  EXPECT_TRUE(Application->Motifs.empty());
  EXPECT_EQ(ServeurTcp->GetPort(), nouveau);
  EXPECT_EQ(FFichier.LireXPath("string(/ROOT/ParametresConnexionServeur/PortTCP)"), std::to_string(nouveau));
  EXPECT_TRUE(PortOuvert(nouveau));
  EXPECT_FALSE(PortOuvert(ancien));
  EXPECT_EQ(LignesJournal(), (std::vector<std::string>{"HIST,0 Arrêt de la mise en service du contrôleur",
                                                       "HIST,0 Mise en service du contrôleur"}));
  EXPECT_EQ(Appeler("GetParametresPublication")["retour"]["PortTcp"], nouveau);
}

// Out of service, new settings are saved and the base stays out of service.
TEST_F(SWPublicationControleur, SettingsChangedOutOfServiceAreSavedOnly) {
  EXPECT_EQ(Appeler("SetParametresPublication",
                    {{"AParam", {{"ActiverUdp", false}, {"PortUdp", 21300}, {"PortTcp", 0}}}}),
            json({{"retour", nullptr}}));
  EXPECT_FALSE(Publication->EstEnService());
  EXPECT_EQ(Publication->GetPortUDP(), 21300);
  EXPECT_TRUE(LignesJournal().empty());
}

// InitialiserParametres puts back the TCP port the server had before the
// stored settings were loaded, and saves it; the heavy clients' outside
// address is stored at once, read back from its file.
TEST_F(SWPublicationControleur, InitialSettingsAndTheHeavyClientsOutsideAddressAreSaved) {
  EXPECT_EQ(Appeler("InitialiserParametres"), json({{"retour", nullptr}}));
  EXPECT_EQ(Appeler("GetParametresPublication")["retour"]["PortTcp"], kPortSignalementUdpStd);
  EXPECT_EQ(FFichier.LireXPath("string(/ROOT/ParametresConnexionServeur/PortTCP)"),
            std::to_string(kPortSignalementUdpStd));
  EXPECT_EQ(Appeler("SetInfosConnexionExterneClientLourd",
                    {{"AParametres", {{"Designation", "Siège é"}, {"AdresseExterne", "planning.exemple.fr"},
                                      {"PortExterne", 21201}}}}),
            json({{"retour", nullptr}}));
  const IPtr<TParametresConnexionClientRiche> relus =
      Creer<TParametresConnexionClientRiche>(FFichierClientLourd.Ouvrir());
  EXPECT_EQ(relus->GetDesignation(), u"Siège é");
  EXPECT_EQ(relus->GetAdresseExterne(), u"planning.exemple.fr");
  EXPECT_EQ(relus->GetPortExterne(), 21201);
  EXPECT_EQ(Faute(Appeler("SetInfosConnexionExterneClientLourd", {{"AParametres", nullptr}})),
            "Paramètre AParametres absent");
}

// Every changing operation under an administrator who is not super
// administrator is refused and changes nothing.
TEST_F(SWPublicationControleur, ChangingOperationsNeedASuperAdministrator) {
  DonnerMotDePasse();
  const std::vector<std::pair<std::string, json>> operations = {
      {"ArreterMiseEnService", {{"AContexte", {{"ForcerArret", true}}}}},
      {"MettreEnService", json::object()},
      {"InitialiserParametres", json::object()},
      {"SetParametresPublication", {{"AParam", {{"ActiverUdp", true}, {"PortUdp", 1}, {"PortTcp", 1}}}}},
      {"SetInfosConnexionExterneClientLourd",
       {{"AParametres", {{"Designation", "x"}, {"AdresseExterne", "x.fr"}, {"PortExterne", 1}}}}},
  };
  for (const bool enService : {false, true}) {
    if (enService) Publication->MettreEnService(TypeContexteActivation{});
    Journal->Entrees.clear();
    for (const auto& [operation, arguments] : operations)
      EXPECT_EQ(Faute(Zeep->Appeler(operation, arguments, SessionPotentiel)), "Droits insuffisants") << operation;
    EXPECT_EQ(Publication->EstEnService(), enService);
    EXPECT_EQ(Publication->GetPortUDP(), kPortSignalementUdpStd);
    EXPECT_FALSE(Publication->GetActiverUDP());
    EXPECT_TRUE(LignesJournal().empty());
    EXPECT_TRUE(Application->Motifs.empty());
    EXPECT_EQ(Creer<TParametresConnexionClientRiche>(FFichierClientLourd.Ouvrir())->GetDesignation(), u"");
  }
}

}  // namespace
}  // namespace ql::test_SWPublicationControleur
