// The controller's publication of its user base with a real TCP server on
// the loopback (a port of the system's choice), a real settings file, the
// python3 order peer as the first application to connect, and announcements
// switched off in the settings: nothing leaves the machine.
#include "controller/administration/AdminControleurPublication.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <exception>
#include <string>
#include <vector>

#include "comm/administration/ErreursActivationDesactivationServeur.h"
#include "comm/tcp/VclServeur.h"
#include "controller/delegation/GestionDelegationDAuthentificationMaitre.h"
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/gestionbu/ControleurUtilisateursAvantMiseEnService.h"
#include "controller/parametres/StockageParametresConnexionServeur.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/application/InformationApplication.h"
#include "framework/invocation/interlocuteurs/InterlocuteurSansRoutage.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "platform/systeme/Processus.h"
#include "security/I_NotifCSDeconnexion.h"
#include "tests/comm/tcp/PairOrdresTcpDeTest.h"
#include "tests/commun/EspaceReseauDeTest.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/controller/administration/ApplicationsConnecteesDeTest.h"
#include "tests/controller/administration/ParticipantsPublicationDeTest.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/delegation/GestionnaireMiseAJourDeTest.h"
#include "tests/controller/delegation/saml/DelegationSamlDeTest.h"
#include "tests/controller/delegation/wsfed/DelegationWsFedDeTest.h"
#include "tests/controller/delegation/cadre/ProtocoleDelegationDeTest.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"
#include "tests/data/sessions/GestionDeconnexionsDeTest.h"

namespace ql::test_AdminControleurPublication {
namespace {

constexpr char16_t kSecuriteIncorrecte[] = u"Aucune adresse n'est autorisée. Vérifier les paramètres de sécurité.";

// Listening on the loopback, on a port of the system's choice, announcing
// nothing.
const std::string kParametres =
    "<ROOT VERSION=\"1.0\"><ParametresConnexionServeur VERSION=\"2\"><PortTCP>0</PortTCP>"
    "<AdresseEcoute>127.0.0.1</AdresseEcoute><ServeurSignalementUdp><EcouterIpV4>false</EcouterIpV4>"
    "<EcouterIpV6>false</EcouterIpV6></ServeurSignalementUdp></ParametresConnexionServeur></ROOT>";

// Whether a connection to APort of the loopback is accepted.
bool PortOuvert(uint16_t APort) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  adresse.sin_port = htons(APort);
  const bool ouvert = ::connect(s, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse) == 0;
  ::close(s);
  return ouvert;
}

// Raises an error carrying an inner one.
class TParticipantImbrique : public test::TParticipantRefus {
 public:
  TParticipantImbrique() : TParticipantRefus(u"") {}
  void QueryActivation(const TypeContexteActivation&) override { Lever(); }
  void SurChangementPublication(bool AEnService) override {
    if (!AEnService) Lever();
  }

 private:
  static void Lever() {
    try {
      throw Exception(u"disque plein");
    } catch (const Exception&) {
      std::throw_with_nested(Exception(u"écriture impossible"));
    }
  }
};

class AdminControleurPublication : public ::testing::Test {
 protected:
  void SetUp() override { FFichier.Ecrire(kParametres); }

  IPtr<TAdminControleurPublication> Creer(std::vector<IPtr<IInterface>> AParticipants = {},
                                          IPtr<IGestionDelegationDAuthentification> ADelegation = nullptr,
                                          IPtr<IGestionnaireMiseAjourFichiers> AMiseAJourFichiers = nullptr) {
    return ql::Creer<TAdminControleurPublication>(FInformation, FInterlocuteur, FSessions, FServeurTcp,
                                                  kPortSignalementUdpStd, FStockage, FJournal,
                                                  std::move(AParticipants), std::move(ADelegation),
                                                  std::move(AMiseAJourFichiers));
  }
  std::vector<std::string> Journal() const {
    std::vector<std::string> lignes;
    for (const test::TEntreeJournalOperations& entree : FJournal->Entrees) lignes.push_back(entree.Ligne());
    return lignes;
  }
  IPtr<test::TApplicationConnectee> Connecter() { return FInterlocuteur->Connecter(); }

