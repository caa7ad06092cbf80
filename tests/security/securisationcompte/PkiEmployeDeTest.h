// The support staff's test keys that tests/fixtures/pki-employe.sh makes
// (once per build and day, each test program reading its own copy:
// tests/commun/FixturesGenerees.h): the staff's key and
// certificate, and another key. TCertificatEmployeDeTest names the staff's
// certificate in the setting certificatsressources.CertificatPubEmploye
// while it lives; SignerDefiEmploye signs a challenge as a support
// workstation does (openssl dgst -sha256 -sign).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/FixturesGenerees.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/security/OpensslDeTest.h"

namespace ql::tests {

// The folder of the keys (see tests/fixtures/pki-employe.sh for names).
inline const std::filesystem::path& DossierPkiEmploye() {
  static const TDossierTemporaireTest dossier;
  static const bool fait = [] {
    test::RemplirDossierParScript(dossier.Chemin(), "pki-employe", DossierFixtures() / "pki-employe.sh");
    return true;
  }();
  (void)fait;
  return dossier.Chemin();
}

// The staff's test certificate stands in for the embedded one while it
// lives; the setting is put back after.
class TCertificatEmployeDeTest {
 public:
  TCertificatEmployeDeTest() : FAvant(OptionsLibrairies().certificatsressources.CertificatPubEmploye) {
    OptionsLibrairies().certificatsressources.CertificatPubEmploye =
        Utf8VersString((DossierPkiEmploye() / "employe.cer").string());
  }
  ~TCertificatEmployeDeTest() { OptionsLibrairies().certificatsressources.CertificatPubEmploye = FAvant; }
  TCertificatEmployeDeTest(const TCertificatEmployeDeTest&) = delete;
  TCertificatEmployeDeTest& operator=(const TCertificatEmployeDeTest&) = delete;

 private:
  String FAvant;
};

// The signature of ADefi by the key ACle of DossierPkiEmploye ("employe.key",
// the staff's; "autre.key").
inline std::vector<uint8_t> SignerDefiEmploye(const std::vector<uint8_t>& ADefi,
                                              const std::string& ACle = "employe.key") {
  const test::TOpensslDeTest openssl;
  openssl.Ecrire("defi.bin", ADefi);
  return openssl.Executer({"dgst", "-sha256", "-sign", (DossierPkiEmploye() / ACle).string(), "defi.bin"});
}

}  // namespace ql::tests
