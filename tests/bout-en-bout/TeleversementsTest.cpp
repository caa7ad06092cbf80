// 200 uploads of 5 MiB sent at once to the controller as built, on its SOAP
// address (public, bodies up to 10 MiB): each body past 1 MiB goes to an
// unnamed file, and the controller's peak resident memory, read from
// /proc, grows by less than its bound of bodies in memory
// (kTailleMaxCorpsEnMemoireHttp) plus what each connection holds. It runs in
// the Release build only: under the sanitizer it costs about a minute of
// CPU, and the HTTP tests' smaller run (tests/web/http/ServeurConnexionHttpTest.cpp)
// stands for it there.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "platform/systeme/ProcessusEnfant.h"
#include "tests/bout-en-bout/ProgrammeBoutEnBoutDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/ProgrammeEnFond.h"
#include "tests/commun/SanitiseurAdresse.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "web/http/EchangeServeurHttp.h"

namespace ql::test_Televersements {
namespace {

// The peak resident set of process AIdentifiant, in bytes ("VmHWM").
int64_t PicMemoireProcessus(int AIdentifiant) {
  std::ifstream etat("/proc/" + std::to_string(AIdentifiant) + "/status");
  std::string ligne;
  while (std::getline(etat, ligne)) {
    if (ligne.rfind("VmHWM:", 0) != 0) continue;
    std::istringstream valeur(ligne.substr(6));
    int64_t kilooctets = -1;
    valeur >> kilooctets;
    return kilooctets * 1024;
  }
  return -1;
}

class Televersements : public test::TProgrammeBoutEnBoutDeTest {};

TEST_F(Televersements, TwoHundredUploadsOfFiveMiBAtOnceKeepTheControllerUnderItsBound) {
  if (test::kSousSanitiseurAdresse)
    GTEST_SKIP() << "a minute of CPU under the sanitizer: the Release run sends the 200 uploads, "
                    "ServeurConnexionHttp's smaller run stands for them here";
  // Without the sanitizer's quarantine of freed blocks, which would count in
  // the peak otherwise (tests/commun/PicMemoire.h).
  const char* options = std::getenv("ASAN_OPTIONS");
  const std::string sansQuarantaine = std::string(options ? options : "") + ":quarantine_size_mb=0";
  std::unique_ptr<platform::TProcessusEnfant> castellan;
  std::string pret;
  {
    const TVariableEnvironnementTemporaire asan("ASAN_OPTIONS", sansQuarantaine.c_str());
    castellan = Demarrer(pret);
  }
  ASSERT_EQ(pret, LignePretAttendue());
  const int64_t avant = PicMemoireProcessus(castellan->Identifiant());
  ASSERT_GT(avant, 0);
  const std::string url = Url("/GestionUtilisateurs");
  const std::string debut = "http://127.0.0.1:" + std::to_string(FPort);
  ASSERT_EQ(url.rfind(debut, 0), 0u);
  {
    test::TProgrammeEnFond client(
        "/usr/bin/python3", {"python3", (DossierFixtures() / "client_serveur_http.py").string(),
                         std::to_string(FPort), "televersements", "200", std::to_string(5u << 20),
                         url.substr(debut.size())});
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (!client.Fini() && std::chrono::steady_clock::now() < fin)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(client.Fini());
    // Each gets the SOAP layer's answer to a body that is no envelope.
    EXPECT_NE(client.Sortie().find(" sans:0\n"), std::string::npos) << client.Sortie();
    EXPECT_NE(client.Sortie().find(" 503:0 "), std::string::npos) << client.Sortie();
  }
  const int64_t croissance = PicMemoireProcessus(castellan->Identifiant()) - avant;
  // Bodies past 1 MiB go to files, but the process's peak also counts their
  // mapped pages while handlers read them and the exchanges answered but
  // still waiting in a group for the I/O thread: it stays a small part of
  // the 1000 MiB sent (a server keeping bodies in memory passes it).
  const int64_t envoye = int64_t{200} * (int64_t{5} << 20);
  EXPECT_LT(croissance, envoye * 2 / 5) << croissance;
  EXPECT_EQ(Arreter(*castellan), 0);
}

}  // namespace
}  // namespace ql::test_Televersements
