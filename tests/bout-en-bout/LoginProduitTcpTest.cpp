// A product application's login over TCP against the controller's program
// as built, its user base put into service by its first super administrator
// over SOAP and its users made there as an administrator makes them
// (python3-zeep on the WSDL the program serves). The product application is
// a child process of this program: the controller's own TCP client and
// interlocutor, with the identification record of a product client, which
// logs in by the product's own method (identification and authentication
// challenges answered with the cipher of its login and of its password's
// fingerprint) and writes one line per step. What the controller counts of
// failed logins (the TCP security's points against the workstation, its
// suspension at the security level's threshold) is read back over SOAP
// (ParametresSecurite) and in the operations journal.
//
// The LAN announcement: switched on in the settings on a free UDP port, it
// answers a discovery question sent to the loopback with the products' TCP
// port.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "comm/tcp/ServiceCommVclCS.h"
#include "comm/tcp/VclClient.h"
#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "controller/servicesdistants/ServiceGestionSecurisationCompte.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "controller/servicesdistants/ServicesLoginControleur.h"
#include "framework/application/I_ClientSvcMaj.h"
#include "framework/application/InformationApplication.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/reseau/SignatureTrame.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/texte/ConversionChaine.h"
#include "security/ExceptionDeconnexionClient.h"
#include "security/I_NotifCSDeconnexion.h"
#include "security/UtilitaireInfoProtection.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/login/Type_ResultatsLogin.h"
#include "security/secrets/Type_SecretAuthentification.h"
#include "tests/bout-en-bout/ApplicationProduitDeTest.h"
#include "tests/bout-en-bout/ProgrammeBoutEnBoutDeTest.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/controller/baseutilisateurs/SessionsDistantesDeTest.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/controller/servicesdistants/LoginQuorlaneClientDeTest.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"

