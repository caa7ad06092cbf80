/*
 * Drives the complete login objects with doubles in place of the parts they delegate to. One
 * double is the elementary performer, which notes the out values it is handed before filling them;
 * the other is an identification manager that answers whatever result the test has put in it.
 * Together they show what is reset before the delegation, what is copied back after it, and what
 * stays untouched on a failure. The last test removes the performer altogether.
 */
#include "security/LogueurComplet.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/base/Exception.h"
#include "security/login/IdentificationUtilisateur.h"
#include "tests/security/securisationcompte/GestionSecurisationCompteServeurDeTest.h"

namespace ql::test_LogueurComplet {
namespace {

// Adds nothing to its base: these tests only look at whether the pointer to it is set.
class TSecurisationDeTest : public tests::TGestionSecurisationCompteServeurDeTest {};

// Notes the out values it finds and what it was asked, then fills them.
class TLogueurElementaireDeTest : public TLogueurElementaire {
 public:
  // The context given to the base is the one read back through GetContexteAuthSecurisationCompte
  // in the first test.
  TLogueurElementaireDeTest() : TLogueurElementaire(CSC_ConnexionViaToken) {}

  bool LoguerUtilisateur(TypeGenreApplicationQuorlane, TypeProduitQuorlane, TypeGenreClientMetier, TypeModeDeLogin,
                         TypeMethodeDeLogin, TypeStatutConnexion, uint8_t, uint32_t AIdentUtilisateurBaseDemandee,
                         uint32_t, uint32_t, const TypeMotDePasseOffusque&, const std::vector<TypeMotDePasseOffusque>&,
                         const TypeMotDePasseOffusque&, TypeResultatReponseLogin& AResultat,
                         TypeTableauGenresJetons& AGenresJetonsACompter,
                         IPtr<IGestionSecurisationCompteServeur>& AGestionSecurisationCompte) override {
    // The notes must be taken before the assignments below, or the double would record its own
    // answers instead of what the caller passed.
    GenresVus = AGenresJetonsACompter;
    GestionVue = AGestionSecurisationCompte != nullptr;
    NumeroVu = AIdentUtilisateurBaseDemandee;
    ResultatVu = AResultat;
    AGenresJetonsACompter = {GJ_Consult};
    AGestionSecurisationCompte = Creer<TSecurisationDeTest>();
    AResultat = RRL_LoginOk;
    return true;
  }

  // GenresVus, GestionVue and ResultatVu start at the opposite of what the test expects, and
  // NumeroVu at 0 where 42 is expected, so a performer that was never called fails the checks.
  TypeTableauGenresJetons GenresVus = {GJ_Admin};
  bool GestionVue = true;
  uint32_t NumeroVu = 0;
  TypeResultatReponseLogin ResultatVu = RRL_LoginOk;
};

TEST(TLogueurComplet, LoguerUtilisateurEmptiesTheOutValuesBeforeThePerformerRuns) {
  auto elementaire = std::make_unique<TLogueurElementaireDeTest>();
  // Ownership moves into logueur on the next line; this plain pointer keeps the double readable
  // and is valid only while logueur lives.
  TLogueurElementaireDeTest* vu = elementaire.get();
  TLogueurComplet logueur(std::move(elementaire));
  EXPECT_EQ(vu->GetContexteAuthSecurisationCompte(), CSC_ConnexionViaToken);
  // The out values go in filled on purpose: a token kind and a security manager left from before
  // must not reach the performer.
  TypeTableauGenresJetons genres = {GJ_Modif};
  IPtr<IGestionSecurisationCompteServeur> gestion = Creer<TSecurisationDeTest>();
  TypeResultatReponseLogin resultat = RRL_LimiteAtteinte;
  // 42 and 43 are neighbours of the same type, so the check on NumeroVu shows that the user number
  // of the requested base was not exchanged with the next argument.
  EXPECT_TRUE(logueur.LoguerUtilisateur(KAP_Client, PQL_KX, GCM_ZTB, ML_ModeEnseignant, ML_Standard, AutoriseModif, 1,
                                        42, 43, 5, TypeMotDePasseOffusque(), {}, TypeMotDePasseOffusque(), resultat,
                                        genres, gestion));
  EXPECT_TRUE(vu->GenresVus.empty());
  EXPECT_FALSE(vu->GestionVue);
  EXPECT_EQ(vu->NumeroVu, 42U);
  // Unlike the token kinds and the security manager, the result is not reset: the performer still
  // finds the value the caller had put there.
  EXPECT_EQ(vu->ResultatVu, RRL_LimiteAtteinte);
  EXPECT_EQ(genres, TypeTableauGenresJetons{GJ_Consult});
  EXPECT_TRUE(gestion);
  EXPECT_EQ(resultat, RRL_LoginOk);
}

// Answers the result it is given, and keeps the information it was asked
// with.
class TGestionnaireIdentificationDeTest : public TImplemente<TObjetInterfacable, IGestionnaireIdentification> {
 public:
  TGestionnaireIdentificationDeTest() : TImplemente(true) {}
  IPtr<IResultatIdentification> Identifier(const IPtr<IInformationsIdentificationUtilisateur>& AInformations) override {
    // Kept under the Quorlane interface, because the test reads the challenge, the answer and the
    // base through its getters.
    Informations = Interroger<IInformationsIdentificationUtilisateurQuorlane>(AInformations);
    return Resultat;
  }
  IPtr<IResultatIdentification> IdentifierDepuisVecteur(const TypeVecteurIdentite&) override { return nullptr; }

