#include "platform/systeme/LancementDetache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace ql::platform::test_LancementDetache {
namespace {

namespace fs = std::filesystem;

class LancementDetache : public ::testing::Test {
 protected:
  void SetUp() override {
    FDossier = fs::temp_directory_path() / ("lancement-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(std::random_device{}()));
    fs::create_directories(FDossier);
  }
  void TearDown() override { fs::remove_all(FDossier); }

  // The content of AFichier once the detached program wrote it (at most
  // 10 s).
  static std::string AttendreFichier(const fs::path& AFichier) {
    for (int i = 0; i < 1000; ++i) {
      std::ifstream flux(AFichier);
      std::stringstream contenu;
      contenu << flux.rdbuf();
      if (contenu.str().find('\n') != std::string::npos) return contenu.str();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }

  fs::path FDossier;
};

TEST_F(LancementDetache, RunsTheProgramWithItsArgumentsAsTheyStand) {
  const fs::path sortie = FDossier / "sortie";
  // One argument holding blanks and shell characters reaches the program
  // whole: no shell reads it on the way.
  ASSERT_TRUE(LancerProgrammeDetache(
      "sh", {"-c", "read -r _ _ _ ppid _ sid _ < /proc/$$/stat; printf '%s|%s|%s\\n' \"$1\" \"$ppid\" \"$sid\" > \"$2\"",
             "sh", "a b; $(echo x) *", sortie.string()}));
  const std::string contenu = AttendreFichier(sortie);
  ASSERT_FALSE(contenu.empty());
  const size_t premier = contenu.find('|');
  const size_t second = contenu.find('|', premier + 1);
  EXPECT_EQ(contenu.substr(0, premier), "a b; $(echo x) *");
  // Neither the test program's child nor in its session.
  EXPECT_NE(contenu.substr(premier + 1, second - premier - 1), std::to_string(::getpid()));
  EXPECT_NE(contenu.substr(second + 1), std::to_string(::getsid(0)) + "\n");
}

TEST_F(LancementDetache, FalseWhenTheProgramCannotRun) {
  EXPECT_FALSE(LancerProgrammeDetache("", {}));
  EXPECT_FALSE(LancerProgrammeDetache("programme-qui-n-existe-pas", {}));
  EXPECT_FALSE(LancerProgrammeDetache("/nonexistent/program", {}));
  // A file that exists but is not executable.
  const fs::path texte = FDossier / "texte";
  std::ofstream(texte) << "x";
  EXPECT_FALSE(LancerProgrammeDetache(texte.string(), {}));
  // Executable but not a program the system can run.
  const fs::path faux = FDossier / "faux";
  std::ofstream(faux) << "\x7F" "ELF garbage";
  fs::permissions(faux, fs::perms::owner_all);
  EXPECT_FALSE(LancerProgrammeDetache(faux.string(), {}));
}

}  // namespace
}  // namespace ql::platform::test_LancementDetache
