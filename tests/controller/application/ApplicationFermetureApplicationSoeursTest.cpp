/*
 * Starts real child processes from copied executables and checks how running copies of one
 * executable path are counted or ended. The first two tests call TerminerApplicationsSoeurs
 * directly on a small program whose argument decides whether it obeys the stop message; the last
 * goes through the controller program's own launch mode and reads its exit status. A search only
 * counts, while a real request sends the message, waits for the delay and then kills what is left.
 * Copies at another path must survive throughout. Children take their environment at launch, so
 * variables are set before each start.
 */
#include "controller/application/ApplicationFermetureApplicationSoeurs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/systeme/Processus.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/application/CopieCastellan.h"

namespace ql::test_ApplicationFermetureApplicationSoeurs {
namespace {

using namespace std::chrono_literals;
using platform::TProcessusEnfant;

// build/<configuration>/tests/programmes/essai_soeur.
std::filesystem::path CheminEssaiSoeur() {
  // The two parent_path calls drop the file name and its folder, so this test's executable has to
  // sit exactly one folder below "tests".
  return std::filesystem::path(platform::CheminExecutable()).parent_path().parent_path() / "programmes" /
         "essai_soeur";
}

// Copies of the small program at two installation paths, sharing one
// runtime folder for the stop messages.
class ApplicationFermetureApplicationSoeurs : public ::testing::Test {
 protected:
  // Both copies have identical contents, so the path is the only thing that can tell them apart. A
  // missing source makes copy_file throw, which fails the test before its body runs.
  void SetUp() override {
    for (const char* dossier : {"a", "b"}) {
      std::filesystem::create_directory(FDossier.Chemin() / dossier);
      std::filesystem::copy_file(CheminEssaiSoeur(), FDossier.Chemin() / dossier / "essai");
    }
  }
  std::string Copie(const char* ADossier) const { return (FDossier.Chemin() / ADossier / "essai").string(); }

  // A copy started, once its receiver listens.
  std::unique_ptr<TProcessusEnfant> Lancer(const std::string& AChemin, const char* AGenre) {
    auto enfant = std::make_unique<TProcessusEnfant>(AChemin, std::vector<std::string>{AChemin, AGenre});
    // Reading this line blocks until the child is ready; without it a stop message could be sent
    // before anyone listens. EXPECT is used because ASSERT cannot appear in a function that
    // returns a value.
    EXPECT_EQ(enfant->LireLigne(), "pret");
    return enfant;
  }
  static bool EnCours(const TProcessusEnfant& AEnfant) {
    // A delay of 0 turns the wait into a simple poll: false means the process has not ended yet.
    return !platform::AttendreFinProcessus(static_cast<uint32_t>(AEnfant.Identifiant()), 0);
  }
  static uint32_t Terminer(const std::string& AChemin, bool AChercherSeulement, uint32_t ADelaiMs = 300) {
    return TApplicationFermetureApplicationSoeurs::TerminerApplicationsSoeurs(Utf8VersString(AChemin),
                                                                              AChercherSeulement, ADelaiMs);
  }

