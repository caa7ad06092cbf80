// Test helper: the controller's program, as built beside the tests, and a
// copy of it with its catalogue and distribution file in a temporary folder
// (a test hook file beside a copy reaches that copy only; copies at other
// paths are other installations). A copy runs in a home of its own
// (TEnvironnementCastellanIsole); the hook file's section "ServeurTcp"
// (kSectionServeurTcpDeTest) switches its TCP server on at start.
#pragma once

#include <filesystem>
#include <string>

#include "platform/systeme/Processus.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test {

// build/<configuration>/controller/castellan, from
// build/<configuration>/tests/controller/tests_controller.
inline std::filesystem::path CheminCastellanConstruit() {
  return std::filesystem::path(platform::CheminExecutable()).parent_path().parent_path().parent_path() /
         "controller" / "castellan";
}

// A run of the controller with a home of its own and nothing set up: the
// default data root and the instance places are under that home, so that a
// controller run elsewhere on the machine never meets it.
struct TEnvironnementCastellanIsole {
  TDossierTemporaireTest Home;
  TVariableEnvironnementTemporaire VariableHome{"HOME", Home.Chemin().c_str()};
  TVariableEnvironnementTemporaire Donnees{"QL_DONNEES", nullptr};
  TVariableEnvironnementTemporaire XdgData{"XDG_DATA_HOME", nullptr};
  TVariableEnvironnementTemporaire XdgConfig{"XDG_CONFIG_HOME", nullptr};
  TVariableEnvironnementTemporaire Execution{"XDG_RUNTIME_DIR", Home.Chemin().c_str()};
};

class TCopieCastellan {
 public:
  explicit TCopieCastellan(const std::string& ASousDossier = "bin") {
    const std::filesystem::path source = CheminCastellanConstruit();
    FDossier = FTemporaire.Chemin() / ASousDossier;
    std::filesystem::create_directories(FDossier);
    for (const char* extension : {"", ".mo", ".lng", ".distrib"}) {
      std::filesystem::path fichier = source;
      fichier += extension;
      std::filesystem::copy_file(fichier, FDossier / fichier.filename());
    }
  }

  std::string Chemin() const { return (FDossier / "castellan").string(); }
  const std::filesystem::path& Dossier() const { return FDossier; }

 private:
  TDossierTemporaireTest FTemporaire;
  std::filesystem::path FDossier;
};

}  // namespace ql::test
