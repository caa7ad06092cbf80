// Test helpers of the spell-checker service: the fixture dictionaries as the
// whole search path, a temporary user configuration folder, French (France)
// as the thread's UI language, and word files written byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/orthographe/CorrecteurSysteme.h"
#include "framework/systeme/Type_RestrictionsApiWindows.h"
#include "platform/texte/LanguesInterface.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql {

inline std::filesystem::path DossierDictionnairesFixtures() { return DossierFixtures() / "orthographe"; }

// A word file's bytes: UTF-16 LE after its mark, each line ended by CR LF.
inline std::string OctetsFichierMots(const std::vector<std::u16string>& ALignes) {
  std::string octets = "\xFF\xFE";
  for (const std::u16string& ligne : ALignes)
    for (char16_t c : ligne + u"\r\n") {
      octets += static_cast<char>(c & 0xFF);
      octets += static_cast<char>(c >> 8);
    }
  return octets;
}

class TEnvironnementOrthographe : public ::testing::Test {
 protected:
  TEnvironnementOrthographe() {
    DefinirDossiersDictionnairesOrthographe({Utf8VersString(DossierDictionnairesFixtures().string())});
    platform::DefinirLanguesInterfaceThreadCourant({0x040C});
  }
  ~TEnvironnementOrthographe() override {
    DefinirDossiersDictionnairesOrthographe({kDossierDictionnairesSysteme});
    platform::DefinirLanguesInterfaceThreadCourant({});
    RestrictionsApiWindows() = FRestrictionsAvant;
  }

  // The user dictionaries' folder of the test.
  std::filesystem::path DossierSpelling() const { return FConfiguration.Chemin() / "Quorlane" / "Spelling"; }

  // A language folder, with a word file of these lines when given.
  std::filesystem::path CreerDossierLangue(const std::string& ALangue,
                                           const std::vector<std::u16string>* ALignes = nullptr) {
    const std::filesystem::path dossier = DossierSpelling() / ALangue;
    std::filesystem::create_directories(dossier);
    if (ALignes) std::ofstream(dossier / "default.dic", std::ios::binary) << OctetsFichierMots(*ALignes);
    return dossier;
  }

  TDossierTemporaireTest FConfiguration;
  TVariableEnvironnementTemporaire FXdgConfig{"XDG_CONFIG_HOME", FConfiguration.Chemin().c_str()};
  TypeRestrictionsApiWindows FRestrictionsAvant = RestrictionsApiWindows();
};

}  // namespace ql
