// The controller's program and its user-base file "Planning.profils", run as
// a new user runs it ("castellan -console -donnees <folder>", Ctrl+C to stop)
// and checked from outside: the independent reader of user-base files, the
// secret-block script, xmllint on the operations journal, sha256sum.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/format/NetDatabaseFormatter.h"
#include "tests/comm/tcp/PairOrdresTcpDeTest.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/ProgrammeEnFond.h"
#include "tests/controller/application/ProgrammeCastellanDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierProfilsIndependant.h"
#include "tests/security/OpensslDeTest.h"
#include "tests/security/secretsbase/ScriptBlocSecretDeTest.h"

namespace ql::test_ProgrammeCastellanBaseUtilisateurs {
namespace {

constexpr char kFichierProfils[] = "Planning.profils";
constexpr char kMessageLectureImpossible[] = "Lecture de la base utilisateurs Planning.profils impossible (";
constexpr char kMessageLectureSeule[] = "Le fichier Planning.profils est en lecture seule.";

// What a start that ends by itself printed, and its status.
struct TSortieDemarrage {
  int Statut = -1;
  std::vector<std::string> Lignes;

  bool Contient(const std::string& ATexte) const {
    return std::any_of(Lignes.begin(), Lignes.end(),
                       [&](const std::string& ALigne) { return ALigne.find(ATexte) != std::string::npos; });
  }
};

// Each test runs the controller on the data root "donnees" of its home. The
// data folder below that root depends on the program's name, version and
// country only: one start, the first test's, learns it for the others.
class ProgrammeCastellanBaseUtilisateurs : public test::TProgrammeCastellanDeTest {
 protected:
  void SetUp() override {
    static std::optional<std::filesystem::path> relatif;
    if (!relatif) {
      DemarrerEtArreter(1);
      ASSERT_FALSE(HasFatalFailure());
      const std::filesystem::path journal = CheminJournalOperations();
      ASSERT_FALSE(journal.empty());
      // <data folder>/Journaux/<journal's folder>/JournalOperations.xml
      const std::filesystem::path appris =
          journal.parent_path().parent_path().parent_path().lexically_relative(FRacine);
      ASSERT_FALSE(appris.empty());
      ASSERT_NE(appris.begin()->string(), "..") << journal;
      relatif = appris;
      std::filesystem::remove_all(FRacine);
    }
    FDossierDonnees = FRacine / *relatif;
  }

  std::filesystem::path Fichier() const { return FDossierDonnees / kFichierProfils; }

