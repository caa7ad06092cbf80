#include "security/login/IdentificationUtilisateur.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/base/Exception.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_IdentificationUtilisateur {
namespace {

// A method that counts its calls and answers a result of the user ANumero,
// or nothing for 0.
class TMethodeDeTest : public TImplemente<TObjetInterfacable, IMethodeIdentification> {
 public:
  explicit TMethodeDeTest(uint32_t ANumero) : TImplemente(true), Numero(ANumero) {}

  IPtr<IResultatIdentification> IdentifierDepuisResultat(const TResultatAuthentification&) override { return nullptr; }
  IPtr<IResultatIdentification> IdentifierDepuisVecteur(const TypeVecteurIdentite& AVecteur) override {
    ++Appels;
    String uid;
    if (Numero == 0 || !AVecteur.TryGetValue(u"uid", uid)) return nullptr;
    return Creer<TResultatIdentificationQuorlane>(1, Numero, Numero, uid, TypeSecretAuthentification{}, RRL_LoginOk);
  }

  uint32_t Numero;
  int Appels = 0;
};

TypeVecteurIdentite Vecteur() {
  TypeVecteurIdentite vecteur;
  vecteur.Add(u"uid", u"jdupont");
  return vecteur;
}

TEST(TGestionnaireIdentification, WithoutMethodAnswersNothing) {
  const IPtr<IGestionnaireIdentification> gestionnaire =
      Creer<TGestionnaireIdentification>(std::vector<IPtr<IMethodeIdentification>>{});
  EXPECT_FALSE(gestionnaire->IdentifierDepuisVecteur(Vecteur()));
}

TEST(TGestionnaireIdentification, AnswersTheFirstMethodThatRecognisesAndAsksNoFurther) {
  const IPtr<TMethodeDeTest> aucune = Creer<TMethodeDeTest>(0);
  const IPtr<TMethodeDeTest> premiere = Creer<TMethodeDeTest>(7);
  const IPtr<TMethodeDeTest> seconde = Creer<TMethodeDeTest>(8);
  const IPtr<IGestionnaireIdentification> gestionnaire = Creer<TGestionnaireIdentification>(
      std::vector<IPtr<IMethodeIdentification>>{aucune, premiere, seconde});
  const IPtr<IResultatIdentification> resultat = gestionnaire->IdentifierDepuisVecteur(Vecteur());
  ASSERT_TRUE(resultat);
  EXPECT_EQ(resultat->GetIdentUtilisateurBaseDemandee(), 7U);
  EXPECT_EQ(resultat->GetStrIdentite(), u"jdupont");
  EXPECT_EQ(aucune->Appels, 1);
  EXPECT_EQ(premiere->Appels, 1);
  EXPECT_EQ(seconde->Appels, 0);
  EXPECT_FALSE(gestionnaire->IdentifierDepuisVecteur(TypeVecteurIdentite{}));  // nobody recognises
}

TEST(TGestionnaireIdentification, IdentifierRaisesItsName) {
  const IPtr<IGestionnaireIdentification> gestionnaire =
      Creer<TGestionnaireIdentification>(std::vector<IPtr<IMethodeIdentification>>{Creer<TMethodeDeTest>(7)});
  const IPtr<IInformationsIdentificationUtilisateur> informations =
      Creer<TInformationsIdentificationUtilisateurQuorlane>(KAP_Client, ML_ModeEnseignant, ML_Standard,
                                                            std::vector<uint8_t>{1}, std::vector<uint8_t>{2},
                                                            u"{service}", GBD_BasePubliee, u"base");
  EXPECT_EQ(MessageLeve<ENotSupportedException>([&] { static_cast<void>(gestionnaire->Identifier(informations)); }),
            u"TGestionnaireIdentification.Identifier");
}

TEST(TResultatIdentificationSaml, PublishedNumberDependsOnTheUserKind) {
  const struct {
    uint8_t Genre;
    uint32_t Publiee;
  } cas[] = {{0, 7}, {2, 8}, {1, 8}};
  for (const auto& c : cas) {
    const IPtr<IResultatIdentificationSaml> saml =
        Creer<TResultatIdentificationSaml>(c.Genre, 7, 8, 9, u"id", TypeSecretAuthentification{}, RRL_ErreurCas);
    const IPtr<IResultatIdentificationSamlAssertion> assertion = Creer<TResultatIdentificationSamlAssertion>(
        c.Genre, 7, 8, 9, u"id", TypeSecretAuthentification{}, RRL_LoginOk);
    EXPECT_EQ(saml->GetIdentUtilisateurBasePubliee(), c.Publiee) << int{c.Genre};
    EXPECT_EQ(saml->GetIdentUtilisateurBaseDemandee(), 9U) << int{c.Genre};
    EXPECT_EQ(assertion->GetIdentUtilisateurBasePubliee(), c.Publiee) << int{c.Genre};
    EXPECT_EQ(assertion->GetIdentUtilisateurBaseDemandee(), 9U) << int{c.Genre};
    EXPECT_EQ(saml->GetGenreUtilisateur(), c.Genre);
    EXPECT_EQ(saml->GetResultatReponseLogin(), RRL_ErreurCas);
  }
}

TEST(TResultatIdentificationQuorlane, KeepsItsOwnCopyOfTheSecret) {
  TypeSecretAuthentification secret;
  secret.SurNouvelUtilisateur(TypeLoginOffusque(u"jdupont"));
  const std::vector<uint8_t> empreinte = secret.EmpreinteNumerique_.ValeurOffusquee;
  const IPtr<IResultatIdentificationQuorlane> resultat =
      Creer<TResultatIdentificationQuorlane>(3, 10, 11, u"Jean Dupont", secret, RRL_UtilisateurDesactive);
  secret.AffecterMotDePasseInitial(TypeMotDePasseOffusque(u"autre"));
  secret.Login = TypeLoginOffusque(u"intrus");
  const TypeSecretAuthentification lu = resultat->GetSecretAuth();
  EXPECT_EQ(lu.Login.GetValeur(), u"jdupont");
  EXPECT_EQ(lu.EmpreinteNumerique_.ValeurOffusquee, empreinte);
  EXPECT_EQ(resultat->GetGenreUtilisateur(), 3);
  EXPECT_EQ(resultat->GetIdentUtilisateurBaseDemandee(), 10U);
  EXPECT_EQ(resultat->GetIdentUtilisateurBasePubliee(), 11U);
  EXPECT_EQ(resultat->GetResultatReponseLogin(), RRL_UtilisateurDesactive);
  EXPECT_EQ(Creer<TResultatVerificationQuorlane>(RRL_MotDePasseIncorrect)->GetResultatReponseLogin(),
            RRL_MotDePasseIncorrect);
}

TEST(TInformationsIdentificationUtilisateur, AnswerWhatTheyWereGiven) {
  const IPtr<IInformationsIdentificationUtilisateurQuorlane> quorlane =
      Creer<TInformationsIdentificationUtilisateurQuorlane>(KAP_Client, ML_VieScolaire, ML_ServiceAuto,
                                                            std::vector<uint8_t>{1, 2}, std::vector<uint8_t>{3},
                                                            u"{service}", GBD_BaseSnapshot, u"base");
  EXPECT_EQ(quorlane->GetGenreClient(), KAP_Client);
  EXPECT_EQ(quorlane->GetModeDeLogin(), ML_VieScolaire);
  EXPECT_EQ(quorlane->GetMethodeDeLogin(), ML_ServiceAuto);
  EXPECT_EQ(quorlane->GetDefiIdentification(), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(quorlane->GetReponseDefiIdentification(), (std::vector<uint8_t>{3}));
  EXPECT_EQ(quorlane->GetGUIDService(), u"{service}");
  EXPECT_EQ(quorlane->GetGenreBaseDemandee(), GBD_BaseSnapshot);
  EXPECT_EQ(quorlane->GetIdentifiantBase(), u"base");

  const TDocumentDOM jeton = std::make_shared<platform::TDocumentXml>();
  const IPtr<IInformationsIdentificationUtilisateurSaml> saml = Creer<TInformationsIdentificationUtilisateurSaml>(
      KAP_ServeurHttp, ML_ModeEnseignant, GBD_BaseArchive, u"archive", jeton);
  EXPECT_EQ(saml->GetMethodeDeLogin(), ML_Standard);
  EXPECT_EQ(saml->GetJetonSaml(), jeton);
  EXPECT_EQ(saml->GetGenreBaseDemandee(), GBD_BaseArchive);
  EXPECT_EQ(saml->GetIdentifiantBase(), u"archive");

  const IPtr<IInformationsConnexionProduitClientLourd> lourd = Creer<TInformationsConnexionProduitClientLourd>(
      KAP_Client, ML_ModeAdministratif, GBD_BasePubliee, u"publiee");
  EXPECT_TRUE(Supports<IInformationsConnexionProduit>(lourd));
  EXPECT_EQ(lourd->GetGenreBaseDemandee(), GBD_BasePubliee);
  EXPECT_EQ(lourd->GetIdentifiantBase(), u"publiee");
}

}  // namespace
}  // namespace ql::test_IdentificationUtilisateur
