#include "platform/chiffrement/ChiffrementAesGcm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/ErreurPlateforme.h"

namespace ql::test_ChiffrementAesGcm {
namespace {

using TOctets = std::vector<uint8_t>;

TEST(ChiffrementAesGcm, RoundTripWithAFreshNonceEachTime) {
  const TOctets cle = platform::NouvelleCleAes256();
  ASSERT_EQ(cle.size(), platform::kTailleCleAes256);
  EXPECT_NE(cle, platform::NouvelleCleAes256());
  for (const TOctets& clair : {TOctets{}, TOctets{0x41}, TOctets(1000, 0x5A)}) {
    SCOPED_TRACE(clair.size());
    const TOctets chiffre = platform::ChiffrerAes256Gcm(cle, clair);
    EXPECT_EQ(chiffre.size(), platform::kTailleNonceAesGcm + clair.size() + platform::kTailleTagAesGcm);
    EXPECT_NE(chiffre, platform::ChiffrerAes256Gcm(cle, clair));
    TOctets relu{1, 2, 3};
    ASSERT_TRUE(platform::DechiffrerAes256Gcm(cle, chiffre, relu));
    EXPECT_EQ(relu, clair);
  }
}

TEST(ChiffrementAesGcm, ValuesTheKeyDoesNotAuthenticateAreRefused) {
  const TOctets cle = platform::NouvelleCleAes256();
  const TOctets chiffre = platform::ChiffrerAes256Gcm(cle, TOctets{1, 2, 3, 4});
  struct TCas {
    const char* Nom;
    TOctets Cle;
    TOctets Chiffre;
  };
  TOctets nonceAltere = chiffre, donneeAlteree = chiffre, tagAltere = chiffre;
  nonceAltere[0] ^= 1;
  donneeAlteree[platform::kTailleNonceAesGcm] ^= 1;
  tagAltere.back() ^= 1;
  for (const TCas& cas : {TCas{"another key", platform::NouvelleCleAes256(), chiffre},
                          TCas{"nonce changed", cle, nonceAltere}, TCas{"data changed", cle, donneeAlteree},
                          TCas{"tag changed", cle, tagAltere},
                          TCas{"cut", cle, TOctets(chiffre.begin(), chiffre.end() - 1)},
                          TCas{"shorter than nonce and tag", cle, TOctets(27, 0)}, TCas{"empty", cle, {}}}) {
    SCOPED_TRACE(cas.Nom);
    TOctets clair{9};
    EXPECT_FALSE(platform::DechiffrerAes256Gcm(cas.Cle, cas.Chiffre, clair));
    EXPECT_EQ(clair, TOctets{9});  // left as it was
    // The same refusals from a key made ready once (its own deciphering
    // path), which still reads what its key wrote afterwards.
    platform::TCleAes256Gcm preparee(cas.Cle);
    EXPECT_FALSE(preparee.Dechiffrer(cas.Chiffre, clair));
    EXPECT_EQ(clair, TOctets{9});
    ASSERT_TRUE(preparee.Dechiffrer(platform::ChiffrerAes256Gcm(cas.Cle, TOctets{5, 6}), clair));
    EXPECT_EQ(clair, (TOctets{5, 6}));
  }
  TOctets clair;
  for (const TOctets& mauvaiseCle : {TOctets(31, 1), TOctets(33, 1), TOctets{}}) {
    EXPECT_THROW(platform::ChiffrerAes256Gcm(mauvaiseCle, TOctets{1}), platform::ErreurPlateforme);
    EXPECT_THROW(platform::DechiffrerAes256Gcm(mauvaiseCle, chiffre, clair), platform::ErreurPlateforme);
  }
}

// A key made ready once gives and reads the same form as the functions,
// message after message on its kept contexts, also after a message it
// refused; another key's messages are refused. Values shorter than 256
// bytes are deciphered on the stack, longer ones on the heap: the sizes
// cross that bound both ways into the same buffer, and a refusal leaves it
// as it was.
TEST(ChiffrementAesGcm, AKeyMadeReadyOnceReadsAndWritesTheFunctionsForm) {
  const TOctets cle = platform::NouvelleCleAes256();
  platform::TCleAes256Gcm preparee(cle);
  TOctets relu;
  for (const TOctets& clair : {TOctets(1000, 0x5A), TOctets{}, TOctets{0x41}, TOctets(15, 6), TOctets(16, 6),
                               TOctets(17, 7), TOctets(255, 3), TOctets(256, 4), TOctets(254, 5)}) {
    SCOPED_TRACE(clair.size());
    const TOctets chiffre = preparee.Chiffrer(clair);
    EXPECT_NE(chiffre, preparee.Chiffrer(clair));
    ASSERT_TRUE(platform::DechiffrerAes256Gcm(cle, chiffre, relu));
    EXPECT_EQ(relu, clair);
    TOctets altere = platform::ChiffrerAes256Gcm(cle, clair);
    altere.back() ^= 1;
    relu = {9};
    EXPECT_FALSE(preparee.Dechiffrer(altere, relu));
    EXPECT_FALSE(preparee.Dechiffrer(platform::ChiffrerAes256Gcm(platform::NouvelleCleAes256(), clair), relu));
    EXPECT_EQ(relu, TOctets{9});
    ASSERT_TRUE(preparee.Dechiffrer(platform::ChiffrerAes256Gcm(cle, clair), relu));
    EXPECT_EQ(relu, clair);
  }
  EXPECT_THROW(platform::TCleAes256Gcm(TOctets(31, 1)), platform::ErreurPlateforme);
}

// An emptied buffer with the room already takes the clear bytes in that
// room (no new allocation), through the functions and a key made ready
// once; a refusal leaves it empty, a value larger than its room still reads.
TEST(ChiffrementAesGcm, AnEmptiedBufferTakesTheClearBytesInItsOwnRoom) {
  const TOctets cle = platform::NouvelleCleAes256();
  platform::TCleAes256Gcm preparee(cle);
  const auto dechiffrer = [&](bool APreparee, const TOctets& AChiffre, TOctets& AClair) {
    return APreparee ? preparee.Dechiffrer(AChiffre, AClair) : platform::DechiffrerAes256Gcm(cle, AChiffre, AClair);
  };
  for (const bool parCle : {false, true}) {
    SCOPED_TRACE(parCle);
    TOctets tampon;
    tampon.reserve(64);
    const uint8_t* const piece = tampon.data();
    for (const TOctets& clair : {TOctets(40, 7), TOctets{1, 2, 3}, TOctets(64, 9)}) {
      tampon.clear();
      ASSERT_TRUE(dechiffrer(parCle, preparee.Chiffrer(clair), tampon));
      EXPECT_EQ(tampon, clair);
      EXPECT_EQ(tampon.data(), piece);
    }
    TOctets altere = preparee.Chiffrer(TOctets(20, 4));
    altere[platform::kTailleNonceAesGcm] ^= 1;
    tampon.clear();
    EXPECT_FALSE(dechiffrer(parCle, altere, tampon));
    EXPECT_TRUE(tampon.empty());
    EXPECT_EQ(tampon.capacity(), 64u);
    tampon.clear();
    ASSERT_TRUE(dechiffrer(parCle, preparee.Chiffrer(TOctets(300, 5)), tampon));
    EXPECT_EQ(tampon, TOctets(300, 5));
  }
}

TOctets OctetsHexa(const std::string& AHexa) {
  TOctets octets;
  for (size_t i = 0; i + 1 < AHexa.size(); i += 2)
    octets.push_back(static_cast<uint8_t>(std::stoi(AHexa.substr(i, 2), nullptr, 16)));
  return octets;
}

// Reference values of `openssl enc -des-ede3-cbc -K <key> -iv <iv>`; the
// fetched "3DES" and "AES" ciphers agree with the fixed ones.
TEST(ChiffrementTripleDesCbc, MatchesOpensslAndTheFetchedCipher) {
  const TOctets cle = OctetsHexa("0123456789abcdef23456789abcdef01456789abcdef0123");
  const std::string texte = "Triple DES clair";
  const TOctets clair(texte.begin(), texte.end());
  const TOctets chiffre = platform::ChiffrerTripleDesCbc(cle, OctetsHexa("0001020304050607"), clair);
  EXPECT_EQ(chiffre, OctetsHexa("636bd73f7fec980e6c267136edced22425eb5c54297dc7d6"));
  EXPECT_EQ(platform::ChiffrerTripleDesCbc(cle, {}, {}), OctetsHexa("832846b52f9e213d"));
  TOctets relu;
  ASSERT_TRUE(platform::DechiffrerTripleDesCbc(cle, OctetsHexa("0001020304050607"), chiffre, relu));
  EXPECT_EQ(relu, clair);
  EXPECT_FALSE(platform::DechiffrerTripleDesCbc(cle, {}, TOctets(chiffre.begin(), chiffre.end() - 1), relu));

  const platform::TAlgorithmeEvp tripleDes("3DES");
  EXPECT_EQ(tripleDes.TailleBloc(), platform::kTailleBlocTripleDes);
  EXPECT_EQ(platform::ChiffrerCbc(tripleDes, cle, OctetsHexa("0001020304050607"), clair), chiffre);
  const platform::TAlgorithmeEvp aes("AES");
  EXPECT_EQ(aes.TailleBloc(), platform::kTailleBlocAes);
  for (size_t taille : {16, 24, 32}) {
    const TOctets cleAes(taille, 0x3C);
    const TOctets chiffreAes = platform::ChiffrerCbc(aes, cleAes, {}, clair);
    EXPECT_EQ(chiffreAes, platform::ChiffrerAesCbc(cleAes, {}, clair)) << taille;
    ASSERT_TRUE(platform::DechiffrerCbc(aes, cleAes, {}, chiffreAes, relu)) << taille;
    EXPECT_EQ(relu, clair);
  }
}

// Kept contexts give and read the bytes of the one-shot functions, message
// after message, for each algorithm and key size, with and without IV, also
// after a message whose padding they refused.
TEST(ChiffrementTripleDesCbc, KeptContextsGiveTheOneShotFunctionsBytes) {
  const platform::TAlgorithmeEvp tripleDes("3DES");
  const platform::TAlgorithmeEvp aes("AES");
  struct TCas {
    const platform::TAlgorithmeEvp& Algorithme;
    TOctets Cle;
    TOctets Iv;
  };
  for (const TCas& cas : {TCas{aes, TOctets(16, 0x11), {}}, TCas{aes, TOctets(24, 0x22), TOctets(16, 0x5C)},
                          TCas{aes, TOctets(32, 0x33), TOctets(16, 0xA7)}, TCas{tripleDes, OctetsHexa(
                                                                                  "0123456789abcdef23456789abcdef01"
                                                                                  "456789abcdef0123"),
                                                                              OctetsHexa("0001020304050607")},
                          TCas{tripleDes, TOctets(24, 0x44), {}}}) {
    SCOPED_TRACE(cas.Algorithme.Nom() + " " + std::to_string(cas.Cle.size()) + (cas.Iv.empty() ? "" : " iv"));
    platform::TContextesCbc contextes;
    const size_t bloc = cas.Algorithme.TailleBloc();
    for (const TOctets& clair : {TOctets(100, 0x5A), TOctets{}, TOctets{0x41}, TOctets(bloc, 7), TOctets(3, 9)}) {
      SCOPED_TRACE(clair.size());
      const TOctets attendu = platform::ChiffrerCbc(cas.Algorithme, cas.Cle, cas.Iv, clair);
      EXPECT_EQ(contextes.Chiffrer(cas.Algorithme, cas.Cle, cas.Iv, clair), attendu);
      EXPECT_EQ(contextes.Chiffrer(cas.Algorithme, cas.Cle, cas.Iv, clair), attendu);
      TOctets relu{1};
      ASSERT_TRUE(contextes.Dechiffrer(cas.Algorithme, cas.Cle, cas.Iv, attendu, relu));
      EXPECT_EQ(relu, clair);
      // Another key's bytes: refused by the padding or read as other bytes,
      // as the one-shot function reads them.
      const TOctets autre = platform::ChiffrerCbc(cas.Algorithme, TOctets(cas.Cle.size(), 0x99), cas.Iv, clair);
      TOctets attenduAutre{2};
      TOctets reluAutre{2};
      EXPECT_EQ(contextes.Dechiffrer(cas.Algorithme, cas.Cle, cas.Iv, autre, reluAutre),
                platform::DechiffrerCbc(cas.Algorithme, cas.Cle, cas.Iv, autre, attenduAutre));
      EXPECT_EQ(reluAutre, attenduAutre);
      EXPECT_FALSE(contextes.Dechiffrer(cas.Algorithme, cas.Cle, cas.Iv, TOctets(attendu.begin(), attendu.end() - 1),
                                        relu));
      ASSERT_TRUE(contextes.Dechiffrer(cas.Algorithme, cas.Cle, cas.Iv, attendu, relu));
      EXPECT_EQ(relu, clair);
    }
  }
  platform::TContextesCbc contextes;
  TOctets relu;
  EXPECT_THROW((void)contextes.Chiffrer(aes, TOctets(20, 1), {}, TOctets{1}), platform::ErreurPlateforme);
  EXPECT_THROW((void)contextes.Dechiffrer(aes, TOctets(16, 1), TOctets(8, 1), TOctets(16, 1), relu),
               platform::ErreurPlateforme);
}

// Kept contexts encipher, once keyed, as EVP's one-shot function does,
// padding and size included, for lengths around a block; two of them, of
// two keys (one without IV) used in turn, each keep to their own key.
TEST(ChiffrementTripleDesCbc, KeptContextsEncipherAsEvpForEachLengthAndKey) {
  const platform::TAlgorithmeEvp aes("AES");
  const struct {
    TOctets Cle;
    TOctets Iv;
  } cles[] = {{TOctets(32, 0x3C), {}},
              {OctetsHexa("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"),
               OctetsHexa("000102030405060708090a0b0c0d0e0f")}};
  platform::TContextesCbc contextes[std::size(cles)];
  for (size_t taille : {0, 1, 15, 16, 17, 1000}) {
    TOctets clair(taille);
    for (size_t i = 0; i < taille; ++i) clair[i] = static_cast<uint8_t>(i * 7 + 1);
    std::vector<TOctets> chiffres;
    for (size_t k = 0; k < std::size(cles); ++k) {
      SCOPED_TRACE(std::to_string(taille) + " key " + std::to_string(k));
      const TOctets attendu = platform::ChiffrerAesCbc(cles[k].Cle, cles[k].Iv, clair);
      EXPECT_EQ(attendu.size(), platform::kTailleBlocAes * (taille / platform::kTailleBlocAes + 1));
      EXPECT_EQ(contextes[k].Chiffrer(aes, cles[k].Cle, cles[k].Iv, clair), attendu);
      TOctets relu{1};
      ASSERT_TRUE(platform::DechiffrerAesCbc(cles[k].Cle, cles[k].Iv, attendu, relu));
      EXPECT_EQ(relu, clair);
      chiffres.push_back(attendu);
    }
    EXPECT_NE(chiffres[0], chiffres[1]) << taille;
  }
}

TEST(ChiffrementTripleDesCbc, KeysAndIvsOfAnotherSizeAreRefused) {
  const platform::TAlgorithmeEvp tripleDes("3DES");
  const platform::TAlgorithmeEvp aes("AES");
  const platform::TAlgorithmeEvp sha1("SHA1");
  const struct {
    const platform::TAlgorithmeEvp& Algorithme;
    size_t Cle, Iv;
  } cas[] = {{tripleDes, 16, 0}, {tripleDes, 8, 0}, {tripleDes, 24, 16}, {aes, 20, 0},
             {aes, 32, 8},       {sha1, 16, 0}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Algorithme.Nom() + " " + std::to_string(c.Cle) + " " + std::to_string(c.Iv));
    TOctets clair;
    EXPECT_THROW(platform::ChiffrerCbc(c.Algorithme, TOctets(c.Cle, 1), TOctets(c.Iv, 2), TOctets{1}),
                 platform::ErreurPlateforme);
    EXPECT_THROW(static_cast<void>(platform::DechiffrerCbc(c.Algorithme, TOctets(c.Cle, 1), TOctets(c.Iv, 2),
                                                           TOctets(16, 0), clair)),
                 platform::ErreurPlateforme);
  }
  EXPECT_THROW(platform::ChiffrerTripleDesCbc(TOctets(16, 1), {}, TOctets{1}), platform::ErreurPlateforme);
  EXPECT_THROW(platform::TAlgorithmeEvp("RC4"), platform::ErreurPlateforme);
}

}  // namespace
}  // namespace ql::test_ChiffrementAesGcm
