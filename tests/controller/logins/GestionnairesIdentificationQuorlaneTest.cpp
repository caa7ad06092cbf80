/*
 * Tests identification by challenge: the client encrypts random bytes with a key derived from the
 * typed login, and the manager looks for the one user whose key gives the same answer. TDefiClient
 * plays the client, and the fixtures supply a users table and the managers under test. The first
 * tests cover how logins fold, what a found user yields, how the returned secret leads to
 * authentication, and logins that collide. A longer scenario changes the table step by step and
 * checks the manager against a plain search. The last tests cover the automatic manager, which
 * matches a memorised service login and answers with the SPR user.
 */
#include "controller/logins/GestionnairesIdentificationQuorlane.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "controller/logins/MemorisationLoginsServices.h"
#include "framework/texte/Chaine.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/login/IdentificationUtilisateur.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"

namespace ql::test_GestionnairesIdentificationQuorlane {
namespace {

using test::TFichierParametresDeTest;

// The client's side of the identification: a fresh challenge and the answer
// the client computes from the login it was typed, with the same cipher.
struct TDefiClient {
  // Must stay declared before Reponse: members are initialised in this order, and the constructor
  // encrypts Defi to obtain Reponse.
  std::vector<uint8_t> Defi = OctetsAleatoires(16);
  std::vector<uint8_t> Reponse;

  explicit TDefiClient(StringView ALoginSaisi)
      : Reponse(ChiffreurDepuisLogin(TypeLoginOffusque(String(ALoginSaisi)))->Chiffrer(Defi)) {}

  // The typed login is not among the values passed on; the manager gets the challenge and the
  // answer and has to work back to the user. Tests of the automatic manager replace the method and
  // give a service name.
  IPtr<IInformationsIdentificationUtilisateur> Informations(TypeMethodeDeLogin AMethode = ML_Standard,
                                                            String AService = {}) const {
    return Creer<TInformationsIdentificationUtilisateurQuorlane>(KAP_Client, ML_ModeAdministratif, AMethode,
                                                                 Defi, Reponse, std::move(AService), GBD_Nul,
                                                                 String());
  }
};

// Nil passes through, because nil is how the managers say that nobody was identified and tests
// check for it. A result that exists must offer the richer interface.
IPtr<IResultatIdentificationQuorlane> EnQuorlane(const IPtr<IResultatIdentification>& AResultat) {
  return AResultat ? InterfaceExigee<IResultatIdentificationQuorlane>(AResultat) : nullptr;
}

TEST(CleIdentificationQuorlane, IsTheLoginFoldedWithoutCaseNorAccentsBetweenDollars) {
  struct TCas {
    const char16_t* Login;
    const char16_t* Cle;
  };
  // The last row shows what folding leaves alone: dots, hyphens and digits stay, and only the
  // capitals change, so "Martin.Paul-2" gives "$martin.paul-2$".
  const TCas cas[] = {
      {u"Élodie", u"$elodie$"},
      {u"E\u0301LODIE", u"$elodie$"},  // a decomposed accent
      {u"Y\u0131lmaz", u"$yilmaz$"},   // the dotless i
      {u"\u0130nci", u"$inci$"},       // the capital I with a dot
      {u"Martin.Paul-2", u"$martin.paul-2$"},
  };
  // One challenge is shared by both ciphers: the same key and input give the same bytes, so equal
  // outputs compare the derived keys without reading them.
  const std::vector<uint8_t> defi = OctetsAleatoires(16);
  for (const TCas& c : cas) {
    EXPECT_EQ(ChiffreurDepuisLogin(TypeLoginOffusque(c.Login))->Chiffrer(defi),
              ChiffreurAESDepuisSecretChaine(c.Cle)->Chiffrer(defi))
        << StringVersUtf8(c.Login);
  }
}

// A users table with a few people, seen through the user-base manager the
// composition root registers.
class IdentificationQuorlane : public ::testing::Test {
 protected:
  // Returns the article number in the table. Results report the identifier instead, so tests
  // convert with GetIdent before comparing.
  uint32_t CreerPersonne(String ALogin, String ANom, String APrenom) {
    TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(std::move(ALogin));
    utilisateur.Nom = std::move(ANom);
    utilisateur.Prenom = std::move(APrenom);
    // Gives the user the fingerprint and salt that the authentication test later reads back from
    // the identified secret.
    utilisateur.SecretAuthentification.AffecterMotDePasseInitial(TypeMotDePasseOffusque(u"mot-de-passe"));
    return FBase.Utilisateurs->CreerArticle(utilisateur);
  }
  // Builds a new client, and so a new random challenge, at each call; two attempts with the same
  // login do not share an answer.
  IPtr<IResultatIdentificationQuorlane> Identifier(StringView ALoginSaisi) {
    return EnQuorlane(FGestionnaire->Identifier(TDefiClient(ALoginSaisi).Informations()));
  }