namespace ql::test_LoginProduitTcp {
namespace {

using nlohmann::json;

using test::NomValeur;

// What the controller tells the application of its own disconnection, one
// line each.
class TAbonneDeconnexion : public TImplemente<TObjetInterfacable, INotifCSDeconnexion> {
 public:
  TAbonneDeconnexion() : TImplemente(true) {}
  void SurDeconnexionImminente(TypeModeDeconnexionApplicatif AMode) override {
    test::SignalerAuParent("deconnexion " + NomValeur(AMode));
  }
  void SurNotificationBlacklistage(TypeModeDeconnexionApplicatif AMode, int64_t ADelaiAvantReconnexion) override {
    test::SignalerAuParent("blackliste " + NomValeur(AMode) + " " + std::to_string(ADelaiAvantReconnexion));
  }
};

// What the controller tells the application of the updates it is to
// undergo, one line each: "majprogrammee <seconds> <notice>", "majannulee",
// "arretpourmaj".
class TAbonneMiseAJour : public TImplemente<TObjetInterfacable, IAbonneClientSvcMaj> {
 public:
  TAbonneMiseAJour() : TImplemente(true) {}
  void SurArretPourMaj() override { test::SignalerAuParent("arretpourmaj"); }
  void SurMajProgrammee(TypeProduitQuorlane, TypeGenreApplicationQuorlane, const TypeVersion&,
                        int32_t ANbSecondesAvantMaj, TypeNatureDelaiAvantMaj ANatureDelai) override {
    test::SignalerAuParent("majprogrammee " + std::to_string(ANbSecondesAvantMaj) + " " + NomValeur(ANatureDelai));
  }
  void SurMajAnnulee() override { test::SignalerAuParent("majannulee"); }
};

// What one call of the application answered: its result, or "refus" and
// the message it raised.
template <class TAppel>
std::string ReponseAppel(TAppel AAppel) {
  try {
    return AAppel();
  } catch (const std::exception& e) {
    return std::string("refus ") + e.what();
  }
}

// The application's calls once logged in, each naming its session in its
// annex data as the application's session manager holds it: the session of
// the token its login obtained current, the account-securing service asked
// whether its password is the current one (a step of the securing the
// login asked for, allowed before it ends), then for the preferences (not
// allowed before); then a session the login did not give, current. Lines
// "identique <0/1>" or "refus <message>", "preferences <known devices>" or
// "refus <message>", "autre <...>" the same as the first.
void AppelerSousJeton(IInterlocuteur& AImage, const TGUID& AJeton, StringView AMotDePasse) {
  test::TSessionSousJetonDeTest sessions(AJeton);
  const IPtr<IServiceGestionSecurisationCompte> service =
      AImage.GetServices()->GetService<IServiceGestionSecurisationCompte>();
  if (!service) throw Exception(u"pas de service de sécurisation");
  const auto identique = [&] {
    return ReponseAppel([&] {
      const TypeMotDePasseOffusque motDePasse(AMotDePasse);
      return "identique " + std::to_string(service->NouveauMotDePasseIdentiqueALAncien(motDePasse));
    });
  };
  test::SignalerAuParent(identique());
  test::SignalerAuParent(ReponseAppel([&] {
    return "preferences " + std::to_string(service->GetInfosPourSaisiePreferences().SourcesConnexionsConnues.size());
  }));
  const TGUID autre = CreerGUID();
  sessions.Activer(autre);
  test::SignalerAuParent("autre " + identique());
}

// The product application. Arguments: -Port (the controller's TCP port on
// 127.0.0.1), -Version (the controller's, which a client must share),
// -Poste (its workstation's name), -Login, -MotDePasse (none: an empty
// password). Its lines:
// "ferme" when its connection closes before it sees the controller;
// "authentifie <user kind> <user>" with the channel's key set, or
// "authentification refusee"; "login <result> <status> <token given: 0/1>
// <what securing the account asks, or "-"> <login named, or "-">" from
// SeLoguer, then "message <the result's
// text>", and "delogue" once the session it opened is closed; "refus
// <message>" when a step raised, "deconnecte <reason>" when the controller
// refused the application (the steps after either are skipped);
// "blackliste <reason> <milliseconds before it may reconnect>" as soon as
// the controller tells it so; with -AppelsSession 1, the lines of
// AppelerSousJeton after the login's; with -AttendreFermeture 1, "ferme" once its
// connection is closed after the steps; with -EcouterMaj 1, the lines of
// TAbonneMiseAJour as they come, its session left open until the parent
// writes a line; "etapes" after all these; "fin" once the parent wrote a
// line.
TEST(LoginProduitTcpRole, DISABLED_ApplicationProduit) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(300);
  String port, version, poste, login, motDePasse;
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Port", port));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Version", version));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Poste", poste));
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Login", login));
  // Without -MotDePasse: an empty password.
  static_cast<void>(TLigneDeCommande::ValeurParam(u"MotDePasse", motDePasse));
  String attendreFermeture, appelsSession, ecouterMaj;
  static_cast<void>(TLigneDeCommande::ValeurParam(u"AttendreFermeture", attendreFermeture));
  static_cast<void>(TLigneDeCommande::ValeurParam(u"EcouterMaj", ecouterMaj));
  static_cast<void>(TLigneDeCommande::ValeurParam(u"AppelsSession", appelsSession));
  {
    TypeVersion versionControleur;
    ASSERT_TRUE(TypeVersion::TryDepuisChaine(version, versionControleur)) << StringVersUtf8(version);
    // What the controller's TCP security reads of its callers: the
    // application (kind and version), the workstation and its user.
    test::TApplicationProduitDeTest application(port, versionControleur, poste);
    test::TExtremiteInterlocuteur& client = application.Client();
    IPtr<IInterlocuteur> image = application.AttendreControleur();
    TGestionnaireInvocateursMultiplesCS notifications;
    const IPtr<TAbonneDeconnexion> abonne = Creer<TAbonneDeconnexion>();
    notifications.GetInvocateur<INotifCSDeconnexion>()->AjouterAbonne(IPtr<IInterface>(abonne));
    if (ecouterMaj == u"1") {
      notifications.GetInvocateur<IAbonneClientSvcMaj>()->AjouterAbonne(
          IPtr<IInterface>(Creer<TAbonneMiseAJour>()));
    }
    if (!image) {
      test::SignalerAuParent("ferme");
    } else {
      try {
        InterlocuteurRouteur(image).ChargerProxies(&notifications);
        const IPtr<IServiceLoginQuorlane> service = image->GetServices()->GetService<IServiceLoginQuorlane>();
        if (!service) throw Exception(u"pas de service de login");
        std::vector<uint8_t> donnees = service->InitialiserLogin(KAP_Client, PQL_KX, ML_ModeAdministratif,
                                                                  ML_Standard, String(), GBD_BasePubliee, u"", 0);
        const test::TAuthentificationQuorlaneDeTest authentification =
            test::AuthentifierClientQuorlane(*service, donnees, login, motDePasse);
        if (authentification.Refusee) {
          test::SignalerAuParent("authentification refusee");
        } else {
          client.Interlocuteur->IntermediairesOuverts().at(0)->DefinirCleChiffrement(authentification.CleCanal);
          test::SignalerAuParent("authentifie " + std::to_string(authentification.GenreUtilisateur) + " " +
                                 std::to_string(authentification.IdentUtilisateur));
        }
        const test::TSeLoguerDeTest session = test::SeLoguerClient(*service, u"POSTE-PRODUIT", donnees);
        const TypeInfosIHMSecurisationCompte& infos = session.Infos;
        const std::string loginNomme =
            infos.Infos.FLogin.EstDefinie() ? StringVersUtf8(infos.Infos.FLogin.GetValeur()) : "-";
        test::SignalerAuParent("login " + NomValeur(session.Resultat) + " " + NomValeur(session.Statut) + " " +
                               std::to_string(session.Jeton != TGUID{}) + " " +
                               test::ActionsSecurisationDemandees(infos) + " " + loginNomme);
        test::SignalerAuParent("message " + StringVersUtf8(StrResultatReponseLogin(session.Resultat)));
        // With -AppelsSession 1, calls naming the session by the token.
        if (appelsSession == u"1" && session.Jeton != TGUID{}) AppelerSousJeton(*image, session.Jeton, motDePasse);
        // A session opened is closed as the application quits.
        if (session.Jeton != TGUID{} && ecouterMaj != u"1") {
          service->SeDeloguer(session.Jeton);
          test::SignalerAuParent("delogue");
        }
      } catch (const EExceptionDeconnexionClient& e) {
        test::SignalerAuParent("deconnecte " + NomValeur(e.ModeDeconnexion()));
      } catch (const std::exception& e) {
        test::SignalerAuParent(std::string("refus ") + e.what());
      }
      if (attendreFermeture == u"1") {
        EXPECT_TRUE(client.Pomper([&] { return client.Ferme(); }, 60));
        test::SignalerAuParent("ferme");
      }
    }
    if (ecouterMaj == u"1") {
      test::SignalerAuParent("etapes");
      const auto ligneEnEntree = [] {
        pollfd entree{STDIN_FILENO, POLLIN, 0};
        return ::poll(&entree, 1, 0) > 0;
      };
      EXPECT_TRUE(client.Pomper(ligneEnEntree, 240));
    }
    if (image) InterlocuteurRouteur(image).DechargerProxies(&notifications);
    if (ecouterMaj != u"1") test::SignalerAuParent("etapes");
    std::string fin;
    static_cast<void>(std::getline(std::cin, fin));
    client.Arreter();
  }
  test::SignalerAuParent("fin");
  TServicesApplication::Finaliser();
}

