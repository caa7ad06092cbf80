// Test fixture of the end-to-end suite: the controller's program as built,
// started as the README's run command starts it (console mode, a fresh data
// root, the administration server switched on in its settings on a free port
// of 127.0.0.1), and the outside tools that drive and observe it: its output
// lines, ss, curl, signals, the settings file and the TCP order peer.
//
//   class MaSuite : public test::TProgrammeBoutEnBoutDeTest {};
//   std::string pret;
//   const auto castellan = Demarrer(pret);
//   EXPECT_EQ(Ecoutes(castellan->Identifiant()), ...);
//   EXPECT_EQ(Arreter(*castellan), 0);
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/configuration/ImplMagasinCertificats.h"
#include "framework/texte/ConversionChaine.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "platform/systeme/NoteVersionElf.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/comm/tcp/PairOrdresTcpDeTest.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/ProgrammeEnFond.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/application/ProgrammeCastellanDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierProfilsIndependant.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"

namespace ql::test {

// The start of the line the program writes once its start is complete.
inline constexpr char kPret[] = "Contrôleur prêt ; ";

inline std::string LireFichier(const std::filesystem::path& AChemin) { return ContenuFichier(AChemin); }

// The lines a program writes (its errors joined), to its end.
inline std::vector<std::string> Sortie(const std::string& AProgramme, const std::vector<std::string>& AArguments,
                                int* AStatut = nullptr) {
  platform::TProcessusEnfant programme(AProgramme, AArguments, true);
  std::vector<std::string> lignes;
  while (const std::optional<std::string> ligne = programme.LireLigne()) lignes.push_back(*ligne);
  const int statut = programme.Attendre();
  if (AStatut != nullptr) *AStatut = statut;
  return lignes;
}

// Kills a process that is still running after 60 s: a wait for a line the
// program never writes then ends instead of holding the run.
class TGardeDelai {
 public:
  explicit TGardeDelai(int AIdentifiant)
      : FThread([this, AIdentifiant] {
          std::unique_lock verrou(FVerrou);
          if (!FFin.wait_for(verrou, std::chrono::seconds(60), [this] { return FLeve; })) {
            FDeclenche = true;
            ::kill(AIdentifiant, SIGKILL);
          }
        }) {}
  ~TGardeDelai() {
    {
      std::lock_guard verrou(FVerrou);
      FLeve = true;
    }
    FFin.notify_all();
    FThread.join();
  }
  bool Declenche() const { return FDeclenche; }

 private:
  std::mutex FVerrou;
  std::condition_variable FFin;
  bool FLeve = false;
  std::atomic<bool> FDeclenche{false};
  std::thread FThread;
};

class TProgrammeBoutEnBoutDeTest : public TProgrammeCastellanAdministrationDeTest {
 protected:
  // The line the program writes once started with its administration server
  // on: the address of the web console's page.
  std::string LignePretAttendue() const {
    return std::string(kPret) + "console d'administration sur " + Url("/index.html");
  }
  // Starts the controller as the README's run command does and waits for
  // the line saying its start is complete, which it returns. When the
  // program ends without it, ALignePret gets what it wrote (the last 64 KiB),
  // so that the caller's failure shows why.
  std::unique_ptr<platform::TProcessusEnfant> Demarrer(std::string& ALignePret) {
    auto castellan = Lancer(FCastellan, {"-console", "-donnees", FRacineDonnees.string()});
    const TGardeDelai garde(castellan->Identifiant());
    constexpr size_t kSortieGardee = 64 * 1024;
    std::string sortie;
    ALignePret.clear();
    while (const std::optional<std::string> ligne = castellan->LireLigne()) {
      if (ligne->starts_with(kPret)) {
        ALignePret = *ligne;
        break;
      }
      sortie += *ligne;
      sortie += '\n';
      if (sortie.size() > kSortieGardee) sortie.erase(0, sortie.size() - kSortieGardee);
    }
    if (ALignePret.empty()) ALignePret = "<no start line; the program wrote:>\n" + sortie;
    EXPECT_FALSE(garde.Declenche()) << "no line saying the start is complete within 60 s";
    return castellan;
  }

