// The controller run as the service manager runs it: the unit's command line
// (`castellan -donnees <root> -svc`) with NOTIFY_SOCKET naming a datagram
// socket this test binds, as the manager does. The state lines it sends:
// READY=1 once, when its start is complete (every port of that start then
// listens), STATUS= lines, STOPPING=1 on SIGTERM; it then closes its ports
// and exits 0, and a restart on the same data root finds its super
// administrator (the base goes into service at start) and its users. A
// SIGTERM in the first moments of a start ends it the same way.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/bout-en-bout/ProgrammeBoutEnBoutDeTest.h"
#include "tests/commun/EcouteNotificationsService.h"
#include "tests/commun/RegexDeTest.h"

namespace ql::test_ServiceSysteme {
namespace {

using namespace std::chrono_literals;
using TUtilisateur = test::TProgrammeBoutEnBoutDeTest::TUtilisateurBoutEnBout;

const std::vector<TUtilisateur> kUtilisateurs = {{"h.zola", "Zola", "Hélène"}, {"a.martin", "Martin", "Aurélien"}};

// The keys the controller may send: each line of each datagram is one of
// them, "=", a value.
const std::vector<std::string> kClesNotification = {"READY", "STATUS", "STOPPING", "EXTEND_TIMEOUT_USEC"};

class ServiceSysteme : public test::TProgrammeBoutEnBoutDeTest {
 protected:
  // The unit's command line on this test's data root.
  std::unique_ptr<platform::TProcessusEnfant> LancerService() {
    return Lancer(FCastellan, {"-donnees", FRacineDonnees.string(), "-svc"});
  }

  // The datagrams until the one holding AEtat (kept in FRecus, that one
  // included); false when none comes within 60 s of the last.
  bool RecevoirJusqua(const std::string& AEtat) {
    while (const std::optional<std::string> recu = FEcoute.Recevoir(60s)) {
      FRecus.push_back(*recu);
      if (("\n" + *recu + "\n").find("\n" + AEtat + "\n") != std::string::npos) return true;
    }
    return false;
  }
  // How many lines of FRecus are ALigne.
  size_t Nombre(const std::string& ALigne) const {
    size_t nombre = 0;
    for (const std::string& recu : FRecus) {
      std::istringstream lignes(recu);
      for (std::string ligne; std::getline(lignes, ligne);) nombre += ligne == ALigne;
    }
    return nombre;
  }

  static std::vector<std::string> Ports(std::initializer_list<uint16_t> APorts) {
    std::vector<std::string> ports;
    for (const uint16_t port : APorts) ports.push_back("tcp 127.0.0.1:" + std::to_string(port));
    std::sort(ports.begin(), ports.end());
    return ports;
  }
  static std::vector<std::string> Triees(std::vector<std::string> AEcoutes) {
    std::sort(AEcoutes.begin(), AEcoutes.end());
    return AEcoutes;
  }

  // The signals AIdentifiant catches ("SigCgt" of its status); 0 once gone.
  static uint64_t SignauxCaptures(int AIdentifiant) {
    std::ifstream statut("/proc/" + std::to_string(AIdentifiant) + "/status");
    for (std::string ligne; std::getline(statut, ligne);)
      if (ligne.starts_with("SigCgt:")) return std::stoull(ligne.substr(7), nullptr, 16);
    return 0;
  }