  // Order matters for the three members: the variable's initialiser reads FExecution's path, and
  // reverse destruction drops the variable before its folder.
  TDossierTemporaireTest FDossier;
  TDossierTemporaireTest FExecution;
  TVariableEnvironnementTemporaire FVariableExecution{"QL_EXECUTION", FExecution.Chemin().c_str()};
};

TEST_F(ApplicationFermetureApplicationSoeurs, RechercheSeuleCompteLesCopiesDuMemeCheminSansLesArreter) {
  // With no copy running, both the search and the real request return 0.
  EXPECT_EQ(Terminer(Copie("a"), true), 0u);
  EXPECT_EQ(Terminer(Copie("a"), false), 0u);
  const auto premiere = Lancer(Copie("a"), "ignore");
  const auto seconde = Lancer(Copie("a"), "repond");
  const auto ailleurs = Lancer(Copie("b"), "repond");
  // The two copies under "a" count whatever their argument, and the one under "b" does not, hence
  // 2.
  EXPECT_EQ(Terminer(Copie("a"), true), 2u);
  // Paths keep their case here.
  std::filesystem::path majuscules = FDossier.Chemin() / "A" / "essai";
  EXPECT_EQ(Terminer(majuscules.string(), true), 0u);
  // Leaves time for a stop message sent by mistake to act; checking at once could find the
  // "repond" copies still alive although they were about to end.
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(EnCours(*premiere));
  EXPECT_TRUE(EnCours(*seconde));
  EXPECT_TRUE(EnCours(*ailleurs));
}

TEST_F(ApplicationFermetureApplicationSoeurs, UneCopieQuiRepondSArreteUneAutreEstTuee) {
  const auto repond = Lancer(Copie("a"), "repond");
  const auto ailleurs = Lancer(Copie("b"), "ignore");
  auto debut = std::chrono::steady_clock::now();
  // The delay is 10 s but the call must return within 5 s, so the copy ended on the message and
  // not by being killed at the deadline. Its exit status 0 confirms this.
  EXPECT_EQ(Terminer(Copie("a"), false, 10000), 1u);
  EXPECT_LT(std::chrono::steady_clock::now() - debut, 5s);
  EXPECT_EQ(repond->Attendre(), 0);
  EXPECT_TRUE(EnCours(*ailleurs));

  const auto ignore = Lancer(Copie("a"), "ignore");
  debut = std::chrono::steady_clock::now();
  EXPECT_EQ(Terminer(Copie("a"), false, 300), 1u);
  EXPECT_GE(std::chrono::steady_clock::now() - debut, 300ms);
  // The child printed this before it died, so the message did arrive and was ignored; the kill
  // came only after the 300 ms.
  EXPECT_EQ(ignore->LireLigne(), "recu");
  // A process ended by a signal is reported as 128 plus the signal number: SIGKILL is 9, which
  // gives 137.
  EXPECT_EQ(ignore->Attendre(), 128 + 9);
  EXPECT_TRUE(EnCours(*ailleurs));
}

// The launch mode of the controller's program, on copies of it: exit
// statuses, and a running controller (which ignores the stop message) killed
// once the 10 s have passed.
TEST_F(ApplicationFermetureApplicationSoeurs, LeModeDuProgramme) {
  const test::TCopieCastellan castellan;
  const test::TCopieCastellan autreInstallation;
  TDossierTemporaireTest home;
  TVariableEnvironnementTemporaire variableHome("HOME", home.Chemin().c_str());
  TVariableEnvironnementTemporaire donnees("QL_DONNEES", nullptr);
  TVariableEnvironnementTemporaire xdg("XDG_DATA_HOME", nullptr);
  TVariableEnvironnementTemporaire execution("XDG_RUNTIME_DIR", home.Chemin().c_str());
  // The list is taken by value so the path and the mode can be put in front:
  // {"-RechercherUniquement"} becomes path, FERMETUREAPPSOEURS, -RechercherUniquement. The result
  // is the exit status of that run.
  const auto fermer = [&](std::vector<std::string> AArguments) {
    AArguments.insert(AArguments.begin(), {castellan.Chemin(), "FERMETUREAPPSOEURS"});
    return TProcessusEnfant(castellan.Chemin(), AArguments).Attendre();
  };
  // Status 1 means no copy is left running. The closing process runs from the same path itself, so
  // this also shows that it does not count itself.
  EXPECT_EQ(fermer({}), 1);
  EXPECT_EQ(fermer({"-RechercherUniquement"}), 1);

  TProcessusEnfant controleur(castellan.Chemin(), {castellan.Chemin(), "-console"});
  // The other installation's controller takes its instance place in a
  // runtime folder of its own: only one controller runs per user; and its
  // own data folder: a user-base file is held by one controller.
  TDossierTemporaireTest executionAutre;
  TDossierTemporaireTest donneesAutre;
  // Held in optionals so that the overrides can be ended before the test does: the later closing
  // runs need the same runtime folder as the first controller, while the second has already taken
  // its own values at launch.
  std::optional<TVariableEnvironnementTemporaire> variableExecutionAutre;
  std::optional<TVariableEnvironnementTemporaire> variableDonneesAutre;
  variableExecutionAutre.emplace("XDG_RUNTIME_DIR", executionAutre.Chemin().c_str());
  variableDonneesAutre.emplace("QL_DONNEES", donneesAutre.Chemin().c_str());
  TProcessusEnfant autre(autreInstallation.Chemin(), {autreInstallation.Chemin(), "-console"});
  variableDonneesAutre.reset();
  variableExecutionAutre.reset();
  // Until a child runs its program it is a copy of this one.
  for (int i = 0; i < 500 && platform::CheminExecutableProcessus(static_cast<uint32_t>(controleur.Identifiant())) !=
                                 castellan.Chemin();
       ++i) {
    std::this_thread::sleep_for(10ms);
  }
  // Status 2 reports that a copy was found, and the controller must still be running afterwards.
  EXPECT_EQ(fermer({"-RechercherUniquement"}), 2);
  EXPECT_TRUE(EnCours(controleur));
  const auto debut = std::chrono::steady_clock::now();
  // Status 1 again, this time because the controller was killed, as its own status of 137 shows.
  EXPECT_EQ(fermer({}), 1);
  EXPECT_GE(std::chrono::steady_clock::now() - debut, 10s);
  EXPECT_EQ(controleur.Attendre(), 128 + 9);
  EXPECT_TRUE(EnCours(autre));
}

}  // namespace
}  // namespace ql::test_ApplicationFermetureApplicationSoeurs