  // The sockets that AIdentifiant listens on (TCP) or is bound to (UDP),
  // as ss shows them: "tcp 127.0.0.1:port", one entry each.
  static std::vector<std::string> Ecoutes(int AIdentifiant) {
    std::vector<std::string> ecoutes;
    const std::string processus = "pid=" + std::to_string(AIdentifiant) + ",";
    for (const std::string& ligne : Sortie("/usr/bin/ss", {"ss", "-ltnupH"})) {
      if (ligne.find(processus) == std::string::npos) continue;
      std::vector<std::string> champs;
      for (size_t debut = 0; debut < ligne.size();) {
        const size_t fin = ligne.find_first_of(" \t", debut);
        if (fin != debut) champs.push_back(ligne.substr(debut, fin - debut));
        if (fin == std::string::npos) break;
        debut = fin + 1;
      }
      // Netid State Recv-Q Send-Q Local Peer Process
      if (champs.size() >= 5) ecoutes.push_back(champs[0] + " " + champs[4]);
    }
    return ecoutes;
  }

  // GETs AUrl with curl (no proxy): the status, the body in AFichier.
  int Telecharger(const std::string& AUrl, const std::filesystem::path& AFichier) {
    const std::vector<std::string> sortie = Sortie(
        "/usr/bin/curl", {"curl", "-s", "--noproxy", "*", "-o", AFichier.string(), "-w", "%{http_code}", AUrl});
    return sortie.empty() ? 0 : std::atoi(sortie.front().c_str());
  }

  // Stops the controller with SIGTERM; its status.
  static int Arreter(platform::TProcessusEnfant& ACastellan) {
    EXPECT_EQ(::kill(ACastellan.Identifiant(), SIGTERM), 0);
    return ACastellan.Attendre();
  }

  // ---- One started program for the cases of a suite ----
  // Cases that do not interfere (they only query, or each works on users and
  // workstations of its own) share one program: the suite's SetUpTestSuite
  // calls PartagerProgrammeDansLaSuite and its TearDownTestSuite
  // FinirProgrammeDeLaSuite; its first case prepares the data root and starts
  // the program, which GarderPourLaSuite keeps; the next cases find it with
  // ProgrammeDeLaSuite. A case that needs a program of its own (its start, a
  // restart, a journal or a setting of its own) goes in another suite.
  static void PartagerProgrammeDansLaSuite() { FSuite = std::make_unique<TProgrammeDeSuite>(); }
  // Stops the suite's program with SIGTERM (status 0 expected), reading
  // what it writes meanwhile, and drops the suite's home.
  static void FinirProgrammeDeLaSuite() {
    if (FSuite && FSuite->Programme) {
      EXPECT_EQ(::kill(FSuite->Programme->Identifiant(), SIGTERM), 0);
      const std::optional<int> statut = FSuite->Programme->AttendreAuPlus(60000);
      EXPECT_EQ(statut, 0) << "the program the suite's cases shared";
    }
    FSuite.reset();
  }
  static void GarderPourLaSuite(std::unique_ptr<platform::TProcessusEnfant> AProgramme) {
    if (FSuite) FSuite->Programme = std::move(AProgramme);
  }
  // The program the suite's cases share, running; null before the suite's
  // first start, or when it ended (a failure, with its status).
  static platform::TProcessusEnfant* ProgrammeDeLaSuite() {
    if (!FSuite || !FSuite->Programme) return nullptr;
    if (const std::optional<int> statut = FSuite->Programme->AttendreAuPlus(0)) {
      ADD_FAILURE() << "the program the suite's cases share ended with status " << *statut;
      FSuite->Programme.reset();
      return nullptr;
    }
    return FSuite->Programme.get();
  }

