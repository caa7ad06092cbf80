// Test helpers for TLS and certificates: the certificates that
// tests/fixtures/pki-tls.sh makes (once per build and day, each test process
// reading its own copy: EC ones for TLS, RSA ones with key usage variants,
// dates and PKCS#12 containers for the certificates' keys), and fresh
// certificate stores of the machine and of the user for one test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "platform/chiffrement/MagasinCertificats.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/FixturesGenerees.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql {

// The folder of the certificates (see tests/fixtures/pki-tls.sh for names),
// this process's own, copied from the build's generation of the day
// (tests/commun/FixturesGenerees.h).
inline const std::filesystem::path& DossierPkiTLS() {
  static const TDossierTemporaireTest dossier;
  static const bool fait = [] {
    test::RemplirDossierParScript(dossier.Chemin(), "pki-tls", DossierFixtures() / "pki-tls.sh");
    return true;
  }();
  (void)fait;
  return dossier.Chemin();
}

// The certificate of a file of DossierPkiTLS ("serveur.exemple.pem"...).
inline IPtr<ICertificat> CertificatTLSDeTest(const std::string& AFichier) {
  platform::TMagasinCertificatsFichiers lecture((DossierPkiTLS() / "lecture").string(), true);
  return CertificatDepuisContexte(lecture.AjouterFichier((DossierPkiTLS() / AFichier).string()), 1);
}

// The bytes of a file of DossierPkiTLS ("rsa-chiffrement.p12"...).
inline std::vector<uint8_t> OctetsPkiTLS(const std::string& AFichier) {
  const std::string octets = test::ContenuFichier(DossierPkiTLS() / AFichier);
  return {octets.begin(), octets.end()};
}

// The server's certificate followed by its chain and key, in one PEM file
// (for python's TLS servers).
inline std::string FichierCertificatServeurTLSDeTest() {
  const std::filesystem::path chemin = DossierPkiTLS() / "serveur-chaine.pem";
  if (!std::filesystem::exists(chemin)) {
    std::ofstream(chemin) << test::ContenuFichier(DossierPkiTLS() / "serveur.exemple.crt")
                          << test::ContenuFichier(DossierPkiTLS() / "inter.crt")
                          << test::ContenuFichier(DossierPkiTLS() / "serveur.exemple.key");
  }
  return chemin.string();
}

// Empty stores of the machine and of the user while it lives.
class TMagasinsCertificatsDeTest {
 public:
  // Adds the certificate of a file of DossierPkiTLS to a store.
  void Installer(StringView AMagasin, bool AMachineLocale, const std::string& AFichier) {
    static_cast<void>(OuvrirMagasinCertificats(AMagasin, AMachineLocale)->Ajouter(CertificatTLSDeTest(AFichier)));
  }
  const std::filesystem::path& DossierMachine() const { return FMachine.Chemin(); }
  const std::filesystem::path& DossierUtilisateur() const { return FUtilisateur.Chemin(); }
  // The root in the machine's "ROOT", the intermediate in its "CA".
  void InstallerAutorites() {
    Installer(u"ROOT", true, "racine.crt");
    Installer(u"CA", true, "inter.crt");
  }

 private:
  TDossierTemporaireTest FMachine;
  TDossierTemporaireTest FUtilisateur;
  TVariableEnvironnementTemporaire FVariableMachine{"QL_DONNEES", FMachine.Chemin().c_str()};
  TVariableEnvironnementTemporaire FVariableUtilisateur{"XDG_CONFIG_HOME", FUtilisateur.Chemin().c_str()};
};

}  // namespace ql