  test::TFichierParametresDeTest FFichier;
  IPtr<IInformationApplication> FInformation = ql::Creer<TInformationApplication>(
      u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({2025, 8}), win64, FRANCE, seAucune);
  IPtr<IServeur> FServeurTcp =
      ql::Creer<TQLServeurLicences>(FInformation, kPortSignalementUdpStd, nullptr, nullptr, nullptr);
  IPtr<test::TInterlocuteurApplications> FInterlocuteur = ql::Creer<test::TInterlocuteurApplications>();
  IPtr<test::TSessionsDecomptees> FSessions = ql::Creer<test::TSessionsDecomptees>();
  IPtr<IStockageParametresConnexionServeur> FStockage;
  IPtr<test::TJournalOperationsDeTest> FJournal = ql::Creer<test::TJournalOperationsDeTest>();
};

// Putting into service starts the TCP server, which the order peer reaches,
// journals the entry and tells the participants; with both announcement
// protocols off no announcement server runs. A second putting into service
// runs every step again. Taking out of service with motif MDA_Aucun warns
// nobody and closes the port.
TEST_F(AdminControleurPublication, PuttingIntoServiceListensAndTakingOutClosesThePort) {
  FStockage = ql::Creer<TStockageParametresConnexionServeur>(FFichier.Ouvrir());
  const IPtr<test::TParticipantEnregistreur> temoin = ql::Creer<test::TParticipantEnregistreur>();
  const IPtr<TAdminControleurPublication> publication = Creer({temoin});
  const IPtr<test::TApplicationConnectee> application = Connecter();
  EXPECT_FALSE(publication->EstEnService());
  EXPECT_FALSE(publication->AccepteArretMiseEnService(MDA_ArretFonctionServeur, 0));

  publication->MettreEnService(TypeContexteActivation{});
  ASSERT_TRUE(publication->EstEnService());
  EXPECT_FALSE(publication->SignalementActif());
  const uint16_t port = FServeurTcp->GetPort();
  ASSERT_NE(port, 0);
  {
    tests::TPairPython pair;
    pair.Commande("connect " + std::to_string(port));
    EXPECT_EQ(pair.Reponse(), "ok");
  }
  EXPECT_EQ(temoin->Appels,
            (std::vector<std::string>{"SurPreMiseEnService", "QueryActivation", "SurChangementPublication(1)"}));
  publication->MettreEnService(TypeContexteActivation{});
  EXPECT_TRUE(publication->EstEnService());
  EXPECT_EQ(FServeurTcp->GetPort(), port);

  publication->ArreterMiseEnService(TypeContexteDesactivation::Create(MDA_Aucun, true));
  EXPECT_FALSE(publication->EstEnService());
  EXPECT_FALSE(PortOuvert(port));
  EXPECT_TRUE(application->Motifs.empty());
  EXPECT_EQ(temoin->Appels.back(), "SurChangementPublication(0)");
  EXPECT_EQ(Journal(), (std::vector<std::string>{"HIST,0 Mise en service du contrôleur",
                                                 "HIST,0 Mise en service du contrôleur",
                                                 "HIST,0 Arrêt de la mise en service du contrôleur"}));
}

// A refusal leaves the base out of service; the users' check is not
// journalled, any other failure is, with status 2 and the failure text (the
// two-message form for an error carrying an inner one).
TEST_F(AdminControleurPublication, RefusalsLeaveTheBaseOutOfServiceAndAreJournalledButTheUsersCheck) {
  TBaseUtilisateursDeTest base;
  TypeUtilisateur sansMotDePasse = TBaseUtilisateursDeTest::UtilisateurNomme(u"Sans", {FU_SuperAdministrateur});
  static_cast<void>(base.Utilisateurs->CreerArticle(sansMotDePasse));
  struct TCas {
    const char* Nom;
    IPtr<IInterface> Participant;
    std::vector<std::string> Journal;
  };
  const TCas cas[] = {
      {"users", ql::Creer<TControleurUtilisateursAvantMiseEnService>(
                    ql::Creer<TGestionBaseUtilisateursDeTest>(base.Base.get())),
       {}},
      {"security", ql::Creer<test::TParticipantRefus>(kSecuriteIncorrecte),
       {"HIST,2 Échec lors de la mise en service du contrôleur (" + StringVersUtf8(kSecuriteIncorrecte) + ")"}},
      {"inner", ql::Creer<TParticipantImbrique>(),
       {"HIST,2 Échec lors de la mise en service du contrôleur (écriture impossible [disque plein])"}},
  };
  FStockage = ql::Creer<TStockageParametresConnexionServeur>(FFichier.Ouvrir());
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    FJournal->Entrees.clear();
    {
      const IPtr<TAdminControleurPublication> publication = Creer({c.Participant});
      EXPECT_THROW(publication->MettreEnService(TypeContexteActivation{}), Exception);
      EXPECT_FALSE(publication->EstEnService());
      EXPECT_EQ(Journal(), c.Journal);
    }
    // Destroyed out of service: the stop entry all the same.
    EXPECT_EQ(Journal().back(), "HIST,0 Arrêt de la mise en service du contrôleur");
  }
  // The users' check raises its own class with its two lines.
  const IPtr<TAdminControleurPublication> publication = Creer({cas[0].Participant});
  const String message = MessageLeve<EErreurMiseEnServiceMdPAdminNonValide>(
      [&] { publication->MettreEnService(TypeContexteActivation{}); });
  EXPECT_NE(message.find(u"superadministrateur pour mettre la base en service.\r\nDe même"), String::npos);
}

