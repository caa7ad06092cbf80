/*
 * Checks how the process learns about itself: its own path, current folder, environment variables
 * and kernel session number. Each result is compared with an independent source, such as
 * std::filesystem or the proc file itself. Session parsing is then driven through a temporary
 * file, where failures must surface as ErreurPlateforme with a fixed operation name and a code
 * telling the cause.
 */
#include "platform/Processus.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/ErreurPlateforme.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::platform::test_Processus {
namespace {

TEST(Processus, CheminExecutableNamesThisProgram) {
  const std::string chemin = CheminExecutable();
  ASSERT_FALSE(chemin.empty());
  EXPECT_EQ(chemin.front(), '/');
  EXPECT_TRUE(std::filesystem::is_regular_file(chemin));
  EXPECT_EQ(std::filesystem::path(chemin).filename(), "tests_platform");
}

TEST(Processus, DossierCourantIsTheCurrentFolder) {
  EXPECT_EQ(DossierCourant(), std::filesystem::current_path().string());
}

TEST(Processus, VariableEnvironnementDefinedOnlyForWholeNames) {
  // The value itself holds an "=", so a lookup that split at the last one would fail here.
  setenv("QL_TEST_PROCESSUS", "a=b", 1);
  EXPECT_EQ(VariableEnvironnement("QL_TEST_PROCESSUS"), "a=b");
  // The C library would find "b" for "QL_TEST_PROCESSUS=a": such names are never defined.
  EXPECT_EQ(VariableEnvironnement("QL_TEST_PROCESSUS=a"), std::nullopt);
  // Length 19 is the 17 letters of the name, the NUL and the "x": a lookup stopping at the NUL
  // would wrongly find the variable.
  EXPECT_EQ(VariableEnvironnement(std::string("QL_TEST_PROCESSUS\0x", 19)), std::nullopt);
  EXPECT_EQ(VariableEnvironnement(""), std::nullopt);
  unsetenv("QL_TEST_PROCESSUS");
  EXPECT_EQ(VariableEnvironnement("QL_TEST_PROCESSUS"), std::nullopt);
}

TEST(Processus, NumeroSessionLuDuNoyau) {
  std::ifstream fichier("/proc/self/sessionid");
  const std::string texte{std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>()};
  // Compared as text, so an unreadable file, giving an empty string, fails the test too.
  EXPECT_EQ(std::to_string(NumeroSessionProcessus()), texte);
}

TEST(Processus, NumeroSessionIllisibleLeveProcessIdToSessionId) {
  const TDossierTemporaireTest dossier;
  const std::string chemin = (dossier.Chemin() / "sessionid").string();
  // Each write truncates the file, and the temporary stream closes it before the number is read
  // back.
  auto ecrire = [&](const std::string& ATexte) { std::ofstream(chemin, std::ios::binary) << ATexte; };
  const struct {
    const char* Texte;
    // 64 bits wide, to hold both 4294967295, the largest number accepted, and the -1 marker.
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
    // A missing file must stay distinguishable from malformed content: same operation, different
    // code.
    LireNumeroSession(chemin + ".absent");
    ADD_FAILURE() << "accepted";
  } catch (const ErreurPlateforme& erreur) {
    EXPECT_EQ(erreur.Operation(), "ProcessIdToSessionId");
    EXPECT_EQ(erreur.Code(), ERROR_FILE_NOT_FOUND);
  }
}

}  // namespace
}  // namespace ql::platform::test_Processus
