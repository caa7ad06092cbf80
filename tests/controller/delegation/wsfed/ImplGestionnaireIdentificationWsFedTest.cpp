/*
 * Runs the identification manager on SAML 1.1 and 2.0 assertions against a small user base built
 * with real tables and services. A user is looked up by the provider's identifier first, then, if
 * the configuration allows it, by surname and first name. A user found by name is linked to the
 * identifier in the base, so the next login finds him without the names. Each test starts from its
 * own base, and row counts taken before and after a call show whether it recorded anything. The
 * last test covers the profiles drawn from the group claim.
 */
#include "controller/delegation/wsfed/ImplGestionnaireIdentificationWsFedCastellan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/delegation/saml/InterpreteursSamlAssertion.h"
#include "framework/base/Exception.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "security/login/IdentificationUtilisateur.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/controller/delegation/wsfed/AssertionsWsFedDeTest.h"
#include "tests/controller/servicesuti/BaseServicesUTIDeTest.h"

namespace ql::test_ImplGestionnaireIdentificationWsFed {
namespace {

using tests::TJournalMemoire;

// These names must match the claims in the assertion files letter for letter as far as the tests
// go: Param() ties each one to a user attribute, and a claim under another name would count as
// absent.
constexpr char16_t kClaimUpn[] = u"http://schemas.xmlsoap.org/ws/2005/05/identity/claims/upn";
constexpr char16_t kClaimNom[] = u"http://schemas.xmlsoap.org/ws/2005/05/identity/claims/surname";
constexpr char16_t kClaimPrenom[] = u"http://schemas.xmlsoap.org/ws/2005/05/identity/claims/givenname";
constexpr char16_t kClaimGroupe[] = u"http://schemas.xmlsoap.org/claims/Group";

using TAssertionsWsFed = test::TAssertionsWsFedDeTest;

// Wraps an assertion file as the login information a client would send. The kind of login and the
// other arguments stay neutral, since the document alone decides the outcome here.
IPtr<IInformationsIdentificationUtilisateur> Informations(const std::string& AFichier) {
  return Creer<TInformationsIdentificationUtilisateurSaml>(KAP_Client, TypeModeDeLogin{}, GBD_Nul, u"",
                                                            TAssertionsWsFed::Instance().Document(AFichier));
}

TypeParamAuthWsFed Param(bool ARechercheParIdentite) {
  TypeParamAuthWsFed param;
  param.RechercheParIdentite = ARechercheParIdentite;
  param.NamespacesAttributs[auwfIdentifiantUnique] = kClaimUpn;
  param.NamespacesAttributs[auwfNom] = kClaimNom;
  param.NamespacesAttributs[auwfPrenom] = kClaimPrenom;
  param.NamespacesAttributs[auwfGroupe] = kClaimGroupe;
  return param;
}

// A small user base, on the tables and services of a real user base.
class GestionnaireIdentificationSamlKX : public ::testing::Test {
 protected:
  // The three users stand for three states: Jeanne is linked, with an identifier stored in
  // capitals to test case; Paul has no link; Luc is linked to an identifier other than the one his
  // assertion carries.
  GestionnaireIdentificationSamlKX() {
    Jeanne = Ajouter(u"Dupont", u"Jeanne", u"jeanne", u"JDUPONT@ECOLE.EXAMPLE");
    Paul = Ajouter(u"Martin", u"Paul", u"paul");
    Luc = Ajouter(u"Bernard", u"Luc", u"luc", u"autre-id@ecole.example");
  }
  uint32_t Ajouter(const char16_t* ANom, const char16_t* APrenom, const char16_t* ALogin,
                   const char16_t* AIdWsFed = nullptr) {
    // Creer fills this with the user's number in the table, which the link service and the lookups
    // below take as key. It is not the ident that a login result carries.
    uint32_t numero = 0;
    GetServiceUtilisateur(*Banc.Base)->Creer(u"", ANom, APrenom, TypeLoginOffusque(ALogin), {FU_UtilisateurBase}, numero);
    if (AIdWsFed != nullptr) {
      uint32_t source = 0;
      GetServiceIdSourceIdentifiant(*Banc.Base)->Creer(numero, SI_WsFed, TypeLoginOffusque(AIdWsFed), source);
    }
    return numero;
  }
  uint32_t Ident(uint32_t ANumero) const { return Banc.Base->GetTable<TXiUtilisateur>()->GetIdent(ANumero); }
  // Reads the link straight from the table, so a check does not depend on the manager under test.
  // A user without a link gives an empty text.
  String IdWsFed(uint32_t ANumero) const {
    return Banc.Base->GetTable<TXiIdSourceIdentifiant>()->GetIdentifiant(ANumero, SI_WsFed).GetValeur();
  }
  // A new manager at each call, on the same journal and base. What a second login knows of a first
  // one can therefore come only from the base.
  IPtr<TGestionnaireIdentificationSamlKX> Gestionnaire(const TypeParamAuthWsFed& AParam) {
    return Creer<TGestionnaireIdentificationSamlKX>(Journal, AParam, Gestion);
  }

