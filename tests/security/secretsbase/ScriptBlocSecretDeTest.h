// Test helpers around the independent reader and writer of secret blocks
// (tests/fixtures/bloc_secret_chiffrement.py): running it as a child and
// reading its "name value" lines, and a certificate's SHA-1 thumbprint as
// openssl x509 -fingerprint gives it.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/DossierFixtures.h"

namespace ql::test {

// The lines the script prints, by name; the script must end with 0.
inline std::map<std::string, std::string> LignesScriptBlocSecret(const std::vector<std::string>& AArguments) {
  std::vector<std::string> arguments = {"python3",
                                        (DossierFixtures() / "bloc_secret_chiffrement.py").string()};
  arguments.insert(arguments.end(), AArguments.begin(), AArguments.end());
  platform::TProcessusEnfant processus("/usr/bin/python3", arguments);
  std::map<std::string, std::string> valeurs;
  while (std::optional<std::string> ligne = processus.LireLigne()) {
    const size_t espace = ligne->find(' ');
    valeurs[ligne->substr(0, espace)] = espace == std::string::npos ? "" : ligne->substr(espace + 1);
  }
  EXPECT_EQ(processus.Attendre(), 0) << (valeurs.count("ERREUR") ? valeurs["ERREUR"] : "");
  return valeurs;
}

// The SHA-1 thumbprint of a certificate of DossierPkiTLS() in lower-case
// hexadecimal without colons.
inline std::string EmpreinteOpensslSha1(const std::string& AFichier) {
  platform::TProcessusEnfant openssl("/usr/bin/openssl", {"openssl", "x509", "-fingerprint", "-sha1", "-noout",
                                                          "-in", (DossierPkiTLS() / AFichier).string()});
  std::string ligne;
  while (std::optional<std::string> lue = openssl.LireLigne()) ligne += *lue;
  EXPECT_EQ(openssl.Attendre(), 0);
  std::string hexa;
  for (const char c : ligne.substr(ligne.find('=') + 1)) {
    if (c != ':' && c != '\r' && c != '\n') hexa += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return hexa;
}

}  // namespace ql::test
