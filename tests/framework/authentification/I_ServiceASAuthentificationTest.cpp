/*
 * Checks the byte layout of the authentication reply in both directions, then the texts carried by
 * two exceptions. The encoder is compared with literal bytes before its output goes to the
 * decoder, so the same mistake made in both halves cannot pass as a correct round trip.
 */
#include "framework/authentification/I_ServiceASAuthentification.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ql::test_I_ServiceASAuthentification {
namespace {

using TOctets = std::vector<uint8_t>;

TEST(ReponseAuthentification, OctetsEcrits) {
  // The number goes out low byte first, 0x01020304 giving 04 03 02 01, then one flag byte, then
  // the remaining bytes with no length before them.
  const TypeReponseAuthentificationASUtilisateur reponse{0x01020304, true, {0xAB, 0xCD}};
  EXPECT_EQ(EncoderReponseAuthentification(reponse), (TOctets{0x04, 0x03, 0x02, 0x01, 0x01, 0xAB, 0xCD}));
  EXPECT_EQ(EncoderReponseAuthentification({0xFFFFFFFF, false, {}}), (TOctets{0xFF, 0xFF, 0xFF, 0xFF, 0x00}));

  TypeReponseAuthentificationASUtilisateur lue;
  ASSERT_TRUE(DecoderReponseAuthentification(EncoderReponseAuthentification(reponse), lue));
  EXPECT_EQ(lue, reponse);
}

TEST(ReponseAuthentification, Lecture) {
  struct TCas {
    TOctets Octets;
    bool Decode;
    TypeReponseAuthentificationASUtilisateur Attendue;
  };
  const TCas cas[] = {
      {{0x04, 0x03, 0x02, 0x01, 0x00}, true, {0x01020304, false, {}}},  // exactly five bytes: no secret
      {{0x01, 0x00, 0x00, 0x00, 0x07, 0x09}, true, {1, true, {0x09}}},  // any flag byte but 0 is true
      {{0x04, 0x03, 0x02, 0x01}, false, {}},                            // too short: reset
      {{}, false, {}},
  };
  for (const TCas& c : cas) {
    // Starts from other contents so that a refused decode has to reset the value, and an accepted
    // one has to replace the three old bytes.
    TypeReponseAuthentificationASUtilisateur lue{77, true, {1, 2, 3}};
    EXPECT_EQ(DecoderReponseAuthentification(c.Octets, lue), c.Decode) << c.Octets.size();
    EXPECT_EQ(lue, c.Attendue) << c.Octets.size();
  }
}

TEST(ExceptionsAuthentification, Messages) {
  EXPECT_EQ(ESAEchecAuthentification().Message(), u"Identifiant ou mot de passe incorrect");
  EXPECT_EQ(ESAEchecAuthentification(u"").Message(), u"Identifiant ou mot de passe incorrect");
  EXPECT_EQ(ESAEchecAuthentification(u"Compte bloqué").Message(), u"Compte bloqué");
  EXPECT_EQ(ESANonAutorise().Message(), u"Vos droits sont insuffisants.");
}

}  // namespace
}  // namespace ql::test_I_ServiceASAuthentification