// Taking out of service with the clients' check: heavy clients do not
// block it and hear the motif; a connected data server refuses it with the
// clients-connected error and nothing changes, nothing is journalled.
TEST_F(AdminControleurPublication, OnlyAConnectedDataServerRefusesTheCheckedStop) {
  FStockage = ql::Creer<TStockageParametresConnexionServeur>(FFichier.Ouvrir());
  const IPtr<TAdminControleurPublication> publication = Creer();
  const IPtr<test::TApplicationConnectee> premiere = Connecter();
  const IPtr<test::TApplicationConnectee> seconde = Connecter();
  publication->MettreEnService(TypeContexteActivation{});
  FJournal->Entrees.clear();

  FSessions->Decompte = {2, 0, 0, 0, 0, 1};
  try {
    publication->ArreterMiseEnService(TypeContexteDesactivation::Create(MDA_DeconnexionParAdministrateur, true));
    ADD_FAILURE() << "nothing raised";
  } catch (const EErreurArretMiseEnServiceClientsConnectesKXControleur& e) {
    EXPECT_EQ(e.Titre(), u"");
    EXPECT_TRUE(e.Recuperable());
    EXPECT_EQ(e.DecompteSessions(), FSessions->Decompte);
    EXPECT_NE(e.Message().find(u"2 utilisateurs sont connectés.\r\n"), String::npos) << StringVersUtf8(e.Message());
  }
  EXPECT_TRUE(publication->EstEnService());
  EXPECT_TRUE(premiere->Motifs.empty());
  EXPECT_TRUE(Journal().empty());

  FSessions->Decompte = {2, 1, 0, 0, 0, 0};
  publication->ArreterMiseEnService(TypeContexteDesactivation::Create(MDA_DeconnexionParAdministrateur, true));
  EXPECT_FALSE(publication->EstEnService());
  for (const IPtr<test::TApplicationConnectee>& application : {premiere, seconde})
    EXPECT_EQ(application->Motifs, (std::vector<TypeModeDeconnexionApplicatif>{MDA_DeconnexionParAdministrateur}));
}

