/*
 * Compares the AES ciphers with known reference bytes, then checks sizes, refused parameters and
 * failed decryption. Octets and Hexa turn readable text into byte vectors, and MessageLeve gives
 * the message of the exception raised by a call. The ciphers built from a secret and from its
 * digest are held to the same reference block, which ties the two ways of building them together.
 */
#include "security/ChiffreurSymetrique.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/commun/MessageLeve.h"

namespace ql::test_ChiffreurSymetrique {
namespace {

std::vector<uint8_t> Octets(const std::string& ATexte) { return {ATexte.begin(), ATexte.end()}; }

// Reads two digits at a time, so "1f" gives 31 and an odd last digit is dropped. Writing the bound
// as i + 1 avoids subtracting from a size of 0, which would wrap around.
std::vector<uint8_t> Hexa(const std::string& AHexa) {
  std::vector<uint8_t> octets;
  for (size_t i = 0; i + 1 < AHexa.size(); i += 2) octets.push_back(static_cast<uint8_t>(std::stoi(AHexa.substr(i, 2), nullptr, 16)));
  return octets;
}

// The SHA-384 of "materiau" (openssl dgst -sha384).
const std::string kEmpreinteMateriau =
    "6c9331d74e3f1fcec4cd478364d67aa2f0b321f9f760fbf1e0d14d8c608101b70fad3c20f47a7c501ffee62faf37eb06";

// Reference values of `openssl enc -aes-256-cbc -K <first 32 bytes of the
// digest> -iv <last 16>`: the cipher of key material splits its SHA-384 that
// way, and pads even an empty input to one block.
TEST(ChiffreurAESDepuisSecret, DonneLesOctetsDOpenSsl) {
  const IPtr<IChiffreur> chiffreur = ChiffreurAESDepuisSecret(Octets("materiau"));
  // The text is 14 bytes long, so padding completes it to one block of 16.
  EXPECT_EQ(chiffreur->Chiffrer(Octets("clair du canal")), Hexa("28fc0a7465b8697e704bf7c64dc2f600"));
  EXPECT_EQ(chiffreur->Chiffrer({}), Hexa("c7983a5e62831bee351e75c33af9943d"));
  // Each operation starts from the IV again.
  EXPECT_EQ(chiffreur->Chiffrer(Octets("clair du canal")), chiffreur->Chiffrer(Octets("clair du canal")));
  EXPECT_EQ(chiffreur->Dechiffrer(Hexa("28fc0a7465b8697e704bf7c64dc2f600")), Octets("clair du canal"));
  // The same material always makes the same cipher.
  EXPECT_EQ(ChiffreurAESDepuisSecret(Octets("materiau"))->Chiffrer(Octets("x")), chiffreur->Chiffrer(Octets("x")));
}

TEST(ChiffreurAESDepuisEmpreinte, EffaceLEmpreinteEtRefuseUneAutreTaille) {
  std::vector<uint8_t> empreinte = Hexa(kEmpreinteMateriau);
  const IPtr<IChiffreur> chiffreur = ChiffreurAESDepuisEmpreinte(empreinte);
  // The 48 bytes are the 32 of the key followed by the 16 of the IV. The caller's vector is zeroed
  // but keeps its size.
  EXPECT_EQ(empreinte, std::vector<uint8_t>(48, 0));
  // Encrypting after the wipe shows that the cipher does not depend on the caller's bytes any
  // more.
  EXPECT_EQ(chiffreur->Chiffrer(Octets("clair du canal")), Hexa("28fc0a7465b8697e704bf7c64dc2f600"));

  // 32 would be a key without its IV, and 47 and 49 sit on either side of the right size. The
  // vector is wiped even when it is refused.
  for (size_t taille : {0, 32, 47, 49, 64}) {
    std::vector<uint8_t> autre(taille, 0xAB);
    EXPECT_EQ(MessageLeve([&] { ChiffreurAESDepuisEmpreinte(autre); }),
              u"La valeur de hachage n'a pas la taille attendue")
        << taille;
    EXPECT_TRUE(std::all_of(autre.begin(), autre.end(), [](uint8_t o) { return o == 0; })) << taille;
  }
}

// AES-128 without IV: the IV is all zero (openssl enc -aes-128-cbc -iv 0).
TEST(CreerChiffreurAES, SansIvLeVecteurEstNul) {
  const IPtr<IChiffreur> chiffreur = CreerChiffreurAES(Hexa("000102030405060708090a0b0c0d0e0f"));
  // The 16 characters fill one block exactly, so padding adds a second one: 32 bytes in all.
  EXPECT_EQ(chiffreur->Chiffrer(Octets("0123456789abcdef")),
            Hexa("281567ab2f4cf0d73d3198225b8b83938e0d4fe286966ba47afeab038d2e3acc"));
}

TEST(CreerChiffreurAES, LeBourrageAjouteUnBlocAuPlus) {
  const IPtr<IChiffreur> chiffreur = CreerChiffreurAES(std::vector<uint8_t>(32, 7));
  // The size is (n / 16 + 1) * 16 with integer division: 15 gives 16, 16 gives 32, and 1000 gives
  // 63 blocks, or 1008.
  const struct {
    size_t Clair, Chiffre;
  } cas[] = {{0, 16}, {1, 16}, {15, 16}, {16, 32}, {17, 32}, {1000, 1008}};
  for (const auto& c : cas) {
    const std::vector<uint8_t> clair(c.Clair, 0x5C);
    const std::vector<uint8_t> chiffre = chiffreur->Chiffrer(clair);
    EXPECT_EQ(chiffre.size(), c.Chiffre) << c.Clair;
    EXPECT_TRUE(chiffreur->EstChiffrementDe(clair, chiffre)) << c.Clair;
  }
}

TEST(TChiffreurSymetriqueCng, RefuseLesClesEtIvIncorrects) {
  // The first two rows have a bad key length, the next two a bad IV length, and the last changes
  // the algorithm number. An IV that is present but empty is an error, unlike an absent one.
  const struct {
    uint32_t Algorithme;
    size_t Cle;
    std::optional<size_t> Iv;
  } cas[] = {{kAlgorithmeAesCbc, 20, std::nullopt}, {kAlgorithmeAesCbc, 0, std::nullopt},
             {kAlgorithmeAesCbc, 32, 8},            {kAlgorithmeAesCbc, 16, 0},
             {0x141, 24, std::nullopt}};
  for (const auto& c : cas) {
    std::optional<std::vector<uint8_t>> iv;
    if (c.Iv) iv = std::vector<uint8_t>(*c.Iv, 1);
    EXPECT_EQ(MessageLeve<EExceptionChiffrement>(
                  [&] { Creer<TChiffreurSymetriqueCng>(c.Algorithme, std::vector<uint8_t>(c.Cle, 1), iv); }),
              u"Échec de l'opération de chiffrement")
        << c.Cle;
  }
}

TEST(TChiffreurSymetriqueCng, UnDechiffrementImpossibleRepondFaux) {
  const IPtr<IChiffreur> chiffreur = ChiffreurAESDepuisSecret(Octets("a"));
  const IPtr<IChiffreur> autre = ChiffreurAESDepuisSecret(Octets("b"));
  // Keys and text are fixed so that the result is repeatable. In CBC a wrong key shows only
  // through invalid padding, which some other inputs could satisfy by chance.
  const std::vector<uint8_t> chiffre = chiffreur->Chiffrer(Octets("donnees de test"));
  std::vector<uint8_t> clair;
  EXPECT_FALSE(autre->EssayerDechiffrer(chiffre, clair));
  // Removing one byte leaves 15, which is not a whole number of blocks.
  EXPECT_FALSE(chiffreur->EssayerDechiffrer({chiffre.begin(), chiffre.end() - 1}, clair));
  EXPECT_FALSE(chiffreur->EssayerDechiffrer({}, clair));
  EXPECT_FALSE(autre->EstChiffrementDe(Octets("donnees de test"), chiffre));
  EXPECT_EQ(MessageLeve<EExceptionChiffrement>([&] { autre->Dechiffrer(chiffre); }),
            u"Échec de l'opération de chiffrement");
  // EssayerDechiffrer and EstChiffrementDe answer false, while Dechiffrer and
  // VerifierChiffrementDe raise for the same mismatch.
  EXPECT_EQ(MessageLeve<EExceptionChiffrement>([&] { autre->VerifierChiffrementDe(Octets("donnees de test"), chiffre); }),
            u"Échec de l'opération de chiffrement");
  EXPECT_TRUE(chiffreur->VerifierChiffrementDe(Octets("donnees de test"), chiffre));
}

TEST(OctetsAleatoires, TailleDemandeeEtTiragesDistincts) {
  EXPECT_TRUE(OctetsAleatoires(0).empty());
  const std::vector<uint8_t> a = OctetsAleatoires(32);
  EXPECT_EQ(a.size(), 32u);
  // Two equal draws of 32 random bytes are too unlikely to make this test unstable.
  EXPECT_NE(a, OctetsAleatoires(32));
}

}  // namespace
}  // namespace ql::test_ChiffreurSymetrique