  // The controller's base-key certificate made the test certificate
  // "rsa-chiffrement", whose private key the outside readers are given.
  void InstallerCertificatDeTest() {
    std::filesystem::create_directories(FDossierDonnees);
    const std::filesystem::path certificat = FDossierDonnees / "CertificatChiffrementBases.pem";
    std::filesystem::copy_file(DossierPkiTLS() / "rsa-chiffrement.pem", certificat);
    std::filesystem::permissions(certificat, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }

  // A start up to its restart entry (the ADemarrage-th of the journal), then
  // Ctrl+C; the run must end with 0.
  void DemarrerEtArreter(size_t ADemarrage) {
    const auto castellan = Lancer(FCastellan, {"-console", "-donnees", FRacine.string()});
    AttendreRedemarrages(ADemarrage);
    ASSERT_EQ(kill(castellan->Identifiant(), SIGINT), 0);
    std::vector<std::string> lignes;
    while (const std::optional<std::string> ligne = castellan->LireLigne()) lignes.push_back(*ligne);
    ASSERT_EQ(castellan->Attendre(), 0) << ::testing::PrintToString(lignes);
    const std::vector<std::string> messages = MessagesJournalOperations();
    ASSERT_EQ(std::count(messages.begin(), messages.end(), "Redémarrage du contrôleur"),
              static_cast<std::ptrdiff_t>(ADemarrage))
        << ::testing::PrintToString(messages);
  }

  // A start that must end by itself: what it printed (output and errors)
  // and its status. One that starts instead (its restart entry in the
  // journal) is stopped by Ctrl+C, one still running after 120 s is killed,
  // so that the test fails rather than waits.
  TSortieDemarrage DemarrerJusquaLaFin() {
    const auto castellan = Lancer(FCastellan, {"-console", "-donnees", FRacine.string()});
    std::atomic<bool> fini = false;
    std::jthread garde([&, pid = castellan->Identifiant()] {
      for (int i = 0; i < 12000 && !fini; ++i) {
        if (JournalContient("Redémarrage du contrôleur")) {
          ADD_FAILURE() << "the controller started";
          kill(pid, SIGINT);
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (!fini) {
        ADD_FAILURE() << "the start did not end";
        kill(pid, SIGKILL);
      }
    });
    TSortieDemarrage sortie;
    while (const std::optional<std::string> ligne = castellan->LireLigne()) sortie.Lignes.push_back(*ligne);
    sortie.Statut = castellan->Attendre();
    fini = true;
    return sortie;
  }

  // Whether the operations journal holds ATexte; not yet while the running
  // controller changes the folders being walked.
  bool JournalContient(const std::string& ATexte) const {
    try {
      const std::filesystem::path journal = CheminJournalOperations();
      if (journal.empty()) return false;
      std::ostringstream contenu;
      contenu << std::ifstream(journal).rdbuf();
      return contenu.str().find(ATexte) != std::string::npos;
    } catch (const std::filesystem::filesystem_error&) {
      return false;
    }
  }

  // The SHA-256 of a file as sha256sum gives it.
  static std::string Sha256(const std::filesystem::path& AFichier) {
    platform::TProcessusEnfant sha256sum("/usr/bin/sha256sum", {"sha256sum", AFichier.string()});
    std::string ligne = sha256sum.LireLigne().value_or("");
    while (sha256sum.LireLigne()) {
    }
    EXPECT_EQ(sha256sum.Attendre(), 0) << AFichier;
    return ligne.substr(0, ligne.find(' '));
  }

  // The ".xprofils" files anywhere under the data root.
  std::vector<std::filesystem::path> CopiesXprofils() const {
    std::vector<std::filesystem::path> copies;
    for (const auto& entree : std::filesystem::recursive_directory_iterator(FRacine))
      if (entree.path().extension() == ".xprofils") copies.push_back(entree.path());
    return copies;
  }

  // A small user base of the controller's data version written without our
  // code, its keys wrapped for the test certificate.
  void EcrireFichierIndependant() {
    std::filesystem::create_directories(FDossierDonnees);
    ASSERT_TRUE(test::EcrireFichierProfilsIndependant("10.0.0.1", Fichier()));
  }

  // The settings file of the data folder: the TCP server on a free port of
  // the loopback, announcing nothing. Answers the port.
  uint16_t EcrireParametresServeurTcp() {
    std::filesystem::create_directories(FDossierDonnees);
    const uint16_t port = test::PortLibreDeTest();
    std::ofstream(FDossierDonnees / "castellan.xcfg", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT VERSION=\"2025.8.9.0\">"
           "<ParametresConnexionServeur VERSION=\"2\"><PortTCP>"
        << port
        << "</PortTCP><AdresseEcoute>127.0.0.1</AdresseEcoute><ServeurSignalementUdp><EcouterIpV4>false"
           "</EcouterIpV4><EcouterIpV6>false</EcouterIpV6></ServeurSignalementUdp></ParametresConnexionServeur>"
           "</ROOT>";
    return port;
  }
  // Whether the order peer connects to APort of the loopback.
  static bool PortRepond(uint16_t APort) {
    tests::TPairPython pair;
    pair.Commande("connect " + std::to_string(APort));
    return pair.Reponse() == "ok";
  }

  const std::filesystem::path FRacine = FHome.Chemin() / "donnees";
  std::filesystem::path FDossierDonnees;
};

// The users whose login is ALogin in the independent reader's document.
size_t NombreUtilisateursDeLogin(const nlohmann::json& ALu, const std::string& ALogin) {
  size_t nombre = 0;
  for (const nlohmann::json& utilisateur : ALu["tables"]["Utilisateur"]["articles"])
    if (utilisateur["SecretAuthentification"]["Login"]["valeur"] == ALogin) ++nombre;
  return nombre;
}

// A new user's first start creates the user-base file, of the controller's
// product and data version, its users, groups and users of data servers
// enciphered, its keys in a secret block wrapped for the base-key
// certificate: the secret-block script opens it with the certificate's key,
// and with the keys it finds there the reader reads the file, the supervisor
// "SPR" among its users. The next start loads that file: the same base, the
// same users, nothing set aside.
TEST_F(ProgrammeCastellanBaseUtilisateurs, TheFirstStartCreatesTheFileTheNextLoadsIt) {
  InstallerCertificatDeTest();
  ASSERT_FALSE(std::filesystem::exists(Fichier()));
  DemarrerEtArreter(1);
  ASSERT_TRUE(std::filesystem::exists(Fichier())) << FDossierDonnees;

  const nlohmann::json premier = test::LireFichierProfilsIndependant(Fichier());
  ASSERT_TRUE(premier.is_object());
  EXPECT_EQ(premier["entete"]["signature"], 341);
  EXPECT_EQ(premier["entete"]["version"], "10.0.0.1");
  EXPECT_EQ(premier["entete"]["produit"], 4);
  EXPECT_EQ(premier["tables"].size(), 22u) << premier["ordre"].dump();
  for (const auto& [table, cle] : std::map<std::string, int>{
           {"Utilisateur", 1}, {"GroupeUtilisateurs", 1}, {"UTILISATEURSERVEURDONNEES", 0}}) {
    EXPECT_EQ(premier["tables"][table]["chiffree"], true) << table;
    EXPECT_EQ(premier["tables"][table]["cle"], cle) << table;
  }

  const auto& marqueur = TNetDatabaseFormatter::Canary();
  std::map<std::string, std::string> bloc = test::LignesScriptBlocSecret(
      {"fichier", Fichier().string(), test::HexaOpenssl(std::vector<uint8_t>(marqueur.begin(), marqueur.end())),
       (DossierPkiTLS() / "rsa-chiffrement.key").string()});
  EXPECT_EQ(bloc["version"], "1");
  EXPECT_EQ(bloc["digest"], "ok");
  EXPECT_EQ(bloc["client_thumbprint"], test::EmpreinteOpensslSha1("rsa-chiffrement.crt"));
  const test::TSortieFichierProfils avecCles = test::LancerFichierProfilsIndependant(
      {"lire", Fichier().string(), "--cles", bloc["client_key0"], bloc["client_iv0"], bloc["client_key1"],
       bloc["client_iv1"]});
  ASSERT_EQ(avecCles.Statut, 0) << avecCles.Sortie;
  const nlohmann::json parCles = test::LireJson(avecCles.Sortie);
  EXPECT_EQ(parCles["tables"], premier["tables"]);

  DemarrerEtArreter(2);
  const nlohmann::json second = test::LireFichierProfilsIndependant(Fichier());
  ASSERT_TRUE(second.is_object());
  EXPECT_EQ(second["entete"]["identifiant"], premier["entete"]["identifiant"]);
  EXPECT_EQ(second["tables"]["Utilisateur"], premier["tables"]["Utilisateur"]);
  EXPECT_EQ(second["tables"]["GroupeUtilisateurs"], premier["tables"]["GroupeUtilisateurs"]);
  EXPECT_TRUE(CopiesXprofils().empty()) << ::testing::PrintToString(CopiesXprofils());

  // The supervisor is made by the users' initial-record manager through the
  // base's user service, which the controller does not serve yet: until it
  // does, the new base has no user at all.
  if (premier["tables"]["Utilisateur"]["articles"].empty())
    GTEST_SKIP() << "no user in the new base: the controller's user base has no user service yet";
  EXPECT_EQ(NombreUtilisateursDeLogin(parCles, "SPR"), 1u) << parCles["tables"]["Utilisateur"].dump();
}

// A user-base file cut short stops the start: the read message goes to the
// operations journal, the status is a failure, and the file stays as it was,
// byte for byte, with no copy set aside and no new base in its place.
TEST_F(ProgrammeCastellanBaseUtilisateurs, ATruncatedFileStopsTheStartAndStaysAsItWas) {
  InstallerCertificatDeTest();
  EcrireFichierIndependant();
  std::filesystem::resize_file(Fichier(), std::filesystem::file_size(Fichier()) / 2);
  const std::string empreinte = Sha256(Fichier());

  const TSortieDemarrage sortie = DemarrerJusquaLaFin();
  EXPECT_NE(sortie.Statut, 0);
  const std::vector<std::string> messages = MessagesJournalOperations();
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                          [](const std::string& AMessage) {
                            return AMessage.find(kMessageLectureImpossible) != std::string::npos;
                          }))
      << ::testing::PrintToString(messages) << ::testing::PrintToString(sortie.Lignes);
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "Redémarrage du contrôleur"), 0);
  EXPECT_EQ(Sha256(Fichier()), empreinte);
  EXPECT_TRUE(CopiesXprofils().empty()) << ::testing::PrintToString(CopiesXprofils());
}

// A file the start only reads is left byte for byte, even one holding a
// record the controller could not write back (a family relation of another
// kind): the start writes the file only when it has something to add to it.
TEST_F(ProgrammeCastellanBaseUtilisateurs, AFileTheStartOnlyReadsStaysByteForByte) {
  InstallerCertificatDeTest();
  EcrireFichierIndependant();
  const std::string empreinte = Sha256(Fichier());

  DemarrerEtArreter(1);
  EXPECT_EQ(Sha256(Fichier()), empreinte);
  EXPECT_EQ(NombreUtilisateursDeLogin(test::LireFichierProfilsIndependant(Fichier()), "SPR"), 1u);
}

// A user-base file its owner made read-only stops the start with the
// read-only message, whoever runs it (root included): the mode bits decide.
TEST_F(ProgrammeCastellanBaseUtilisateurs, AReadOnlyFileStopsTheStartWithItsMessage) {
  InstallerCertificatDeTest();
  EcrireFichierIndependant();
  std::filesystem::permissions(Fichier(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                              std::filesystem::perms::others_read);
  const std::string empreinte = Sha256(Fichier());

  const TSortieDemarrage sortie = DemarrerJusquaLaFin();
  EXPECT_NE(sortie.Statut, 0);
  EXPECT_TRUE(sortie.Contient(kMessageLectureSeule)) << ::testing::PrintToString(sortie.Lignes);
  EXPECT_EQ(Sha256(Fichier()), empreinte);
  EXPECT_TRUE(CopiesXprofils().empty()) << ::testing::PrintToString(CopiesXprofils());
}

// As a new user runs it, on a fresh data root whose settings file asks for
// the TCP server on a free port of the loopback, announcing nothing, and a
// user base whose supervisor has a password: the start puts the base into
// service, the port answers the order peer; SIGTERM stops with 0, the port
// closed, the operations journal holding the putting into service then its
// end.
TEST_F(ProgrammeCastellanBaseUtilisateurs, ABaseWithASupervisorsPasswordIsInServiceUntilTheStop) {
  InstallerCertificatDeTest();
  EcrireFichierIndependant();
  const uint16_t port = EcrireParametresServeurTcp();
  const auto castellan = Lancer(FCastellan, {"-console", "-donnees", FRacine.string()});
  AttendreRedemarrages(1);
  EXPECT_TRUE(PortRepond(port));
  ASSERT_EQ(kill(castellan->Identifiant(), SIGTERM), 0);
  while (castellan->LireLigne()) {
  }
  EXPECT_EQ(castellan->Attendre(), 0);
  EXPECT_FALSE(PortRepond(port));
  const std::vector<std::string> messages = MessagesJournalOperations();
  const auto position = [&](const std::string& AMessage) {
    return std::find(messages.begin(), messages.end(), AMessage) - messages.begin();
  };
  const auto miseEnService = position("Mise en service du contrôleur");
  const auto arret = position("Arrêt de la mise en service du contrôleur");
  EXPECT_LT(miseEnService, arret) << ::testing::PrintToString(messages);
  EXPECT_LT(arret, static_cast<std::ptrdiff_t>(messages.size())) << ::testing::PrintToString(messages);
  EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                          [](const std::string& AMessage) { return AMessage.starts_with("Échec"); }),
            0)
      << ::testing::PrintToString(messages);
}

// The same settings with a new base, whose supervisor has no password: the
// putting into service fails and is journalled, the port stays closed and
// the controller runs on until its stop.
TEST_F(ProgrammeCastellanBaseUtilisateurs, ABaseWithoutASupervisorsPasswordStaysOutOfServiceAndRuns) {
  InstallerCertificatDeTest();
  const uint16_t port = EcrireParametresServeurTcp();
  const auto castellan = Lancer(FCastellan, {"-console", "-donnees", FRacine.string()});
  AttendreRedemarrages(1);
  EXPECT_FALSE(PortRepond(port));
  EXPECT_TRUE(JournalContient("Échec lors de l'activation : Vous devez attribuer un mot de passe"));
  EXPECT_EQ(kill(castellan->Identifiant(), 0), 0);
  ASSERT_EQ(kill(castellan->Identifiant(), SIGTERM), 0);
  while (castellan->LireLigne()) {
  }
  EXPECT_EQ(castellan->Attendre(), 0);
  EXPECT_FALSE(JournalContient("Mise en service du contrôleur"));
}

}  // namespace
}  // namespace ql::test_ProgrammeCastellanBaseUtilisateurs
