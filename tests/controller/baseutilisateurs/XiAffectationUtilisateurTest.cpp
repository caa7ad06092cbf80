/*
 * Checks what a user may do on each data server according to the profile assigned there. Each test
 * builds a TAffectations, which comes with two servers and two profiles, adds users with chosen
 * flags, assigns some of them and queries the assignment table or the user queries of the base.
 * The SPR user is the exception to the general path: its rights come from its designation and need
 * no record. The last test covers the accounts attached to the servers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_XiAffectationUtilisateur {
namespace {

using TNumeros = std::vector<uint32_t>;

// Two data servers, an administrators' profile and a modification profile.
struct TAffectations : TBaseUtilisateursDeTest {
  // Hides the inherited Affecter, which takes model, profile and user; here the order is user,
  // server, profile. All are plain numbers, so a swapped argument still compiles. The record
  // starts from NouveauContenu to keep the table's defaults for the fields not set here.
  uint32_t Affecter(uint32_t AUtilisateur, uint32_t AServeur, uint32_t AGroupe) {
    TypeAffectationUtilisateur affectation = Table->NouveauContenu();
    affectation.NumeroUtilisateur = AUtilisateur;
    affectation.NumeroServeurDonnees = AServeur;
    affectation.NumeroGroupeUtilisateurs = AGroupe;
    return Table->CreerArticle(affectation);
  }
  uint32_t CreerServeur(String ANom) {
    return Base->GetTable<TXiServeurDonnees>()->CreerArticle(ServeurDonnees(ANom, ANom));
  }

  // Members are initialised in this order, once the inherited base exists. S1 has to be created
  // before S2, as the tests expect {S1, S2} in lists of servers.
  TXiAffectationUtilisateur* Table = Base->GetTable<TXiAffectationUtilisateur>();
  const uint32_t S1 = CreerServeur(u"s1");
  const uint32_t S2 = CreerServeur(u"s2");
  // Also the profile expected for the SPR user on both servers, though no assignment links them.
  const uint32_t Admins = CreerGroupe(u"Admins", GA_Admin, OCGU_Admin);
  const uint32_t Modif = CreerGroupe(u"Modif", GA_Modif);
};

TEST(XiAffectationUtilisateur, TheSprUserAdministersEveryServerWithoutRecords) {
  TAffectations t;
  const uint32_t spr = t.CreerUtilisateur(u"SPR", {FU_SuperAdministrateur, FU_AdminBasePotentiel});
  t.Utilisateurs->SetNumeroSPR(spr);
  for (const uint32_t serveur : {t.S1, t.S2}) {
    EXPECT_EQ(t.Table->GetNumeroGroupe(spr, serveur), t.Admins);
    EXPECT_EQ(t.Table->GetAutorisation(spr, serveur), GA_Admin);
    EXPECT_TRUE(t.Table->EstAdministrateurServeurDonnees(spr, serveur));
  }
  EXPECT_EQ(t.Table->GetServeursDonneesAdministres(spr), (TNumeros{t.S1, t.S2}));
  EXPECT_TRUE(t.Table->AUneAutorisationParmi(spr, {GA_Admin, GA_Consult}));
  // Holding GA_Admin does not count as holding GA_Modif: the user's own kind must be in the set,
  // and one match is enough.
  EXPECT_FALSE(t.Table->AUneAutorisationParmi(spr, {GA_Modif}));
  // No record was written by the queries above, so the rights are worked out at each call.
  EXPECT_EQ(t.Table->GetNbArticles(), 0);
}

TEST(XiAffectationUtilisateur, AdministeredServersNeedAPotentialAdministrator) {
  TAffectations t;
  const uint32_t simple = t.CreerUtilisateur(u"simple");
  const uint32_t potentiel = t.CreerUtilisateur(u"potentiel", {FU_AdminBasePotentiel});
  // The user gets the administrators' profile without having the flag FU_AdminBasePotentiel.
  t.Affecter(simple, t.S1, t.Admins);
  t.Affecter(potentiel, t.S1, t.Modif);
  t.Affecter(potentiel, t.S2, t.Admins);
  EXPECT_TRUE(t.Table->EstAdministrateurServeurDonnees(simple, t.S1));
  EXPECT_FALSE(t.Table->EstAdministrateurServeurDonnees(simple, t.S2));
  // The profile alone makes simple an administrator of S1, but this list also requires the flag,
  // so it is empty. potentiel has the flag and gets S2 only, since its profile on S1 is Modif.
  EXPECT_EQ(t.Table->GetServeursDonneesAdministres(simple), TNumeros{});
  EXPECT_EQ(t.Table->GetServeursDonneesAdministres(potentiel), TNumeros{t.S2});
  EXPECT_TRUE(t.Table->AUneAutorisationParmi(potentiel, {GA_Modif}));
  EXPECT_FALSE(t.Table->AUneAutorisationParmi(simple, {GA_Modif, GA_Consult}));
}

TEST(XiAffectationUtilisateur, MembersOfAProfileOnOneServer) {
  TAffectations t;
  const uint32_t a = t.CreerUtilisateur(u"a");
  const uint32_t b = t.CreerUtilisateur(u"b");
  const uint32_t c = t.CreerUtilisateur(u"c");
  const uint32_t ac = t.Affecter(a, t.S1, t.Modif);
  // b has Modif on S2 and Admins on S1, so it must not appear among the Modif members of S1, which
  // are a and c.
  t.Affecter(b, t.S2, t.Modif);
  const uint32_t cc = t.Affecter(c, t.S1, t.Modif);
  t.Affecter(b, t.S1, t.Admins);
  EXPECT_EQ(t.Table->GetUtilisateursDuGroupeSurServeur(t.Modif, t.S1), (TNumeros{a, c}));
  EXPECT_EQ(t.Table->GetUtilisateursDuGroupeSurServeur(t.Modif, t.S2), TNumeros{b});
  EXPECT_EQ(t.Table->GetUtilisateursDuGroupeSurServeur(t.Admins, t.S2), TNumeros{});
  // ChercherNumero takes the server first, ChercherAffectation below takes the user first;
  // swapping them compiles without a warning.
  EXPECT_EQ(t.Table->ChercherNumero(t.S1, c), cc);
  TypeAffectationUtilisateur lue;
  // Returns the record's number and also fills lue with its content.
  EXPECT_EQ(t.Table->ChercherAffectation(a, t.S1, lue), ac);
  EXPECT_EQ(lue.NumeroGroupeUtilisateurs, t.Modif);
  EXPECT_TRUE(lue.Synchronise) << "a new assignment is synchronised";
  EXPECT_EQ(t.Table->GetNumerosParUtilisateur(b).size(), 2u);
  // One profile per user and server; every reference designates a live article.
  EXPECT_ANY_THROW(t.Affecter(a, t.S1, t.Admins));
  EXPECT_ANY_THROW(t.Affecter(a, 999, t.Admins));
  EXPECT_ANY_THROW(t.Affecter(a, t.S2, 0));
  // The assignment ac still designates this user, so the deletion raises.
  EXPECT_ANY_THROW(t.Utilisateurs->SupprimerArticle(a));
}

// A user without an authorisation on a server gets none: the try form
// answers false and GetAutorisation refuses, where it used to answer
// consultation.
TEST(XiAffectationUtilisateur, AuthorisationIsNeverAssumed) {
  TAffectations t;
  // Has no FU_AdminBasePotentiel, unlike in the first test, and GA_Admin is still expected for it.
  const uint32_t spr = t.CreerUtilisateur(u"SPR", {FU_SuperAdministrateur});
  t.Utilisateurs->SetNumeroSPR(spr);
  const uint32_t sansGroupe = t.CreerUtilisateur(u"sans");
  const uint32_t modif = t.CreerUtilisateur(u"modif");
  t.Affecter(modif, t.S1, t.Modif);
  // This user does have a profile, but on S2, while the loop asks about S1: an authorisation does
  // not carry over from one server to another.
  t.Affecter(sansGroupe, t.S2, t.Modif);
  const struct {
    const char* Nom;
    uint32_t Utilisateur;
    bool Trouve;
    // Read only when Trouve is true; in the first two rows the value plays no part.
    TypeGenreAutorisation Attendue;
  } cas[] = {{"absent", 999, false, GA_Consult},
             {"no profile on the server", sansGroupe, false, GA_Consult},
             {"modification profile", modif, true, GA_Modif},
             {"SPR", spr, true, GA_Admin}};
  for (const auto& c : cas) {
    TypeGenreAutorisation autorisation = GA_Consult;
    EXPECT_EQ(t.Table->EssayerGetAutorisation(c.Utilisateur, t.S1, autorisation), c.Trouve) << c.Nom;
    if (c.Trouve) {
      EXPECT_EQ(autorisation, c.Attendue) << c.Nom;
      EXPECT_EQ(t.Table->GetAutorisation(c.Utilisateur, t.S1), c.Attendue) << c.Nom;
    } else {
      EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>(
                    [&] { static_cast<void>(t.Table->GetAutorisation(c.Utilisateur, t.S1)); }),
                u"Droits insuffisants")
          << c.Nom;
    }
  }
}

TEST(XiAffectationUtilisateur, UsersThatMayJoinAProfile) {
  TAffectations t;
  const uint32_t spr = t.CreerUtilisateur(u"SPR", {FU_SuperAdministrateur, FU_AdminBasePotentiel});
  t.Utilisateurs->SetNumeroSPR(spr);
  const uint32_t superPotentiel = t.CreerUtilisateur(u"sp", {FU_SuperAdministrateur, FU_AdminBasePotentiel});
  const uint32_t superSeul = t.CreerUtilisateur(u"s", {FU_SuperAdministrateur});
  const uint32_t simple = t.CreerUtilisateur(u"u");
  const uint32_t potentiel = t.CreerUtilisateur(u"p", {FU_AdminBasePotentiel});
  const uint32_t ailleurs = t.CreerUtilisateur(u"a", {FU_AdminBasePotentiel});
  const uint32_t dedans = t.CreerUtilisateur(u"d", {FU_AdminBasePotentiel});
  t.Affecter(ailleurs, t.S1, t.Modif);
  t.Affecter(dedans, t.S1, t.Admins);
  const TRequetesUtilisateur& requetes = t.Base->GetRequetesUtilisateur();
  // spr is left out despite its flags, superSeul and simple lack FU_AdminBasePotentiel, and
  // ailleurs already has another profile on S1. dedans stays in the list although it is already a
  // member.
  EXPECT_EQ(requetes.GetUtilisateursAffectablesAuGroupe(t.S1, t.Admins), (TNumeros{superPotentiel, potentiel, dedans}));
  // Nobody is assigned on S2, so ailleurs is no longer held back by its profile on S1.
  EXPECT_EQ(requetes.GetUtilisateursAffectablesAuGroupe(t.S2, t.Admins),
            (TNumeros{superPotentiel, potentiel, ailleurs, dedans}));
  // An ordinary profile needs no flag, so simple is in, but it excludes super administrators.
  // dedans is out because it holds Admins on S1.
  EXPECT_EQ(requetes.GetUtilisateursAffectablesAuGroupe(t.S1, t.Modif), (TNumeros{simple, potentiel, ailleurs}));
  EXPECT_TRUE(requetes.EstSuperAdministrateur(superSeul));
  // An unknown profile raises instead of giving an empty list.
  EXPECT_ANY_THROW(static_cast<void>(requetes.GetUtilisateursAffectablesAuGroupe(t.S1, 999)));
}

TEST(XiUtilisateurServeurDonnees, AccountsByIdentifierAndServer) {
  TAffectations t;
  TXiUtilisateurServeurDonnees* comptes = t.Base->GetTable<TXiUtilisateurServeurDonnees>();
  constexpr TGUID kA = QL_GUID("{00000001-0000-0000-0000-000000000000}");
  constexpr TGUID kB = QL_GUID("{00000002-0000-0000-0000-000000000000}");
  const uint32_t a = comptes->CreerArticle(TypeUtilisateurServeurDonnees{0, kA, u"a", t.S1});
  const uint32_t b = comptes->CreerArticle(TypeUtilisateurServeurDonnees{0, kB, u"b", t.S1});
  EXPECT_EQ(comptes->ChercherNumeroParIdentifiant(kB), b);
  EXPECT_EQ(comptes->ChercherNumeroParIdentifiant(TGUID{}), 0u);
  EXPECT_EQ(comptes->GetNumerosParServeurDonnees(t.S1), (TNumeros{a, b}));
  EXPECT_EQ(comptes->GetNumerosParServeurDonnees(t.S2), TNumeros{});
  // kA already belongs to an account of S1, and a different name and server do not help: the
  // identifier is unique across servers.
  EXPECT_ANY_THROW(comptes->CreerArticle(TypeUtilisateurServeurDonnees{0, kA, u"c", t.S2}));
  EXPECT_ANY_THROW(comptes->CreerArticle(TypeUtilisateurServeurDonnees{0, TGUID{}, u"c", 0}));
}

}  // namespace
}  // namespace ql::test_XiAffectationUtilisateur
