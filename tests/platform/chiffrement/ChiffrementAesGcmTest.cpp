#include "platform/chiffrement/ChiffrementAesGcm.h"

#include <gtest/gtest.h>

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
  }
  TOctets clair;
  for (const TOctets& mauvaiseCle : {TOctets(31, 1), TOctets(33, 1), TOctets{}}) {
    EXPECT_THROW(platform::ChiffrerAes256Gcm(mauvaiseCle, TOctets{1}), platform::ErreurPlateforme);
    EXPECT_THROW(platform::DechiffrerAes256Gcm(mauvaiseCle, chiffre, clair), platform::ErreurPlateforme);
  }
}

}  // namespace
}  // namespace ql::test_ChiffrementAesGcm