  // The order matters: the base manager takes a plain pointer into FBase, and the identification
  // manager takes the base manager, so each must be built after the one it uses.
  TBaseUtilisateursDeTest FBase;
  IPtr<TGestionBaseUtilisateursDeTest> FGestionBase = Creer<TGestionBaseUtilisateursDeTest>(FBase.Base.get());
  IPtr<IGestionnaireIdentification> FGestionnaire = Creer<TGestionnaireIdentificationQuorlane>(FGestionBase);
};

TEST_F(IdentificationQuorlane, FindsTheOneUserWhoseLoginAnswersTheChallenge) {
  CreerPersonne(u"jdupont", u"Dupont", u"Jean");
  const uint32_t elodie = CreerPersonne(u"Élodie.Martin", u"Martin", u"Élodie");
  const uint32_t sansNom = CreerPersonne(u"\u0130nci", u"", u"");
  CreerPersonne(u"pdurand", u"Durand", u"Paul");

  struct TCas {
    const char16_t* Saisi;
    uint32_t Numero;  // 0: nobody
    const char16_t* Identite;
  };
  // The identity is last name, first name, then the login in parentheses as stored, not as typed:
  // "ELODIE.martin" still gives "Martin Élodie (Élodie.Martin)". One extra letter, as in
  // "elodie.martine", changes the key and finds nobody.
  const TCas cas[] = {
      {u"Élodie.Martin", elodie, u"Martin Élodie (Élodie.Martin)"},
      {u"ELODIE.martin", elodie, u"Martin Élodie (Élodie.Martin)"},
      {u"E\u0301lodie.Martin", elodie, u"Martin Élodie (Élodie.Martin)"},
      {u"inci", sansNom, u"\u0130nci (\u0130nci)"},  // no name: the login stands for it
      {u"elodie.martine", 0, nullptr},
      {u"", 0, nullptr},
  };
  for (const TCas& c : cas) {
    const IPtr<IResultatIdentificationQuorlane> resultat = Identifier(c.Saisi);
    if (c.Numero == 0) {
      EXPECT_FALSE(resultat) << StringVersUtf8(c.Saisi);
      continue;
    }
    // Stops the test here on nil, since the checks below dereference the result.
    ASSERT_TRUE(resultat) << StringVersUtf8(c.Saisi);
    EXPECT_EQ(resultat->GetGenreUtilisateur(), GU_BaseUti);
    EXPECT_EQ(resultat->GetIdentUtilisateurBaseDemandee(), FBase.Utilisateurs->GetIdent(c.Numero));
    EXPECT_EQ(resultat->GetIdentUtilisateurBasePubliee(), FBase.Utilisateurs->GetIdent(c.Numero));
    EXPECT_EQ(resultat->GetStrIdentite(), c.Identite);
    EXPECT_EQ(resultat->GetResultatReponseLogin(), RRL_LoginOk);
    const TypeSecretAuthentification secret = resultat->GetSecretAuth();
    // The secret carries the login and fingerprint held by the table, whatever spelling the client
    // used.
    EXPECT_EQ(secret.Login.GetValeur(), FBase.Utilisateurs->GetLogin(c.Numero).GetValeur());
    EXPECT_EQ(secret.GetEmpreinteNumerique().GetValeur(),
              FBase.Utilisateurs->GetEmpreinteMotDePasse(c.Numero).GetValeur());
  }
}

TEST_F(IdentificationQuorlane, TheIdentifiedSecretGivesTheAuthenticationKeyOfLoginAndFingerprint) {
  const uint32_t elodie = CreerPersonne(u"Élodie.Martin", u"Martin", u"Élodie");
  const IPtr<IResultatIdentificationQuorlane> resultat = Identifier(u"elodie.martin");
  ASSERT_TRUE(resultat);
  ASSERT_EQ(resultat->GetIdentUtilisateurBaseDemandee(), FBase.Utilisateurs->GetIdent(elodie));
  const TypeSecretAuthentification secret = resultat->GetSecretAuth();
  // The server's checker: the stored login under its own mode and the
  // stored fingerprint, "$" + login + "-" + fingerprint + "$".
  const IPtr<IChiffreur> serveur = ChiffreurDepuisLoginEtMotDePasse(secret.Login, secret.GetEmpreinteNumerique());
  const std::vector<uint8_t> defi = OctetsAleatoires(16);
  // The expected key text is put together by hand from the login and the mode returned with the
  // secret, so the format is checked without relying on the function that builds the server's
  // cipher.
  EXPECT_EQ(serveur->Chiffrer(defi),
            ChiffreurAESDepuisSecretChaine(u"$" + NormaliserPourComparaison(u"Élodie.Martin", secret.Login.ModeComparaison,
                                                                             true) +
                                           u"-" + secret.GetEmpreinteNumerique().GetValeur() + u"$")
                ->Chiffrer(defi));

  // The client's side: the login as typed under the mode it was told, the
  // fingerprint of the typed password with the salt it was told.
  struct TCas {
    const char16_t* Login;
    const char16_t* MotDePasse;
    bool Verifie;
  };
  // The server checks only that the answer is its challenge encrypted under its own key. A
  // password that differs by one capital gives another fingerprint, hence another key, and the
  // check fails.
  const TCas cas[] = {{u"Élodie.Martin", u"mot-de-passe", true},
                      {u"Élodie.Martin", u"Mot-de-passe", false},
                      {u"Élodie.Martin", u"", false}};
  for (const TCas& c : cas) {
    TypeLoginOffusque login(c.Login);
    // Both sides must normalise the login under the same mode; otherwise the key texts could
    // differ and the right password would be refused.
    login.ModeComparaison = secret.Login.ModeComparaison;
    const TypeMotDePasseOffusque empreinte =
        CalculerEmpreinteMotDePasse(TypeMotDePasseOffusque(c.MotDePasse), secret.Alea_, false);
    const std::vector<uint8_t> reponse = ChiffreurDepuisLoginEtMotDePasse(login, empreinte)->Chiffrer(defi);
    EXPECT_EQ(serveur->EstChiffrementDe(defi, reponse), c.Verifie) << StringVersUtf8(c.MotDePasse);
  }
}

TEST_F(IdentificationQuorlane, LoginsThatFoldAlikeAreAnsweredAsUnknown) {
  // The table refuses two logins that differ by case or accents alone, but
  // keeps apart a dotless i and an i, which the identification key folds
  // alike: both users answer the same challenge, and neither is chosen.
  struct TCas {
    const char16_t* Premier;
    const char16_t* Second;
  };
  // The first pair folds to "$yilmaz$" twice and the second to "$ilker$" twice, so one answer fits
  // both users of a pair.
  const TCas cas[] = {{u"yilmaz", u"Y\u0131lmaz"}, {u"ILKER", u"\u0131lker"}};
  for (const TCas& c : cas) {
    // A new base for each pair keeps the count below at exactly 2.
    TBaseUtilisateursDeTest base;
    const IPtr<IGestionnaireIdentification> gestionnaire = Creer<TGestionnaireIdentificationQuorlane>(
        Creer<TGestionBaseUtilisateursDeTest>(base.Base.get()));
    for (const char16_t* login : {c.Premier, c.Second}) {
      TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(login);
      // The comparison mode is emptied for both users, yet the identification key still folds
      // their logins: it does not depend on this mode.
      utilisateur.SecretAuthentification.Login.ModeComparaison = {};
      base.Utilisateurs->CreerArticle(utilisateur);
    }
    // Proves that the table accepted both logins, so the nil answer that follows comes from the
    // collision and not from a missing user.
    EXPECT_EQ(base.Utilisateurs->GetNbArticles(), 2) << StringVersUtf8(c.Second);
    EXPECT_FALSE(gestionnaire->Identifier(TDefiClient(c.Premier).Informations())) << StringVersUtf8(c.Second);
  }
}

// The identification as every user's key tried in turn with the whole
// cipher: the number of the one user whose key verifies the answer, 0 for
// none or several.
uint32_t NumeroParParcours(const TXiUtilisateur& ATable, const TDefiClient& ADefi) {
  // 0 doubles as the answer for nobody, so this relies on article numbers being non-zero.
  uint32_t trouve = 0;
  int32_t nombre = 0;
  for (const uint32_t numero : ATable.GetNumerosArticles()) {
    const TypeLoginOffusque& login = ATable.Contenu(numero)->SecretAuthentification.Login;
    // Users without a defined login are passed over before a key is derived from it.
    if (login.EstDefinie() && ChiffreurDepuisLogin(login)->EstChiffrementDe(ADefi.Defi, ADefi.Reponse)) {
      // The search goes on after a match, because a second one must cancel the first: with
      // "yilmaz" and "Yılmaz" both present, nombre ends at 2 and the function returns 0.
      ++nombre;
      trouve = numero;
    }
  }
  return nombre == 1 ? trouve : 0;
}

// One manager serves the whole scenario, so an answer left over from an earlier state of the table
// would show. NumeroParParcours keeps nothing between calls and serves as the reference.
TEST_F(IdentificationQuorlane, EachChangeOfTheTableIsSeenAtTheNextAttempt) {
  TXiUtilisateur& table = *FBase.Utilisateurs;
  const uint32_t jean = CreerPersonne(u"jdupont", u"Dupont", u"Jean");
  const uint32_t elodie = CreerPersonne(u"Élodie.Martin", u"Martin", u"Élodie");
  const uint32_t paul = CreerPersonne(u"pdurand", u"Durand", u"Paul");
  uint32_t nouveau = 0;
  uint32_t yilmaz = 0;
  uint32_t yilmazSansPoint = 0;
  // Rewrites the login on a copy of the article and stores it back. A failed ASSERT leaves only
  // this lambda, not the test, and ASSERT needs a function returning void, as here.
  const auto renommer = [&](uint32_t ANumero, StringView ALogin) {
    TypeUtilisateur utilisateur = table.GetArticle(ANumero);
    utilisateur.SecretAuthentification.Login = TypeLoginOffusque(ALogin);
    ASSERT_TRUE(table.ModifierArticle(ANumero, utilisateur));
  };
  // Empties the comparison mode, as in the collision test above, so that the table takes "yilmaz"
  // and "Yılmaz" side by side.
  const auto creerSansCasse = [&](StringView ALogin) {
    TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(String(ALogin));
    utilisateur.SecretAuthentification.Login.ModeComparaison = {};
    return table.CreerArticle(utilisateur);
  };

  struct TAttendu {
    const char16_t* Saisi;
    // A pointer because the list of steps is built before any step has run: nouveau is still 0
    // then, and a copied number would keep that 0.
    const uint32_t* Numero;  // nullptr: nobody
  };
  struct TEtape {
    const char* Nom;
    std::function<void()> Faire;
    std::vector<TAttendu> Attendus;
  };
  // Steps build on one another: each starts from the table the previous one left, so moving or
  // removing one changes what the later ones should expect.
  const std::vector<TEtape> etapes = {
      {"the first attempt", [] {},
       {{u"jdupont", &jean}, {u"JDUPONT", &jean}, {u"elodie.martin", &elodie}, {u"E\u0301LODIE.martin", &elodie},
        {u"pdurand", &paul}, {u"nouveau", nullptr}, {u"", nullptr}}},
      {"a user created", [&] { nouveau = CreerPersonne(u"Nouveau", u"Neuf", u"Nina"); },
       {{u"nouveau", &nouveau}, {u"NOUVEAU", &nouveau}, {u"jdupont", &jean}}},
      {"a user renamed", [&] { renommer(paul, u"Paul.Durand"); },
       {{u"pdurand", nullptr}, {u"paul.durand", &paul}}},
      {"a user deleted", [&] { ASSERT_TRUE(table.SupprimerArticle(jean)); },
       {{u"jdupont", nullptr}, {u"elodie.martin", &elodie}}},
      {"a change that keeps the login",
       [&] {
         // Only the last name changes. The user must still be found by login, and the identity
         // checked in the loop must already show "Martin-Roy".
         TypeUtilisateur utilisateur = table.GetArticle(elodie);
         utilisateur.Nom = u"Martin-Roy";
         ASSERT_TRUE(table.ModifierArticle(elodie, utilisateur));
       },
       {{u"Elodie.Martin", &elodie}}},
      {"two logins that fold alike",
       [&] {
         // Either user alone would be found; together they hide each other. The next step deletes
         // the second, and the first is found again although its own row was not touched.
         yilmaz = creerSansCasse(u"yilmaz");
         yilmazSansPoint = creerSansCasse(u"Y\u0131lmaz");
       },
       {{u"yilmaz", nullptr}, {u"YILMAZ", nullptr}, {u"nouveau", &nouveau}}},
      {"one of them deleted", [&] { ASSERT_TRUE(table.SupprimerArticle(yilmazSansPoint)); },
       {{u"yilmaz", &yilmaz}, {u"Yilmaz", &yilmaz}}},
      {"a rename rolled back after an attempt saw it",
       [&] {
         // The attempts made inside the transaction are the point: the manager has seen the new
         // login, and the rollback must make it forget that and find the old one again.
         table.DebutTransaction();
         renommer(elodie, u"e.martin");
         EXPECT_TRUE(Identifier(u"e.martin"));
         EXPECT_FALSE(Identifier(u"elodie.martin"));
         table.AnnulerTransaction();
       },
       {{u"e.martin", nullptr}, {u"elodie.martin", &elodie}}},
      {"an inner level committed, the outer rolled back",
       [&] {
         table.DebutTransaction();
         table.DebutTransaction();
         renommer(paul, u"p.durand");
         ASSERT_TRUE(table.SupprimerArticle(nouveau));
         // Commits the inner level alone. Attempts see the rename and the deletion at this point,
         // but the outer rollback undoes both, and the deleted user comes back under its former
         // number.
         table.ValiderTransaction();
         EXPECT_TRUE(Identifier(u"p.durand"));
         EXPECT_FALSE(Identifier(u"nouveau"));
         table.AnnulerTransaction();
       },
       {{u"p.durand", nullptr}, {u"paul.durand", &paul}, {u"nouveau", &nouveau}}},
      {"a committed rename", [&] {
         // The same rename as in the previous step, this time kept, so the old login stops
         // answering.
         table.DebutTransaction();
         renommer(paul, u"p.durand");
         table.ValiderTransaction();
       },
       {{u"p.durand", &paul}, {u"paul.durand", nullptr}}},
      {"the table emptied and filled again",
       [&] {
         table.ViderTable();
         // nouveau now holds the number of a new Élodie.Martin, which is why the login "nouveau"
         // is expected to find nobody while "elodie.martin" finds this number.
         nouveau = CreerPersonne(u"Élodie.Martin", u"Martin", u"Élodie");
       },
       {{u"elodie.martin", &nouveau}, {u"p.durand", nullptr}, {u"yilmaz", nullptr}, {u"nouveau", nullptr}}},
  };
  for (const TEtape& etape : etapes) {
    SCOPED_TRACE(etape.Nom);
    etape.Faire();
    for (const TAttendu& attendu : etape.Attendus) {
      SCOPED_TRACE(StringVersUtf8(attendu.Saisi));
      // The manager and the plain search get the same challenge and answer, so a difference
      // between them can come only from how they look up the user.
      const TDefiClient client(attendu.Saisi);
      const IPtr<IResultatIdentificationQuorlane> resultat = EnQuorlane(FGestionnaire->Identifier(client.Informations()));
      const uint32_t parParcours = NumeroParParcours(table, client);
      // Read after the step has run, when the variable behind the pointer has its final value.
      const uint32_t numero = attendu.Numero != nullptr ? *attendu.Numero : 0;
      // Checks the reference search against the expected number first; a failure here points to
      // the scenario or the key, not to the manager.
      EXPECT_EQ(parParcours, numero);
      if (numero == 0) {
        EXPECT_FALSE(resultat);
        continue;
      }
      ASSERT_TRUE(resultat);
      EXPECT_EQ(resultat->GetIdentUtilisateurBaseDemandee(), table.GetIdent(numero));
      // Computed from the table and not written out, since names and logins change from step to
      // step.
      EXPECT_EQ(resultat->GetStrIdentite(), table.GetNomAffiche(numero, kFormatNomIdentite) + u" (" +
                                                table.GetLogin(numero).GetValeur() + u")");
    }
  }
}

TEST_F(IdentificationQuorlane, AnswersNilWithoutABaseAndRefusesIdentityVectors) {
  CreerPersonne(u"jdupont", u"Dupont", u"Jean");
  // The user exists in the table, but the manager no longer has a base to look in: it answers nil
  // and does not raise.
  FGestionBase->SetBase(nullptr);
  EXPECT_FALSE(Identifier(u"jdupont"));

  // Built without memorised logins, which the call tested here does not need in order to raise.
  const IPtr<IGestionnaireIdentification> automatique = Creer<TGestionnaireIdentificationQuorlaneAutomatique>(
      FGestionBase, nullptr, kGenreIdentificationServeursDonnees);
  struct TCas {
    IGestionnaireIdentification* Gestionnaire;
    const char16_t* Message;
  };
  // Each manager puts its own class name in the message, so the two texts must differ and are
  // compared whole.
  const TCas cas[] = {{FGestionnaire.Get(), u"TGestionnaireIdentificationQuorlane.Identifier2"},
                      {automatique.Get(), u"TGestionnaireIdentificationQuorlaneAutomatique.Identifier2"}};
  for (const TCas& c : cas) {
    EXPECT_EQ(MessageLeve<ENotSupportedException>([&] { (void)c.Gestionnaire->IdentifierDepuisVecteur({}); }),
              c.Message);
  }
}

// A base with its SPR user and a real file of memorised service logins: the
// data servers' service "SRV-D" and the secondary servers' "SRV-S".
class IdentificationQuorlaneAutomatique : public ::testing::Test {
 protected:
  IdentificationQuorlaneAutomatique() {
    TypeUtilisateur spr = TBaseUtilisateursDeTest::UtilisateurNomme(u"Admin.Systeme");
    spr.Nom = u"Système";
    spr.Prenom = u"Admin";
    Spr = FBase.Utilisateurs->CreerArticle(spr);
    FBase.Utilisateurs->SetNumeroSPR(Spr);
    // A real user whose login folds like the one memorised for "SRV-D". The tests still expect the
    // SPR user, which shows that the answer does not come from a search of the table by login.
    FBase.CreerUtilisateur(u"service.donnees");
    FMemoire->MemoriserInfosLoginServeurDonnees(u"SRV-D", TypeLoginOffusque(u"Service.Donnees"),
                                                TypeMotDePasseOffusque(u"EMPREINTE-D"));
    // Memorised through a separate call for secondary servers, which is what lets the tests check
    // that the two sets are kept apart.
    FMemoire->MemoriserInfosLoginServeurSecondaire(u"SRV-S", TypeLoginOffusque(u"Service.Relais"),
                                                   TypeMotDePasseOffusque(u"EMPREINTE-S"));
  }
  // Makes a manager for one kind of server at each call, while all of them share the same
  // memorised logins.
  IPtr<IGestionnaireIdentification> Gestionnaire(uint8_t AGenre) {
    return Creer<TGestionnaireIdentificationQuorlaneAutomatique>(FGestionBase, FMemoire, AGenre);
  }

