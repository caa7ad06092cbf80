// The openssl command as the reference of the cipher and digest tests: it
// runs as a child process in a temporary folder, reads the files the test
// writes there and writes its result to "sortie.bin".
//
//   TOpensslDeTest openssl;
//   openssl.Ecrire("clair.bin", clair);
//   auto chiffre = openssl.Executer({"enc", "-aes-128-cbc", "-K", cle, "-iv", iv, "-in", "clair.bin"});
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test {

class TOpensslDeTest {
 public:
  // Writes AOctets to the file ANom of the folder.
  void Ecrire(const std::string& ANom, const std::vector<uint8_t>& AOctets) const {
    std::ofstream flux(FDossier.Chemin() / ANom, std::ios::binary | std::ios::trunc);
    flux.write(reinterpret_cast<const char*>(AOctets.data()), static_cast<std::streamsize>(AOctets.size()));
  }

  // Runs openssl with AArguments, "-out sortie.bin" put after the command's
  // name, and answers what it wrote there; a test failure when it exits
  // with another status than 0.
  std::vector<uint8_t> Executer(std::vector<std::string> AArguments) const {
    std::vector<std::string> commande = {"/bin/sh", "-c", "cd \"$0\" && rm -f sortie.bin && exec /usr/bin/openssl \"$@\" 2>/dev/null",
                                         FDossier.Chemin().string()};
    commande.push_back(AArguments.at(0));
    commande.insert(commande.end(), {"-out", "sortie.bin"});
    commande.insert(commande.end(), AArguments.begin() + 1, AArguments.end());
    platform::TProcessusEnfant openssl("/bin/sh", commande);
    while (openssl.LireLigne()) {
    }
    EXPECT_EQ(openssl.Attendre(), 0) << AArguments[0] << " " << AArguments[1];
    const std::string sortie = ContenuFichier(FDossier.Chemin() / "sortie.bin");
    return {sortie.begin(), sortie.end()};
  }

  const std::filesystem::path& Dossier() const { return FDossier.Chemin(); }

 private:
  TDossierTemporaireTest FDossier;
};

// The bytes as lower-case hexadecimal digits (openssl's -K and -iv form).
inline std::string HexaOpenssl(const std::vector<uint8_t>& AOctets) {
  std::string texte;
  for (uint8_t octet : AOctets) {
    texte += "0123456789abcdef"[octet >> 4];
    texte += "0123456789abcdef"[octet & 15];
  }
  return texte;
}

}  // namespace ql::test