// What the first case of LoginProduitTcp made for the next ones.
struct TDeSuiteLoginProduitTcp {
  uint16_t PortProduits = 0;
  std::string Session;
  uint32_t IdentSuper = 0;
  int NiveauSecurite = 0;
};

// The controller in console mode with its products' TCP server on a free
// port of the loopback, announcing nothing; once started, its first super
// administrator made over SOAP, its base put into service, and the users a
// test asks for. The application's version is the controller's, read from
// the program's version note. The suite's cases share one program: each
// logs in as users of its own, and finds the security level as the base
// gave it and no workstation counted (the administrator lifts the earlier
// cases' suspensions); LoginProduitTcpSeul's cases have a program of their
// own.
class LoginProduitTcp : public test::TProgrammeBoutEnBoutDeTest {
 protected:
  static void SetUpTestSuite() {
    PartagerProgrammeDansLaSuite();
    FDeSuite = {};
  }
  static void TearDownTestSuite() { FinirProgrammeDeLaSuite(); }

  void SetUp() override {
    TProgrammeBoutEnBoutDeTest::SetUp();
    if (HasFatalFailure()) return;
    FVersion = VersionCastellan();
    ASSERT_FALSE(FVersion.empty()) << FCastellan;
    if (FSuite && FDeSuite.PortProduits != 0) {
      FPortProduits = FDeSuite.PortProduits;
      return;
    }
    FPortProduits = EcrireParametresServeurTcpPortLibre();
    if (FSuite) FDeSuite.PortProduits = FPortProduits;
  }
  void TearDown() override {
    FUtilisateurs.reset();
    FSecurite.reset();
    if (FProgramme) {
      EXPECT_EQ(Arreter(*FProgramme), 0);
    }
  }

  // Starts the controller, makes its first super administrator and puts its
  // base into service over SOAP.
  void DemarrerEnService() {
    ASSERT_FALSE(HasFatalFailure());
    if (ProgrammeDeLaSuite() != nullptr) {
      FSession = FDeSuite.Session;
      FIdentSuper = FDeSuite.IdentSuper;
      FUtilisateurs.emplace(UrlWsdl("GestionUtilisateurs"));
      FSecurite.emplace(UrlWsdl("ParametresSecurite"));
      ASSERT_EQ(FSecurite->Appeler("SetNiveauSecurite", {{"ANiveauSecurite", FDeSuite.NiveauSecurite}}, FSession),
                json({{"retour", nullptr}}));
      ASSERT_EQ(FSecurite->Appeler("EffacerBlackList", {}, FSession), json({{"retour", nullptr}}));
      ASSERT_EQ(PostesComptes(), std::vector<std::string>{});
      return;
    }
    DemarrerProgramme();
    ASSERT_FALSE(HasFatalFailure());
    MettreEnService();
    ASSERT_FALSE(HasFatalFailure());
    if (!FSuite) return;
    const json niveau = FSecurite->Appeler("GetNiveauSecurite", {}, FSession);
    ASSERT_TRUE(niveau.contains("retour")) << niveau.dump();
    FDeSuite.NiveauSecurite = niveau["retour"].get<int>();
    FDeSuite.Session = FSession;
    FDeSuite.IdentSuper = FIdentSuper;
    GarderPourLaSuite(std::move(FProgramme));
  }
  void DemarrerProgramme() {
    std::string pret;
    FProgramme = Demarrer(pret);
    ASSERT_TRUE(pret.starts_with(test::kPret)) << pret;
  }
  void MettreEnService() {
    TAdministrateurBoutEnBout administrateur;
    CreerPremierSuperAdministrateurEtMettreEnService(administrateur);
    ASSERT_FALSE(HasFatalFailure());
    FSession = administrateur.IdSession;
    FIdentSuper = administrateur.Ident;
    FUtilisateurs.emplace(UrlWsdl("GestionUtilisateurs"));
    FSecurite.emplace(UrlWsdl("ParametresSecurite"));
  }

