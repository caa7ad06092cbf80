// The remote administration of the controller's program, run as a new user
// runs it ("castellan -console -donnees <folder>", its runtime folder in the
// test's home) and reached from outside: a console of ours in another
// process on the pipe the machine-wide list names, then on the TCP listener
// switched on; the connection journal, the listening sockets as ss shows
// them, the exit status.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "comm/transport/PointDAttacheTubesNommes.h"
#include "framework/application/DossiersApplication.h"
#include "framework/authentification/I_ServiceASGestionDelegationsAuthentifications.h"
#include "controller/servicesdistants/console/I_ServiceASIntegrationSaml.h"
#include "security/delegation/I_NotifASIntegrationSaml.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/options/OptionsWrapperRTTI.h"
#include "controller/servicesdistants/I_ServiceASGestionUtilisateurs.h"
#include "controller/servicesdistants/ServiceASAuthentification.h"
#include "controller/servicesdistants/console/I_ServiceASAdministrationDistance.h"
#include "controller/servicesdistants/console/I_ServiceASConfigMaj.h"
#include "controller/servicesdistants/console/I_ServiceAdministrationApplicatifServeur.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/reseau/AdresseIp.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "framework/systeme/LigneDeCommande.h"
#include "platform/reseau/AdresseSocket.h"
#include "platform/reseau/CanauxOverlapped.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/ProgrammeEnFond.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/VerdictXmllint.h"
#include "tests/controller/application/ProgrammeCastellanDeTest.h"
#include "tests/controller/baseutilisateurs/SessionsDistantesDeTest.h"
#include "tests/controller/servicesdistants/ServicesLoginConsoleDeTest.h"
#include "tests/controller/servicesuti/DeuxProcessusBaseUTIDeTest.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"

namespace ql::test_ProgrammeCastellanConsole {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using TOctets = std::vector<uint8_t>;

// The super administrator the administration HTTP server creates.
constexpr char16_t kLogin[] = u"cmartin";
constexpr char16_t kMotDePasse[] = u"Console-2026-Ok";
// What a console's call without a session gets.
const std::string kSansSession = "L'acc\xC3\xA8s est interdit aux utilisateurs non authentifi\xC3\xA9s.";

// What the console hears of its SAML metadata checks, one line each:
// "erreur <status>" or "reussite <status>", in order.
class TVerificationsSamlEntendues : public TImplemente<TObjetInterfacable, INotifASIntegrationSaml> {
 public:
  TVerificationsSamlEntendues() : TImplemente(true) {}
  void SurErreurVerificationMetadata(const TGUID& AIdAppel, const String&, TypeStatutContactServeur AStatut) override {
    Lignes.push_back(StringVersUtf8(AIdAppel.EnTexte()) + " erreur " + std::to_string(AStatut));
  }
  void SurReussiteVerificationMetadata(const TGUID& AIdAppel, const String&, const std::vector<TypeClaim>&,
                                       TypeStatutContactServeur AStatut) override {
    Lignes.push_back(StringVersUtf8(AIdAppel.EnTexte()) + " reussite " + std::to_string(AStatut));
  }
  std::vector<std::string> Lignes;
};

// The console of an administrator in this process, on the controller's pipe
// (-Tube name) or its TCP listener (-Tcp address): an administration client
// without channel key until a login hands one, whose calls carry the session
// of its session manager that is current; the services of every image it
// reaches (over TCP the pipe's, through the listener's link).
struct TConsoleAdministrateur {
  explicit TConsoleAdministrateur(IPtr<IPointDAttacheCanauxCommunication> APoint)
      : Extremite(Creer<TConnecteurPointDAttache>(
                      std::move(APoint), test::AttenteProcessusInterlocuteurs(),
                      Creer<TFabriqueInvocateursInterlocuteurs>(kTypesClientsAdministration,
                                                                test::AttenteProcessusInterlocuteurs(), nullptr),
                      kVersionPaquetIntermediaire),
                  0x4000, {}, RefJsonObjectDepuisChaine(test::kInfoConsole)) {
    Extremite.ClesAuto = 0;
    Extremite.Interlocuteur->ActiverConnecteur(true);
    if (!Extremite.Pomper([&] { return !Extremite.Interlocuteur->GetInterlocuteursConnectes().empty(); }, 10)) return;
    Images = Extremite.Interlocuteur->GetInterlocuteursConnectes();
    Copie.emplace(Sessions, Images.front());
    for (const IPtr<IInterlocuteur>& image : Images) {
      image->SetContexteSerialisation(Copie->Base->GetContexteSerialisation());
      InterlocuteurRouteur(image).ChargerProxies(&Notifications);
    }
  }
  ~TConsoleAdministrateur() {
    for (const IPtr<IInterlocuteur>& image : Images) {
      InterlocuteurRouteur(image).DechargerProxies(&Notifications);
      image->GetServices()->Vider();
      image->SetContexteSerialisation(nullptr);
    }
    Copie.reset();
    Images.clear();
    Extremite.Arreter();
    Sessions->Vider();
  }
  TConsoleAdministrateur(const TConsoleAdministrateur&) = delete;
  TConsoleAdministrateur& operator=(const TConsoleAdministrateur&) = delete;

