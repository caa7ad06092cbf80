/*
 * Checks the user base's tables of sender accounts and sender informations: their default
 * contents, searches, unique keys and references to other tables. The tests share a fixture that
 * opens a user base and puts in it two data servers and one user of the first. An account holds an
 * enciphered address; an information links an account, a user and a data server, and its user kind
 * says which of two tables the user number belongs to. Accounts and users must therefore exist
 * before the informations that name them, and cannot be deleted while these remain.
 */
#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_TablesExpediteurs {
namespace {

using TNumeros = std::vector<uint32_t>;

// The user base with its sender tables, a data server and a user of it.
struct TBaseExpediteurs : TBaseUtilisateursDeTest {
  // The table pointers declared below are initialised before this body runs, and Base before them,
  // as it comes from the parent struct. The servers are created first because the user's record
  // carries the number of one of them.
  TBaseExpediteurs() {
    Serveur = Base->GetTable<TXiServeurDonnees>()->CreerArticle(ServeurDonnees(u"{1}", u"Lycee"));
    AutreServeur = Base->GetTable<TXiServeurDonnees>()->CreerArticle(ServeurDonnees(u"{2}", u"College"));
    TypeUtilisateurServeurDonnees utilisateur;
    utilisateur.Identifiant.D1 = 7;
    utilisateur.Nom = u"Prof";
    utilisateur.NumeroServeurDonnees = Serveur;
    UtilisateurServeur = Base->GetTable<TXiUtilisateurServeurDonnees>()->CreerArticle(utilisateur);
  }
  // Enciphers the address anew at each call and returns the number of the account created. It
  // throws if an account already has that address, so a test needing several accounts must give
  // different ones; the name and key may repeat.
  uint32_t CreerCompte(StringView AAdresse) {
    TypeCompteExpediteur compte = Comptes->NouveauContenu();
    compte.Nom = TypeLoginOffusque(u"Secrétariat");
    compte.Adresse = Comptes->ChiffrerChaine(AAdresse);
    compte.CleRecuperation = Comptes->ChiffrerChaine(u"clé");
    return Comptes->CreerArticle(compte);
  }
  // Starts from the table's own new content, so that fields other than the four keys hold valid
  // defaults. Nothing is stored here; Creer does that.
  TypeInformationsExpediteur InformationsDe(uint32_t ACompte, uint32_t AUtilisateur, TypeGenreUtilisateur AGenre,
                                          uint32_t AServeur) {
    TypeInformationsExpediteur informations = Informations->NouveauContenu();
    informations.NumeroCompteExpediteur = ACompte;
    informations.NumeroUtilisateur = AUtilisateur;
    informations.GenreUtilisateur = AGenre;
    informations.NumeroServeurDonnees = AServeur;
    return informations;
  }
  uint32_t Creer(uint32_t ACompte, uint32_t AUtilisateur, TypeGenreUtilisateur AGenre, uint32_t AServeur) {
    return Informations->CreerArticle(InformationsDe(ACompte, AUtilisateur, AGenre, AServeur));
  }