  // Starts the controller in service (DemarrerEnService) and makes one
  // user there (CreerUtilisateur); its ident, 0 when either failed.
  uint32_t DemarrerAvecUtilisateur(const std::string& ALogin, const std::string& ANom,
                                   const std::string& AMotDePasse) {
    DemarrerEnService();
    if (HasFatalFailure()) return 0;
    return CreerUtilisateur(ALogin, ANom, AMotDePasse);
  }
  // A user made over SOAP with ALogin and APassword (the policy's rules
  // met); its ident.
  uint32_t CreerUtilisateur(const std::string& ALogin, const std::string& ANom, const std::string& AMotDePasse) {
    const json cree = FUtilisateurs->Appeler(
        "CreerUtilisateur",
        {{"AIDConnexion", ALogin}, {"ANom", ANom}, {"APrenom", "Camille"}, {"AFonctions", json::array()}}, FSession);
    EXPECT_TRUE(cree.contains("retour")) << cree.dump();
    if (!cree.contains("retour")) return 0;
    const uint32_t ident = cree["retour"].get<uint32_t>();
    EXPECT_EQ(FUtilisateurs->Appeler("ModifierMotDePasse", {{"AIdentUtilisateur", ident}, {"AMotDePasse", AMotDePasse}},
                                     FSession),
              json({{"retour", nullptr}}));
    return ident;
  }
  json InfosUtilisateur(uint32_t AIdent) {
    const json infos = FUtilisateurs->Appeler("GetInfosUtilisateur", {{"AIdentUtilisateur", AIdent}}, FSession);
    EXPECT_TRUE(infos.contains("retour")) << infos.dump();
    return infos.value("retour", json());
  }
  // The workstations the TCP server counts, as ParametresSecurite lists
  // them: "<identifier> <points> <blacklisted: 0/1> <suspensions>", the
  // entries of addresses alone left out.
  std::vector<std::string> PostesComptes() {
    const json postes = FSecurite->Appeler("GetListePostesConnectes", {}, FSession);
    EXPECT_TRUE(postes.contains("retour")) << postes.dump();
    std::vector<std::string> lignes;
    if (!postes.value("retour", json()).is_array()) return lignes;
    for (const json& poste : postes["retour"]) {
      const std::string identifiant = poste.value("IdentifiantMachine", json()).is_string()
                                          ? poste["IdentifiantMachine"].get<std::string>()
                                          : std::string();
      if (identifiant.empty()) continue;
      lignes.push_back(identifiant + " " + std::to_string(poste["PointBlackList"].get<uint32_t>()) + " " +
                       std::to_string(poste["EnBlackListe"].get<bool>()) + " " +
                       std::to_string(poste["NombreSuspension"].get<uint32_t>()));
    }
    return lignes;
  }