// A failure while stopping is journalled with the stop's failure text and
// raised.
TEST_F(AdminControleurPublication, AFailedStopIsJournalledAndRaised) {
  FStockage = ql::Creer<TStockageParametresConnexionServeur>(FFichier.Ouvrir());
  const IPtr<TAdminControleurPublication> publication = Creer();
  publication->MettreEnService(TypeContexteActivation{});
  const IPtr<IInterface> imbrique = ql::Creer<TParticipantImbrique>();
  publication->GetAbonnes()->AjouterAbonne(imbrique);
  FJournal->Entrees.clear();
  EXPECT_EQ(MessageLeve([&] { publication->ArreterMiseEnService(TypeContexteDesactivation{}); }),
            u"écriture impossible");
  EXPECT_EQ(Journal(), (std::vector<std::string>{
                           "HIST,0 Arrêt de la mise en service du contrôleur",
                           "HIST,2 Échec lors de l'arrêt de la mise en service du contrôleur (écriture impossible)"}));
  EXPECT_TRUE(publication->GetAbonnes()->RetirerAbonne(imbrique));
}

// The setters save through the store while in service, and neither stop
// nor restart the TCP server; a new object loads what they saved.
TEST_F(AdminControleurPublication, SettersSaveWithoutStoppingTheServer) {
  FStockage = ql::Creer<TStockageParametresConnexionServeur>(FFichier.Ouvrir());
  const IPtr<TAdminControleurPublication> publication = Creer();
  publication->MettreEnService(TypeContexteActivation{});
  const uint16_t port = FServeurTcp->GetPort();
  publication->SetPortTCP(8295);
  publication->SetDeconnecterClientsMorts(true);
  publication->SetPortUDP(21300);
  EXPECT_TRUE(publication->EstEnService());
  EXPECT_TRUE(PortOuvert(port));
  EXPECT_FALSE(publication->SignalementActif());
  const std::string noeud = "/ROOT/ParametresConnexionServeur";
  EXPECT_EQ(FFichier.LireXPath("concat(" + noeud + "/DeconnexionClientsTcpMuets, '|', " + noeud + "/PortTCP, '|', " +
                               noeud + "/ServeurSignalementUdp/PortUdp, '|', " + noeud +
                               "/ServeurSignalementUdp/EcouterIpV4)"),
            "true|8295|21300|false");
  EXPECT_EQ(FJournal->Entrees.size(), 1u);
}

// A transition asked while another runs (here from a participant) is
// refused; the first goes on.
TEST_F(AdminControleurPublication, ATransitionAskedDuringAnotherIsRefused) {
  FStockage = ql::Creer<TStockageParametresConnexionServeur>(FFichier.Ouvrir());
  const IPtr<TAdminControleurPublication> publication = Creer();
  class TParticipantImpatient : public test::TParticipantEnregistreur {
   public:
    explicit TParticipantImpatient(IAdministrationGestionPublication& APublication) : FPublication(APublication) {}
    void SurPreMiseEnService() override {
      Appels.push_back(StringVersUtf8(MessageLeve([&] { FPublication.ArreterMiseEnService({}); })));
    }

   private:
    IAdministrationGestionPublication& FPublication;
  };
  const IPtr<TParticipantImpatient> impatient = ql::Creer<TParticipantImpatient>(*publication);
  publication->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(impatient));
  publication->MettreEnService(TypeContexteActivation{});
  EXPECT_TRUE(publication->EstEnService());
  ASSERT_FALSE(impatient->Appels.empty());
  EXPECT_EQ(impatient->Appels.front(), "Une mise en service ou un arrêt de la mise en service est déjà en cours.");
  EXPECT_TRUE(publication->GetAbonnes()->RetirerAbonne(IPtr<IInterface>(impatient)));
}

