#include "platform/fichiers/OperationsDossiers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::platform::test_OperationsDossiers {
namespace {

namespace fs = std::filesystem;

// Links are resolved in the existing prefix, the missing rest kept as it
// stands; a dangling link or a loop has no real path.
TEST(OperationsDossiers, TheRealPathResolvesTheExistingPrefixAndKeepsTheMissingRest) {
  TDossierTemporaireTest dossier;
  // The temporary folder may itself lie under a link.
  const std::string r = fs::canonical(dossier.Chemin()).string();
  fs::create_directory(r + "/d");
  std::ofstream(r + "/d/f") << "x";
  fs::create_directory_symlink(r + "/d", r + "/lien");
  fs::create_directory_symlink("/etc", r + "/dehors");
  fs::create_symlink(r + "/absent", r + "/pendant");
  fs::create_symlink(r + "/boucle", r + "/boucle");
  const struct {
    std::string Chemin;
    std::optional<std::string> Attendu;
  } cas[] = {
      {r, r},
      {r + "/d/f", r + "/d/f"},
      {r + "/lien/f", r + "/d/f"},
      {r + "/lien/neuf/plus", r + "/d/neuf/plus"},
      {r + "/dehors/passwd", "/etc/passwd"},
      {r + "/dehors/neuf", "/etc/neuf"},
      {r + "/absent/x", r + "/absent/x"},
      {"/", "/"},
      {"/dossier-qui-n-existe-pas", "/dossier-qui-n-existe-pas"},
      {r + "/pendant", std::nullopt},
      {r + "/pendant/x", std::nullopt},
      {r + "/boucle", std::nullopt},
      {r + "/d/f/x", r + "/d/f/x"},  // under a file: nothing there, nor can be
      {"relatif", std::nullopt},
      {"", std::nullopt},
      {std::string("/etc\0/x", 7), std::nullopt},
  };
  for (const auto& c : cas) EXPECT_EQ(CheminReelPrefixeExistant(c.Chemin), c.Attendu) << c.Chemin;
}

}  // namespace
}  // namespace ql::platform::test_OperationsDossiers