  // A product application started from workstation APoste, logging in as
  // ALogin with AMotDePasse.
  // With AAttendreFermeture, it waits for the controller to close its
  // connection after its steps; with AAppelsSession, it calls under the
  // session its token names once logged in.
  std::unique_ptr<platform::TProcessusEnfant> LancerApplication(const std::string& APoste, const std::string& ALogin,
                                                                const std::string& AMotDePasse,
                                                                bool AAttendreFermeture = false,
                                                                bool AAppelsSession = false) {
    std::vector<std::string> arguments{"-Port",  std::to_string(FPortProduits), "-Version", FVersion,
                                       "-Poste", APoste,  "-Login",   ALogin,
                                       "-AttendreFermeture", AAttendreFermeture ? "1" : "0",
                                       "-AppelsSession", AAppelsSession ? "1" : "0"};
    if (!AMotDePasse.empty()) arguments.insert(arguments.end(), {"-MotDePasse", AMotDePasse});
    return test::LancerRoleEnfant("LoginProduitTcpRole.DISABLED_ApplicationProduit", arguments);
  }
  // The application's lines up to the end of its steps.
  static std::vector<std::string> Lignes(platform::TProcessusEnfant& AApplication) {
    std::vector<std::string> lignes;
    while (const std::optional<std::string> ligne = test::LigneRoleEnfant(AApplication)) {
      if (*ligne == "etapes") break;
      lignes.push_back(*ligne);
    }
    return lignes;
  }
  // Tells the application to end; its status.
  static int Terminer(platform::TProcessusEnfant& AApplication) {
    AApplication.EcrireEntree("fin\n");
    EXPECT_EQ(test::LigneRoleEnfant(AApplication), "fin");
    return AApplication.Attendre();
  }
  // The lines of an application from APoste logging in as ALogin with
  // AMotDePasse, up to its login's end; the application then ends.
  std::vector<std::string> Connexion(const std::string& APoste, const std::string& ALogin,
                                     const std::string& AMotDePasse) {
    const auto application = LancerApplication(APoste, ALogin, AMotDePasse);
    const std::vector<std::string> lignes = Lignes(*application);
    EXPECT_EQ(Terminer(*application), 0);
    return lignes;
  }
  // The same for an application whose connection the controller closes: its
  // lines up to the close.
  std::vector<std::string> ConnexionFermee(const std::string& APoste, const std::string& ALogin,
                                           const std::string& AMotDePasse) {
    const auto application = LancerApplication(APoste, ALogin, AMotDePasse, true);
    const std::vector<std::string> lignes = Lignes(*application);
    EXPECT_EQ(Terminer(*application), 0);
    return lignes;
  }
  // The lines of the login of the user AIdent, ALogin, that opens a session:
  // the password the administrator set is to be personalised, and a mode of
  // securing the account chosen, as the base's default policy asks.
  static std::vector<std::string> Reussite(uint32_t AIdent, const std::string& ALogin) {
    return {"authentifie " + std::to_string(GU_BaseUti) + " " + std::to_string(AIdent),
            "login RRL_LoginOk AutoriseModif 1 AIHMSC_PersonnalisationMotDePasse,AIHMSC_ChoixStrategie " + ALogin,
            "message " + StringVersUtf8(StrResultatReponseLogin(RRL_LoginOk)), "delogue"};
  }
  // The lines of a login with a wrong password: no channel key, so the last
  // step cannot even leave the application.
  static std::vector<std::string> MauvaisMotDePasse() {
    return {"authentification refusee",
            "refus " + StringVersUtf8(ChargerChaineRessource(FormatEchangeIntermediaire_RS_CleNonDefinie))};
  }

  // What the suite's first case made for the next ones.
  static inline TDeSuiteLoginProduitTcp FDeSuite;

  uint16_t FPortProduits = 0;
  uint32_t FIdentSuper = 0;
  std::string FVersion;
  std::unique_ptr<platform::TProcessusEnfant> FProgramme;
  std::string FSession;
  std::optional<test::TClientZeepControleurDeTest> FUtilisateurs;
  std::optional<test::TClientZeepControleurDeTest> FSecurite;
};

// With the base in service and the products' port open, its only super
// administrator deletes his own account: nobody can log in as one, which is
// when a first super administrator may be made again. A SOAP client calling
// from another address than the one the administration server listens on
// (127.0.0.2 to 127.0.0.1) cannot make one, even with a first connection's
// session handed out to the server's own machine. From the server's own
// address it is made; once made, a second creation is the operation's own
// refusal.
// Cases that need a program of their own: they delete the only super
// administrator, or read the whole operations journal of their run.
class LoginProduitTcpSeul : public LoginProduitTcp {
 protected:
  static void SetUpTestSuite() {}
  static void TearDownTestSuite() {}
};

TEST_F(LoginProduitTcpSeul, TheFirstSuperAdministratorIsMadeOnlyOnTheAdministrationServersAddress) {
  DemarrerEnService();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(FUtilisateurs->Appeler("SupprimerUtilisateur", {{"AIdentUtilisateur", FIdentSuper}}, FSession),
            json({{"retour", nullptr}}));
  const json aFaire = json({{"retour", true}});
  ASSERT_EQ(FUtilisateurs->Appeler("NecessiteCreationPremierSuperAdministrateur", {}, ""), aFaire);
  ASSERT_TRUE(PortRepond(FPortProduits));

  const json intrus = {{"ANom", "Intrus"}, {"APrenom", "Ivan"}, {"ALogin", "intrus"},
                       {"AMotDePasse", "Intrus-Soap-2026"}};
  test::TClientZeepControleurDeTest ailleurs(UrlWsdl("GestionUtilisateurs"), "127.0.0.2");
  EXPECT_EQ(ailleurs.Appeler("CreerSessionPourCreationPremierSuperAdministrateur", {}, "").value("faute", ""),
            "Droits insuffisants");
  const json premiere = FUtilisateurs->Appeler("CreerSessionPourCreationPremierSuperAdministrateur", {}, "");
  ASSERT_TRUE(premiere.contains("retour")) << premiere.dump();
  const std::string sessionPremiere = premiere["retour"]["IdSession"].get<std::string>();
  EXPECT_EQ(ailleurs.Appeler("CreerPremierSuperAdministrateur", intrus, sessionPremiere).value("faute", ""),
            "Droits insuffisants");
  EXPECT_EQ(FUtilisateurs->Appeler("NecessiteCreationPremierSuperAdministrateur", {}, ""), aFaire);

  const json cree = FUtilisateurs->Appeler(
      "CreerPremierSuperAdministrateur",
      {{"ANom", "Martin"}, {"APrenom", "Claire"}, {"ALogin", "cmartin"}, {"AMotDePasse", "Second-Super-Admin-2026"}},
      sessionPremiere);
  ASSERT_TRUE(cree.contains("retour")) << cree.dump();
  EXPECT_EQ(FUtilisateurs->Appeler("NecessiteCreationPremierSuperAdministrateur", {}, ""), json({{"retour", false}}));
  EXPECT_EQ(FUtilisateurs->Appeler("CreerPremierSuperAdministrateur", intrus, sessionPremiere).value("faute", ""),
            "Contexte inattendu");
  FSession = cree["retour"]["IdSession"].get<std::string>();
  const json supers = FUtilisateurs->Appeler("GetListeSuperAdministrateurs", {}, FSession);
  ASSERT_TRUE(supers.contains("retour")) << supers.dump();
  EXPECT_NE(std::find(supers["retour"].begin(), supers["retour"].end(), cree["retour"]["IdentUtilisateur"]),
            supers["retour"].end())
      << supers.dump();
}