// Makes the test delegations (heavy client only); raises Echec when set.
class TInstanciateurPublication final : public TInstanciateurDelegation {
 public:
  TInstanciateurPublication() : TInstanciateurDelegation(nullptr) {}
  String Echec;

 protected:
  IPtr<TDelegationAuthentification> CreerDelegation(TypeDelegationClient AClient,
                                                    const IPtr<IParametresDelegationAuthentification>& AParametres,
                                                    const IPtr<IParametresCommunDelegationAuthentification>&) override {
    if (!Echec.empty()) throw Exception(Echec);
    return AClient == dcLourd ? Creer<test::TDelegationDeTest>(AParametres, nullptr) : nullptr;
  }
};

// The heavy clients' delegations of the real holder are made when the base
// is put into service (for each active configuration serving a login mode)
// and removed when it is taken out (or the object goes); one that cannot be
// made refuses the putting into service with the delegation error,
// journalled, and the TCP server is not started.
TEST_F(AdminControleurPublication, TheHeavyClientsDelegationsFollowTheService) {
  FStockage = ql::Creer<TStockageParametresConnexionServeur>(FFichier.Ouvrir());
  TFabriqueDelegationAuthentification::Nettoyer();
  const auto instanciateur = ql::Creer<TInstanciateurPublication>();
  TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
      daCAS, ql::Creer<test::TInstanciateurParametresDeTest>(daCAS));
  TFabriqueDelegationAuthentification::AjouterInstanciateurDelegation(daCAS, instanciateur);
  const IPtr<TGestionDelegationDAuthentificationMaitre> delegation =
      ql::Creer<TGestionDelegationDAuthentificationMaitre>(nullptr, nullptr, nullptr);  // in memory
  const TGUID servie = QL_GUID("{1A000000-0000-4000-8000-0000000000A1}");
  const TGUID sansMode = QL_GUID("{1B000000-0000-4000-8000-0000000000B1}");
  const TGUID inactive = QL_GUID("{1C000000-0000-4000-8000-0000000000C1}");
  for (const TGUID& id : {servie, sansMode, inactive})
    delegation->SetParametresDelegation(delegation->CreerParametres(daCAS, id, u"ENT", TGUID{}, u""));
  delegation->GetParametres(daCAS, servie)->SetActif(true);
  delegation->GetParametres(daCAS, servie)->SetModesDeLogin({ML_ModeAdministratif});
  delegation->GetParametres(daCAS, sansMode)->SetActif(true);
  delegation->GetParametres(daCAS, inactive)->SetModesDeLogin({ML_ModeAdministratif});
  const auto vivantes = [&] {
    std::vector<TGUID> ids;
    for (const auto& d : delegation->Delegations()) ids.push_back(d.IdParametres);
    return ids;
  };
  {
    const IPtr<TAdminControleurPublication> publication = Creer({}, delegation);
    publication->MettreEnService(TypeContexteActivation{});
    EXPECT_TRUE(publication->EstEnService());
    EXPECT_EQ(vivantes(), std::vector<TGUID>{servie});
    EXPECT_EQ(delegation->GetDelegation(dcLourd, daCAS)->GetId(), servie);
    publication->ArreterMiseEnService(TypeContexteDesactivation{});
    EXPECT_TRUE(vivantes().empty());

    instanciateur->Echec = u"Certificat du fournisseur d'identité introuvable";
    FJournal->Entrees.clear();
    try {
      publication->MettreEnService(TypeContexteActivation{});
      ADD_FAILURE() << "nothing raised";
    } catch (const EErreurMiseEnServiceParametresDelegationsIncorrects& e) {
      EXPECT_EQ(e.Message(), u"Certificat du fournisseur d'identité introuvable");
      EXPECT_EQ(e.Titre(), u"");
    }
    EXPECT_FALSE(publication->EstEnService());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"HIST,2 Échec lors de la mise en service du contrôleur "
                                                   "(Certificat du fournisseur d'identité introuvable)"}));
    instanciateur->Echec.clear();
    publication->MettreEnService(TypeContexteActivation{});
    EXPECT_EQ(vivantes(), std::vector<TGUID>{servie});
  }
  EXPECT_TRUE(vivantes().empty()) << "removed when the object goes";
  EXPECT_EQ(delegation->Appels().back(), "SupprimerDelegations(0)");
  TFabriqueDelegationAuthentification::Nettoyer();
}

