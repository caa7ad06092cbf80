// Test helpers: an environment variable set for a scope, and a temporary
// folder removed at the end of the test.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>

namespace ql {

// Sets (or, with nullptr, removes) an environment variable for the life of
// the object, then puts back what was there.
class TVariableEnvironnementTemporaire {
 public:
  TVariableEnvironnementTemporaire(const char* ANom, const char* AValeur) : FNom(ANom) {
    if (const char* avant = getenv(ANom)) FAvant = avant;
    if (AValeur)
      setenv(ANom, AValeur, 1);
    else
      unsetenv(ANom);
  }
  ~TVariableEnvironnementTemporaire() {
    if (FAvant)
      setenv(FNom.c_str(), FAvant->c_str(), 1);
    else
      unsetenv(FNom.c_str());
  }
  TVariableEnvironnementTemporaire(const TVariableEnvironnementTemporaire&) = delete;
  TVariableEnvironnementTemporaire& operator=(const TVariableEnvironnementTemporaire&) = delete;

 private:
  std::string FNom;
  std::optional<std::string> FAvant;
};

// A new empty folder (mode 0700) under the system's temporary folder, or
// under ABase, removed with everything in it when the object goes.
class TDossierTemporaireTest {
 public:
  TDossierTemporaireTest() : TDossierTemporaireTest(std::filesystem::temp_directory_path()) {}
  explicit TDossierTemporaireTest(const std::filesystem::path& ABase) {
    std::random_device alea;
    FChemin = ABase / ("ql-test-" + std::to_string(alea()) + std::to_string(alea()));
    std::filesystem::create_directory(FChemin);
    std::filesystem::permissions(FChemin, std::filesystem::perms::owner_all);
  }
  ~TDossierTemporaireTest() {
    std::error_code erreur;
    std::filesystem::remove_all(FChemin, erreur);
  }
  TDossierTemporaireTest(const TDossierTemporaireTest&) = delete;
  TDossierTemporaireTest& operator=(const TDossierTemporaireTest&) = delete;

  const std::filesystem::path& Chemin() const { return FChemin; }

 private:
  std::filesystem::path FChemin;
};

}  // namespace ql