TEST_F(LoginProduitTcp, ARightPasswordOpensASessionAndAWrongOneIsRefusedAndCounted) {
  const uint32_t camille = DemarrerAvecUtilisateur("camille.durand", "Durand", "Cl3mentine-Au-Jardin!");
  ASSERT_NE(camille, 0u);

  EXPECT_EQ(Connexion("poste-1", "camille.durand", "Cl3mentine-Au-Jardin!"), Reussite(camille, "camille.durand"));
  // The login is typed in any case; the session names it as recorded.
  EXPECT_EQ(Connexion("poste-1", "Camille.DURAND", "Cl3mentine-Au-Jardin!"), Reussite(camille, "camille.durand"));
  // A success costs the workstation nothing.
  EXPECT_EQ(PostesComptes(), std::vector<std::string>{"poste-1 / planification 0 0 0"});
  EXPECT_EQ(Connexion("poste-1", "camille.durand", "Cl3mentine-Au-Verger!"), MauvaisMotDePasse());
  // The failure counts against the workstation the application came from.
  EXPECT_EQ(PostesComptes(), std::vector<std::string>{"poste-1 / planification 100 0 0"});
  // An unknown login is not told apart from a wrong password, and counts
  // the same.
  EXPECT_EQ(Connexion("poste-1", "camille.inconnue", "Cl3mentine-Au-Jardin!"), MauvaisMotDePasse());
  EXPECT_EQ(PostesComptes(), std::vector<std::string>{"poste-1 / planification 200 0 0"});
  // An application of another version than the controller's is refused
  // before its login starts.
  FVersion = "2020.1.0.0";
  EXPECT_EQ(Connexion("poste-1", "camille.durand", "Cl3mentine-Au-Jardin!"),
            std::vector<std::string>{"deconnecte MDA_AdresseIpInterditeACeTypeDeClient"});
}

// The session a product application's login opens is named by the token
// the login gave it: the application names it so in its calls. The step of
// securing the account the login asked for runs under it (its operations
// skip the authentication check); any other call is refused until that step
// ends, and so is a call naming a session the login did not give.
TEST_F(LoginProduitTcp, TheLoginTokenNamesTheSessionOfTheApplicationsCalls) {
  const std::string motDePasse = "P0ire-Du-Verger!";
  const uint32_t lou = DemarrerAvecUtilisateur("lou.bernard", "Bernard", motDePasse);
  ASSERT_NE(lou, 0u);
  const auto application = LancerApplication("poste-1", "lou.bernard", motDePasse, false, true);
  std::vector<std::string> attendues = Reussite(lou, "lou.bernard");
  const std::string refus = "refus " + StringVersUtf8(ChargerChaineRessource(
                                           GestionDonneesAnnexesSession_RS_AccesInterditNonAuthentifies));
  attendues.insert(attendues.end() - 1, {"identique 1", refus, "autre " + refus});
  EXPECT_EQ(Lignes(*application), attendues);
  EXPECT_EQ(Terminer(*application), 0);
}

// The supervisor "SPR" the base makes for itself has no password: an
// application logging in as it with none is refused as a wrong password is,
// and so is any login with an empty one; each failure counts against the
// workstation.
TEST_F(LoginProduitTcp, NoEmptyPasswordLogsAnApplicationIn) {
  const uint32_t sacha = DemarrerAvecUtilisateur("sacha.petit", "Petit", "Cl3mentine-Au-Jardin!");
  ASSERT_NE(sacha, 0u);
  EXPECT_EQ(Connexion("poste-1", "SPR", ""), MauvaisMotDePasse());
  EXPECT_EQ(PostesComptes(), std::vector<std::string>{"poste-1 / planification 100 0 0"});
  EXPECT_EQ(Connexion("poste-1", "sacha.petit", ""), MauvaisMotDePasse());
  EXPECT_EQ(Connexion("poste-2", "personne", ""), MauvaisMotDePasse());
  std::vector<std::string> postes = PostesComptes();
  std::sort(postes.begin(), postes.end());
  EXPECT_EQ(postes, (std::vector<std::string>{"poste-1 / planification 200 0 0", "poste-2 / planification 100 0 0"}));
}

