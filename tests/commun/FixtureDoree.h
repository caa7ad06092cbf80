// Golden byte fixtures: what a test produces compared with a file of
// tests/fixtures/, which QL_ECRIRE_FIXTURES=1 rewrites from it (so that a
// stored or transmitted layout cannot drift unnoticed).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierFixtures.h"

namespace ql::test {

// AOctets against tests/fixtures/ARelatif.
inline void ComparerFixtureDoree(const std::filesystem::path& ARelatif, const std::vector<uint8_t>& AOctets) {
  const std::filesystem::path chemin = DossierFixtures() / ARelatif;
  if (std::getenv("QL_ECRIRE_FIXTURES") != nullptr) {
    std::filesystem::create_directories(chemin.parent_path());
    std::ofstream(chemin, std::ios::binary)
        .write(reinterpret_cast<const char*>(AOctets.data()), static_cast<std::streamsize>(AOctets.size()));
  }
  const std::string attendu = ContenuFichier(chemin);
  EXPECT_EQ(AOctets, std::vector<uint8_t>(attendu.begin(), attendu.end())) << "fixture " << chemin;
}

}  // namespace ql::test