  TXiCompteExpediteur* Comptes = Base->GetTable<TXiCompteExpediteur>();
  TXiInformationsExpediteur* Informations = Base->GetTable<TXiInformationsExpediteur>();
  uint32_t Serveur = 0;
  uint32_t AutreServeur = 0;
  uint32_t UtilisateurServeur = 0;
};

// The kind's value serves as the index in the list of tables: 0 gives the base's users, 1 the
// users of data servers. Reordering the kinds or the tables would make stored user numbers point
// into the wrong table, and a third kind would need a third table.
TEST(TablesExpediteurs, TheUserKindChoosesTheUsersOrTheUsersOfDataServers) {
  TBaseExpediteurs base;
  EXPECT_EQ(TypeInfo<TypeGenreUtilisateur>()->MaxValue, 1);
  EXPECT_EQ(static_cast<int>(GU_ServeurDonnees), 1);
  const std::vector<TXiClientServeur_*> genres =
      base.Base->GetAssocGenres().GetTables(TypeInfo<TypeGenreUtilisateur>());
  ASSERT_EQ(genres.size(), 2u);
  EXPECT_EQ(genres[GU_BaseUti], base.Utilisateurs);
  EXPECT_EQ(genres[GU_ServeurDonnees], base.Base->GetTable<TXiUtilisateurServeurDonnees>());
}

TEST(TablesExpediteurs, AnAddressHasOneAccountFoundByItsDecipheredValue) {
  TBaseExpediteurs base;
  const uint32_t compte = base.CreerCompte(u"vie.scolaire@lycee.fr");
  EXPECT_NE(compte, 0u);
  // Another encipherment of the same address: other bytes, the same text.
  const TypeChaineChiffree autreChiffrement = base.Comptes->ChiffrerChaine(u"vie.scolaire@lycee.fr");
  EXPECT_NE(autreChiffrement, base.Comptes->GetArticle(compte).Adresse);
  // The bytes differ, so comparing them could not find the account: the search has to work on the
  // deciphered text. It also ignores case, as the next search shows, and gives 0 when no account
  // matches.
  EXPECT_EQ(base.Comptes->ChercherNumeroParAdresse(autreChiffrement), compte);
  EXPECT_EQ(base.Comptes->ChercherNumeroParAdresse(base.Comptes->ChiffrerChaine(u"VIE.SCOLAIRE@lycee.fr")), compte);
  EXPECT_EQ(base.Comptes->ChercherNumeroParAdresse(base.Comptes->ChiffrerChaine(u"direction@lycee.fr")), 0u);
  EXPECT_ANY_THROW(base.CreerCompte(u"vie.scolaire@lycee.fr")) << "the address is unique";
  // The refused creation above must leave nothing behind, hence still one account.
  EXPECT_EQ(base.Comptes->GetNbArticles(), 1);
  const TypeCompteExpediteur lu = base.Comptes->GetArticle(compte);
  EXPECT_EQ(lu.Nom.GetValeur(), u"Secrétariat");
  EXPECT_EQ(base.Comptes->DechiffrerChaine(lu.CleRecuperation), u"clé");
  EXPECT_FALSE(lu.EstPartage);
}

// Pins the defaults that NouveauContenu gives before anything is filled in. The zero account and
// server numbers are placeholders: a record stored with either still at 0 is refused, whereas a
// user number of 0 is accepted.
TEST(TablesExpediteurs, NewSenderInformationSendsOnTheServerInBlindCopy) {
  TBaseExpediteurs base;
  const TypeInformationsExpediteur informations = base.Informations->NouveauContenu();
  EXPECT_TRUE(informations.TousEnCopieCachee);
  EXPECT_TRUE(informations.EnvoyerSurLeServeur);
  EXPECT_FALSE(informations.Utilise);
  EXPECT_FALSE(informations.AUneQuestionSecrete);
  EXPECT_EQ(informations.GenreUtilisateur, GU_BaseUti);
  EXPECT_EQ(informations.NumeroUtilisateur, 0u);
  EXPECT_EQ(informations.NumeroCompteExpediteur, 0u);
  EXPECT_EQ(informations.NumeroServeurDonnees, 0u);
  EXPECT_TRUE(informations.AdresseReponse.IsEmpty());
  const TypeCompteExpediteur compte = base.Comptes->NouveauContenu();
  EXPECT_FALSE(compte.EstPartage);
  EXPECT_FALSE(compte.Nom.EstDefinie());
  EXPECT_TRUE(compte.Adresse.IsEmpty());
}

TEST(TablesExpediteurs, OneInformationPerAccountUserKindAndDataServer) {
  TBaseExpediteurs base;
  const uint32_t compte = base.CreerCompte(u"a@lycee.fr");
  const uint32_t autreCompte = base.CreerCompte(u"b@lycee.fr");
  const uint32_t martin = base.CreerUtilisateur(u"martin");
  // One number in both tables of users: the kind tells them apart.
  ASSERT_EQ(martin, base.UtilisateurServeur);
  // The first row is the reference and each later one changes a single key: i2 the data server, i3
  // the user kind, i4 the account. Each is accepted, so no three of these keys would be enough.
  const uint32_t i1 = base.Creer(compte, martin, GU_BaseUti, base.Serveur);
  const uint32_t i2 = base.Creer(compte, martin, GU_BaseUti, base.AutreServeur);
  EXPECT_ANY_THROW(base.Creer(compte, martin, GU_BaseUti, base.Serveur)) << "the same four keys twice";
  const uint32_t i3 = base.Creer(compte, base.UtilisateurServeur, GU_ServeurDonnees, base.Serveur);
  const uint32_t i4 = base.Creer(autreCompte, martin, GU_BaseUti, base.Serveur);
  EXPECT_EQ(base.Informations->GetNbArticles(), 4);

  EXPECT_EQ(base.Informations->ChercherNumero(compte, martin, GU_BaseUti, base.AutreServeur), i2);
  EXPECT_EQ(base.Informations->ChercherNumero(compte, base.UtilisateurServeur, GU_ServeurDonnees, base.Serveur), i3);
  EXPECT_EQ(base.Informations->ChercherNumero(compte, martin, GU_BaseUti, base.Serveur), i1);
  // Each value exists in some row but no row has this combination, so the answer is 0 and not a
  // near match. The next search does the same with the other account.
  EXPECT_EQ(base.Informations->ChercherNumero(compte, martin, GU_ServeurDonnees, base.AutreServeur), 0u);
  EXPECT_EQ(base.Informations->ChercherNumero(autreCompte, martin, GU_BaseUti, base.AutreServeur), 0u);

  TNumeros parCompte = base.Informations->GetNumerosParCompteExpediteur(compte);
  // Sorted so that the test does not depend on the order in which the table lists them. The
  // expected lists are in creation order, which assumes that numbers grow as records are created.
  std::sort(parCompte.begin(), parCompte.end());
  EXPECT_EQ(parCompte, (TNumeros{i1, i2, i3}));
  EXPECT_EQ(base.Informations->GetNumerosParCompteExpediteur(autreCompte), TNumeros{i4});
  TNumeros parUtilisateur = base.Informations->GetNumerosParUtilisateur(martin, GU_BaseUti);
  std::sort(parUtilisateur.begin(), parUtilisateur.end());
  // i3 has the same user number but the other kind, so it must not appear here.
  EXPECT_EQ(parUtilisateur, (TNumeros{i1, i2, i4}));
  EXPECT_EQ(base.Informations->GetNumerosParUtilisateur(base.UtilisateurServeur, GU_ServeurDonnees), TNumeros{i3});
  EXPECT_EQ(base.Informations->GetNumerosParServeurDonnees(base.AutreServeur), TNumeros{i2});
  // An unknown server gives an empty list, not an exception.
  EXPECT_EQ(base.Informations->GetNumerosParServeurDonnees(999), TNumeros{});
}

TEST(TablesExpediteurs, ReferencesOfTheSenderInformation) {
  TBaseExpediteurs base;
  const uint32_t compte = base.CreerCompte(u"a@lycee.fr");
  const uint32_t martin = base.CreerUtilisateur(u"martin");
  // A number no users table holds in the base's users, but the users of
  // data servers do, and the reverse.
  const uint32_t absentDesUtilisateurs = martin + base.UtilisateurServeur + 10;
  // A user number of 0 means no user and is accepted for both kinds, while 0 for the account or
  // the server is refused. The accepted rows have different sets of keys; two equal ones would be
  // refused as duplicates, not for their references.
  const struct {
    const char* Texte;
    uint32_t Compte;
    uint32_t Utilisateur;
    TypeGenreUtilisateur Genre;
    uint32_t Serveur;
    bool Accepte;
  } cas[] = {
      {"no user", compte, 0, GU_BaseUti, base.Serveur, true},
      {"no user of a data server", compte, 0, GU_ServeurDonnees, base.AutreServeur, true},
      {"a user", compte, martin, GU_BaseUti, base.AutreServeur, true},
      {"a user of a data server", compte, base.UtilisateurServeur, GU_ServeurDonnees, base.Serveur, true},
      {"a missing user", compte, absentDesUtilisateurs, GU_BaseUti, base.Serveur, false},
      {"a missing user of a data server", compte, absentDesUtilisateurs, GU_ServeurDonnees, base.Serveur, false},
      {"no account", 0, martin, GU_BaseUti, base.Serveur, false},
      {"a missing account", compte + 10, martin, GU_BaseUti, base.Serveur, false},
      {"no data server", compte, martin, GU_BaseUti, 0, false},
      {"a missing data server", compte, martin, GU_BaseUti, base.AutreServeur + 10, false},
  };
  // The exact exception type is required for a refusal, so a creation that failed for another
  // reason would not pass.
  for (const auto& c : cas) {
    if (c.Accepte)
      EXPECT_NE(base.Creer(c.Compte, c.Utilisateur, c.Genre, c.Serveur), 0u) << c.Texte;
    else
      EXPECT_THROW(base.Creer(c.Compte, c.Utilisateur, c.Genre, c.Serveur), EExceptionReferencementInvalide)
          << c.Texte;
  }
  // Four of the ten cases are accepted, and the six refused ones must have stored nothing.
  EXPECT_EQ(base.Informations->GetNbArticles(), 4);
  // The user of a data server is designated through its own table.
  EXPECT_THROW(base.Base->GetTable<TXiUtilisateurServeurDonnees>()->SupprimerArticle(base.UtilisateurServeur),
               EExceptionReferencementArticleSurSuppression);
  // One reference is enough to block a deletion: martin is named by a single stored row, the
  // account by all four.
  EXPECT_THROW(base.Utilisateurs->SupprimerArticle(martin), EExceptionReferencementArticleSurSuppression);
  EXPECT_THROW(base.Comptes->SupprimerArticle(compte), EExceptionReferencementArticleSurSuppression);
}

}  // namespace
}  // namespace ql::test_TablesExpediteurs