// A deactivated user is refused with its message whatever her password; once
// reactivated she logs in again.
TEST_F(LoginProduitTcp, ADeactivatedUserIsRefusedWithItsMessage) {
  const uint32_t dominique = DemarrerAvecUtilisateur("dominique.roy", "Roy", "M1rabelle-Du-Verger!");
  ASSERT_NE(dominique, 0u);
  const json desactivation = {{"AIdentUtilisateur", dominique}, {"ADesactive", true}};
  ASSERT_EQ(FUtilisateurs->Appeler("GererDesactivation", desactivation, FSession), json({{"retour", nullptr}}));
  EXPECT_EQ(InfosUtilisateur(dominique).value("EstDesactive", false), true);
  EXPECT_EQ(Connexion("poste-1", "dominique.roy", "M1rabelle-Du-Verger!"),
            (std::vector<std::string>{"authentifie " + std::to_string(GU_BaseUti) + " " + std::to_string(dominique),
                                      "login RRL_UtilisateurDesactive NonAutorise 0 - -",
                                      "message Utilisateur désactivé"}));
  const json reactivation = {{"AIdentUtilisateur", dominique}, {"ADesactive", false}};
  ASSERT_EQ(FUtilisateurs->Appeler("GererDesactivation", reactivation, FSession), json({{"retour", nullptr}}));
  EXPECT_EQ(Connexion("poste-1", "dominique.roy", "M1rabelle-Du-Verger!"), Reussite(dominique, "dominique.roy"));
}

// At the default security level a workstation is suspended at its third
// failed authentication: the controller tells the application it is
// blacklisted for the level's delay and closes its connection, journals the
// suspension, and refuses the workstation's next connection even with the
// right password; the account itself is not suspended: another workstation
// logs in. The administrator lifts the suspension over SOAP.
TEST_F(LoginProduitTcpSeul, TheThirdFailureSuspendsTheWorkstationForThePolicysDelay) {
  const std::string motDePasse = "Gr0seille-Du-Potager!";
  const uint32_t sacha = DemarrerAvecUtilisateur("sacha.petit", "Petit", motDePasse);
  ASSERT_NE(sacha, 0u);
  for (int echec = 1; echec <= 2; ++echec) {
    SCOPED_TRACE("failure " + std::to_string(echec));
    EXPECT_EQ(Connexion("poste-1", "sacha.petit", "devine-" + std::to_string(echec)), MauvaisMotDePasse());
    EXPECT_EQ(PostesComptes(), std::vector<std::string>{"poste-1 / planification " + std::to_string(100 * echec) +
                                                        " 0 0"});
  }
  const std::vector<std::string> troisieme = ConnexionFermee("poste-1", "sacha.petit", "devine-3");
  EXPECT_NE(std::find(troisieme.begin(), troisieme.end(), "blackliste MDA_AdresseIpBlacklistee 59000"),
            troisieme.end())
      << ::testing::PrintToString(troisieme);
  EXPECT_EQ(PostesComptes(), std::vector<std::string>{"poste-1 / planification 300 1 1"});
  // The right password from the suspended workstation: closed as soon as
  // the workstation is known, before any authentication.
  const std::vector<std::string> suspendu = ConnexionFermee("poste-1", "sacha.petit", motDePasse);
  EXPECT_EQ(std::count_if(suspendu.begin(), suspendu.end(),
                          [](const std::string& ALigne) {
                            return ALigne.starts_with("authentifie") || ALigne.starts_with("login");
                          }),
            0)
      << ::testing::PrintToString(suspendu);
  EXPECT_EQ(Connexion("poste-2", "sacha.petit", motDePasse), Reussite(sacha, "sacha.petit"));
  // The administrator lifts the suspensions.
  EXPECT_EQ(FSecurite->Appeler("EffacerBlackList", {}, FSession), json({{"retour", nullptr}}));
  EXPECT_EQ(PostesComptes(), std::vector<std::string>{});
  EXPECT_EQ(Connexion("poste-1", "sacha.petit", motDePasse), Reussite(sacha, "sacha.petit"));
  FUtilisateurs.reset();
  FSecurite.reset();
  EXPECT_EQ(Arreter(*FProgramme), 0);
  FProgramme.reset();
  const std::vector<std::string> messages = MessagesJournalOperations();
  // One suspension, of the workstation, named with its address.
  EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                          [](const std::string& AMessage) { return AMessage.starts_with("Blacklistage"); }),
            1)
      << ::testing::PrintToString(messages);
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "Blacklistage - Authentification (ceci concerne la session poste-1 / planification à l'adresse "
                      "IP 127.0.0.1)"),
            messages.end())
      << ::testing::PrintToString(messages);
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Déblocage des IP suspendues"), messages.end())
      << ::testing::PrintToString(messages);
}

