#include "framework/systeme/QLFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "framework/valeurs/Horodatage.h"

namespace ql::test_QLFile {
namespace {

namespace fs = std::filesystem;

class QLFile : public ::testing::Test {
 protected:
  void SetUp() override {
    FDossier = fs::temp_directory_path() / ("qlfile-é-" + std::to_string(std::random_device{}()));
    fs::create_directories(FDossier);
  }
  void TearDown() override { fs::remove_all(FDossier); }

  static String EnString(const fs::path& AChemin) { return Utf8VersString(AChemin.string()); }

  fs::path FDossier;
};

TEST_F(QLFile, LaDateDeDerniereEcritureEstLueEnHeureLocale) {
  const fs::path fichier = FDossier / "donnees.bin";
  std::ofstream(fichier) << "x";
  // 2021-06-15 12:34:56.789 UTC.
  using namespace std::chrono;
  const sys_time<milliseconds> instant = sys_days{year{2021} / 6 / 15} + 12h + 34min + 56s + 789ms;
  fs::last_write_time(fichier, file_clock::from_sys(instant));
  constexpr int64_t kMsDe1601A1970 = 11644473600000;
  const int64_t horodatage = instant.time_since_epoch().count() + kMsDe1601A1970;

  EXPECT_DOUBLE_EQ(TFile::LastWriteTime(EnString(fichier)), HorodatageUtcMsEnDateTime(horodatage, false));
}

TEST_F(QLFile, UnDossierADateEtUnCheminAbsentDonneZeroSansErreur) {
  EXPECT_GT(TFile::LastWriteTime(EnString(FDossier)), 0);
  EXPECT_EQ(TFile::LastWriteTime(EnString(FDossier / "absent.bin")), 0);
  EXPECT_EQ(TFile::LastWriteTime(u""), 0);
}

}  // namespace
}  // namespace ql::test_QLFile
