/*
 * Checks the queries about the current process and its surroundings (path, folder, environment,
 * session, system) and the operations on another process. Where possible the answer is compared
 * with an independent source, such as the kernel's files or the standard library. Parsers are
 * given small files written in a temporary folder, and a real sleep child serves for waiting and
 * killing. Absence is mostly answered by nullopt, while invalid process numbers and unreadable
 * session files raise ErreurPlateforme.
 */
#include "platform/systeme/Processus.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/base/ErreurPlateforme.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::platform::test_Processus {
namespace {

TEST(Processus, CheminExecutableNamesThisProgram) {
  const std::string chemin = CheminExecutable();
  ASSERT_FALSE(chemin.empty());
  EXPECT_EQ(chemin.front(), '/');
  EXPECT_TRUE(std::filesystem::is_regular_file(chemin));
  // The name of the test binary is fixed here: renaming the build target means changing this line.
  EXPECT_EQ(std::filesystem::path(chemin).filename(), "tests_platform");
}

TEST(Processus, DossierCourantIsTheCurrentFolder) {
  EXPECT_EQ(DossierCourant(), std::filesystem::current_path().string());
}

TEST(Processus, VariableEnvironnementDefinedOnlyForWholeNames) {
  setenv("QL_TEST_PROCESSUS", "a=b", 1);
  EXPECT_EQ(VariableEnvironnement("QL_TEST_PROCESSUS"), "a=b");
  // The C library would find "b" for "QL_TEST_PROCESSUS=a": such names are never defined.
  EXPECT_EQ(VariableEnvironnement("QL_TEST_PROCESSUS=a"), std::nullopt);
  // The length of 19 counts 17 letters, a zero and the x; without it the string would stop at the
  // zero and name the variable that is defined.
  EXPECT_EQ(VariableEnvironnement(std::string("QL_TEST_PROCESSUS\0x", 19)), std::nullopt);
  EXPECT_EQ(VariableEnvironnement(""), std::nullopt);
  unsetenv("QL_TEST_PROCESSUS");
  EXPECT_EQ(VariableEnvironnement("QL_TEST_PROCESSUS"), std::nullopt);
}

TEST(Processus, NumeroSessionLuDuNoyau) {
  std::ifstream fichier("/proc/self/sessionid");
  const std::string texte{std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>()};
  // The whole text is compared, so the kernel's file must hold the digits alone, with no end of
  // line.
  EXPECT_EQ(std::to_string(NumeroSessionProcessus()), texte);
}

// The number must be decimal digits that fit 32 bits, with at most an end of line after them:
// 4294967295 is accepted, 4294967296 is not, nor is a trailing space. Bad content and a missing
// file raise the same operation name with different codes.
TEST(Processus, NumeroSessionIllisibleLeveProcessIdToSessionId) {
  const TDossierTemporaireTest dossier;
  const std::string chemin = (dossier.Chemin() / "sessionid").string();
  // Each call truncates the file and closes it at once, so a case never sees the text of the one
  // before.
  auto ecrire = [&](const std::string& ATexte) { std::ofstream(chemin, std::ios::binary) << ATexte; };
  const struct {
    const char* Texte;
    // Signed 64 bits hold both the -1 mark and the largest 32-bit number.
    int64_t Attendu;  // -1: refused
  } cas[] = {
      {"3", 3},        {"17\n", 17},   {"4294967295", 4294967295}, {"", -1},      {"\n", -1},
      {"4294967296", -1}, {"12a", -1}, {"-1", -1},                 {"1 ", -1},    {"123456789012", -1},
  };
  for (const auto& c : cas) {
    ecrire(c.Texte);
    if (c.Attendu >= 0) {
      EXPECT_EQ(LireNumeroSession(chemin), c.Attendu) << c.Texte;
      continue;
    }
    try {
      LireNumeroSession(chemin);
      ADD_FAILURE() << "accepted: " << c.Texte;
    } catch (const ErreurPlateforme& erreur) {
      EXPECT_EQ(erreur.Operation(), "ProcessIdToSessionId");
      EXPECT_EQ(erreur.Code(), ERROR_INVALID_PARAMETER) << c.Texte;
    }
  }
  try {
    LireNumeroSession(chemin + ".absent");
    ADD_FAILURE() << "accepted";
  } catch (const ErreurPlateforme& erreur) {
    EXPECT_EQ(erreur.Operation(), "ProcessIdToSessionId");
    EXPECT_EQ(erreur.Code(), ERROR_FILE_NOT_FOUND);
  }
}

TEST(Processus, ChampOsReleaseReadsOneFieldWithoutQuotes) {
  const TDossierTemporaireTest dossier;
  const std::string chemin = (dossier.Chemin() / "os-release").string();
  // PRETTY_NAME_X comes before PRETTY_NAME to catch a search by prefix; likewise VERSION must not
  // be answered by VERSION_ID. Both kinds of quotes are removed when they surround the value.
  std::ofstream(chemin, std::ios::binary) << "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME_X=non\nPRETTY_NAME='Debian 12'\n"
                                             "VERSION_ID=12\nID=\"\n";
  EXPECT_EQ(ChampOsRelease("PRETTY_NAME", chemin), "Debian 12");
  EXPECT_EQ(ChampOsRelease("NAME", chemin), "Debian GNU/Linux");
  EXPECT_EQ(ChampOsRelease("VERSION_ID", chemin), "12");
  EXPECT_EQ(ChampOsRelease("ID", chemin), "\"");  // a lone quote is kept
  EXPECT_EQ(ChampOsRelease("VERSION", chemin), std::nullopt);
  EXPECT_EQ(ChampOsRelease("NAME", chemin + ".absent"), std::nullopt);
}

TEST(Processus, SignalAndListOfProcesses) {
  const uint32_t courant = IdentifiantProcessusCourant();
  EXPECT_TRUE(ProcessusSignalable(courant));
  const std::vector<uint32_t> identifiants = IdentifiantsProcessus();
  EXPECT_NE(std::find(identifiants.begin(), identifiants.end(), courant), identifiants.end());
  // For the system's kill call, 0 means the caller's own process group, and 0x80000000 turns
  // negative as a signed number, which also means a group or every process. Both must be refused.
  for (const uint32_t pid : {0u, 0x80000000u}) {
    try {
      ProcessusSignalable(pid);
      ADD_FAILURE() << pid;
    } catch (const ErreurPlateforme& erreur) {
      EXPECT_EQ(erreur.Code(), ERROR_INVALID_PARAMETER);
    }
  }
  EXPECT_FALSE(NomConnexion().empty());
  EXPECT_FALSE(NomHote().empty());
  const TInfosNoyau noyau = InfosNoyau();
  EXPECT_EQ(noyau.Systeme, "Linux");
  EXPECT_FALSE(noyau.Version.empty());
}

// A child (sleep) read, waited for, killed: a zombie not yet reaped counts as
// ended.
TEST(Processus, ExecutableAttenteEtFinDUnAutreProcessus) {
  TProcessusEnfant enfant("/bin/sleep", {"sleep", "30"});
  const auto pid = static_cast<uint32_t>(enfant.Identifiant());
  // Until the child runs its program it is a copy of this one.
  std::optional<std::string> executable;
  // Up to 500 tries of 10 ms, about 5 seconds, for the child to become sleep; it leaves as soon as
  // the name matches.
  for (int i = 0; i < 500; ++i) {
    executable = CheminExecutableProcessus(pid);
    if (executable && std::filesystem::path(*executable).filename() == "sleep") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(executable);
  EXPECT_EQ(std::filesystem::path(*executable).filename(), "sleep");
  EXPECT_EQ(CheminExecutableProcessus(IdentifiantProcessusCourant()), CheminExecutable());
  // The child sleeps for 30 seconds, so a wait of 50 ms must run out and answer false.
  EXPECT_FALSE(AttendreFinProcessus(pid, 50));
  TuerProcessus(pid);
  EXPECT_TRUE(AttendreFinProcessus(pid, 5000));
  // The killed child is still a zombie here, as its status is collected only by Attendre below: it
  // counts as ended and no longer has an executable to name. These checks must therefore stay
  // before Attendre.
  EXPECT_EQ(CheminExecutableProcessus(pid), std::nullopt);
  // 128 plus the signal number, 9 for SIGKILL, makes 137.
  EXPECT_EQ(enfant.Attendre(), 128 + 9);
  // Killing a process that has already gone is not an error, unlike the number 0 below, which is
  // refused.
  EXPECT_NO_THROW(TuerProcessus(pid));
  EXPECT_TRUE(AttendreFinProcessus(pid, 0));
  EXPECT_THROW(TuerProcessus(0), ErreurPlateforme);
}

// The tests do not run under a debugger; a traced child would need one.
TEST(Processus, ProcessusSousDebogueurFauxSansTraceur) { EXPECT_FALSE(ProcessusSousDebogueur()); }

}  // namespace
}  // namespace ql::platform::test_Processus