  test::TBaseServicesUTIDeTest Banc;
  // Members are built in the order they are declared, so Banc has to stay above Gestion, which
  // takes its base. Both exist before the constructor's body adds the users.
  IPtr<TGestionBaseUtilisateursDeTest> Gestion = Creer<TGestionBaseUtilisateursDeTest>(Banc.Base);
  IPtr<TJournalMemoire> Journal = Creer<TJournalMemoire>();
  uint32_t Jeanne = 0;
  uint32_t Paul = 0;
  uint32_t Luc = 0;
};

TEST_F(GestionnaireIdentificationSamlKX, FindsTheUserByIdentifierThenByIdentityAndLinksIt) {
  struct TCas {
    const char* Nom;
    std::string Fichier;
    TypeParamAuthWsFed Param;
    uint32_t* Utilisateur;  // nullptr: no result
    std::string Erreur;     // the exception's text, empty: none
    std::vector<String> Journal;
  };
  // A configuration that names no claim for the identifier fails like an assertion that lacks it,
  // with the same texts. The 0 in these texts stands for auwfIdentifiantUnique.
  TypeParamAuthWsFed sansIdentifiant = Param(true);
  sansIdentifiant.NamespacesAttributs[auwfIdentifiantUnique].clear();
  // No case here writes to the base, so their order does not matter. Note the difference between
  // the two fruitless searches: without search by identity a line is logged, while a search that
  // finds nobody of those names logs nothing. Luc's case throws rather than replacing his link.
  const std::vector<TCas> cas = {
      {"SAML 1.1 without the identifier claim", "s1_sans_identifiant.xml", Param(true), nullptr,
       "La revendication 0 obligatoire est manquante", {u"La revendication obligatoire 0 est manquante"}},
      {"SAML 2.0 without the identifier claim", "s2_sans_identifiant.xml", Param(true), nullptr,
       "La revendication 0 obligatoire est manquante", {u"La revendication obligatoire 0 est manquante"}},
      {"no claim configured for the identifier", "s2_jdupont_casse.xml", sansIdentifiant, nullptr,
       "La revendication 0 obligatoire est manquante", {u"La revendication obligatoire 0 est manquante"}},
      {"by identifier, without regard to case", "s2_jdupont_casse.xml", Param(false), &Jeanne, "", {}},
      {"by identifier, whatever the names (SAML 1.1)", "s1_jdupont.xml", Param(true), &Jeanne, "", {}},
      {"unknown, no search by identity", "s1_pmartin.xml", Param(false), nullptr, "",
       {u"Aucun utilisateur n'a été trouvé en base"}},
      {"nobody of those names", "s2_inconnu.xml", Param(true), nullptr, "", {}},
      {"only a user linked to another identifier", "s2_lbernard.xml", Param(true), nullptr,
       "L'utilisateur a été trouvé dans la base mais avec un identifiant Ws-Federation différent de "
       "\"lbernard@ecole.example\".",
       {}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // The journal belongs to the fixture and is shared by the cases, so lines of the previous one
    // must go first.
    Journal->Lignes.clear();
    const std::vector<int32_t> avant = Banc.Compte();
    IPtr<IResultatIdentification> resultat;
    std::string erreur;
    try {
      // The exception is kept as text so that the same checks serve cases that return and cases
      // that throw. An empty text means nothing was thrown, and resultat stays null after a throw.
      resultat = Gestionnaire(c.Param)->Identifier(Informations(c.Fichier));
    } catch (const Exception& e) {
      erreur = StringVersUtf8(e.Message());
    }
    EXPECT_EQ(erreur, c.Erreur);
    EXPECT_EQ(Journal->Lignes, c.Journal);
    EXPECT_EQ(Banc.Compte(), avant) << "nothing recorded";
    if (c.Utilisateur == nullptr) {
      EXPECT_EQ(resultat, nullptr);
      continue;
    }
    const auto saml = Interroger<IResultatIdentificationSaml>(resultat);
    ASSERT_NE(saml, nullptr);
    EXPECT_EQ(saml->GetGenreUtilisateur(), 0);
    // The user's ident, not its place in the table.
    EXPECT_EQ(saml->GetIdentUtilisateurBasePubliee(), Ident(*c.Utilisateur));
    EXPECT_EQ(saml->GetIdentUtilisateurBaseDemandee(), Ident(*c.Utilisateur));
    // The text is surname, first name and login as the base holds them. In the SAML 1.1 case the
    // assertion's names play no part, since the identifier already found the user.
    EXPECT_EQ(saml->GetStrIdentite(), u"Dupont Jeanne (jeanne)");
    EXPECT_EQ(saml->GetResultatReponseLogin(), RRL_LoginOk);
    EXPECT_EQ(saml->GetSecretAuth().Login.GetValeur(), u"jeanne");
  }

  // By identity, one candidate: identified, then linked; found by
  // identifier next time, even without the search by identity.
  Journal->Lignes.clear();
  // The identifier is unknown, and Paul is the one user of those names and has no link. He is
  // returned and the identifier is written to his record, which the direct read below confirms.
  const auto premier = Interroger<IResultatIdentificationSaml>(Gestionnaire(Param(true))->Identifier(Informations("s1_pmartin.xml")));
  ASSERT_NE(premier, nullptr);
  EXPECT_EQ(premier->GetIdentUtilisateurBasePubliee(), Ident(Paul));
  EXPECT_EQ(premier->GetStrIdentite(), u"Martin Paul (paul)");
  EXPECT_EQ(IdWsFed(Paul), u"pmartin@ecole.example");
  // The same file with the same setting gave no result in the table of cases above. It succeeds
  // now through the link alone.
  const auto second = Interroger<IResultatIdentificationSaml>(Gestionnaire(Param(false))->Identifier(Informations("s1_pmartin.xml")));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetIdentUtilisateurBasePubliee(), Ident(Paul));
  EXPECT_TRUE(Journal->Lignes.empty());
  // Luc, linked to another identifier, keeps it.
  EXPECT_EQ(IdWsFed(Luc), u"autre-id@ecole.example");
}

// Two users of the same names cannot be made on a real base (its name
// index is unique): the "Plusieurs utilisateurs..." path is not reachable
// there, and the base refuses the second one.
TEST_F(GestionnaireIdentificationSamlKX, TheBaseRefusesASecondUserOfTheSameNames) {
  // The first user goes through the helper, outside the expected throw, so a failure here would
  // fail the test. The second has a different login, so its refusal is due to the names.
  Ajouter(u"Petit", u"Anne", u"anne1");
  uint32_t numero = 0;
  EXPECT_ANY_THROW(GetServiceUtilisateur(*Banc.Base)
                       ->Creer(u"", u"Petit", u"Anne", TypeLoginOffusque(u"anne2"), {FU_UtilisateurBase}, numero));
}

// Recording the identifier is refused (a session without the right to
// manage the users' security): the login fails, nothing is recorded.
TEST_F(GestionnaireIdentificationSamlKX, AFailingLinkFailsTheLogin) {
  // The session is replaced after the constructor has made the users, because an empty set of
  // rights would also stand in the way of creating them.
  Banc.Accesseur->Session = TSessionUtilisateur::Creer({});
  const std::vector<int32_t> avant = Banc.Compte();
  // This is the login that succeeds and links Paul in the first test. The session is the only
  // difference, so the throw comes from recording the link and not from the search.
  EXPECT_ANY_THROW(static_cast<void>(Gestionnaire(Param(true))->Identifier(Informations("s1_pmartin.xml"))));
  EXPECT_EQ(Banc.Compte(), avant);
  EXPECT_EQ(IdWsFed(Paul), u"");
}

TEST_F(GestionnaireIdentificationSamlKX, ProfilesFromTheGroupClaim) {
  TypeParamAuthWsFed param = Param(false);
  // A profile is given as soon as one of its filter values equals one of the group values. With
  // the groups Profs and Agents, the teachers match on Profs, the technical staff on Agents
  // although X is absent, and the pupils on nothing.
  param.FiltresGroupes[pucProfesseurs].Valeurs = {u"Profs"};
  param.FiltresGroupes[pucPersonnelsTechniques].Valeurs = {u"X", u"Agents"};
  param.FiltresGroupes[pucEleves].Valeurs = {u"Eleves"};
  const auto gestionnaire = Gestionnaire(param);
  // The interpreter is chosen from the document itself, so the same call serves SAML 1.1 and 2.0
  // files. The local variable keeps the document alive while the interpreter reads it.
  const auto profils = [&](const std::string& AFichier, const TGestionnaireIdentificationSaml& AGestionnaire) {
    const TDocumentDOM document = TAssertionsWsFed::Instance().Document(AFichier);
    const IPtr<IInterpreteurSamlAssertion> interpreteur = TFabriqueInterpreteurSamlAssertion::GetInterpreteur(*document);
    return AGestionnaire.ProfilsUtilisateur(*interpreteur);
  };
  EXPECT_EQ(profils("s1_profils.xml", *gestionnaire), (TypeProfilsUtilisateurCas{pucProfesseurs, pucPersonnelsTechniques}));
  EXPECT_EQ(profils("s2_jdupont_casse.xml", *gestionnaire),
            (TypeProfilsUtilisateurCas{pucProfesseurs, pucPersonnelsTechniques}));
  // A value differing only by case selects nothing; no group claim, nothing.
  EXPECT_EQ(profils("s2_profils_casse.xml", *gestionnaire), TypeProfilsUtilisateurCas{});
  EXPECT_EQ(profils("s2_inconnu.xml", *gestionnaire), TypeProfilsUtilisateurCas{});
  TypeParamAuthWsFed sansGroupe = param;
  // The filters and the file are those that gave two profiles above. Without a configured group
  // claim there is nothing to compare them with.
  sansGroupe.NamespacesAttributs[auwfGroupe].clear();
  EXPECT_EQ(profils("s1_profils.xml", *Gestionnaire(sansGroupe)), TypeProfilsUtilisateurCas{});

  // The other attributes: empty when not configured or absent.
  const TDocumentDOM document = TAssertionsWsFed::Instance().Document("s2_jdupont_casse.xml");
  const IPtr<IInterpreteurSamlAssertion> interpreteur = TFabriqueInterpreteurSamlAssertion::GetInterpreteur(*document);
  EXPECT_EQ(gestionnaire->ValeurAttribut(*interpreteur, auwfPrenom), u"Jeanne");
  EXPECT_EQ(gestionnaire->ValeursAttribut(*interpreteur, auwfGroupe), (std::vector<String>{u"Profs", u"Agents"}));
  // An attribute without a configured claim gives an empty text here, unlike the identifier, whose
  // absence makes a login throw. EstAttributRenseigne tells whether a claim is configured.
  EXPECT_EQ(gestionnaire->ValeurAttribut(*interpreteur, auwfCodePostal), u"");
  EXPECT_FALSE(gestionnaire->EstAttributRenseigne(auwfCodePostal));
  try {
    // The vector form throws, even for an empty vector, and its message is the name of the method.
    static_cast<void>(gestionnaire->IdentifierDepuisVecteur({}));
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"TGestionnaireIdentificationSaml.Identifier2");
  }
}

}  // namespace
}  // namespace ql::test_ImplGestionnaireIdentificationWsFed