  bool Connectee() const { return !Images.empty(); }
  // The service I of the first image offering it; nil when none does.
  template <class I>
  IPtr<I> Service() const {
    for (const IPtr<IInterlocuteur>& image : Images)
      if (image->GetServices()->ProxyRecense(I::IID)) return image->GetServices()->GetService<I>();
    return nullptr;
  }
  void DefinirCleCanal(const TOctets& ACle) {
    for (const auto& intermediaire : Extremite.Interlocuteur->IntermediairesOuverts())
      intermediaire->DefinirCleChiffrement(ACle);
  }
  // The session of AJeton becomes the one the calls carry.
  void OuvrirSession(const String& AJeton) {
    const TGUID session = TGUID::DepuisTexte(AJeton);
    Sessions->CreerSessionApi(session, 0, 1, {});
    Sessions->ActiverSession(session, true);
  }
  // Admitted without password while the base has no usable super
  // administrator: whether the controller asks for the first one's creation.
  std::optional<bool> EntrerPremiereConnexion() {
    const IPtr<IServiceASAuthentification> login = Service<IServiceASAuthentification>();
    TOctets donnees;
    const TOctets admission = login->AuthentificationNecessaire(false, donnees);
    TypeReponseAuthentificationASUtilisateur reponse;
    if (admission.empty() ||
        !DecoderReponseAuthentification(ChiffreurReponseConsoleSansMotDePasse()->Dechiffrer(admission), reponse))
      return std::nullopt;
    DefinirCleCanal(reponse.SecretChiffrement);
    String jeton;
    String refus;
    if (!login->SeLoguer(donnees, jeton, refus)) return std::nullopt;
    OuvrirSession(jeton);
    return reponse.NecessiteCreationSuperAdministrateur;
  }
  // The four steps of a login with a password; false when refused.
  bool Loguer(StringView ALogin, StringView AMotDePasse) {
    const IPtr<IServiceASAuthentification> login = Service<IServiceASAuthentification>();
    TOctets donnees = login->InitialiserLogin();
    const TypeReponseIdentificationUtilisateur identification =
        login->IdentifierUtilisateur(donnees, test::ReponseIdentificationConsole(ALogin, donnees));
    const IPtr<IChiffreur> chiffreur = test::ChiffreurAuthentificationConsole(ALogin, AMotDePasse, identification);
    const TOctets resultat = login->AuthentifierUtilisateur(donnees, chiffreur->Chiffrer(donnees));
    TypeReponseAuthentificationASUtilisateur reponse;
    if (resultat.empty() || !DecoderReponseAuthentification(chiffreur->Dechiffrer(resultat), reponse)) return false;
    DefinirCleCanal(reponse.SecretChiffrement);
    String jeton;
    String refus;
    if (!login->SeLoguer(donnees, jeton, refus)) return false;
    OuvrirSession(jeton);
    return true;
  }
  void SeDeloguer() {
    Service<IServiceASAuthentificationAsync>()->SeDeloguer();
    DefinirCleCanal({});
  }

