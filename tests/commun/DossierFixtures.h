// The folder of the test fixtures, tests/fixtures/ (small files the tests
// read, and the python3 readers and peers they run).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace ql {

// QL_FIXTURES_DIR when set (CTest sets it for every test). A test program run
// by itself finds tests/fixtures going up from its own folder (a build folder
// inside the source tree), then from the current folder. Empty when neither
// gives it.
inline std::filesystem::path DossierFixtures() {
  if (const char* dossier = std::getenv("QL_FIXTURES_DIR")) return dossier;
  std::error_code erreur;
  const std::filesystem::path programme = std::filesystem::read_symlink("/proc/self/exe", erreur);
  for (std::filesystem::path depart : {programme.parent_path(), std::filesystem::current_path(erreur)}) {
    for (; !depart.empty(); depart = depart.parent_path()) {
      const std::filesystem::path candidat = depart / "tests" / "fixtures";
      if (std::filesystem::is_directory(candidat, erreur)) return candidat;
      if (depart == depart.root_path()) break;
    }
  }
  return {};
}

}  // namespace ql