  // Null until a test assigns it, and null is the answer for a user nobody recognises.
  IPtr<IResultatIdentification> Resultat;
  IPtr<IInformationsIdentificationUtilisateurQuorlane> Informations;
};

TEST(TLogueurCompletQuorlane, IdentifierUtilisateurCopiesAnOwnMethodResultAndRefusesAnotherKind) {
  const IPtr<TGestionnaireIdentificationDeTest> identification = Creer<TGestionnaireIdentificationDeTest>();
  TLogueurCompletQuorlane logueur(std::make_unique<TLogueurElementaireDeTest>(), identification, nullptr);
  EXPECT_EQ(logueur.GetGestionnaireIdentification(), IPtr<IGestionnaireIdentification>(identification));
  // 9 and "avant" appear in none of the results used below, so finding them again proves that
  // nothing was written.
  uint8_t genre = 9;
  uint32_t demandee = 9, publiee = 9;
  String identite = u"avant";
  TypeSecretAuthentification secret;
  TypeResultatReponseLogin resultat = RRL_LimiteAtteinte;
  // Captures by reference, so all three calls work on the same variables and each one starts from
  // what the previous call left in them.
  const auto identifier = [&] {
    return logueur.IdentifierUtilisateur(KAP_Client, {1, 2}, {3}, ML_VieScolaire, ML_ServiceAuto, u"{service}",
                                         GBD_BasePubliee, u"base", genre, demandee, publiee, identite, secret,
                                         resultat);
  };

  EXPECT_EQ(identifier(), 0);  // nobody recognised: nothing changes
  // Stops here if the information is null, since the getters are called through it next.
  ASSERT_TRUE(identification->Informations);
  // Challenge and answer have different contents, {1, 2} and {3}, so passing one for the other
  // would be caught.
  EXPECT_EQ(identification->Informations->GetDefiIdentification(), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(identification->Informations->GetReponseDefiIdentification(), (std::vector<uint8_t>{3}));
  EXPECT_EQ(identification->Informations->GetMethodeDeLogin(), ML_ServiceAuto);
  EXPECT_EQ(identification->Informations->GetIdentifiantBase(), u"base");
  EXPECT_EQ(genre, 9);
  EXPECT_EQ(identite, u"avant");
  EXPECT_EQ(resultat, RRL_LimiteAtteinte);

  TypeSecretAuthentification trouve;
  trouve.SurNouvelUtilisateur(TypeLoginOffusque(u"jdupont"));
  // The three numbers differ so that each can be followed to its own out value: 2 to genre, 70 to
  // demandee, 71 to publiee. The return value goes from 0 to 1.
  identification->Resultat = Creer<TResultatIdentificationQuorlane>(2, 70, 71, u"Jean Dupont", trouve, RRL_LoginOk);
  EXPECT_EQ(identifier(), 1);
  EXPECT_EQ(genre, 2);
  EXPECT_EQ(demandee, 70U);
  EXPECT_EQ(publiee, 71U);
  EXPECT_EQ(identite, u"Jean Dupont");
  EXPECT_EQ(secret.Login.GetValeur(), u"jdupont");
  EXPECT_EQ(resultat, RRL_LoginOk);

  // This result belongs to another login method. Its name "autre" must not show up in identite,
  // which means the kind is checked before the name is copied.
  identification->Resultat =
      Creer<TResultatIdentificationSaml>(0, 1, 2, 3, u"autre", TypeSecretAuthentification{}, RRL_ErreurCas);
  EXPECT_THROW(static_cast<void>(identifier()), EInvalidCast);
  EXPECT_EQ(identite, u"Jean Dupont");
}

TEST(TLogueurComplet, WithoutPerformerTheLoginAnswersFalseWithEmptyOutValues) {
  // Built without arguments, this one has no performer to delegate to.
  TLogueurCompletParToken logueur;
  TypeTableauGenresJetons genres = {GJ_Modif};
  IPtr<IGestionSecurisationCompteServeur> gestion = Creer<TSecurisationDeTest>();
  TypeResultatReponseLogin resultat = RRL_LoginOk;
  EXPECT_FALSE(logueur.LoguerUtilisateur(KAP_Client, PQL_KX, GCM_ZTB, ML_ModeEnseignant, ML_Standard, AutoriseModif, 1,
                                         42, 43, 5, TypeMotDePasseOffusque(), {}, TypeMotDePasseOffusque(), resultat,
                                         genres, gestion));
  // The reset does not depend on a performer: the GJ_Modif passed in is gone even though the login
  // answered false, so a caller cannot take old token kinds for an answer.
  EXPECT_TRUE(genres.empty());
  EXPECT_FALSE(gestion);
  // Without a performer it also declares itself not concerned by the request.
  EXPECT_FALSE(logueur.EstConcernePar(KAP_Client, ML_ModeEnseignant, ML_Standard));
}

}  // namespace
}  // namespace ql::test_LogueurComplet
