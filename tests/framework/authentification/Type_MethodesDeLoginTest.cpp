/*
 * Pins the numeric values of the login enumerations at compile time, then checks their display
 * texts and the conversion of a space set to and from its 32-byte form. An unknown ordinal has to
 * give question marks, and a byte array that is too short has to raise an exception.
 */
#include "framework/authentification/Type_MethodesDeLogin.h"

#include <gtest/gtest.h>

#include "framework/base/Exception.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_Type_MethodesDeLogin {
namespace {

// The ordinals are stored and sent: each value keeps its place.
static_assert(sizeof(TypeMethodeDeLogin) == 1 && ML_ServiceAuto == 1);
static_assert(sizeof(TypeProtocoleLogin) == 1 && PL_QuorlaneJetonSAV == 3 && PL_SAML == 7);
static_assert(sizeof(TypeDemandeJeton) == 1 && DJ_Forcee == 2);
static_assert(GTA_TokenSSO == 2 && GTA_TokenSAVApplicatif == 3);
static_assert(SI_LDap == 2 && SI_Saml == 4);
static_assert(soaDeviceGrant == 1);

TEST(Type_MethodesDeLogin, TextsOfEachOrdinalAndUnknownOnesAreQuestionMarks) {
  struct TCas {
    uint8_t Ordinal;
    const char16_t* Methode;
    const char16_t* Mode;
    const char16_t* Jeton;
  };
  const TCas cas[] = {
      {0, u"Standard", u"Administratif", u"Oui"},
      {1, u"Service Auto", u"Enseignant", u"Non"},
      {2, u"???", u"Vie Scolaire", u"Forcée"},
      {3, u"???", u"???", u"???"},
      {255, u"???", u"???", u"???"},
  };
  // One raw ordinal is cast to three enumerations of different lengths. 2 is already unknown as a
  // method but still valid as a mode and as a token request.
  for (const TCas& c : cas) {
    EXPECT_EQ(StrMethodeDeLogin(static_cast<TypeMethodeDeLogin>(c.Ordinal)), c.Methode) << int(c.Ordinal);
    EXPECT_EQ(StrModeDeLogin(static_cast<TypeModeDeLogin>(c.Ordinal)), c.Mode) << int(c.Ordinal);
    EXPECT_EQ(StrDemandeJeton(static_cast<TypeDemandeJeton>(c.Ordinal)), c.Jeton) << int(c.Ordinal);
  }
  EXPECT_EQ(TypeInfo<TypeProtocoleLogin>()->NomValeur(PL_ViaServiceWeb), u"PL_ViaServiceWeb");
}

TEST(Type_MethodesDeLogin, SetsGoToTheirThirtyTwoBytesAndBack) {
  TypeOrdinauxEspaces neuf;
  neuf.Inclure(9);
  std::vector<uint8_t> attendu(32, 0);
  // Ordinal 9 falls in byte 9 / 8 = 1, at bit 9 % 8 = 1, hence the value 2.
  attendu[1] = 2;
  EXPECT_EQ(TableauOctetsDepuisEnsemble(neuf), attendu);
  EXPECT_EQ(EnsembleDepuisTableauOctets(attendu), neuf);

  TypeOrdinauxEspaces bornes;
  bornes.Inclure(0);
  bornes.Inclure(255);
  std::vector<uint8_t> octets = TableauOctetsDepuisEnsemble(bornes);
  EXPECT_EQ(octets.front(), 1);
  EXPECT_EQ(octets.back(), 0x80);
  // Bytes after the first 32 are ignored.
  octets.push_back(0xFF);
  EXPECT_EQ(EnsembleDepuisTableauOctets(octets), bornes);

  // Fewer than 32 bytes are refused rather than read past.
  const std::vector<uint8_t> court(31, 0xFF);
  // 31 bytes is the longest length refused; the empty array below is the shortest.
  EXPECT_EQ(MessageLeve<EArgumentOutOfRangeException>([&] { EnsembleDepuisTableauOctets(court); }),
            u"Argument hors limites");
  EXPECT_THROW(EnsembleDepuisTableauOctets({}), EArgumentOutOfRangeException);
}

}  // namespace
}  // namespace ql::test_Type_MethodesDeLogin