// The security level the administrator sets over SOAP decides how many
// failed authentications suspend a workstation and for how long the
// application is told to stay away; at level 1 failures are not counted.
TEST_F(LoginProduitTcp, TheSecurityLevelSetsTheSuspensionThresholdAndDelay) {
  const std::string motDePasse = "Fr4mboise-Du-Jardin!";
  const uint32_t alex = DemarrerAvecUtilisateur("alex.morel", "Morel", motDePasse);
  ASSERT_NE(alex, 0u);
  const struct {
    int Niveau;
    int Echecs;     // the failure that suspends; 0: none does
    int64_t Delai;  // what the suspended application is told, in ms
  } niveaux[] = {{1, 0, 0}, {2, 5, 59000}, {4, 3, 300000}};
  for (const auto& niveau : niveaux) {
    SCOPED_TRACE("level " + std::to_string(niveau.Niveau));
    // Changing the level forgets what was counted.
    ASSERT_EQ(FSecurite->Appeler("SetNiveauSecurite", {{"ANiveauSecurite", niveau.Niveau}}, FSession),
              json({{"retour", nullptr}}));
    EXPECT_EQ(FSecurite->Appeler("GetNiveauSecurite", {}, FSession), json({{"retour", niveau.Niveau}}));
    EXPECT_EQ(PostesComptes(), std::vector<std::string>{});
    const std::string poste = "poste-niveau-" + std::to_string(niveau.Niveau);
    const int essais = niveau.Echecs == 0 ? 3 : niveau.Echecs - 1;
    for (int echec = 1; echec <= essais; ++echec)
      EXPECT_EQ(Connexion(poste, "alex.morel", "devine-" + std::to_string(echec)), MauvaisMotDePasse()) << echec;
    if (niveau.Echecs == 0) {
      EXPECT_EQ(PostesComptes(), std::vector<std::string>{poste + " / planification 0 0 0"});
    } else {
      const std::vector<std::string> lignes = ConnexionFermee(poste, "alex.morel", "devine-derniere");
      EXPECT_NE(std::find(lignes.begin(), lignes.end(),
                          "blackliste MDA_AdresseIpBlacklistee " + std::to_string(niveau.Delai)),
                lignes.end())
          << ::testing::PrintToString(lignes);
    }
    EXPECT_EQ(Connexion("poste-libre", "alex.morel", motDePasse), Reussite(alex, "alex.morel"));
  }
}

// The controller in service, its LAN announcement switched on.
class SignalementReseau : public LoginProduitTcp {
 protected:
  static void SetUpTestSuite() {}
  static void TearDownTestSuite() {}
};

// The announcement listens once the base is in service (not before), and
// answers a discovery question with the controller's kind, version and
// products' TCP port.
TEST_F(SignalementReseau, TheAnnouncementAnswersWithTheProductsPort) {
  ASSERT_FALSE(HasFatalFailure());
  const uint16_t portUdp = test::PortUdpLibreDeTest();
  EcrireParametresServeurTcpAvecSignalement(FPortProduits, portUdp);
  DemarrerProgramme();
  ASSERT_FALSE(HasFatalFailure());
  // Without a super administrator the base cannot go into service: the
  // announcement is silent as the products' port.
  EXPECT_EQ(Ecoutes(FProgramme->Identifiant()), std::vector<std::string>{"tcp 127.0.0.1:" + std::to_string(FPort)});
  MettreEnService();
  ASSERT_FALSE(HasFatalFailure());
  std::vector<std::string> ecoutes = Ecoutes(FProgramme->Identifiant());
  std::sort(ecoutes.begin(), ecoutes.end());
  std::vector<std::string> attendues = {"tcp 127.0.0.1:" + std::to_string(FPort),
                                        "tcp 127.0.0.1:" + std::to_string(FPortProduits),
                                        "udp 0.0.0.0:" + std::to_string(portUdp)};
  std::sort(attendues.begin(), attendues.end());
  EXPECT_EQ(ecoutes, attendues);

  const std::vector<std::string> reponses = ReponsesSignalement(portUdp, kConstanteControleTrame);
  ASSERT_EQ(reponses.size(), 1u);
  const std::filesystem::path reponse = FHome.Chemin() / "reponse-signalement.xml";
  std::ofstream(reponse, std::ios::binary) << reponses.front();
  const auto valeur = [&](const std::string& AElement) {
    const std::vector<std::string> lignes =
        test::Sortie("/usr/bin/xmllint", {"xmllint", "--xpath", "string(/Root/" + AElement + ")", reponse.string()});
    return lignes.empty() ? std::string() : lignes.front();
  };
  EXPECT_EQ(valeur("PortTcp"), std::to_string(FPortProduits)) << reponses.front();
  EXPECT_EQ(valeur("GenreApplication"), "KAP_Controleur") << reponses.front();
  EXPECT_EQ(valeur("StrVersion"), FVersion) << reponses.front();
}

}  // namespace
}  // namespace ql::test_LoginProduitTcp
