/*
 * Checks that a challenge signature passes only with the support staff's key, for that very
 * challenge and with its bytes intact. Signatures are made by openssl with the test keys and then
 * verified against the certificate the setting names, or the embedded one when the setting is
 * empty. Failures are told apart by the start of the exception's message: a signature that doesn't
 * match and a certificate that can't be loaded give different texts.
 */
#include "security/securisationcompte/SignatureDefiEmploye.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "framework/chiffrement/ExceptionChiffrement.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "security/chiffrement/CertificatsEnRessource.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/security/securisationcompte/PkiEmployeDeTest.h"

namespace ql::test_SignatureDefiEmploye {
namespace {

const std::vector<uint8_t> kDefi = {0x3A, 0x91, 0x07, 0xC4, 0x5E, 0x22, 0xF0, 0x18,
                                    0x6B, 0xD3, 0x44, 0x8F, 0x01, 0xBE, 0x7D, 0x95};

bool CommenceParEchecVerification(const String& AMessage) {
  // Searching backwards from position 0 can match only at index 0, which makes this a prefix test;
  // the detail after the parenthesis is left free.
  return AMessage.rfind(u"La vérification de la signature a échoué (", 0) == 0;
}

TEST(SignatureDefiEmploye, OnlyTheStaffsSignatureOfThatChallengePasses) {
  // Must live as long as the checks below, because its destructor puts the former setting back.
  const tests::TCertificatEmployeDeTest certificat;
  const std::vector<uint8_t> signature = tests::SignerDefiEmploye(kDefi);
  // 256 bytes is the signature size of a 2048-bit RSA key. Stopping here on another size also
  // protects the access to index 100 below.
  ASSERT_EQ(signature.size(), 256u);
  EXPECT_NO_THROW(VerifierSignatureDefiEmploye(kDefi, signature));

  std::vector<uint8_t> autreDefi = kDefi;
  // Flips one bit: the last byte goes from 0x95 to 0x94.
  autreDefi[15] ^= 1;
  std::vector<uint8_t> alteree = signature;
  alteree[100] ^= 0x80;
  struct TCas {
    const char* Nom;
    std::vector<uint8_t> Defi;
    std::vector<uint8_t> Signature;
  };
  const TCas cas[] = {
      {"another key", kDefi, tests::SignerDefiEmploye(kDefi, "autre.key")},
      {"another challenge", autreDefi, signature},
      {"the staff's signature of another challenge", kDefi, tests::SignerDefiEmploye(autreDefi)},
      {"one byte changed", kDefi, alteree},
      {"one byte short", kDefi, std::vector<uint8_t>(signature.begin(), signature.end() - 1)},
      {"one byte more", kDefi, [&] {
         std::vector<uint8_t> longue = signature;
         longue.push_back(0);
         return longue;
       }()},
      {"empty", kDefi, {}},
  };
  for (const TCas& c : cas) {
    const String message =
        MessageLeve<EExceptionChiffrement>([&] { VerifierSignatureDefiEmploye(c.Defi, c.Signature); });
    EXPECT_TRUE(CommenceParEchecVerification(message)) << c.Nom << ": " << StringVersUtf8(message);
  }
}

TEST(SignatureDefiEmploye, TheEmbeddedCertificateIsPublicAndRefusesTheTestKey) {
  // With a path in this setting the embedded certificate would not be the one under test.
  ASSERT_TRUE(OptionsLibrairies().certificatsressources.CertificatPubEmploye.empty());
  const IPtr<ICertificat> embarque = ChargerCertificatPubEmploye();
  ASSERT_TRUE(embarque);
  EXPECT_FALSE(embarque->PossedeClePrivee());
  EXPECT_NE(embarque->UsagesCle() & kUsageCleSignatureNumerique, 0u);
  const String message = MessageLeve<EExceptionChiffrement>(
      [&] { VerifierSignatureDefiEmploye(kDefi, tests::SignerDefiEmploye(kDefi)); });
  EXPECT_TRUE(CommenceParEchecVerification(message)) << StringVersUtf8(message);
}

TEST(SignatureDefiEmploye, ASettingNamingNoCertificateRaisesBeforeAnyCheck) {
  const tests::TCertificatEmployeDeTest reglage;
  TDossierTemporaireTest dossier;
  const std::filesystem::path texte = dossier.Chemin() / "texte.cer";
  std::ofstream(texte, std::ios::binary) << "pas un certificat";
  // Replaces the path that reglage has just set. Its destructor still restores the value from
  // before the test, since it saved that one when it was built.
  OptionsLibrairies().certificatsressources.CertificatPubEmploye = Utf8VersString(texte.string());
  const String message =
      MessageLeve([&] { VerifierSignatureDefiEmploye(kDefi, tests::SignerDefiEmploye(kDefi)); });
  EXPECT_EQ(message.rfind(u"Impossible de charger le certificat [", 0), 0u) << StringVersUtf8(message);
}

}  // namespace
}  // namespace ql::test_SignatureDefiEmploye
