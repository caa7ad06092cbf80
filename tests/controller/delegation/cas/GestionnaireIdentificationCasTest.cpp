/*
 * Checks the two ways of finding a user from CAS data: from a server's answer, by recorded
 * identifier and then by name, or from an enciphered challenge. The fixture offers a user base and
 * helpers to fill and read it; each manager it makes works on that same base, so what one records
 * the next one sees. Failures come in three forms that the tests keep apart: a CAS exception with
 * its code, a plain exception, and a null result when a challenge matches nobody.
 */
#include "controller/delegation/cas/GestionnaireIdentificationCas.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/delegation/cas/InformationsIdentificationUtilisateurCas.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/servicesuti/BaseServicesUTIDeTest.h"

namespace ql::test_GestionnaireIdentificationCas {
namespace {

// An answer the test suite's CAS server gave (tests/fixtures/cas/).
TDocumentDOM Reponse(const std::string& ANom) {
  return TXMLUtils::ChargerDocument(Utf8VersString((DossierFixtures() / "cas" / ANom).string()));
}

// ASaml has to agree with the kind of file: true for the saml-validate answers, false for the
// service-validate one. Nothing here deduces it from the document.
IPtr<IInformationsIdentificationUtilisateur> Informations(const std::string& AFichier, bool ASaml) {
  const TDocumentDOM document = Reponse(AFichier);
  const TNoeudDOM racine = document->ElementRacine();
  return Creer<TInformationsIdentificationUtilisateurSamlCas>(KAP_Client, TypeModeDeLogin{}, document, racine, ASaml,
                                                              GBD_Nul, u"");
}

// A small user base on the users and identifier-source tables of a real
// user base.
class GestionnaireIdentificationCas : public ::testing::Test {
 protected:
  // Returns the number the service assigned. Leaving AIdCas null creates a user who has never
  // connected through CAS.
  uint32_t Ajouter(const char16_t* ANom, const char16_t* APrenom, const char16_t* ALogin,
                   const char16_t* AIdCas = nullptr) {
    uint32_t numero = 0;
    GetServiceUtilisateur(*Banc.Base)
        ->Creer(u"", ANom, APrenom, TypeLoginOffusque(ALogin), {FU_UtilisateurBase}, numero);
    if (AIdCas != nullptr) GetServiceUtilisateur(*Banc.Base)->ModifierIdentifiantCAS(numero, AIdCas);
    return numero;
  }
  // Reads the stored identifier straight from the table, so a test can verify what an
  // identification wrote without going through the manager.
  String IdCas(uint32_t ANumero) const {
    return Banc.Base->GetTable<TXiIdSourceIdentifiant>()->GetIdentifiant(ANumero, SI_Cas).GetValeur();
  }
  uint32_t Ident(uint32_t ANumero) const { return Banc.Base->GetTable<TXiUtilisateur>()->GetIdent(ANumero); }
  // A new manager for each call, with only the first-connection mode chosen. Initialiser runs
  // before the mode is set so that it cannot replace it.
  IPtr<TGestionnaireIdentificationSamlCasCastellan> Gestionnaire(TypeModePremiereConnexionCas AMode) {
    TypeParamAuthCas param;
    param.Initialiser();
    param.ModePremiereConnexion = AMode;
    return Creer<TGestionnaireIdentificationSamlCasCastellan>(nullptr, param, TGUID{}, TGUID{}, Gestion);
  }

