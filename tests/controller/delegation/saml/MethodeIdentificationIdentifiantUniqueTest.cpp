/*
 * Runs TMethodeIdentificationIdentifiantUniqueKX against a small user base and checks which user
 * an identity vector leads to. TBase fills the user and identifier tables,
 * TGestionBaseUtilisateursDeTest hands that base to the method, and the method writes to an
 * in-memory journal. The first test walks a table of keys, source kinds and vectors and asks by
 * both entry points: from an authentication result, which leaves the journal empty, then from the
 * bare vector, which adds a line. The second test starts with no base and gives one later to the
 * same objects.
 */
#include "controller/delegation/saml/MethodeIdentificationIdentifiantUnique.h"

#include <gtest/gtest.h>

#include <vector>

#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "framework/base/Format.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_MethodeIdentificationIdentifiantUnique {
namespace {

using tests::TJournalMemoire;

// Base is inherited, so it exists before Sources is initialised, and Sources is set before the
// constructor body runs although it is declared below it. Sources points into a table of Base and
// must not be used after it.
struct TBase : TBaseUtilisateursDeTest {
  TBase() {
    // A user gone before: the others' places in the table are not their
    // idents.
    static_cast<void>(Utilisateurs->SupprimerArticle(CreerUtilisateur(u"parti")));
    TypeUtilisateur article = UtilisateurNomme(u"Dupré");
    article.Prenom = u"Hélène";
    article.SecretAuthentification.Login = TypeLoginOffusque(u"hdupre");
    Helene = Utilisateurs->CreerArticle(article);
    Autre = CreerUtilisateur(u"autre");
    Sources->CreerArticle(TypeIdSourceIdentifiant{0, Helene, SI_Saml, TypeLoginOffusque(u"helene@idp.exemple")});
    // The same text recorded for CAS names another user.
    Sources->CreerArticle(TypeIdSourceIdentifiant{0, Autre, SI_Cas, TypeLoginOffusque(u"cas@idp.exemple")});
    // With a SAML identifier for each user, one vector can lead to Helene by NameId and to Autre
    // by uid, so reading the wrong key shows.
    Sources->CreerArticle(TypeIdSourceIdentifiant{0, Autre, SI_Saml, TypeLoginOffusque(u"autre-uid")});
  }
  TXiIdSourceIdentifiant* Sources = Base->GetTable<TXiIdSourceIdentifiant>();
  uint32_t Helene = 0;
  uint32_t Autre = 0;
};

TypeVecteurIdentite Vecteur(std::initializer_list<std::pair<StringView, StringView>> APaires) {
  TypeVecteurIdentite vecteur;
  for (const auto& [cle, valeur] : APaires) vecteur.Add(String(cle), String(valeur));
  return vecteur;
}

TEST(MethodeIdentificationIdentifiantUnique, FindsTheUserOfTheKeysValueAmongTheIdentifiersOfItsSourceKind) {
  TBase b;
  // Were the two equal, the GetIdent comparisons below would also pass for a method that returned
  // the place in the table.
  ASSERT_NE(b.Utilisateurs->GetIdent(b.Helene), b.Helene);
  // The display name, in the identification's text and line.
  ASSERT_NE(b.Utilisateurs->GetNomAffiche(b.Helene, 5).find(u"Dupré"), String::npos);

  // Utilisateur is a place in the table, as CreerArticle returned it. Journal is filled for
  // failures; for a user who is found the loop works out the expected line.
  struct TCas {
    const char* Nom;
    StringView Cle;
    TypeSrcIdentifiant Source;
    TypeVecteurIdentite Vecteur;
    uint32_t Utilisateur;  // 0: nobody
    std::vector<String> Journal;  // of a failure
  };
  const TCas cas[] = {
      {"empty key means NameId", u"", SI_Saml,
       Vecteur({{u"NameId", u"helene@idp.exemple"}, {u"uid", u"autre-uid"}}), b.Helene, {}},
      {"identifiers compare as logins do", u"", SI_Saml, Vecteur({{u"NameId", u"HELENE@IDP.EXEMPLE"}}), b.Helene, {}},
      {"another key", u"uid", SI_Saml, Vecteur({{u"NameId", u"helene@idp.exemple"}, {u"uid", u"autre-uid"}}),
       b.Autre, {}},
      {"a CAS identifier is no SAML user", u"", SI_Saml, Vecteur({{u"NameId", u"cas@idp.exemple"}}), 0,
       {Format(MethodeIdentificationIdentifiantUnique_RS_AucunUtilisateur_S, String(u"cas@idp.exemple"))}},
      {"the same identifier for CAS", u"", SI_Cas, Vecteur({{u"NameId", u"cas@idp.exemple"}}), b.Autre, {}},
      {"the key is absent", u"", SI_Saml, Vecteur({{u"nameid", u"helene@idp.exemple"}}), 0,
       {Format(MethodeIdentificationIdentifiantUnique_RS_CleAbsente_S, String(u"NameId"))}},
      {"an empty vector, another key", u"mail", SI_Saml, Vecteur({}), 0,
       {Format(MethodeIdentificationIdentifiantUnique_RS_CleAbsente_S, String(u"mail"))}},
      {"an empty value", u"", SI_Saml, Vecteur({{u"NameId", u""}}), 0,
       {Format(MethodeIdentificationIdentifiantUnique_RS_AucunUtilisateur_S, String())}},
  };
  const IPtr<TGestionBaseUtilisateursDeTest> gestion = Creer<TGestionBaseUtilisateursDeTest>(b.Base.get());
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // A new journal for each case lets Lignes be compared whole with the lines of that case.
    const IPtr<TJournalMemoire> journal = Creer<TJournalMemoire>();
    const IPtr<TMethodeIdentificationIdentifiantUniqueKX> methode =
        Creer<TMethodeIdentificationIdentifiantUniqueKX>(journal, gestion, c.Cle, c.Source);
    TResultatAuthentification authentification;
    authentification.FVecteurIdentite = c.Vecteur;

    // Through the authentication's result: the same user, nothing journalled.
    const IPtr<IResultatIdentification> silencieux = methode->IdentifierDepuisResultat(authentification);
    // This call has to come before the one on the bare vector, which writes to the same journal.
    EXPECT_EQ(silencieux != nullptr, c.Utilisateur != 0);
    EXPECT_TRUE(journal->Lignes.empty());

    const IPtr<IResultatIdentification> resultat = methode->IdentifierDepuisVecteur(c.Vecteur);
    if (c.Utilisateur == 0) {
      EXPECT_EQ(journal->Lignes, c.Journal);
      EXPECT_EQ(resultat, nullptr);
      continue;
    }
    // The user's display name and the identifier in clear.
    const String texte =
        Format(u"%s (%s)", b.Utilisateurs->GetNomAffiche(c.Utilisateur, 5), c.Vecteur.GetValue(methode->Cle()));
    EXPECT_EQ(journal->Lignes,
              std::vector<String>{Format(MethodeIdentificationIdentifiantUnique_RS_IdentificationReussie_S, texte)});
    const IPtr<IResultatIdentificationSamlAssertion> saml = Interroger<IResultatIdentificationSamlAssertion>(resultat);
    ASSERT_NE(saml, nullptr);
    EXPECT_EQ(saml->GetGenreUtilisateur(), 0);
    // The user's ident.
    const uint32_t ident = b.Utilisateurs->GetIdent(c.Utilisateur);
    EXPECT_EQ(saml->GetIdentUtilisateurBasePubliee(), ident);
    EXPECT_EQ(saml->GetIdentUtilisateurBaseDemandee(), ident);
    EXPECT_EQ(saml->GetResultatReponseLogin(), RRL_LoginOk);
    // The login comes from the user's own record, hdupre for Helene, and not from the identifier
    // in the vector.
    EXPECT_EQ(saml->GetSecretAuth().Login.GetValeur(), b.Utilisateurs->GetLogin(c.Utilisateur).GetValeur());
    EXPECT_EQ(silencieux->GetIdentUtilisateurBasePubliee(), ident);
    EXPECT_EQ(saml->GetStrIdentite(), texte);
  }
}

