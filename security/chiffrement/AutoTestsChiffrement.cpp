/*
 * Tries a symmetric and a certificate cipher on fixed texts and falls back to older cryptography
 * when one fails. For each, one function builds the cipher from built-in material and another
 * tests the cipher it receives. No verdict is returned: a failure shows only in the settings
 * changed here, so the checks must run before the ciphers and certificates that depend on those
 * settings are made.
 */
#include "security/chiffrement/AutoTestsChiffrement.h"

#include <array>
#include <cstdint>
#include <vector>

#include "framework/configuration/ImplMagasinCertificats.h"
#include "security/chiffrement/CertificatsEnRessource.h"
#include "security/chiffrement/ChiffreurCertificat.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/ressources/RessourcesSecurite.h"

namespace ql {

namespace {

// Fixed, not secret: they only check that the platform encrypts.
constexpr std::array<uint8_t, 32> kCleAutoTestCng = {
    0x3C, 0x51, 0x8E, 0x07, 0xA2, 0x6D, 0xF4, 0x19, 0xB8, 0x2E, 0x93, 0x40, 0xC5, 0x7A, 0x0F, 0xD6,
    0x64, 0x1B, 0xE9, 0x35, 0x82, 0xCF, 0x58, 0xA1, 0x0D, 0x7E, 0x26, 0xBB, 0x49, 0xF0, 0x93, 0x6C};
constexpr char kTexteAutoTestCng[] = "Vérification du chiffrement symétrique au démarrage";
constexpr char kTexteAutoTestCertificat[] = "Vérification du chiffrement par certificat au démarrage";

}  // namespace

void AutoTestChiffreurSymetrique(IChiffreur& AChiffreur) {
  // The - 1 leaves out the array's terminating zero, so only the text's own bytes are encrypted.
  const std::vector<uint8_t> texte(std::begin(kTexteAutoTestCng), std::end(kTexteAutoTestCng) - 1);
  // Each operation starts again from the initial IV: the second encryption
  // must give what the first gave.
  const std::vector<uint8_t> premier = AChiffreur.Chiffrer(texte);
  const std::vector<uint8_t> second = AChiffreur.Chiffrer(texte);
  const bool fiable =
      AChiffreur.EstChiffrementDe(texte, premier) && AChiffreur.EstChiffrementDe(texte, second) && premier == second;
  // A passing check does not clear a mark set earlier.
  if (!fiable) DefinirChiffrementCngNonFiable(true);
}

void AutoTestChiffrementCng() {
  const IPtr<IChiffreur> chiffreur =
      CreerChiffreurSymetrique(kAlgorithmeAesCbc, std::vector<uint8_t>(kCleAutoTestCng.begin(), kCleAutoTestCng.end()));
  AutoTestChiffreurSymetrique(*chiffreur);
}

void AutoTestChiffreurCertificat(IChiffreur& AChiffreur) {
  const std::vector<uint8_t> texte(std::begin(kTexteAutoTestCertificat), std::end(kTexteAutoTestCertificat) - 1);
  try {
    // The returned value is dropped: only an exception counts as a failure here.
    static_cast<void>(AChiffreur.VerifierChiffrementDe(texte, AChiffreur.Chiffrer(texte)));
  } catch (...) {
    // Whatever went wrong, the older interface is the one left to try.
    DefinirModeApiCryptographique(kModeApiCryptoApiSeule);
    // Loading the self-test certificate has cached it under the previous mode; left there, it
    // would be handed out again without a new import.
    TSingletonCacheChargementCertificatsEnRessource::ViderCache();
  }
}

void AutoTestChiffrementCertificat() {
  // Process storage with a key that is not exportable is the one combination the thread's cache
  // keeps, so after a passing check this certificate stays cached.
  const IPtr<ICertificat> certificat = TSingletonCacheChargementCertificatsEnRessource::ChargerCertificatPrive(
      std::vector<uint8_t>(kEmpreinteCertificatAutoTest.begin(), kEmpreinteCertificatAutoTest.end()), oscProcessus,
      false);
  const IPtr<IChiffreur> chiffreur = CreerChiffreurCertificatOaep(certificat);
  AutoTestChiffreurCertificat(*chiffreur);
}

}  // namespace ql
