// A temporary folder per test, and reading back the files the traces write.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/base/Chaine.h"

namespace ql {

class DossierTemporaireTraces : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    FDossier = std::filesystem::temp_directory_path() /
               ("traces-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                test->test_suite_name() + "-" + test->name());
    std::filesystem::remove_all(FDossier);
    std::filesystem::create_directories(FDossier);
  }
  void TearDown() override {
    std::error_code ignore;
    std::filesystem::remove_all(FDossier, ignore);
  }

  // A path under the test's folder, as the system's text.
  String Chemin(const std::string& ARelatif) const { return Utf8VersString((FDossier / ARelatif).string()); }

  // The bytes of a file (a relative path is under the test's folder); empty
  // when it is missing.
  std::string Lire(const std::filesystem::path& AChemin) const {
    std::ifstream flux(AChemin.is_absolute() ? AChemin : FDossier / AChemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(flux), std::istreambuf_iterator<char>());
  }

  static void Ecrire(const std::filesystem::path& AChemin, const std::string& AOctets) {
    std::ofstream flux(AChemin, std::ios::binary | std::ios::trunc);
    flux << AOctets;
  }

  static constexpr char kBom[] = "\xEF\xBB\xBF";

  std::filesystem::path FDossier;
};

}  // namespace ql