  // Must be declared before Gestion, whose initialiser uses Banc.Base.
  test::TBaseServicesUTIDeTest Banc;
  IPtr<TGestionBaseUtilisateursDeTest> Gestion = Creer<TGestionBaseUtilisateursDeTest>(Banc.Base);
};

// The TExceptionCas kind of AAppel, or nothing.
std::optional<TypeErreurCAS> ErreurCas(const std::function<void()>& AAppel, String* AMessage = nullptr) {
  // Only TExceptionCas is turned into a value. Another kind of exception leaves this function and
  // fails the test, and an empty result means that nothing was thrown.
  try {
    AAppel();
  } catch (const TExceptionCas& e) {
    if (AMessage) *AMessage = e.Message();
    return e.ErreurCas();
  }
  return std::nullopt;
}

TEST_F(GestionnaireIdentificationCas, UnIdentifiantEnregistreOuUnSeulHomonyme) {
  // The second Dupont makes the surname alone ambiguous; the first name is needed to reach Jeanne.
  const uint32_t dupont = Ajouter(u"Dupont", u"Jeanne", u"jeanne");
  Ajouter(u"Dupont", u"Pierre", u"pierre");
  const auto gestionnaire = Gestionnaire(mpcChercherParIdentite);
  // First connection: found by name, the identifier recorded.
  auto resultat = InterfaceExigee<IResultatIdentificationSamlCas>(
      gestionnaire->Identifier(Informations("saml-validate-jdupont.xml", true)));
  EXPECT_EQ(resultat->GetIdentUtilisateurBasePubliee(), Ident(dupont));
  EXPECT_EQ(resultat->GetIdentUtilisateurBaseDemandee(), Ident(dupont));
  EXPECT_EQ(resultat->GetStrIdentite(), u"Dupont Jeanne (jeanne)");
  EXPECT_FALSE(resultat->GetEchec());
  // Identification has a side effect: the name search stored the CAS identifier. The next call
  // depends on it, as its answer carries no names.
  EXPECT_EQ(IdCas(dupont), u"jdupont");
  // Next time by identifier, even from an answer without names.
  resultat = InterfaceExigee<IResultatIdentificationSamlCas>(
      gestionnaire->Identifier(Informations("service-validate-succes.xml", false)));
  EXPECT_EQ(resultat->GetIdentUtilisateurBasePubliee(), Ident(dupont));

  // An identifier already recorded needs no name attribute.
  const uint32_t sans = Ajouter(u"Autre", u"Personne", u"autre", u"sansattribut");
  resultat = InterfaceExigee<IResultatIdentificationSamlCas>(
      gestionnaire->Identifier(Informations("saml-validate-sansattribut.xml", true)));
  EXPECT_EQ(resultat->GetIdentUtilisateurBasePubliee(), Ident(sans));
}

TEST_F(GestionnaireIdentificationCas, LesCasSansIdentification) {
  // Someone is in the base, but neither the name nor an identifier matches the answers used below.
  Ajouter(u"Martin", u"Paul", u"paul1");
  // Without SAML, an unrecorded identifier fails in every mode.
  for (const TypeModePremiereConnexionCas mode :
       {mpcChercherParIdentite, mpcChercherParIdProduit, mpcDoubleAuth, mpcRefuserAcces}) {
    String message;
    EXPECT_EQ(
        ErreurCas(
            [&] {
              static_cast<void>(Gestionnaire(mode)->Identifier(Informations("service-validate-succes.xml", false)));
            },
            &message),
        eCAS_AucunTrouve_IdCAS_sansSAML);
    EXPECT_NE(message.find(u"L'utilisateur n'a pas été trouvé dans la base avec l'identifiant CAS \"jdupont\""),
              String::npos);
  }
  EXPECT_EQ(
      ErreurCas([&] {
        // Refusing is the outcome for an unrecorded identifier even when the answer carries a
        // name; the code differs from the one given without SAML.
        static_cast<void>(Gestionnaire(mpcRefuserAcces)->Identifier(Informations("saml-validate-jdupont.xml", true)));
      }),
      eCAS_AucunTrouve_IdCAS_avecSAML);
  // Nobody of that name.
  EXPECT_EQ(ErreurCas([&] {
              static_cast<void>(
                  Gestionnaire(mpcChercherParIdentite)->Identifier(Informations("saml-validate-jdupont.xml", true)));
            }),
            eCAS_AucunTrouve_Identite);
  // The two modes not done here are plain errors.
  const struct {
    TypeModePremiereConnexionCas Mode;
    const char16_t* Message;
  } simples[] = {
      {mpcChercherParIdProduit, u"N'est pas une sélection \"mode de première connexion\" valable pour VELMORA"},
      {mpcDoubleAuth, u"Ce mode de première connexion n' pas encore implémenté"},
  };
  // These modes fail only once a SAML answer with an unknown identifier reaches them; without SAML
  // the loop above got the CAS error in the same modes.
  for (const auto& c : simples) {
    // The CAS handler stands before the general one, which would otherwise take that exception too
    // and hide the difference.
    try {
      static_cast<void>(Gestionnaire(c.Mode)->Identifier(Informations("saml-validate-jdupont.xml", true)));
      ADD_FAILURE() << "no error";
    } catch (const TExceptionCas&) {
      ADD_FAILURE() << "a CAS error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
  // The base itself refuses a second user of the same name and first name,
  // so the lookup finds one at most.
  uint32_t numero = 0;
  // The login is new and the names differ only in case from "Martin Paul", so the refusal comes
  // from the name, compared without regard to case.
  EXPECT_ANY_THROW(GetServiceUtilisateur(*Banc.Base)
                       ->Creer(u"", u"MARTIN", u"paul", TypeLoginOffusque(u"paul2"), {FU_UtilisateurBase}, numero));
}

// The answer's identifier, jdupont, is unknown, so the search by name finds Jeanne, who already
// has another one. Recording the new identifier is refused by the user service, hence a plain
// exception and not a CAS one.
TEST_F(GestionnaireIdentificationCas, LeServiceRefuseUnHomonymeDejaLie) {
  const uint32_t dupont = Ajouter(u"Dupont", u"Jeanne", u"jeanne", u"autre-id");
  try {
    static_cast<void>(
        Gestionnaire(mpcChercherParIdentite)->Identifier(Informations("saml-validate-jdupont.xml", true)));
    ADD_FAILURE() << "no error";
  } catch (const TExceptionCas&) {
    ADD_FAILURE() << "a CAS error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(u"Modification de l'identifiant CAS interdite car une valeur est déjà renseignée"),
              String::npos)
        << StringVersUtf8(e.Message());
  }
  // The failed attempt must leave the existing link as it was.
  EXPECT_EQ(IdCas(dupont), u"autre-id");
}

TEST_F(GestionnaireIdentificationCas, LeDefiNeReconnaitQueLeBonIdentifiant) {
  // A user without a CAS identifier is in the base too, and must not disturb the search or be
  // taken for a match.
  Ajouter(u"Sans", u"Identifiant", u"sans");
  const uint32_t a = Ajouter(u"Alpha", u"Anne", u"anne", u"id-alpha");
  Ajouter(u"Beta", u"Bruno", u"bruno", u"id-beta");
  // 17 bytes, one more than an AES block, so the comparison has to hold beyond the first block.
  const std::vector<uint8_t> defi = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  const auto gestionnaire = Creer<TGestionnaireIdentificationCas>(Gestion);
  // Plays the caller's side: it sends the challenge in clear together with the same bytes
  // enciphered under a key derived from the CAS identifier. The identifier itself is not sent, so
  // the manager has to find whose identifier gives that cipher.
  const auto informations = [&](StringView ACle) {
    return Creer<TInformationsIdentificationUtilisateurCas>(KAP_Client, TypeModeDeLogin{}, defi,
                                                            ChiffreurAESDepuisSecretChaine(ACle)->Chiffrer(defi));
  };
  const auto resultat =
      InterfaceExigee<IResultatIdentificationCas>(gestionnaire->Identifier(informations(u"id-alpha")));
  EXPECT_EQ(resultat->GetIdentUtilisateurBasePubliee(), Ident(a));
  EXPECT_EQ(resultat->GetIdentUtilisateurBaseDemandee(), Ident(a));
  EXPECT_EQ(resultat->GetIdentifiantCas(), u"id-alpha");
  EXPECT_EQ(resultat->GetStrIdentite(), u"Alpha Anne (anne)");
  // An identifier nobody has gives null, not an exception, unlike the search from a server's
  // answer.
  EXPECT_EQ(gestionnaire->Identifier(informations(u"id-gamma")), nullptr);
  // The identifier serves as key material, so a difference in case is enough to match nobody.
  EXPECT_EQ(gestionnaire->Identifier(informations(u"ID-ALPHA")), nullptr);
  try {
    // The vector form is refused with an exception whatever its content; here the vector is empty.
    static_cast<void>(gestionnaire->IdentifierDepuisVecteur({}));
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"TGestionnaireIdentificationCas.Identifier2");
  }
}

}  // namespace
}  // namespace ql::test_GestionnaireIdentificationCas
