/*
 * Checks two tables tied to users: the login a user has at each identity source, and the
 * connection sources already known for a user. The first is searched by source and login without
 * regard to case or accents; the second is searched by enciphered values that have to match once
 * deciphered. Each test creates its users first, because a record for a user that does not exist
 * is refused. The helpers return the numbers of the new records, and the searches are then
 * expected to give these back, or 0 for a miss.
 */
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_SourcesIdentifiantBU {
namespace {

using TNumeros = std::vector<uint32_t>;

// Adds to the test base the two tables under test and short ways to fill them. The creations go
// through CreerArticle unguarded, so a refused record reaches the test as an exception.
struct TBase : TBaseUtilisateursDeTest {
  // The record's first field is passed as 0; the tests go by the number that CreerArticle returns.
  uint32_t CreerIdentifiant(uint32_t AUtilisateur, TypeSrcIdentifiant ASource, StringView AIdentifiant) {
    return Sources->CreerArticle(TypeIdSourceIdentifiant{0, AUtilisateur, ASource, TypeLoginOffusque(AIdentifiant)});
  }
  // The three texts are enciphered here, so the tests can write them in clear while the record
  // holds only enciphered values.
  uint32_t CreerSource(uint32_t AUtilisateur, TypeGenreSourceConnexion AGenre, StringView AIdentifiant,
                       StringView ALibelle, StringView ASaisi) {
    TypeSourceConnexionConnue source;
    source.NumeroUtilisateur = AUtilisateur;
    source.Genre = AGenre;
    source.IdentifiantSysteme = Connues->ChiffrerChaine(AIdentifiant);
    source.LibelleSysteme = Connues->ChiffrerChaine(ALibelle);
    source.LibelleSaisi = Connues->ChiffrerChaine(ASaisi);
    return Connues->CreerArticle(source);
  }
  // A value enciphered anew, as a caller's lookup carries it.
  TypeChaineChiffree Chiffre(StringView ATexte) { return Connues->ChiffrerChaine(ATexte); }

  // Base belongs to the inherited part, which is built before these members, so it can already be
  // used in their initialisers.
  TXiIdSourceIdentifiant* Sources = Base->GetTable<TXiIdSourceIdentifiant>();
  TXiSourceConnexionConnue* Connues = Base->GetTable<TXiSourceConnexionConnue>();
};

TEST(XiIdSourceIdentifiant, IdentifiersMatchWithoutRegardToCaseOrAccents) {
  TBase b;
  const uint32_t helene = b.CreerUtilisateur(u"helene");
  const uint32_t autre = b.CreerUtilisateur(u"autre");
  const uint32_t cas = b.CreerIdentifiant(helene, SI_Cas, u"Hélène.Dupré");
  // The same text as the line above but at another source and for another user: the login has to
  // be unique within one source only.
  const uint32_t ldap = b.CreerIdentifiant(autre, SI_LDap, u"Hélène.Dupré");

  // The stored spelling, then the text without accents in capitals and in small letters, then
  // accents with mixed case; the four must lead to the same records.
  for (const StringView cherche : {u"Hélène.Dupré", u"HELENE.DUPRE", u"helene.dupre", u"hélène.DUPRÉ"}) {
    SCOPED_TRACE(StringVersUtf8(String(cherche)));
    EXPECT_EQ(b.Sources->ChercherNumeroParIdentifiant(SI_Cas, TypeLoginOffusque(cherche)), cas);
    EXPECT_EQ(b.Sources->GetNumeroUtilisateur(SI_Cas, TypeLoginOffusque(cherche)), helene);
    EXPECT_EQ(b.Sources->GetNumeroUtilisateur(SI_LDap, TypeLoginOffusque(cherche)), autre);
  }
  EXPECT_EQ(b.Sources->ChercherNumeroParIdentifiant(SI_LDap, TypeLoginOffusque(u"HELENE.dupre")), ldap);
  // Unknown at that source, or another text.
  EXPECT_EQ(b.Sources->GetNumeroUtilisateur(SI_Saml, TypeLoginOffusque(u"helene.dupre")), 0u);
  // One letter more than the stored login: case and accents are ignored, but the rest of the text
  // has to match in full.
  EXPECT_EQ(b.Sources->GetNumeroUtilisateur(SI_Cas, TypeLoginOffusque(u"helene.dupret")), 0u);
  // One identifier per source, whatever its case; one record per user and source.
  EXPECT_ANY_THROW(b.CreerIdentifiant(autre, SI_Cas, u"HELENE.DUPRE"));
  // Here the login is new and the user already has a record at SI_Cas; in the line above it is the
  // reverse, a user without one and a login that is taken. Each refusal thus tests one key alone.
  EXPECT_ANY_THROW(b.CreerIdentifiant(helene, SI_Cas, u"autre.login"));
  // Every record belongs to a live user.
  EXPECT_ANY_THROW(b.CreerIdentifiant(0, SI_Saml, u"x"));
  // No user was created under 999, so a number that is not 0 is not enough: the user must exist.
  EXPECT_ANY_THROW(b.CreerIdentifiant(999, SI_Saml, u"x"));
  // The four refused creations added nothing to the two records made at the start.
  EXPECT_EQ(b.Sources->GetNbArticles(), 2);
}

TEST(XiIdSourceIdentifiant, AUsersRecordsComeBySourceAndAMissingOneIsAnEmptyLogin) {
  TBase b;
  const uint32_t u = b.CreerUtilisateur(u"u");
  const uint32_t v = b.CreerUtilisateur(u"v");
  // The three records are created in the order saml, heberge, wsfed and expected back as wsfed,
  // heberge, saml, which shows that the list follows the source and not the creation.
  const uint32_t saml = b.CreerIdentifiant(u, SI_Saml, u"s");
  const uint32_t heberge = b.CreerIdentifiant(u, SI_BaseHeberge, u"h");
  const uint32_t wsfed = b.CreerIdentifiant(u, SI_WsFed, u"w");
  const uint32_t autre = b.CreerIdentifiant(v, SI_Cas, u"c");
  EXPECT_EQ(b.Sources->GetNumerosParUtilisateur(u), (TNumeros{wsfed, heberge, saml}));
  EXPECT_EQ(b.Sources->GetNumerosParUtilisateur(v), TNumeros{autre});
  EXPECT_EQ(b.Sources->GetNumerosParUtilisateur(999), TNumeros{});
  EXPECT_EQ(b.Sources->ChercherNumero(u, SI_BaseHeberge), heberge);
  EXPECT_EQ(b.Sources->ChercherNumero(u, SI_Cas), 0u);

  EXPECT_EQ(b.Sources->GetIdentifiant(u, SI_Saml).GetValeur(), u"s");
  // Three ways to miss: two users who have records, but not at that source, and a user number that
  // does not exist.
  for (const auto& [utilisateur, source] : {std::pair{u, SI_Cas}, std::pair{v, SI_WsFed}, std::pair{999u, SI_Cas}}) {
    const TypeLoginOffusque vide = b.Sources->GetIdentifiant(utilisateur, source);
    // A miss raises nothing: the answer is a defined login, and its comparison mode is exactly
    // coIgnoreCase.
    EXPECT_TRUE(vide.EstDefinie());
    EXPECT_EQ(vide.GetValeur(), u"");
    EXPECT_EQ(vide.ModeComparaison, TCompareOptions{coIgnoreCase});
  }
}

TEST(XiSourceConnexionConnue, LookupsMatchOnlyTheSameUserKindAndDecipheredValues) {
  TBase b;
  const uint32_t u = b.CreerUtilisateur(u"u");
  const uint32_t v = b.CreerUtilisateur(u"v");
  // The three records share one system identifier, so only the user and the kind can tell them
  // apart; tel and telV even have the same labels.
  const uint32_t tel = b.CreerSource(u, GSC_ApplicationMobile, u"id-tel", u"Pixel", u"Mon téléphone");
  const uint32_t pc = b.CreerSource(u, GSC_Navigateur, u"id-tel", u"Firefox", u"Bureau");
  const uint32_t telV = b.CreerSource(v, GSC_ApplicationMobile, u"id-tel", u"Pixel", u"Mon téléphone");

  // The value sought is enciphered again for each search instead of being taken from the record,
  // so a match has to rest on the deciphered text.
  EXPECT_EQ(b.Connues->ChercherNumero(u, GSC_ApplicationMobile, b.Chiffre(u"id-tel")), tel);
  EXPECT_EQ(b.Connues->ChercherNumero(u, GSC_Navigateur, b.Chiffre(u"id-tel")), pc);
  EXPECT_EQ(b.Connues->ChercherNumero(v, GSC_ApplicationMobile, b.Chiffre(u"id-tel")), telV);
  EXPECT_EQ(b.Connues->ChercherNumero(v, GSC_Navigateur, b.Chiffre(u"id-tel")), 0u);
  EXPECT_EQ(b.Connues->ChercherNumero(u, GSC_ClientLourd, b.Chiffre(u"id-tel")), 0u);
  // The stored identifier less its last letter: a beginning is not a match.
  EXPECT_EQ(b.Connues->ChercherNumero(u, GSC_ApplicationMobile, b.Chiffre(u"id-te")), 0u);

  // The search by labels needs both labels as well as the user and the kind.
  EXPECT_EQ(b.Connues->ChercherNumeroParLibelles(u, GSC_ApplicationMobile, b.Chiffre(u"Pixel"),
                                                 b.Chiffre(u"Mon téléphone")),
            tel);
  EXPECT_EQ(b.Connues->ChercherNumeroParLibelles(v, GSC_ApplicationMobile, b.Chiffre(u"Pixel"),
                                                 b.Chiffre(u"Mon téléphone")),
            telV);
  // The first label is right and the second is not, which is enough to miss.
  EXPECT_EQ(
      b.Connues->ChercherNumeroParLibelles(u, GSC_ApplicationMobile, b.Chiffre(u"Pixel"), b.Chiffre(u"Autre")), 0u);
  // Both labels exist for this user but under GSC_ApplicationMobile; the browser record has
  // others, so the kind makes this a miss.
  EXPECT_EQ(
      b.Connues->ChercherNumeroParLibelles(u, GSC_Navigateur, b.Chiffre(u"Pixel"), b.Chiffre(u"Mon téléphone")), 0u);

  // Level 1 of the labels' index: the user's sources by kind.
  EXPECT_EQ(b.Connues->GetNumerosParUtilisateur(u), (TNumeros{tel, pc}));
  EXPECT_EQ(b.Connues->GetNumerosParUtilisateur(v), TNumeros{telV});
  // Both keys unique; a source belongs to a live user.
  EXPECT_ANY_THROW(b.CreerSource(u, GSC_ApplicationMobile, u"id-tel", u"Autre", u"Autre"));
  // The identifier is new but both labels repeat those of tel; the line above repeats the
  // identifier with new labels. Each creation thus runs into only one of the two keys.
  EXPECT_ANY_THROW(b.CreerSource(u, GSC_ApplicationMobile, u"id-autre", u"Pixel", u"Mon téléphone"));
  EXPECT_ANY_THROW(b.CreerSource(0, GSC_ApplicationMobile, u"x", u"y", u"z"));
}

}  // namespace
}  // namespace ql::test_SourcesIdentifiantBU