TEST(MethodeIdentificationIdentifiantUnique, WithoutAnOpenUserBaseNobodyIsRecognised) {
  TBase b;
  const IPtr<TGestionBaseUtilisateursDeTest> gestion = Creer<TGestionBaseUtilisateursDeTest>(nullptr);
  const IPtr<TJournalMemoire> journal = Creer<TJournalMemoire>();
  const IPtr<TMethodeIdentificationIdentifiantUniqueKX> methode =
      Creer<TMethodeIdentificationIdentifiantUniqueKX>(journal, gestion, u"", SI_Saml);
  // The empty key has already become NameId here, before a vector is seen.
  EXPECT_EQ(methode->Cle(), u"NameId");
  // Having no base gives the same answer as an unknown identifier: null, and a line naming the
  // value.
  EXPECT_EQ(methode->IdentifierDepuisVecteur(Vecteur({{u"NameId", u"helene@idp.exemple"}})), nullptr);
  EXPECT_EQ(journal->Lignes, std::vector<String>{Format(MethodeIdentificationIdentifiantUnique_RS_AucunUtilisateur_S,
                                                        String(u"helene@idp.exemple"))});
  // Once a base is open the same vector identifies.
  gestion->SetBase(b.Base.get());
  // The method was built while the manager had no base, so it has to ask the manager at each
  // identification rather than keep what it found at construction.
  EXPECT_NE(methode->IdentifierDepuisVecteur(Vecteur({{u"NameId", u"helene@idp.exemple"}})), nullptr);
}

}  // namespace
}  // namespace ql::test_MethodeIdentificationIdentifiantUnique