  // The settings file gets ASection (the whole element ANom) in place of
  // its former node ANom, as the last child of its root.
  void RemplacerSectionParametres(const std::string& ANom, const std::string& ASection) {
    const std::filesystem::path fichier = FDossierDonnees / "castellan.xcfg";
    std::string contenu = LireFichier(fichier);
    const std::string ouverture = "<" + ANom, fermeture = "</" + ANom + ">";
    if (const size_t debut = contenu.find(ouverture); debut != std::string::npos) {
      const size_t fin = contenu.find(fermeture, debut);
      ASSERT_NE(fin, std::string::npos) << contenu;
      contenu.erase(debut, fin + fermeture.size() - debut);
    }
    const size_t racine = contenu.rfind("</ROOT>");
    ASSERT_NE(racine, std::string::npos) << contenu;
    contenu.insert(racine, ASection);
    std::ofstream(fichier, std::ios::binary | std::ios::trunc) << contenu;
  }
  // The settings file admits the loopback's IPv4 address for the metadata
  // downloads (refused by default).
  void AutoriserMetadataBoucleLocale() {
    RemplacerSectionParametres("AdressesMetadataAutorisees",
                               "<AdressesMetadataAutorisees>127.0.0.1/32</AdressesMetadataAutorisees>");
  }
  // The settings file gets the products' TCP server on APort of the
  // loopback, announcing nothing on the LAN, in place of its former node.
  void EcrireParametresServeurTcp(uint16_t APort) {
    RemplacerSectionParametres("ParametresConnexionServeur",
                               "<ParametresConnexionServeur VERSION=\"2\"><PortTCP>" + std::to_string(APort) +
                                   "</PortTCP><AdresseEcoute>127.0.0.1</AdresseEcoute><ServeurSignalementUdp>"
                                   "<EcouterIpV4>false</EcouterIpV4><EcouterIpV6>false</EcouterIpV6>"
                                   "</ServeurSignalementUdp></ParametresConnexionServeur>");
  }
  // The controller's machine store (under its data root): the test CA, and
  // its own certificate with its key.
  void InstallerCertificatsControleur() {
    const TVariableEnvironnementTemporaire donnees("QL_DONNEES", FRacineDonnees.c_str());
    static_cast<void>(OuvrirMagasinCertificats(u"ROOT", true)->Ajouter(CertificatTLSDeTest("racine.crt")));
    static_cast<void>(OuvrirMagasinCertificats(u"CA", true)->Ajouter(CertificatTLSDeTest("inter.crt")));
    static_cast<void>(OuvrirMagasinCertificats(u"MY", true)->Ajouter(CertificatTLSDeTest("serveur.exemple.pem")));
  }
  // Whether a file under the data root holds ATexte.
  bool DonneesContiennent(const std::string& ATexte) const {
    for (const auto& entree : std::filesystem::recursive_directory_iterator(FRacineDonnees))
      if (entree.is_regular_file() && LireFichier(entree.path()).find(ATexte) != std::string::npos) return true;
    return false;
  }
  // The same on a free port of the loopback other than the administration
  // server's; that port.
  uint16_t EcrireParametresServeurTcpPortLibre() {
    uint16_t port = 0;
    do port = test::PortLibreDeTest();
    while (port == FPort);
    EcrireParametresServeurTcp(port);
    return port;
  }
  // The program's version note as "a.b.c.d", the version a product
  // application must share; empty without note.
  std::string VersionCastellan() const {
    const std::optional<std::array<uint32_t, 4>> note = platform::LireNoteVersionElf(FCastellan);
    if (!note) return {};
    return std::to_string((*note)[0]) + "." + std::to_string((*note)[1]) + "." + std::to_string((*note)[2]) + "." +
           std::to_string((*note)[3]);
  }
  // A user base whose supervisor has a password, written without our code,
  // its keys wrapped for the test certificate the controller is given; with
  // AIdentifiantSaml, one of its users has that SAML identifier; with
  // AMotDePasseSpr, the supervisor "SPR" logs in to the hosting console with it.
  void InstallerBaseAvecSuperviseur(
      const std::optional<TIdentifiantSamlFichierProfils>& AIdentifiantSaml = std::nullopt,
      const std::string& AMotDePasseSpr = {}) {
    const std::filesystem::path certificat = FDossierDonnees / "CertificatChiffrementBases.pem";
    std::filesystem::remove(certificat);
    std::filesystem::copy_file(DossierPkiTLS() / "rsa-chiffrement.pem", certificat);
    std::filesystem::permissions(certificat, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::remove(FDossierDonnees / "Planning.profils");
    ASSERT_TRUE(test::EcrireFichierProfilsIndependant("10.0.0.1", FDossierDonnees / "Planning.profils", {},
                                                      AIdentifiantSaml, AMotDePasseSpr));
  }
  // Whether the order peer connects to APort of the loopback.
  static bool PortRepond(uint16_t APort) {
    tests::TPairPython pair;
    pair.Commande("connect " + std::to_string(APort));
    return pair.Reponse() == "ok";
  }
  // ---- The first super administrator, the user base in service, zeep scripts ----
  // A started program is met as a new administrator meets it: the first
  // super administrator made over SOAP, the base put into service, then
  // python3-zeep scripts of tests/fixtures/bout-en-bout/ run against it.
  //
  //   EcrireParametresServeurTcp(portProduits);
  //   const auto castellan = Demarrer(pret);
  //   TAdministrateurBoutEnBout admin;
  //   ASSERT_NO_FATAL_FAILURE(CreerPremierSuperAdministrateurEtMettreEnService(admin));
  //   const auto lignes = ExecuterScriptZeep("mon_script.py", {admin.IdSession});

  // The administrator the fixture made: its login, password, ident and the
  // session CreerPremierSuperAdministrateur opened for it.
  struct TAdministrateurBoutEnBout {
    std::string Nom = "Durand", Prenom = "Alix", Login = "alix", MotDePasse = "Premier-Super-Admin-2026";
    std::string IdSession;
    uint32_t Ident = 0;
  };

  // The URL of the WSDL of the SOAP port APort the program serves.
  std::string UrlWsdl(const std::string& APort) const { return Url("/" + APort + ".wsdl"); }

  // On a started program with a fresh base: the first super administrator
  // is needed; the first connection's session creates it (AAdministrateur
  // gets its ident and session); it is no longer needed; its session puts
  // the user base into service through PublicationControleur (the products'
  // TCP server and the LAN announcement as the settings say, see
  // EcrireParametresServeurTcp). Each failed step is fatal.
  void CreerPremierSuperAdministrateurEtMettreEnService(TAdministrateurBoutEnBout& AAdministrateur) {
    {
      TClientZeepControleurDeTest utilisateurs(UrlWsdl("GestionUtilisateurs"));
      ASSERT_EQ(utilisateurs.Appeler("NecessiteCreationPremierSuperAdministrateur", {}, ""),
                nlohmann::json({{"retour", true}}));
      const nlohmann::json premiere =
          utilisateurs.Appeler("CreerSessionPourCreationPremierSuperAdministrateur", {}, "");
      ASSERT_TRUE(premiere.contains("retour")) << premiere.dump();
      const nlohmann::json cree = utilisateurs.Appeler(
          "CreerPremierSuperAdministrateur",
          {{"ANom", AAdministrateur.Nom},
           {"APrenom", AAdministrateur.Prenom},
           {"ALogin", AAdministrateur.Login},
           {"AMotDePasse", AAdministrateur.MotDePasse}},
          premiere["retour"]["IdSession"].get<std::string>());
      ASSERT_TRUE(cree.contains("retour")) << cree.dump();
      AAdministrateur.IdSession = cree["retour"]["IdSession"].get<std::string>();
      AAdministrateur.Ident = cree["retour"]["IdentUtilisateur"].get<uint32_t>();
      ASSERT_EQ(utilisateurs.Appeler("NecessiteCreationPremierSuperAdministrateur", {}, ""),
                nlohmann::json({{"retour", false}}));
    }
    TClientZeepControleurDeTest publication(UrlWsdl("PublicationControleur"));
    ASSERT_EQ(publication.Appeler("MettreEnService", {}, AAdministrateur.IdSession),
              nlohmann::json({{"retour", nullptr}}));
    ASSERT_EQ(publication.Appeler("EstEnService", {}, AAdministrateur.IdSession), nlohmann::json({{"retour", true}}));
  }

  // Starts the python3-zeep script AScript of tests/fixtures/bout-en-bout/
  // with the URL of the administration root (no final "/") then
  // AArguments; its errors are joined to its output.
  std::unique_ptr<platform::TProcessusEnfant> LancerScriptZeep(const std::string& AScript,
                                                               const std::vector<std::string>& AArguments) const {
    std::vector<std::string> arguments = {"python3", (DossierFixtures() / "bout-en-bout" / AScript).string(), Url("")};
    arguments.insert(arguments.end(), AArguments.begin(), AArguments.end());
    return std::make_unique<platform::TProcessusEnfant>("/usr/bin/python3", arguments, true);
  }
  // The same, run to its end: its lines; AStatut gets its exit status, else
  // a status other than 0 is a failure.
  std::vector<std::string> ExecuterScriptZeep(const std::string& AScript, const std::vector<std::string>& AArguments,
                                              int* AStatut = nullptr) const {
    const auto script = LancerScriptZeep(AScript, AArguments);
    const TGardeDelai garde(script->Identifiant());
    std::vector<std::string> lignes;
    while (const std::optional<std::string> ligne = script->LireLigne()) lignes.push_back(*ligne);
    const int statut = script->Attendre();
    EXPECT_FALSE(garde.Declenche()) << AScript << " still running after 60 s";
    if (AStatut != nullptr)
      *AStatut = statut;
    else
      EXPECT_EQ(statut, 0) << AScript << ": " << ::testing::PrintToString(lignes);
    return lignes;
  }

  // ---- The README's python3-zeep snippets ----
  // The first python block of README.md after the heading ATitre, as a
  // reader copies it: each line loses the fence's indentation (a list
  // item's). A missing block is a failure, and gives an empty text.
  static std::string SnippetPythonReadme(const std::string& ATitre) {
    const std::string readme = LireFichier(DossierFixtures().parent_path().parent_path() / "README.md");
    const std::string ouverture = "```python\n";
    const size_t titre = readme.find("\n" + ATitre + "\n");
    const size_t debut = titre == std::string::npos ? titre : readme.find(ouverture, titre);
    EXPECT_NE(debut, std::string::npos) << "README.md without a python snippet under " << ATitre;
    if (debut == std::string::npos) return {};
    const size_t cloture = readme.find("```", debut + ouverture.size());
    EXPECT_NE(cloture, std::string::npos) << "README.md: the snippet under " << ATitre << " is not closed";
    if (cloture == std::string::npos) return {};
    const size_t fin = readme.rfind('\n', cloture) + 1;
    const size_t indentation = debut - (readme.rfind('\n', debut) + 1);
    std::string code;
    for (size_t ligne = debut + ouverture.size(); ligne < fin;) {
      const size_t finLigne = readme.find('\n', ligne);
      const std::string texte = readme.substr(ligne, finLigne - ligne + 1);
      code += texte.substr(std::min(indentation, texte.find_first_not_of(' ')));
      ligne = finLigne + 1;
    }
    return code;
  }
  // Runs ACode with python3, written to AFichier, without the proxies of
  // the environment and with AEnvironnement ("NAME=value") added: its
  // lines (errors joined) and, in AStatut, its status.
  static std::vector<std::string> ExecuterSnippetPython(const std::string& ACode,
                                                        const std::filesystem::path& AFichier,
                                                        const std::vector<std::string>& AEnvironnement,
                                                        int& AStatut) {
    std::ofstream(AFichier, std::ios::binary) << ACode;
    std::vector<std::string> arguments = {"env", "-u", "http_proxy", "-u", "HTTP_PROXY", "-u", "all_proxy", "-u",
                                          "ALL_PROXY"};
    arguments.insert(arguments.end(), AEnvironnement.begin(), AEnvironnement.end());
    arguments.insert(arguments.end(), {"/usr/bin/python3", AFichier.string()});
    return Sortie("/usr/bin/env", arguments, &AStatut);
  }

  // ---- The users an administrator makes over SOAP, its web-console login ----
  // Users created through GestionUtilisateurs under an administrator's
  // session, read back by login, and the session a hosting console opens
  // with the obfuscated credentials (the web console's login).
  //
  //   CreerUtilisateursParZeep(zeep, admin.IdSession, {{"h.zola", "Zola", "Hélène"}});
  //   const std::string session = OuvrirSessionConsoleParZeep(zeep, admin.Login, admin.MotDePasse);
  //   EXPECT_EQ(UtilisateursParZeep(zeep, session).size(), 2u);

  // A user as the console lists it: login, name, first name (public: test
  // files name it in their tables).
 public:
  struct TUtilisateurBoutEnBout {
    std::string Login, Nom, Prenom;
    bool operator==(const TUtilisateurBoutEnBout&) const = default;
    friend void PrintTo(const TUtilisateurBoutEnBout& AUtilisateur, std::ostream* AFlux) {
      *AFlux << AUtilisateur.Login << " (" << AUtilisateur.Nom << ", " << AUtilisateur.Prenom << ")";
    }
  };

 protected:
  // The fault of a call under no session, an unknown or a closed one.
  static constexpr char kNonAuthentifie[] = "L'accès est interdit aux utilisateurs non authentifiés.";

  // Creates AUtilisateurs under ASession; each failed call is fatal.
  static void CreerUtilisateursParZeep(TClientZeepControleurDeTest& AZeep, const std::string& ASession,
                                       const std::vector<TUtilisateurBoutEnBout>& AUtilisateurs) {
    for (const TUtilisateurBoutEnBout& utilisateur : AUtilisateurs) {
      const nlohmann::json reponse = AZeep.Appeler(
          "CreerUtilisateur",
          {{"AIDConnexion", utilisateur.Login}, {"ANom", utilisateur.Nom}, {"APrenom", utilisateur.Prenom},
           {"AFonctions", nullptr}},
          ASession);
      ASSERT_TRUE(reponse.contains("retour")) << utilisateur.Login << ": " << reponse.dump();
    }
  }

  // Lets the user AIdent log in to the web console (under ASession).
  static void AutoriserConsoleParZeep(TClientZeepControleurDeTest& AZeep, const std::string& ASession,
                                      uint32_t AIdent) {
    const nlohmann::json reponse = AZeep.Appeler("ModifierAutorisationAccesConsoleHebergement",
                                                 {{"AIdentUtilisateur", AIdent}, {"AAutoriser", true}}, ASession);
    ASSERT_EQ(reponse, nlohmann::json({{"retour", nullptr}}));
  }

  // The session the web console's login opens for ALogin and AMotDePasse,
  // sent obfuscated as the console sends them; empty when refused.
  static std::string OuvrirSessionConsoleParZeep(TClientZeepControleurDeTest& AZeep, const std::string& ALogin,
                                                 const std::string& AMotDePasse) {
    const nlohmann::json reponse =
        AZeep.Appeler("VerifierAccesUrlConsoleHebergementEtCreerSessionPourAdministrateur",
                      {{"ALoginChiffre", StringVersUtf8(TypeLoginOffusque(Utf8VersString(ALogin)).GetValeurHexa())},
                       {"AMotDePasseChiffre",
                        StringVersUtf8(TypeMotDePasseOffusque(Utf8VersString(AMotDePasse)).GetValeurHexa())}},
                      "");
    EXPECT_TRUE(reponse.contains("retour")) << reponse.dump();
    return reponse.contains("retour") ? reponse["retour"].value("IdSession", "") : std::string();
  }

  // Every user of the base as ASession's calls read them, in the base's
  // order.
  static std::vector<TUtilisateurBoutEnBout> UtilisateursParZeep(TClientZeepControleurDeTest& AZeep,
                                                                 const std::string& ASession) {
    const nlohmann::json idents = AZeep.Appeler("GetListeUtilisateurs", {}, ASession);
    EXPECT_TRUE(idents.contains("retour")) << idents.dump();
    if (!idents.contains("retour") || !idents["retour"].is_array()) return {};
    const nlohmann::json infos =
        AZeep.Appeler("GetInfosUtilisateurs", {{"AIdentsUtilisateur", idents["retour"]}}, ASession);
    EXPECT_TRUE(infos.contains("retour")) << infos.dump();
    // (zeep reads an empty text as None)
    const auto texte = [](const nlohmann::json& AInfo, const char* ANom) {
      return AInfo.contains(ANom) && AInfo[ANom].is_string() ? AInfo[ANom].get<std::string>() : std::string();
    };
    std::vector<TUtilisateurBoutEnBout> utilisateurs;
    if (infos.contains("retour") && infos["retour"].is_array())
      for (const nlohmann::json& info : infos["retour"])
        utilisateurs.push_back({texte(info, "IDConnexion"), texte(info, "Nom"), texte(info, "Prenom")});
    return utilisateurs;
  }

  // ---- The LAN announcement switched on, for the tests of its answers.
  // The settings of EcrireParametresServeurTcp(APortTcp), the announcement
  // listening over IPv4 on APortUdp and joining no multicast group (a
  // group's membership reports would leave the loopback).
  void EcrireParametresServeurTcpAvecSignalement(uint16_t APortTcp, uint16_t APortUdp) {
    EcrireParametresServeurTcp(APortTcp);
    ASSERT_FALSE(HasFatalFailure());
    const std::filesystem::path fichier = FDossierDonnees / "castellan.xcfg";
    std::string contenu = LireFichier(fichier);
    const std::string eteinte = "<EcouterIpV4>false</EcouterIpV4>";
    const size_t position = contenu.find(eteinte, contenu.find("<ServeurSignalementUdp>"));
    ASSERT_NE(position, std::string::npos) << contenu;
    contenu.replace(position, eteinte.size(),
                    "<EcouterIpV4>true</EcouterIpV4><JoindreGroupeMulticastV4>false</JoindreGroupeMulticastV4>"
                    "<PortUdp>" +
                        std::to_string(APortUdp) + "</PortUdp>");
    std::ofstream(fichier, std::ios::binary | std::ios::trunc) << contenu;
  }
  // The signed answers of the LAN announcement on APortUdp of the loopback
  // to one discovery question, as an outside client sees them
  // (tests/fixtures/client_signalement_udp.py): each answer's text.
  static std::vector<std::string> ReponsesSignalement(uint16_t APortUdp, uint32_t AConstante) {
    const std::string question = "PQuorlanDemande pr\xC3\xA9sence serveur depuis Bailiwick 2025.1.0.0";
    const std::string hexa = StringVersUtf8(OctetsEnHexa(question.data(), question.size(), false));
    const std::string configuration = "{\"hote\":\"127.0.0.1\",\"port\":" + std::to_string(APortUdp) +
                                      ",\"nombre\":1,\"taille\":0,\"datagrammes\":[\"" + hexa +
                                      "\"],\"attendu\":\"\",\"constante\":" + std::to_string(AConstante) +
                                      ",\"delai\":60,\"attendues\":1,\"montrer\":true}";
    int statut = -1;
    std::vector<std::string> lignes =
        Sortie("/usr/bin/python3",
               {"python3", (DossierFixtures() / "client_signalement_udp.py").string(), configuration}, &statut);
    EXPECT_EQ(statut, 0) << ::testing::PrintToString(lignes);
    // The line of counts goes; each answer's JSON string is read back.
    if (!lignes.empty()) lignes.erase(lignes.begin());
    for (std::string& ligne : lignes) ligne = test::LireJson(ligne).get<std::string>();
    return lignes;
  }
};

}  // namespace ql::test