  test::TEcouteNotificationsService FEcoute;
  std::vector<std::string> FRecus;
};

TEST_F(ServiceSysteme, ReadyOnceStartedStoppingOnSigtermAndARestartFindsItsUsers) {
  ASSERT_FALSE(HasFatalFailure());
  uint16_t portProduits = test::PortLibreDeTest();
  while (portProduits == FPort) portProduits = test::PortLibreDeTest();
  EcrireParametresServeurTcp(portProduits);
  ASSERT_FALSE(HasFatalFailure());
  TAdministrateurBoutEnBout admin;
  {
    const auto castellan = LancerService();
    const test::TGardeDelai garde(castellan->Identifiant());
    ASSERT_TRUE(RecevoirJusqua("READY=1")) << ::testing::PrintToString(FRecus);
    // Its start is complete: the administration server already listens (a
    // fresh base: nothing else).
    EXPECT_EQ(Ecoutes(castellan->Identifiant()), Ports({FPort}));
    ASSERT_NO_FATAL_FAILURE(CreerPremierSuperAdministrateurEtMettreEnService(admin));
    test::TClientZeepControleurDeTest zeep(UrlWsdl("GestionUtilisateurs"));
    ASSERT_NO_FATAL_FAILURE(AutoriserConsoleParZeep(zeep, admin.IdSession, admin.Ident));
    ASSERT_NO_FATAL_FAILURE(CreerUtilisateursParZeep(zeep, admin.IdSession, kUtilisateurs));
    EXPECT_EQ(Triees(Ecoutes(castellan->Identifiant())), Ports({FPort, portProduits}));

    ASSERT_EQ(::kill(castellan->Identifiant(), SIGTERM), 0);
    ASSERT_TRUE(RecevoirJusqua("STOPPING=1")) << ::testing::PrintToString(FRecus);
    EXPECT_TRUE(RecevoirJusqua("STATUS=Arrêté, code de sortie 0")) << ::testing::PrintToString(FRecus);
    EXPECT_EQ(castellan->Attendre(), 0);
    EXPECT_FALSE(garde.Declenche());
  }
  // READY=1 once, before STOPPING=1; every line a known state.
  EXPECT_EQ(Nombre("READY=1"), 1u) << ::testing::PrintToString(FRecus);
  EXPECT_EQ(Nombre("STOPPING=1"), 1u) << ::testing::PrintToString(FRecus);
  for (const std::string& recu : FRecus) {
    std::istringstream lignes(recu);
    for (std::string ligne; std::getline(lignes, ligne);)
      EXPECT_NE(std::find(kClesNotification.begin(), kClesNotification.end(), ligne.substr(0, ligne.find('='))),
                kClesNotification.end())
          << ligne;
  }
  // Its ports closed; its stop and the end of the publication journalled.
  for (const uint16_t port : {FPort, portProduits})
    EXPECT_EQ(test::Sortie("/usr/bin/ss", {"ss", "-ltnH", "sport = :" + std::to_string(port)}),
              std::vector<std::string>{});
  EXPECT_FALSE(PortRepond(portProduits));
  const std::vector<std::string> avant = MessagesJournalOperations();
  for (const char* message : {"Arrêt du contrôleur", "Arrêt de la mise en service du contrôleur"})
    EXPECT_NE(std::find(avant.begin(), avant.end(), message), avant.end())
        << message << " in " << ::testing::PrintToString(avant);

  // The restart: its base has a super administrator with a password, so the
  // start puts it into service; READY=1 comes with both ports listening.
  FRecus.clear();
  const auto castellan = LancerService();
  const test::TGardeDelai garde(castellan->Identifiant());
  ASSERT_TRUE(RecevoirJusqua("READY=1")) << ::testing::PrintToString(FRecus);
  EXPECT_EQ(Triees(Ecoutes(castellan->Identifiant())), Ports({FPort, portProduits}));
  {
    test::TClientZeepControleurDeTest zeep(UrlWsdl("GestionUtilisateurs"));
    EXPECT_EQ(zeep.Appeler("NecessiteCreationPremierSuperAdministrateur", {}, ""), nlohmann::json({{"retour", false}}));
    // The session of before the stop is gone; the administrator logs in again.
    EXPECT_EQ(zeep.Appeler("GetListeUtilisateurs", {}, admin.IdSession).value("faute", ""), kNonAuthentifie);
    const std::string session = OuvrirSessionConsoleParZeep(zeep, admin.Login, admin.MotDePasse);
    ASSERT_FALSE(session.empty());
    const std::vector<TUtilisateur> utilisateurs = UtilisateursParZeep(zeep, session);
    for (const TUtilisateur& utilisateur : kUtilisateurs)
      EXPECT_NE(std::find(utilisateurs.begin(), utilisateurs.end(), utilisateur), utilisateurs.end())
          << ::testing::PrintToString(utilisateurs);
  }
  ASSERT_EQ(::kill(castellan->Identifiant(), SIGTERM), 0);
  EXPECT_TRUE(RecevoirJusqua("STOPPING=1")) << ::testing::PrintToString(FRecus);
  EXPECT_EQ(castellan->Attendre(), 0);
  EXPECT_FALSE(garde.Declenche());
  // The journal kept its earlier entries, in order.
  const std::vector<std::string> apres = MessagesJournalOperations();
  ASSERT_GT(apres.size(), avant.size());
  EXPECT_TRUE(std::equal(avant.begin(), avant.end(), apres.begin())) << ::testing::PrintToString(apres);
}

// A SIGTERM in the first moments of a start, counted from the moment the
// process runs code of its own (it catches a first signal: the sanitizers'
// runtime's or the program's; before that the loader maps it, and no
// program can catch anything). The program catches SIGTERM at its first
// instruction, so the signal goes once it does, yet no later than 50 ms
// after the moment: before, SIGTERM was caught only once the application
// had been made, 150 ms or more later. Each start ends with status 0; the
// data root stays whole: no temporary file left, every XML file readable,
// and a last start on it goes into service and stops as usual.
TEST_F(ServiceSysteme, ASigtermInTheFirstMomentsEndsWithStatusZeroAndLeavesTheDataRootWhole) {
  ASSERT_FALSE(HasFatalFailure());
  constexpr uint64_t kSigterm = uint64_t{1} << (SIGTERM - 1);
  for (const std::chrono::milliseconds delai : {0ms, 3ms, 50ms}) {
    SCOPED_TRACE(testing::Message() << delai.count() << " ms");
    const auto castellan = LancerService();
    const test::TGardeDelai garde(castellan->Identifiant());
    const int pid = castellan->Identifiant();
    const auto limite = std::chrono::steady_clock::now() + 60s;
    while (SignauxCaptures(pid) == 0 && std::chrono::steady_clock::now() < limite) std::this_thread::sleep_for(20us);
    const auto moment = std::chrono::steady_clock::now() + delai;
    const auto auPlusTard = moment + 50ms;
    while (std::chrono::steady_clock::now() < auPlusTard &&
           (std::chrono::steady_clock::now() < moment || (SignauxCaptures(pid) & kSigterm) == 0))
      std::this_thread::sleep_for(20us);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(castellan->Attendre(), 0);
    EXPECT_FALSE(garde.Declenche());
    // What this start told the listener is read before the next one.
    while (FEcoute.Recevoir(10ms)) {
    }
  }
  const test::TRegexDeTest temporaire(R"(\.tmp[0-9a-f]{8}$)");
  for (const auto& entree : std::filesystem::recursive_directory_iterator(FRacineDonnees)) {
    const std::string nom = entree.path().filename().string();
    EXPECT_FALSE(temporaire.Trouve(nom)) << entree.path();
    if (entree.is_regular_file() && entree.path().extension() == ".xml") {
      EXPECT_EQ(test::Sortie("/usr/bin/xmllint", {"xmllint", "--noout", entree.path().string()}),
                std::vector<std::string>{})
          << entree.path();
    }
  }

  const auto castellan = LancerService();
  const test::TGardeDelai garde(castellan->Identifiant());
  ASSERT_TRUE(RecevoirJusqua("READY=1")) << ::testing::PrintToString(FRecus);
  {
    test::TClientZeepControleurDeTest zeep(UrlWsdl("GestionUtilisateurs"));
    EXPECT_EQ(zeep.Appeler("NecessiteCreationPremierSuperAdministrateur", {}, ""), nlohmann::json({{"retour", true}}));
  }
  ASSERT_EQ(::kill(castellan->Identifiant(), SIGTERM), 0);
  EXPECT_TRUE(RecevoirJusqua("STOPPING=1")) << ::testing::PrintToString(FRecus);
  EXPECT_EQ(castellan->Attendre(), 0);
  EXPECT_FALSE(garde.Declenche());
}

}  // namespace
}  // namespace ql::test_ServiceSysteme
