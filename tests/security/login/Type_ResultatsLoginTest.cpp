#include "security/login/Type_ResultatsLogin.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/base/Exception.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_Type_ResultatsLogin {
namespace {

TEST(StrResultatReponseLogin, GivesTheTextOfEachResultAndQuestionMarksWithoutOne) {
  const struct {
    int Ordinal;
    String Attendu;
  } cas[] = {
      {0, u"Ok"},
      {5, u"Demande incompatible avec le groupe de l'utilisateur"},
      {7, u"???"},
      {12, u"???"},
      {14, u"Utilisateur inconnu d'une année antérieure"},
      {15, u"Le token authentification est expiré"},
      {16, u"???"},
      {17, u"???"},
      {18, u"Utilisateur désactivé"},
      {19, u"???"},
      {255, u"???"},
  };
  for (const auto& c : cas)
    EXPECT_EQ(StrResultatReponseLogin(static_cast<TypeResultatReponseLogin>(c.Ordinal)), c.Attendu) << c.Ordinal;
}

TEST(TTypeErreurCAS, StrCodeGivesTheShortCodeAndEmptyOutsideTheTable) {
  const struct {
    int Ordinal;
    String Attendu;
  } cas[] = {
      {0, u"11a"}, {10, u"13h"}, {15, u"23"}, {29, u"43"}, {30, u""},
      {31, u"Educnt_Academie"}, {35, u"Educnt_VecteurIdentite"}, {36, u"Educnt_ErreurQuorlane"}, {37, u""}, {255, u""},
  };
  for (const auto& c : cas) EXPECT_EQ(TTypeErreurCAS::StrCode(static_cast<TypeErreurCAS>(c.Ordinal)), c.Attendu) << c.Ordinal;
}

TEST(TExceptionCas, CarriesItsMessageAndKind) {
  try {
    throw TExceptionCas(u"ticket absent", eCAS_TicketManquant);
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"ticket absent");
    const auto* cas = dynamic_cast<const TExceptionCas*>(&e);
    ASSERT_NE(cas, nullptr);
    EXPECT_EQ(cas->ErreurCas(), eCAS_TicketManquant);
  }
}

TEST(TResultatAuthentification, AjouterIdentiteRefusesAKeyAlreadyPresentAndComparesExactly) {
  TResultatAuthentification resultat;
  EXPECT_FALSE(resultat.FAuthentifie);
  EXPECT_TRUE(resultat.FMessage.empty());
  resultat.AjouterIdentite(u"uid", u"jdupont");
  resultat.AjouterIdentite(u"UID", u"autre");  // another key: case counts
  EXPECT_EQ(MessageLeve<EListError>([&] { resultat.AjouterIdentite(u"uid", u"intrus"); }), u"Doublons non autorisés");
  String valeur;
  ASSERT_TRUE(resultat.FVecteurIdentite.TryGetValue(u"uid", valeur));
  EXPECT_EQ(valeur, u"jdupont");
  EXPECT_EQ(resultat.FVecteurIdentite.Count(), 2);
}

TEST(TypeReponseAuthentificationUtilisateur, VersOctetsWritesKindNumberLittleEndianThenTheSecret) {
  TypeReponseAuthentificationUtilisateur reponse;
  reponse.GenreUtilisateur = 2;
  reponse.IdentUtilisateur = 258;
  EXPECT_EQ(reponse.VersOctets(), (std::vector<uint8_t>{0x02, 0x02, 0x01, 0x00, 0x00}));
  reponse.IdentUtilisateur = 0xA1B2C3D4;
  reponse.SecretChiffrement = {0xEE, 0xFF};
  EXPECT_EQ(reponse.VersOctets(), (std::vector<uint8_t>{0x02, 0xD4, 0xC3, 0xB2, 0xA1, 0xEE, 0xFF}));
}

}  // namespace
}  // namespace ql::test_Type_ResultatsLogin