// On a fresh data root the providers' metadata arrive after the base was
// put into service. Two active SAML configurations whose first download has
// not ended refuse nothing: each wait is journalled, and each delegation is
// made when the manager brings its metadata while the base is in service
// (pysaml2's answer then identifies alice through it). Metadata arriving
// out of service make nothing; the next putting into service makes both.
TEST_F(AdminControleurPublication, SamlDelegationsAwaitingTheirMetadataAreMadeWhenTheyArrive) {
  FStockage = ql::Creer<TStockageParametresConnexionServeur>(FFichier.Ouvrir());
  test::TBancDelegationSaml banc;
  const auto gestionnaire = ql::Creer<test::TGestionnaireMiseAJourDeTest>();
  const IPtr<TGestionDelegationDAuthentificationMaitre> delegation =
      ql::Creer<TGestionDelegationDAuthentificationMaitre>(nullptr, nullptr, nullptr);  // in memory
  const TGUID premiere = test::kIdDelegationSaml;
  const TGUID seconde = QL_GUID("{2D000000-0000-4000-8000-0000000000D2}");
  for (const TGUID& id : {premiere, seconde}) {
    const IPtr<TParametresDelegationSaml> parametres =
        banc.Parametres(banc.Certificat, test::kUrlServiceSaml, u"https://idp.example.org/metadata", id, gestionnaire);
    parametres->SetNom(id == premiere ? u"Fédération" : u"Académie");
    static_cast<void>(parametres->SetEntityIdForce(test::kEntityIdSaml));
    delegation->SetParametresDelegation(parametres);
    parametres->SetActif(true);
    parametres->SetModesDeLogin({ML_ModeAdministratif});
    ASSERT_EQ(parametres->GetStatutMetadata(), scs_EnCours);
  }
  const auto vivantes = [&] {
    std::vector<TGUID> ids;
    for (const auto& d : delegation->Delegations()) ids.push_back(d.IdParametres);
    return ids;
  };
  const std::string attente = " attend les métadonnées de son fournisseur d'identité : elle sera créée à leur arrivée.";
  const std::string creee = " est créée : les métadonnées de son fournisseur d'identité sont arrivées.";
  const IPtr<TAdminControleurPublication> publication = Creer({}, delegation, gestionnaire);
  publication->MettreEnService(TypeContexteActivation{});
  EXPECT_TRUE(publication->EstEnService());
  EXPECT_TRUE(vivantes().empty());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"HIST,1 La délégation Fédération" + attente,
                                                 "HIST,1 La délégation Académie" + attente,
                                                 "HIST,0 Mise en service du contrôleur"}));

  FJournal->Entrees.clear();
  gestionnaire->Livrer(premiere, test::Metadata());
  EXPECT_EQ(vivantes(), std::vector<TGUID>{premiere});
  EXPECT_EQ(Journal(), std::vector<std::string>{"HIST,0 La délégation Fédération" + creee});
  EXPECT_EQ(publication->DelegationsEnAttente(), std::vector<TGUID>{seconde});
  const auto saml = Interroger<IDelegationAuthentificationSaml>(delegation->GetDelegationDeParametres(dcLourd, premiere));
  ASSERT_NE(saml, nullptr);
  const auto alice = Interroger<IResultatIdentificationSamlAssertion>(
      saml->IdentifierReponse(test::ReponsePysaml2A(saml->GetUrlRedirection(u""))));
  ASSERT_NE(alice, nullptr);
  EXPECT_EQ(alice->GetIdentUtilisateurBasePubliee(), banc.Alice);

  publication->ArreterMiseEnService(TypeContexteDesactivation{});
  EXPECT_TRUE(vivantes().empty());
  FJournal->Entrees.clear();
  gestionnaire->Livrer(seconde, test::Metadata());
  EXPECT_TRUE(vivantes().empty()) << "out of service";
  EXPECT_TRUE(Journal().empty());
  publication->MettreEnService(TypeContexteActivation{});
  EXPECT_EQ(vivantes(), (std::vector<TGUID>{premiere, seconde}));
  EXPECT_TRUE(publication->DelegationsEnAttente().empty());
}

