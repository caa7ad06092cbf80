/*
 * Checks RSA encryption with a certificate's key against the openssl command line, in both
 * directions and for two paddings. The paddings are rows of a table that pairs a cipher factory
 * with the matching openssl options, so the same test body serves both. Plain and encrypted bytes
 * pass between the two sides as files written through the fixture's openssl helper. The other
 * tests cover certificates that are refused, damaged input, and a certificate loaded without its
 * private key. The API mode is global state, so the fixture sets it back after each test.
 */
#include "security/chiffrement/ChiffreurCertificat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/configuration/ImplMagasinCertificats.h"
#include "tests/commun/CertificatsTLSDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/security/OpensslDeTest.h"

namespace ql::test_ChiffreurCertificat {
namespace {

std::vector<uint8_t> Octets(const std::string& ATexte) { return {ATexte.begin(), ATexte.end()}; }

std::string Chemin(const std::string& AFichier) { return (DossierPkiTLS() / AFichier).string(); }

class ChiffreurCertificat : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends the test early, so a mode set inside the loop does not leak into
  // the next test.
  void TearDown() override { DefinirModeApiCryptographique(kModeApiCngPrefere); }

  test::TOpensslDeTest FOpenssl;
};

// The factory and the openssl options of a row must describe the same padding, otherwise neither
// side can read the other's output.
struct TBourrage {
  const char* Nom;
  IPtr<IChiffreur> (*Creer)(const IPtr<ICertificat>&);
  std::vector<std::string> Openssl;  // openssl pkeyutl's options
};

const TBourrage kBourrages[] = {
    {"OAEP", CreerChiffreurCertificatOaep, {"-pkeyopt", "rsa_padding_mode:oaep", "-pkeyopt", "rsa_oaep_md:sha1"}},
    {"PKCS#1", CreerChiffreurCertificatPkcs1, {"-pkeyopt", "rsa_padding_mode:pkcs1"}},
};

TEST_F(ChiffreurCertificat, CiphertextsInteroperateWithOpensslBothWays) {
  const IPtr<ICertificat> certificat = CertificatTLSDeTest("rsa-chiffrement.pem");
  const std::vector<uint8_t> clair = Octets("une clé AES de trente-deux octets");
  // Written once for the whole test: it is the input of each openssl encryption below, whatever
  // the mode and padding.
  FOpenssl.Ecrire("clair.bin", clair);
  // The older interface's flags give the same paddings.
  for (const uint8_t mode : {kModeApiCngPrefere, kModeApiCryptoApiSeule}) {
    DefinirModeApiCryptographique(mode);
    for (const TBourrage& bourrage : kBourrages) {
      const IPtr<IChiffreur> chiffreur = bourrage.Creer(certificat);
      // An ASSERT because the rest of the loop body decrypts, which needs the private key.
      ASSERT_TRUE(chiffreur->PermetDechiffrement());
      const std::vector<uint8_t> chiffre = chiffreur->Chiffrer(clair);
      // An RSA ciphertext is as long as the modulus: 2048 bits / 8 = 256 bytes, however short the
      // text.
      EXPECT_EQ(chiffre.size(), 256u);
      EXPECT_NE(chiffre, chiffreur->Chiffrer(clair)) << "random padding";
      FOpenssl.Ecrire("chiffre.bin", chiffre);
      std::vector<std::string> dechiffrer = {"pkeyutl", "-decrypt", "-inkey", Chemin("rsa-chiffrement.key"),
                                             "-in", "chiffre.bin"};
      dechiffrer.insert(dechiffrer.end(), bourrage.Openssl.begin(), bourrage.Openssl.end());
      EXPECT_EQ(FOpenssl.Executer(dechiffrer), clair) << bourrage.Nom << " mode " << int(mode);

      // With -certin openssl takes the public key from the certificate file, so this direction
      // needs no private key until Dechiffrer.
      std::vector<std::string> chiffrer = {"pkeyutl", "-encrypt", "-certin", "-inkey", Chemin("rsa-chiffrement.crt"),
                                           "-in", "clair.bin"};
      chiffrer.insert(chiffrer.end(), bourrage.Openssl.begin(), bourrage.Openssl.end());
      EXPECT_EQ(chiffreur->Dechiffrer(FOpenssl.Executer(chiffrer)), clair) << bourrage.Nom << " mode " << int(mode);
      // Encrypting the text again and comparing could not answer this, since the random padding
      // makes two ciphertexts of one text differ.
      EXPECT_TRUE(chiffreur->EstChiffrementDe(clair, chiffre));
    }
  }
}

TEST_F(ChiffreurCertificat, OnlyEncipheringCertificatesMakeACipher) {
  for (const char* refuse : {"rsa-signature.pem", "rsa-sansusage.pem", "rsa-autorite.crt"}) {
    EXPECT_EQ(MessageLeve([&] { CreerChiffreurCertificatOaep(CertificatTLSDeTest(refuse)); }),
              u"Ce certificat n'est pas un certificat de chiffrement.")
        << refuse;
  }
  // Key encipherment alone is enough.
  EXPECT_NE(CreerChiffreurCertificatPkcs1(CertificatTLSDeTest("rsa-expire.pem")), nullptr);
}

TEST_F(ChiffreurCertificat, BadCiphertextsAreRefusedWithoutRaising) {
  const IPtr<ICertificat> certificat = CertificatTLSDeTest("rsa-chiffrement.pem");
  const IPtr<IChiffreur> autreCle = CreerChiffreurCertificatOaep(CertificatTLSDeTest("rsa-expire.pem"));
  for (const TBourrage& bourrage : kBourrages) {
    const IPtr<IChiffreur> chiffreur = bourrage.Creer(certificat);
    const std::vector<uint8_t> chiffre = chiffreur->Chiffrer(Octets("secret"));
    std::vector<uint8_t> altere = chiffre;
    altere[100] ^= 0x40;
    std::vector<uint8_t> tropLong = chiffre;
    tropLong.push_back(0);
    // Wrong lengths come first (0, 255 and 257 bytes), then 256 bytes with one bit flipped, a
    // value larger than any 2048-bit modulus, a megabyte, and a ciphertext made for another key.
    for (const std::vector<uint8_t>& mauvais :
         {std::vector<uint8_t>{}, std::vector<uint8_t>(chiffre.begin(), chiffre.end() - 1), tropLong, altere,
          std::vector<uint8_t>(256, 0xFF), std::vector<uint8_t>(1 << 20, 1), autreCle->Chiffrer(Octets("secret"))}) {
      // Starts with one byte so that the emptiness check below proves the failed call cleared it.
      std::vector<uint8_t> clair = {1};
      EXPECT_FALSE(chiffreur->EssayerDechiffrer(mauvais, clair)) << bourrage.Nom << " " << mauvais.size();
      EXPECT_TRUE(clair.empty());
      EXPECT_EQ(MessageLeve<EExceptionChiffrement>([&] { chiffreur->Dechiffrer(mauvais); }),
                u"Échec de l'opération de chiffrement");
    }
  }
}

TEST_F(ChiffreurCertificat, WithoutPrivateKeyItOnlyEncrypts) {
  const IPtr<IChiffreur> chiffreur = CreerChiffreurCertificatOaep(CertificatTLSDeTest("rsa-chiffrement.crt"));
  EXPECT_FALSE(chiffreur->PermetDechiffrement());
  const std::vector<uint8_t> chiffre = chiffreur->Chiffrer(Octets("secret"));
  std::vector<uint8_t> clair;
  EXPECT_FALSE(chiffreur->EssayerDechiffrer(chiffre, clair));
  // A missing key has its own message, distinct from the one a bad ciphertext gives.
  EXPECT_EQ(MessageLeve([&] { chiffreur->Dechiffrer(chiffre); }), u"Ce chiffreur ne permet pas le déchiffrement.");
  // OAEP(SHA-1) takes at most 256 - 42 bytes with a 2048-bit key.
  EXPECT_EQ(chiffreur->Chiffrer(std::vector<uint8_t>(214, 7)).size(), 256u);
  const String message = MessageLeve<EExceptionChiffrement>([&] { chiffreur->Chiffrer(std::vector<uint8_t>(215, 7)); });
  // rfind with position 0 tests for a prefix; the text after the colon is not compared.
  EXPECT_EQ(message.rfind(u"Chiffrement impossible (BCryptEncrypt, 0x80090005) : ", 0), 0u) << StringVersUtf8(message);
}

}  // namespace
}  // namespace ql::test_ChiffreurCertificat