  TBaseUtilisateursDeTest FBase;
  IPtr<TGestionBaseUtilisateursDeTest> FGestionBase = Creer<TGestionBaseUtilisateursDeTest>(FBase.Base.get());
  // Declared before FMemoire, which opens this file while it is being built.
  TFichierParametresDeTest FFichier;
  IPtr<IMemorisationLoginsServices> FMemoire = Creer<TMemorisationLoginsServices>(FFichier.Ouvrir());
  uint32_t Spr = 0;
};

TEST_F(IdentificationQuorlaneAutomatique, AnswersTheSprUserForTheLoginMemorisedUnderTheService) {
  struct TCas {
    uint8_t Genre;
    const char16_t* Service;
    const char16_t* Saisi;
    const char16_t* Empreinte;  // nullptr: nil expected
  };
  // The typed login folds, so "service.DONNEES" answers for the memorised "Service.Donnees". The
  // service name does not: "srv-d" finds nothing although "SRV-D" is memorised.
  const TCas cas[] = {
      {kGenreIdentificationServeursDonnees, u"SRV-D", u"service.DONNEES", u"EMPREINTE-D"},
      {kGenreIdentificationServeursSecondaires, u"SRV-S", u"Service.Relais", u"EMPREINTE-S"},
      // The memorised login must be the one that answered, even when the
      // answer names a real user of the base.
      {kGenreIdentificationServeursDonnees, u"SRV-D", u"Admin.Systeme", nullptr},
      {kGenreIdentificationServeursDonnees, u"SRV-D", u"Service.Relais", nullptr},
      // Each kind of server looks in its own set only, by the exact service.
      {kGenreIdentificationServeursDonnees, u"SRV-S", u"Service.Relais", nullptr},
      {kGenreIdentificationServeursSecondaires, u"SRV-D", u"Service.Donnees", nullptr},
      {kGenreIdentificationServeursDonnees, u"srv-d", u"Service.Donnees", nullptr},
      {kGenreIdentificationServeursDonnees, u"", u"Service.Donnees", nullptr},
  };
  for (const TCas& c : cas) {
    const IPtr<IResultatIdentificationQuorlane> resultat =
        EnQuorlane(Gestionnaire(c.Genre)->Identifier(TDefiClient(c.Saisi).Informations(ML_ServiceAuto, c.Service)));
    SCOPED_TRACE(StringVersUtf8(c.Service) + " " + StringVersUtf8(c.Saisi));
    if (c.Empreinte == nullptr) {
      EXPECT_FALSE(resultat);
      continue;
    }
    ASSERT_TRUE(resultat);
    EXPECT_EQ(resultat->GetGenreUtilisateur(), GU_BaseUti);
    // Whichever service login answered, the user reported is the SPR one, both as requested and as
    // published.
    EXPECT_EQ(resultat->GetIdentUtilisateurBaseDemandee(), FBase.Utilisateurs->GetIdent(Spr));
    EXPECT_EQ(resultat->GetIdentUtilisateurBasePubliee(), FBase.Utilisateurs->GetIdent(Spr));
    EXPECT_EQ(resultat->GetStrIdentite(), u"Système Admin (Admin.Systeme)");
    EXPECT_EQ(resultat->GetResultatReponseLogin(), RRL_LoginOk);
    const TypeSecretAuthentification secret = resultat->GetSecretAuth();
    // The identity and the secret have different sources: the name shown is the SPR user's, while
    // login and fingerprint are those memorised for the service, so authentication goes on with
    // the service's own password.
    EXPECT_NE(secret.Login.GetValeur(), u"Admin.Systeme");
    EXPECT_EQ(secret.GetEmpreinteNumerique().GetValeur(), c.Empreinte);
  }
}

TEST_F(IdentificationQuorlaneAutomatique, NeedsAnSprUserAndAKnownKindOfServer) {
  // The login and service used next would succeed in the previous test; without an SPR user there
  // is nobody to answer with, and the result is nil.
  FBase.Utilisateurs->SetNumeroSPR(0);
  EXPECT_FALSE(Gestionnaire(kGenreIdentificationServeursDonnees)
                   ->Identifier(TDefiClient(u"Service.Donnees").Informations(ML_ServiceAuto, u"SRV-D")));
  // 2 is neither kind of server. The SPR number is still 0 at this point, so an unknown kind
  // raises even when there is no SPR user to return.
  EXPECT_EQ(MessageLeve([&] {
              (void)Gestionnaire(2)->Identifier(TDefiClient(u"Service.Donnees").Informations(ML_ServiceAuto, u"SRV-D"));
            }),
            u"On ne peut pas arriver ici");
}

}  // namespace
}  // namespace ql::test_GestionnairesIdentificationQuorlane