// A configuration awaiting its metadata whose delegation cannot be made
// once they arrive (no certificate): the failure is journalled with its
// message, no delegation is made and it keeps waiting for the next download.
TEST_F(AdminControleurPublication, ASamlDelegationThatCannotBeMadeOnItsMetadatasArrivalIsJournalledAndKeepsWaiting) {
  FStockage = ql::Creer<TStockageParametresConnexionServeur>(FFichier.Ouvrir());
  test::TBancDelegationSaml banc;
  const auto gestionnaire = ql::Creer<test::TGestionnaireMiseAJourDeTest>();
  const IPtr<TGestionDelegationDAuthentificationMaitre> delegation =
      ql::Creer<TGestionDelegationDAuthentificationMaitre>(nullptr, nullptr, nullptr);  // in memory
  const IPtr<TParametresDelegationSaml> parametres = banc.Parametres(
      nullptr, test::kUrlServiceSaml, u"https://idp.example.org/metadata", test::kIdDelegationSaml, gestionnaire);
  delegation->SetParametresDelegation(parametres);
  parametres->SetActif(true);
  parametres->SetModesDeLogin({ML_ModeAdministratif});
  const IPtr<TAdminControleurPublication> publication = Creer({}, delegation, gestionnaire);
  publication->MettreEnService(TypeContexteActivation{});
  ASSERT_TRUE(publication->EstEnService());
  FJournal->Entrees.clear();
  gestionnaire->Livrer(test::kIdDelegationSaml, test::Metadata());
  EXPECT_TRUE(delegation->Delegations().empty());
  EXPECT_EQ(Journal(), std::vector<std::string>{
                           "HIST,2 La délégation Fédération n'a pas pu être créée à l'arrivée des métadonnées de son "
                           "fournisseur d'identité (L'utilisation d'un certificat est obligatoire pour utiliser la "
                           "délégation Saml sur le client lourd)"});
  EXPECT_EQ(publication->DelegationsEnAttente(), std::vector<TGUID>{test::kIdDelegationSaml});
}