  IPtr<TGestionSessionsUtilisateurs> Sessions = test::CreerGestionSessionsAdminServeurDeTest();
  // The controller's notifications to the console, to the subscribers of each interface.
  TGestionnaireInvocateursMultiplesCS Notifications;
  test::TExtremiteInterlocuteur Extremite;
  std::vector<IPtr<IInterlocuteur>> Images;
  std::optional<test::TBaseUTISurFichierDeTest> Copie;
};

// What the console writes for the settings GetParametresAdministration
// answers.
std::string ParametresLus(IServiceASAdministrationDistance& AService) {
  TypeParametresAdministrationDistance parametres;
  TypeBlocsIp blocs;
  String message;
  AService.GetParametresAdministration(parametres, blocs, message);
  String texteBlocs;
  for (const TypeBlocIp& bloc : blocs) texteBlocs += (texteBlocs.empty() ? u"" : u",") + BlocIpEnChaine(bloc);
  return StringVersUtf8(Format(u"%d %s %d %s [%s]", parametres.Activer ? 1 : 0, parametres.AdresseEcoute,
                               static_cast<int32_t>(parametres.PortTCP), texteBlocs, message));
}

// "ok", or the message of what AAppel raised.
template <class FAppel>
std::string Resultat(FAppel&& AAppel) {
  try {
    std::forward<FAppel>(AAppel)();
    return "ok";
  } catch (const Exception& e) {
    return StringVersUtf8(e.Message());
  }
}

// An administrator's console in another process: -Tube <name> or -Tcp
// <address>, and -Etape:
// - "premiere": asks to enter without a password as the first connection's
//   administrator, tries StopperApplication and the creation of the super
//   administrator, logs out, logs in with the password, allows 127.0.0.1/32
//   and switches TCP on at 127.0.0.1 and the port -Port;
// - "arret": logs in with the password, reads the settings, then stops the
//   controller;
// - "delegations": logs in with the password, creates two CAS configurations
//   named ENT and a SAML one on an http metadata address, then reads the
//   delegations;
// - "metadata": logs in with the password, asks two SAML metadata checks (an
//   http address, then an https one nobody serves) and writes what it hears;
// - "rapport": logs in with the password, sets the error-report policy to
//   send and asks the test exception;
// - "lire": logs in with the password and reads the settings;
// - "maj": logs in with the password, reads the update settings, then, with
//   -Heure <minutes>, sets that update hour and reads them again.
// One line per step for the parent; "connexion impossible" while nobody
// serves the end point.
TEST(ProgrammeCastellanConsoleRole, DISABLED_RoleConsoleAdministrateur) {
  TServicesApplication::Finaliser();
  test::LimiterDureeRoleEnfant(120);
  String tube;
  String tcp;
  String etape;
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Etape", etape));
  IPtr<IPointDAttacheCanauxCommunication> point;
  if (TLigneDeCommande::ValeurParam(u"Tube", tube)) {
    point = Creer<TPointDAttacheClientTubeNomme>(tube, kGenericReadWrite, 0);
  } else {
    ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Tcp", tcp));
    const std::optional<platform::TAdresseSocket> adresse =
        platform::AdresseSocketDepuisTexte(AF_INET, StringVersUtf8(tcp));
    ASSERT_TRUE(adresse);
    point = Creer<TPointDAttacheClientSocket>(*adresse);
  }
  {
    TConsoleAdministrateur console(point);
    if (!console.Connectee() || !console.Service<IServiceASAuthentification>()) {
      test::SignalerAuParent("connexion impossible");
    } else if (etape == u"premiere") {
      String port;
      ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Port", port));
      const std::optional<bool> creation = console.EntrerPremiereConnexion();
      test::SignalerAuParent(!creation ? "admission refusee" : *creation ? "admis, creation" : "admis");
      test::SignalerAuParent(
          "arret " + Resultat([&] { console.Service<IServiceAdministrationApplicatifServeur>()->StopperApplication(); }));
      test::SignalerAuParent("creation " + Resultat([&] {
                               console.Service<IServiceASGestionUtilisateurs>()->CreerPremierSuperAdministrateur(
                                   u"Martin", u"Claire", TypeLoginOffusque(kLogin), TypeMotDePasseOffusque(kMotDePasse));
                             }));
      console.SeDeloguer();
      test::SignalerAuParent(console.Loguer(kLogin, kMotDePasse) ? "logue" : "login refuse");
      const IPtr<IServiceASAdministrationDistance> administration = console.Service<IServiceASAdministrationDistance>();
      test::SignalerAuParent("blocs " + Resultat([&] {
                               administration->AffecterBlocsIpAutorisees({ChaineEnBlocIp(u"127.0.0.1/32")});
                             }));
      test::SignalerAuParent("tcp " + Resultat([&] {
                               administration->SetParametresAdministration(
                                   true, u"127.0.0.1", static_cast<uint16_t>(std::stoi(StringVersUtf8(port))));
                             }));
      test::SignalerAuParent(ParametresLus(*administration));
    } else if (etape == u"lire") {
      test::SignalerAuParent(console.Loguer(kLogin, kMotDePasse) ? "logue" : "login refuse");
      test::SignalerAuParent(ParametresLus(*console.Service<IServiceASAdministrationDistance>()));
    } else if (etape == u"maj") {
      test::SignalerAuParent(console.Loguer(kLogin, kMotDePasse) ? "logue" : "login refuse");
      const IPtr<IServiceASConfigMaj> service = console.Service<IServiceASConfigMaj>();
      const auto lire = [&] {
        TypeParamClientSvcMaj parametres;
        bool connecte = true;
        TypeVersion meilleure;
        const std::string resultat = Resultat([&] { service->GetInformations(parametres, connecte, meilleure); });
        return resultat + " heure " + std::to_string(parametres.HeureMaj) + (connecte ? " connecte" : " absent");
      };
      test::SignalerAuParent(lire());
      String heure;
      if (TLigneDeCommande::ValeurParam(u"Heure", heure)) {
        TypeParamClientSvcMaj parametres;
        bool connecte = false;
        TypeVersion meilleure;
        service->GetInformations(parametres, connecte, meilleure);
        parametres.HeureMaj = std::stoi(StringVersUtf8(heure));
        test::SignalerAuParent("setparam " + Resultat([&] { service->SetParam(parametres); }));
        test::SignalerAuParent(lire());
      }
    } else if (etape == u"delegations") {
      test::SignalerAuParent(console.Loguer(kLogin, kMotDePasse) ? "logue" : "login refuse");
      const IPtr<IServiceASGestionDelegationsAuthentifications> service =
          console.Service<IServiceASGestionDelegationsAuthentifications>();
      TypeParamAuthCas cas;
      cas.Initialiser();
      cas.UrlServeurCas = u"https://cas.exemple.fr/cas";
      for (int i = 0; i < 2; ++i)
        test::SignalerAuParent("cas " + Resultat([&] {
                                 static_cast<void>(service->CreerParametresCas(u"ENT", u"https://castellan.exemple.fr/", cas));
                               }));
      test::SignalerAuParent("saml " + Resultat([&] {
                               static_cast<void>(service->CreerParametresSaml(
                                   u"IdP", u"", u"http://idp.exemple.fr/metadata", u"mail", false, false, false));
                             }));
      std::vector<uint8_t> empreinte;
      bool gere = false;
      std::vector<IPtr<IDelegationAuthentificationAS>> delegations;
      service->GetInfos(empreinte, gere, delegations);
      std::string infos = "infos";
      for (const IPtr<IDelegationAuthentificationAS>& delegation : delegations) {
        infos += " " + StringVersUtf8(NomTypeDelegation(delegation->GetGenreDelegation()));
        for (const IPtr<IParametresASDelegation>& parametres : delegation->GetParametres())
          infos += "/" + StringVersUtf8(parametres->GetNom());
      }
      test::SignalerAuParent(infos);
    } else if (etape == u"metadata") {
      test::SignalerAuParent(console.Loguer(kLogin, kMotDePasse) ? "logue" : "login refuse");
      const IPtr<TVerificationsSamlEntendues> entendues = Creer<TVerificationsSamlEntendues>();
      console.Notifications.GetInvocateur<INotifASIntegrationSaml>()->AjouterAbonne(IPtr<IInterface>(entendues));
      const IPtr<IServiceASIntegrationSaml> service = console.Service<IServiceASIntegrationSaml>();
      // Refused at once, then a download of the real update manager that fails.
      service->VerifierUrlMetadata(QL_GUID("{A0000000-0000-4000-8000-00000000000A}"), {}, u"",
                                   u"http://idp.exemple.fr/metadata");
      service->VerifierUrlMetadata(QL_GUID("{B0000000-0000-4000-8000-00000000000B}"), {}, u"",
                                   u"https://127.0.0.1:1/metadata");
      static_cast<void>(console.Extremite.Pomper([&] { return entendues->Lignes.size() >= 2; }, 60));
      for (const std::string& ligne : entendues->Lignes) test::SignalerAuParent(ligne);
    } else if (etape == u"rapport") {
      test::SignalerAuParent(console.Loguer(kLogin, kMotDePasse) ? "logue" : "login refuse");
      const IPtr<IServiceAdministrationApplicatifServeur> service =
          console.Service<IServiceAdministrationApplicatifServeur>();
      test::SignalerAuParent("politique " + Resultat([&] { service->SetConfigRapportErreur(true); }));
      test::SignalerAuParent("exception " + Resultat([&] { service->GenererException(); }));
    } else {
      test::SignalerAuParent(console.Loguer(kLogin, kMotDePasse) ? "logue" : "login refuse");
      test::SignalerAuParent(ParametresLus(*console.Service<IServiceASAdministrationDistance>()));
      test::SignalerAuParent(
          "arret " + Resultat([&] { console.Service<IServiceAdministrationApplicatifServeur>()->StopperApplication(); }));
    }
  }
  TServicesApplication::Finaliser();
}

class ProgrammeCastellanConsole : public test::TProgrammeCastellanDeTest {
 protected:
  fs::path Racine() const { return FHome.Chemin() / "donnees"; }
  std::unique_ptr<platform::TProcessusEnfant> LancerControleur() {
    return Lancer(FCastellan, {"-console", "-donnees", Racine().string()});
  }
  // The first file under the home whose name is ANom and whose content holds
  // AContenu; empty when none.
  fs::path Trouver(const std::string& ANom, const std::string& AContenu = {}) const {
    for (const auto& entree :
         fs::recursive_directory_iterator(FHome.Chemin(), fs::directory_options::skip_permission_denied))
      if (entree.is_regular_file() && (ANom.empty() || entree.path().filename() == ANom) &&
          (AContenu.empty() || test::ContenuFichier(entree.path()).find(AContenu) != std::string::npos))
        return entree.path();
    return {};
  }
  // Waits (up to 30 s) for such a file.
  fs::path Attendre(const std::string& ANom, const std::string& AContenu = {}) const {
    for (int i = 0; i < 3000; ++i) {
      if (fs::path chemin = Trouver(ANom, AContenu); !chemin.empty()) return chemin;
      std::this_thread::sleep_for(10ms);
    }
    return {};
  }
  // What xmllint answers for AXPath on AFichier.
  static std::string XPath(const fs::path& AFichier, const std::string& AXPath) {
    platform::TProcessusEnfant xmllint("/usr/bin/xmllint",
                                       {"xmllint", "--nonet", "--xpath", AXPath, AFichier.string()}, true);
    std::string reponse;
    while (const std::optional<std::string> ligne = xmllint.LireLigne()) reponse += *ligne;
    EXPECT_EQ(xmllint.Attendre(), 0);
    return reponse;
  }
  // The HTTP code of the administration server's users WSDL under
  // ARacineHttp, once the started controller answers it (tried for 30 s).
  static std::string CodeAdministrationHttp(const std::string& ARacineHttp,
                                            const std::string& APage = "/GestionUtilisateurs.wsdl") {
    std::string code;
    for (int essai = 0; essai < 120 && code != "200"; ++essai) {
      if (essai > 0) std::this_thread::sleep_for(250ms);
      platform::TProcessusEnfant curl("/usr/bin/curl",
                                      {"curl", "-s", "--noproxy", "*", "-o", "/dev/null", "-w", "%{http_code}",
                                       ARacineHttp + APage},
                                      true);
      code = curl.LireLigne().value_or("");
      static_cast<void>(curl.Attendre());
    }
    return code;
  }
  // The ports of a fresh data root's administration HTTP server and
  // products' TCP server, each free on 127.0.0.1, and the HTTP server's root.
  struct TPortsControleur {
    uint16_t Http = 0;
    uint16_t Tcp = 0;
    std::string RacineHttp;
  };
  TPortsControleur PreparerAdministrationHttpEtServeurTcp() {
    TPortsControleur ports;
    ports.Http = test::PortLibreDeTest();
    ports.RacineHttp = "http://127.0.0.1:" + std::to_string(ports.Http) + "/kx/administration/controleur";
    fs::path dossierDonnees;
    PreparerAdministrationHttp(Racine(), ports.Http, ports.RacineHttp + "/", dossierDonnees);
    if (HasFatalFailure()) return ports;
    do ports.Tcp = test::PortLibreDeTest();
    while (ports.Tcp == ports.Http);
    EcrireServeurTcpLoopback(dossierDonnees, ports.Tcp);
    return ports;
  }
  // The first super administrator (kLogin) made on the administration HTTP
  // server under ARacineHttp: the session its creation opens; empty when
  // refused.
  static std::string CreerPremierSuperAdministrateur(const std::string& ARacineHttp) {
    test::TClientZeepControleurDeTest utilisateurs(ARacineHttp + "/GestionUtilisateurs.wsdl");
    const nlohmann::json premiere = utilisateurs.Appeler("CreerSessionPourCreationPremierSuperAdministrateur", {}, "");
    EXPECT_TRUE(premiere.contains("retour")) << premiere.dump();
    if (!premiere.contains("retour")) return {};
    const nlohmann::json cree = utilisateurs.Appeler(
        "CreerPremierSuperAdministrateur",
        {{"ANom", "Martin"}, {"APrenom", "Claire"}, {"ALogin", StringVersUtf8(kLogin)},
         {"AMotDePasse", StringVersUtf8(kMotDePasse)}},
        premiere["retour"]["IdSession"].get<std::string>());
    EXPECT_TRUE(cree.contains("retour")) << cree.dump();
    return cree.contains("retour") ? cree["retour"].value("IdSession", "") : std::string();
  }
  // The pipe the machine-wide list of administrable servers names.
  std::string TubeListe() const {
    const fs::path liste = Attendre("ListeServeursAdministrables.xml");
    if (liste.empty()) return {};
    return XPath(liste, "string(//SERVEURS/SERVEUR/NOMTUBENOMME)");
  }
  // Whether a socket listens on the end point that AArguments open with
  // ("-Tube" name: the pipe's Unix socket; "-Tcp" address: a TCP socket of
  // the loopback or of every address), as /proc/net lists it: nothing
  // connects to the controller to find out.
  static bool PointDuRoleEcoute(const std::vector<std::string>& AArguments) {
    if (AArguments.size() < 2 || (AArguments[0] != "-Tube" && AArguments[0] != "-Tcp")) return true;
    std::ifstream table(AArguments[0] == "-Tube" ? "/proc/net/unix" : "/proc/net/tcp");
    std::string ligne;
    std::getline(table, ligne);  // the header
    if (AArguments[0] == "-Tube") {
      // Num RefCount Protocol Flags Type St Inode Path; a listener's flags
      // hold __SO_ACCEPTCON.
      const std::string chemin = platform::CheminSocketTube(AArguments[1]);
      while (std::getline(table, ligne)) {
        std::istringstream champs(ligne);
        std::string numero, references, protocole, drapeaux, type, etat, inode, lu;
        champs >> numero >> references >> protocole >> drapeaux >> type >> etat >> inode >> lu;
        if (lu == chemin && (std::stoul(drapeaux, nullptr, 16) & 0x10000u) != 0) return true;
      }
      return false;
    }
    // sl local_address rem_address st: the addresses in hexadecimal, the
    // IPv4 one in the kernel's byte order; 0A is LISTEN.
    char port[8];
    std::snprintf(port, sizeof port, ":%04X", std::stoi(AArguments[1].substr(AArguments[1].rfind(':') + 1)));
    while (std::getline(table, ligne)) {
      std::istringstream champs(ligne);
      std::string numero, locale, distante, etat;
      champs >> numero >> locale >> distante >> etat;
      if (etat == "0A" && (locale == "0100007F" + std::string(port) || locale == "00000000" + std::string(port)))
        return true;
    }
    return false;
  }
  // Runs the role ARole with AArguments until it has written its lines, once
  // the end point it opens is listened on (up to 30 s: a console that finds
  // nobody serving waits its 10 s for nothing); tried again (AEssais times
  // in all) while the controller does not serve yet. Its lines, and its
  // status as the last one.
  static std::vector<std::string> LignesRole(const std::string& ARole, const std::vector<std::string>& AArguments,
                                             int AEssais = 60) {
    for (int attente = 0; attente < 3000 && !PointDuRoleEcoute(AArguments); ++attente)
      std::this_thread::sleep_for(10ms);
    for (int essai = 0; essai < AEssais; ++essai) {
      const auto role = test::LancerRoleEnfant(ARole, AArguments);
      std::vector<std::string> lignes;
      while (const std::optional<std::string> ligne = test::LigneRoleEnfant(*role)) lignes.push_back(*ligne);
      const int statut = role->Attendre();
      if (!lignes.empty() && lignes.front() != "connexion impossible" && lignes.front().rfind("erreur ", 0) != 0) {
        lignes.push_back("statut " + std::to_string(statut));
        return lignes;
      }
      std::this_thread::sleep_for(250ms);
    }
    return {"(rien)"};
  }
  // The lines ss shows for the listening TCP sockets of APort.
  static std::vector<std::string> EcoutesTcp(uint16_t APort) {
    platform::TProcessusEnfant ss("/usr/bin/ss", {"ss", "-ltnH"}, true);
    std::vector<std::string> lignes;
    const std::string suffixe = ":" + std::to_string(APort);
    while (const std::optional<std::string> ligne = ss.LireLigne()) {
      std::istringstream champs(*ligne);
      std::string etat, recues, envoyees, locale;
      champs >> etat >> recues >> envoyees >> locale;
      if (locale.size() > suffixe.size() && locale.ends_with(suffixe)) lignes.push_back(locale);
    }
    EXPECT_EQ(ss.Attendre(), 0);
    return lignes;
  }
  // TCP switched on in the settings at 127.0.0.1:APort for 127.0.0.1
  // alone, as the console's call would leave them.
  void ActiverTcpDansParametres(uint16_t APort) {
    const fs::path parametres = Trouver("castellan.xcfg", "<PARAMETRESADMINISTRATIONADISTANCE");
    ASSERT_FALSE(parametres.empty());
    std::string contenu = test::ContenuFichier(parametres);
    const std::string fin = "</PARAMETRESADMINISTRATIONADISTANCE>";
    ASSERT_NE(contenu.find(fin), std::string::npos) << contenu;
    contenu.insert(contenu.find(fin), "<TCPACTIF>true</TCPACTIF><ADRESSEECOUTE>127.0.0.1</ADRESSEECOUTE><PORTTCP>" +
                                          std::to_string(APort) +
                                          "</PORTTCP><ADRESSESAUTORISEES>127.0.0.1/32</ADRESSESAUTORISEES>");
    std::ofstream(parametres, std::ios::binary | std::ios::trunc) << contenu;
  }
  // Stops the controller as Ctrl+C does; its status.
  static int Arreter(platform::TProcessusEnfant& AControleur) {
    EXPECT_EQ(kill(AControleur.Identifiant(), SIGINT), 0);
    return AControleur.Attendre();
  }
};

// A new user's controller is reached by a console of the machine through the
// pipe that the list of administrable servers names, each console noted in
// the connection journal as it comes and goes; once its settings switch TCP
// on at 127.0.0.1, a console reaches it over TCP, and nothing listens on
// that port but 127.0.0.1.
TEST_F(ProgrammeCastellanConsole, AConsoleReachesTheControllerByItsPipeThenByTcpOnLoopbackOnly) {
  {
    const auto castellan = LancerControleur();
    const std::string tube = TubeListe();
    EXPECT_EQ(tube.rfind("\\\\.\\pipe\\Quorlane\\", 0), 0u) << tube;
    EXPECT_EQ(LignesRole("GestionAdministrationADistanceRole.DISABLED_RoleConsole", {"-Tube", tube}),
              (std::vector<std::string>{"0 0.0.0.0 8295 0 []", "statut 0"}));
    // The console's end has the roles 0x4000.
    EXPECT_FALSE(Attendre("", "Connexion rompue (rôles 0x4000)").empty());
    EXPECT_NE(
        test::ContenuFichier(Trouver("", "Connexion rompue (rôles 0x4000)")).find("Connexion établie (rôles 0x4000)"),
        std::string::npos);
    EXPECT_EQ(Arreter(*castellan), 0);
  }

  const uint16_t port = test::PortLibreDeTest();
  ActiverTcpDansParametres(port);
  ASSERT_FALSE(HasFatalFailure());

  const auto castellan = LancerControleur();
  const std::string adresse = "127.0.0.1:" + std::to_string(port);
  EXPECT_EQ(LignesRole("GestionAdministrationADistanceRole.DISABLED_RoleConsole", {"-Tcp", adresse}),
            (std::vector<std::string>{"1 127.0.0.1 " + std::to_string(port) + " 1 []", "statut 0"}));
  EXPECT_EQ(EcoutesTcp(port), std::vector<std::string>{adresse});
  EXPECT_EQ(Arreter(*castellan), 0);
}

// As a new user would: while the base has no super administrator, a console
// is not let in without a password, neither on the pipe nor on the TCP
// listener, and can make none; the first super administrator is made on the
// administration HTTP server. Logged in with that password, the console on
// the pipe switches TCP on at 127.0.0.1 for 127.0.0.1 alone. A console then
// logs in over TCP and stops the controller: its answer arrives, then the
// program ends with 0. The consoles without a session may not stop it: the
// program runs on.
TEST_F(ProgrammeCastellanConsole, TheSuperAdministratorSwitchesTcpOnThenStopsTheControllerOverTcp) {
  const uint16_t portHttp = test::PortLibreDeTest();
  const std::string racineHttp = "http://127.0.0.1:" + std::to_string(portHttp) + "/kx/administration/controleur";
  fs::path dossierDonnees;
  PreparerAdministrationHttp(Racine(), portHttp, racineHttp + "/", dossierDonnees);
  ASSERT_FALSE(HasFatalFailure());
  uint16_t port = test::PortLibreDeTest();
  while (port == portHttp) port = test::PortLibreDeTest();
  ActiverTcpDansParametres(port);
  ASSERT_FALSE(HasFatalFailure());
  const auto castellan = LancerControleur();
  const std::string tube = TubeListe();
  ASSERT_FALSE(tube.empty());
  const std::string texteport = std::to_string(port);
  const std::string adresse = "127.0.0.1:" + texteport;
  const std::string role = "ProgrammeCastellanConsoleRole.DISABLED_RoleConsoleAdministrateur";
  const std::string parametres = "1 127.0.0.1 " + texteport + " 127.0.0.1/32 []";

  for (const std::vector<std::string>& point :
       {std::vector<std::string>{"-Tube", tube}, std::vector<std::string>{"-Tcp", adresse}}) {
    std::vector<std::string> arguments = point;
    arguments.insert(arguments.end(), {"-Etape", "premiere", "-Port", texteport});
    EXPECT_EQ(LignesRole(role, arguments),
              (std::vector<std::string>{"admission refusee", "arret " + kSansSession, "creation " + kSansSession,
                                        "login refuse", "blocs " + kSansSession, "tcp " + kSansSession,
                                        parametres, "statut 0"}))
        << point.front();
  }
  {
    test::TClientZeepControleurDeTest utilisateurs(racineHttp + "/GestionUtilisateurs.wsdl");
    EXPECT_EQ(utilisateurs.Appeler("NecessiteCreationPremierSuperAdministrateur", {}, ""),
              nlohmann::json({{"retour", true}}));
    const nlohmann::json premiere = utilisateurs.Appeler("CreerSessionPourCreationPremierSuperAdministrateur", {}, "");
    ASSERT_TRUE(premiere.contains("retour")) << premiere.dump();
    const nlohmann::json cree = utilisateurs.Appeler(
        "CreerPremierSuperAdministrateur",
        {{"ANom", "Martin"}, {"APrenom", "Claire"}, {"ALogin", StringVersUtf8(kLogin)},
         {"AMotDePasse", StringVersUtf8(kMotDePasse)}},
        premiere["retour"]["IdSession"].get<std::string>());
    ASSERT_TRUE(cree.contains("retour")) << cree.dump();
  }
  EXPECT_EQ(LignesRole(role, {"-Tube", tube, "-Etape", "premiere", "-Port", texteport}),
            (std::vector<std::string>{"admission refusee", "arret " + kSansSession, "creation " + kSansSession,
                                      "logue", "blocs ok", "tcp ok", parametres, "statut 0"}));
  EXPECT_EQ(kill(castellan->Identifiant(), 0), 0);
  EXPECT_EQ(EcoutesTcp(port), std::vector<std::string>{adresse});

  EXPECT_EQ(LignesRole(role, {"-Tcp", adresse, "-Etape", "arret"}, 1),
            (std::vector<std::string>{"logue", parametres, "arret ok", "statut 0"}));
  EXPECT_EQ(castellan->Attendre(), 0);
}

// As a new user would: on a fresh data root, once the first super
// administrator is made on the administration HTTP server, the super
// administrator's console on the pipe (the page of the pre-configured client
// installation answering meanwhile) reads the update settings (the
// machine's update service absent) and sets the update hour; the settings
// file holds it, and so does the controller started again.
TEST_F(ProgrammeCastellanConsole, TheSuperAdministratorSetsTheUpdateHourWhichStaysAfterARestart) {
  // The first super administrator puts the base into service.
  const TPortsControleur ports = PreparerAdministrationHttpEtServeurTcp();
  ASSERT_FALSE(HasFatalFailure());
  const std::string& racineHttp = ports.RacineHttp;
  const std::string role = "ProgrammeCastellanConsoleRole.DISABLED_RoleConsoleAdministrateur";
  std::string heureInitiale;
  {
    const auto castellan = LancerControleur();
    const std::string tube = TubeListe();
    ASSERT_FALSE(tube.empty());
    ASSERT_EQ(CodeAdministrationHttp(racineHttp), "200");
    // The pre-configured installation's page the client-installation
    // addresses name is served.
    EXPECT_EQ(CodeAdministrationHttp(racineHttp, "/ParamClient.pchp"), "200");
    platform::TProcessusEnfant absente("/usr/bin/curl",
                                       {"curl", "-s", "--noproxy", "*", "-o", "/dev/null", "-w", "%{http_code}",
                                        racineHttp + "/ParamAbsent.pchp"},
                                       true);
    EXPECT_NE(absente.LireLigne().value_or(""), "200");
    static_cast<void>(absente.Attendre());
    ASSERT_FALSE(CreerPremierSuperAdministrateur(racineHttp).empty());
    const std::vector<std::string> lignes = LignesRole(role, {"-Tube", tube, "-Etape", "maj", "-Heure", "345"});
    ASSERT_EQ(lignes.size(), 5u) << testing::PrintToString(lignes);
    EXPECT_EQ(lignes[0], "logue");
    EXPECT_EQ(lignes[1].rfind("ok heure ", 0), 0u) << lignes[1];
    EXPECT_NE(lignes[1].find(" absent"), std::string::npos) << lignes[1];
    EXPECT_EQ(lignes[2], "setparam ok");
    EXPECT_EQ(lignes[3], "ok heure 345 absent");
    EXPECT_EQ(lignes[4], "statut 0");
    const fs::path fichier = Attendre("", "TypeParamClientSvcMajV1");
    ASSERT_FALSE(fichier.empty());
    EXPECT_EQ(XPath(fichier, "string(//TypeParamClientSvcMajV1/@HeureMaj)"), "345");
    const std::vector<std::string> arret = LignesRole(role, {"-Tube", tube, "-Etape", "arret"}, 1);
    ASSERT_FALSE(arret.empty());
    EXPECT_EQ(castellan->Attendre(), 0);
  }
  const auto castellan = LancerControleur();
  const std::string tube = TubeListe();
  ASSERT_FALSE(tube.empty());
  EXPECT_EQ(LignesRole(role, {"-Tube", tube, "-Etape", "maj"}),
            (std::vector<std::string>{"logue", "ok heure 345 absent", "statut 0"}));
  const std::vector<std::string> arret = LignesRole(role, {"-Tube", tube, "-Etape", "arret"}, 1);
  ASSERT_FALSE(arret.empty());
  EXPECT_EQ(castellan->Attendre(), 0);
}

// As a new user would: once the first super administrator is made, the
// super administrator's console on the pipe creates two CAS configurations
// named ENT (kept as ENT and ENT 1 in the settings file) and is refused a
// SAML one whose metadata address is not https.
TEST_F(ProgrammeCastellanConsole, TheSuperAdministratorsConsoleCreatesDelegationConfigurations) {
  const TPortsControleur ports = PreparerAdministrationHttpEtServeurTcp();
  ASSERT_FALSE(HasFatalFailure());
  const std::string role = "ProgrammeCastellanConsoleRole.DISABLED_RoleConsoleAdministrateur";
  const auto castellan = LancerControleur();
  const std::string tube = TubeListe();
  ASSERT_FALSE(tube.empty());
  ASSERT_EQ(CodeAdministrationHttp(ports.RacineHttp), "200");
  ASSERT_FALSE(CreerPremierSuperAdministrateur(ports.RacineHttp).empty());
  const std::vector<std::string> lignes = LignesRole(role, {"-Tube", tube, "-Etape", "delegations"});
  ASSERT_EQ(lignes.size(), 6u) << testing::PrintToString(lignes);
  EXPECT_EQ(lignes[0], "logue");
  EXPECT_EQ(lignes[1], "cas ok");
  EXPECT_EQ(lignes[2], "cas ok");
  EXPECT_NE(lignes[3], "saml ok");
  EXPECT_EQ(lignes[4], "infos daCAS/ENT/ENT 1 daWsFed daEduConnect daSAML");
  EXPECT_EQ(lignes[5], "statut 0");
  const fs::path fichier = Attendre("", "ENT 1");
  ASSERT_FALSE(fichier.empty());
  EXPECT_EQ(XPath(fichier, "count(//DelegationDAuthentification/Parametres)"), "2");
  EXPECT_EQ(XPath(fichier, "string(//DelegationDAuthentification/Parametres[2]/@Nom)"), "ENT 1");
  const std::vector<std::string> arret = LignesRole(role, {"-Tube", tube, "-Etape", "arret"}, 1);
  ASSERT_FALSE(arret.empty());
  EXPECT_EQ(castellan->Attendre(), 0);
}

// As a new user would: the super administrator's console asks the running
// controller to check two SAML metadata addresses and hears of both through
// its notifications: the http one refused at once, the https one that nobody
// serves failed by the controller's update manager.
TEST_F(ProgrammeCastellanConsole, TheConsoleHearsOfItsMetadataChecks) {
  const TPortsControleur ports = PreparerAdministrationHttpEtServeurTcp();
  ASSERT_FALSE(HasFatalFailure());
  const std::string role = "ProgrammeCastellanConsoleRole.DISABLED_RoleConsoleAdministrateur";
  const auto castellan = LancerControleur();
  const std::string tube = TubeListe();
  ASSERT_FALSE(tube.empty());
  ASSERT_EQ(CodeAdministrationHttp(ports.RacineHttp), "200");
  ASSERT_FALSE(CreerPremierSuperAdministrateur(ports.RacineHttp).empty());
  EXPECT_EQ(LignesRole(role, {"-Tube", tube, "-Etape", "metadata"}),
            (std::vector<std::string>{"logue", "{A0000000-0000-4000-8000-00000000000A} erreur 3",
                                      "{B0000000-0000-4000-8000-00000000000B} erreur 3", "statut 0"}));
  const std::vector<std::string> arret = LignesRole(role, {"-Tube", tube, "-Etape", "arret"}, 1);
  ASSERT_FALSE(arret.empty());
  EXPECT_EQ(castellan->Attendre(), 0);
}

// As a new user would: once the first super administrator is made on the
// administration HTTP server, the port ParametresAdministrationDistanceTcp
// allows 127.0.0.1/32 and moves the console listener to a port of the
// test's on 127.0.0.1: ss shows it there alone, and a console over TCP logs
// in and reads the settings. After SIGTERM and a restart the listener is
// back on that port with the same settings.
TEST_F(ProgrammeCastellanConsole, TheTcpSettingsSetOverSoapMoveTheConsoleListenerAndStayAfterARestart) {
  const TPortsControleur ports = PreparerAdministrationHttpEtServeurTcp();
  ASSERT_FALSE(HasFatalFailure());
  const std::string& racineHttp = ports.RacineHttp;
  uint16_t port = test::PortLibreDeTest();
  while (port == ports.Http || port == ports.Tcp) port = test::PortLibreDeTest();
  const std::string adresse = "127.0.0.1:" + std::to_string(port);
  const std::string role = "ProgrammeCastellanConsoleRole.DISABLED_RoleConsoleAdministrateur";
  const std::string parametres = "1 127.0.0.1 " + std::to_string(port) + " 127.0.0.1/32 []";
  // The listener as ss shows it, once it is there (tried for 30 s).
  const auto ecoutes = [&] {
    std::vector<std::string> lignes;
    for (int essai = 0; essai < 120 && lignes.empty(); ++essai) {
      if (essai > 0) std::this_thread::sleep_for(250ms);
      lignes = EcoutesTcp(port);
    }
    return lignes;
  };
  {
    const auto castellan = LancerControleur();
    ASSERT_EQ(CodeAdministrationHttp(racineHttp), "200");
    const std::string session = CreerPremierSuperAdministrateur(racineHttp);
    ASSERT_FALSE(session.empty());
    test::TClientZeepControleurDeTest tcp(racineHttp + "/ParametresAdministrationDistanceTcp.wsdl");
    EXPECT_EQ(tcp.Appeler("AjouterBlocAdresseIPAutorise", {{"ABlocAdresseIP", "127.0.0.1/32"}}, session),
              nlohmann::json({{"retour", true}}));
    EXPECT_EQ(tcp.Appeler("SetParametresAdministrationDistanceTcp",
                          {{"AParametres", {{"Active", true}, {"AdresseEcoute", "127.0.0.1"}, {"PortEcoute", port}}}},
                          session),
              nlohmann::json({{"retour", nullptr}}));
    EXPECT_EQ(ecoutes(), std::vector<std::string>{adresse});
    EXPECT_EQ(LignesRole(role, {"-Tcp", adresse, "-Etape", "lire"}),
              (std::vector<std::string>{"logue", parametres, "statut 0"}));
    EXPECT_EQ(kill(castellan->Identifiant(), SIGTERM), 0);
    EXPECT_EQ(castellan->Attendre(), 0);
  }
  EXPECT_TRUE(EcoutesTcp(port).empty());
  const auto castellan = LancerControleur();
  EXPECT_EQ(ecoutes(), std::vector<std::string>{adresse});
  EXPECT_EQ(LignesRole(role, {"-Tcp", adresse, "-Etape", "lire"}),
            (std::vector<std::string>{"logue", parametres, "statut 0"}));
  EXPECT_EQ(kill(castellan->Identifiant(), SIGTERM), 0);
  EXPECT_EQ(castellan->Attendre(), 0);
}

// As a new user would: the options file points the error reports at a page
// of the test's on 127.0.0.1; the super administrator's console on the pipe
// sets the report policy to send and asks the test exception. The page
// receives one POST with the XML content type, whose well-formed
// "RapportErreur" document names the exception's message and the
// hosted-customer number set through the hosting settings port; the
// controller serves on and stops when asked.
TEST_F(ProgrammeCastellanConsole, TheConsolesTestExceptionReachesTheErrorReportPage) {
  platform::TProcessusEnfant page("/usr/bin/python3",
                                  {"python3", (DossierFixtures() / "service_activation_notification.py").string(),
                                   "120"});
  const std::optional<std::string> portPage = page.LireLigne();
  ASSERT_TRUE(portPage);
  const uint16_t portHttp = test::PortLibreDeTest();
  const std::string racineHttp = "http://127.0.0.1:" + std::to_string(portHttp) + "/kx/administration/controleur";
  fs::path dossierDonnees;
  PreparerAdministrationHttp(Racine(), portHttp, racineHttp + "/", dossierDonnees);
  ASSERT_FALSE(HasFatalFailure());
  {
    const TVariableEnvironnementTemporaire racine{kVariableSurchargeRepertoires, Racine().c_str()};
    TSimulationRepertoireOptions repertoire(DossierInterneApplication(Utf8VersString(FCastellan)));
    TypeOptionsCommunProduits options = kOptionsCommunProduitsDefaut;
    options.RapportErreurTest.urlactive = true;
    options.RapportErreurTest.url = Utf8VersString("http://127.0.0.1:" + *portPage + "/rapport");
    TOptionsWrapperRTTI<TypeOptionsCommunProduits> ecrivain(options, kOptionsCommunProduitsDefaut);
    ecrivain.Reinitialiser();
    ecrivain.EcrireFichier();
  }
  const auto castellan = LancerControleur();
  const std::string tube = TubeListe();
  ASSERT_FALSE(tube.empty());
  ASSERT_EQ(CodeAdministrationHttp(racineHttp), "200");
  {
    test::TClientZeepControleurDeTest utilisateurs(racineHttp + "/GestionUtilisateurs.wsdl");
    const nlohmann::json premiere = utilisateurs.Appeler("CreerSessionPourCreationPremierSuperAdministrateur", {}, "");
    ASSERT_TRUE(premiere.contains("retour")) << premiere.dump();
    const nlohmann::json cree = utilisateurs.Appeler(
        "CreerPremierSuperAdministrateur",
        {{"ANom", "Martin"}, {"APrenom", "Claire"}, {"ALogin", StringVersUtf8(kLogin)},
         {"AMotDePasse", StringVersUtf8(kMotDePasse)}},
        premiere["retour"]["IdSession"].get<std::string>());
    ASSERT_TRUE(cree.contains("retour")) << cree.dump();
    // The hosted-customer number, set through its settings port after the
    // start: the report names the number the settings hold when it is made.
    test::TClientZeepControleurDeTest hebergement(racineHttp + "/InfosHebergement.wsdl");
    EXPECT_EQ(hebergement.Appeler("SetNumeroHeberge", {{"ANumeroHeberge", "H-7731"}},
                                  cree["retour"]["IdSession"].get<std::string>()),
              nlohmann::json({{"retour", nullptr}}));
  }
  const std::string role = "ProgrammeCastellanConsoleRole.DISABLED_RoleConsoleAdministrateur";
  EXPECT_EQ(LignesRole(role, {"-Tube", tube, "-Etape", "rapport"}),
            (std::vector<std::string>{"logue", "politique ok", "exception ok", "statut 0"}));

  EXPECT_EQ(page.LireLigne().value_or(""), "REQUETE /rapport application/xml; charset=\"utf-8\"");
  std::string corps;
  for (std::optional<std::string> ligne = page.LireLigne(); ligne && *ligne != "FIN"; ligne = page.LireLigne())
    corps += *ligne + "\n";
  EXPECT_EQ(tests::VerdictXmllint(corps), 0) << corps;
  EXPECT_NE(corps.find("<RapportErreur version=\"1.0\">"), std::string::npos) << corps;
  EXPECT_NE(corps.find("<CauseTechnique>Exception de test du rapport d'erreur (MenuQuorlane)</CauseTechnique>"),
            std::string::npos)
      << corps;
  EXPECT_NE(corps.find("<IdClient>H-7731</IdClient>"), std::string::npos) << corps;

  EXPECT_EQ(kill(castellan->Identifiant(), 0), 0);
  const std::vector<std::string> arret = LignesRole(role, {"-Tube", tube, "-Etape", "arret"}, 1);
  ASSERT_FALSE(arret.empty());
  EXPECT_EQ(arret.front(), "logue");
  EXPECT_EQ(castellan->Attendre(), 0);
}

}  // namespace
}  // namespace ql::test_ProgrammeCastellanConsole