// The same wait for WS-Federation: on a fresh data root, an active
// configuration whose federation metadata are still being fetched refuses
// nothing ("Le serveur Ws-Federation n'est pas disponible." before); its
// heavy client's delegation is made with the provider's signing key and
// sign-in address once the manager brings them.
TEST_F(AdminControleurPublication, AWsFederationDelegationAwaitingItsMetadataIsMadeWhenTheyArrive) {
  FStockage = ql::Creer<TStockageParametresConnexionServeur>(FFichier.Ouvrir());
  test::TBancDelegationWsFed banc;
  const IPtr<TGestionDelegationDAuthentificationMaitre> delegation =
      ql::Creer<TGestionDelegationDAuthentificationMaitre>(nullptr, nullptr, nullptr);  // in memory
  const IPtr<TParametresDelegationWsFed> parametres =
      banc.Parametres(test::kIdDelegationWsFed, test::kUrlServiceWsFed, true, false);
  delegation->SetParametresDelegation(parametres);
  ASSERT_EQ(parametres->GetStatutMetadata(), scs_EnCours);
  ASSERT_EQ(MessageLeve([&] { delegation->InstancierDelegation(dcLourd, parametres, true); }),
            u"Le serveur Ws-Federation n'est pas disponible.")
      << "what refused the putting into service";

  const IPtr<TAdminControleurPublication> publication = Creer({}, delegation, banc.Gestionnaire);
  publication->MettreEnService(TypeContexteActivation{});
  EXPECT_TRUE(publication->EstEnService());
  EXPECT_TRUE(delegation->Delegations().empty());
  EXPECT_EQ(Journal(), (std::vector<std::string>{
                           "HIST,1 La délégation ADFS attend les métadonnées de son fournisseur d'identité : elle sera "
                           "créée à leur arrivée.",
                           "HIST,0 Mise en service du contrôleur"}));
  EXPECT_EQ(publication->DelegationsEnAttente(), std::vector<TGUID>{test::kIdDelegationWsFed});

  FJournal->Entrees.clear();
  banc.Gestionnaire->Livrer(test::kIdDelegationWsFed, test::MetadataWsFed());
  EXPECT_EQ(Journal(), std::vector<std::string>{"HIST,0 La délégation ADFS est créée : les métadonnées de son "
                                                "fournisseur d'identité sont arrivées."});
  EXPECT_TRUE(publication->DelegationsEnAttente().empty());
  const auto wsFed = Interroger<IDelegationAuthentificationWsFed>(
      delegation->GetDelegationDeParametres(dcLourd, test::kIdDelegationWsFed));
  ASSERT_NE(wsFed, nullptr);
  EXPECT_EQ(wsFed->GetCertificatsSignature().size(), 1u);
  EXPECT_NE(wsFed->GetUrlConnexion(u"").find(u"https://adfs.example.org/adfs/ls/"), String::npos);
}

// The role, run inside a network namespace of its own: with the standard
// announcement on, putting into service starts the announcement server; a
// second putting into service replaces it; taking out of service stops it.
TEST_F(AdminControleurPublication, DISABLED_RoleSignalement) {
  FFichier.Ecrire(
      "<ROOT VERSION=\"1.0\"><ParametresConnexionServeur VERSION=\"2\"><PortTCP>0</PortTCP>"
      "<AdresseEcoute>127.0.0.1</AdresseEcoute></ParametresConnexionServeur></ROOT>");
  FStockage = ql::Creer<TStockageParametresConnexionServeur>(FFichier.Ouvrir());
  const IPtr<TAdminControleurPublication> publication = Creer();
  const auto etat = [&] {
    return std::string(publication->EstEnService() ? "tcp" : "-") + " " +
           (publication->SignalementActif() ? "udp" : "-");
  };
  publication->MettreEnService(TypeContexteActivation{});
  test::SignalerAuParent(etat());
  publication->MettreEnService(TypeContexteActivation{});
  test::SignalerAuParent(etat());
  publication->ArreterMiseEnService(TypeContexteDesactivation{});
  test::SignalerAuParent(etat());
}

TEST(AdminControleurPublicationEspaceReseau, TheAnnouncementFollowsTheServiceInANetworkNamespace) {
  if (!test::EspaceReseauDisponible())
    GTEST_SKIP() << "user network namespaces (unshare -rn) are not available here: the announcement not tested";
  platform::TProcessusEnfant role(
      "/usr/bin/unshare", {"unshare", "-rn", "sh", "-c", test::kPreparationEspaceReseau, "sh",
                           platform::CheminExecutable(), "--gtest_filter=AdminControleurPublication.DISABLED_RoleSignalement",
                           "--gtest_also_run_disabled_tests"});
  for (const char* attendu : {"tcp udp", "tcp udp", "- -"}) EXPECT_EQ(test::LigneRoleEnfant(role), attendu);
  EXPECT_EQ(role.Attendre(), 0);
}

}  // namespace
}  // namespace ql::test_AdminControleurPublication
