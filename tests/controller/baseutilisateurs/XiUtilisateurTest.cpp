/*
 * Checks the table of users: defaults, login and name searches, protected users, super
 * administrators, links to places, and the read-only texts served by TRequetesVisuUtilisateur.
 * Most tests build records with Utilisateur or CreerSuperAdministrateur, store them in the table
 * of a fresh TBaseUtilisateursDeTest and read them back by number. The login tests weigh most: a
 * search may go through sort keys or walk the index, and must answer alike through renames, nested
 * transactions, rollbacks and emptying. Searches answer 0 when no user matches.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "comm/administration/NomPersonne.h"
#include "framework/base/ComparaisonLocale.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_XiUtilisateur {
namespace {

using TNumeros = std::vector<uint32_t>;

// A user of the table's defaults with that login (kept with AMode) and name;
// its first name is the login, since names are unique.
TypeUtilisateur Utilisateur(TXiUtilisateur& ATable, StringView ALogin, String ANom = {},
                            TCompareOptions AMode = TCompareOptions{coIgnoreCase}) {
  TypeUtilisateur utilisateur = ATable.NouveauContenu();
  // The login is assigned before its mode, since the assignment replaces the whole value and would
  // overwrite a mode set earlier.
  utilisateur.SecretAuthentification.Login = TypeLoginOffusque(ALogin);
  utilisateur.SecretAuthentification.Login.ModeComparaison = AMode;
  utilisateur.Nom = std::move(ANom);
  utilisateur.Prenom = String(ALogin);
  return utilisateur;
}

// A super administrator, valid when it has a password.
uint32_t CreerSuperAdministrateur(TXiUtilisateur& ATable, StringView ALogin, bool AMotDePasse,
                                  bool AConnexionInterdite = false) {
  TypeUtilisateur utilisateur = Utilisateur(ATable, ALogin);
  utilisateur.FonctionsUtilisateur.Inclure(FU_SuperAdministrateur);
  if (AMotDePasse) utilisateur.SecretAuthentification.AffecterMotDePasseInitial(TypeMotDePasseOffusque(u"s3cret"));
  // The ban on connecting is written into the record before it is stored, so the table never holds
  // the user without it.
  TXiUtilisateur::DefinirConnexionInterdite(utilisateur, AConnexionInterdite);
  return ATable.CreerArticle(utilisateur);
}

TEST(XiUtilisateur, NewUserDefaults) {
  TBaseUtilisateursDeTest base;
  const TypeUtilisateur utilisateur = base.Utilisateurs->NouveauContenu();
  // 5 is 1 + 4, so a new user starts with two functions already set.
  EXPECT_EQ(utilisateur.FonctionsUtilisateur.Bits, 5);
  EXPECT_TRUE(utilisateur.Synchronise);
  EXPECT_EQ(utilisateur.SecretAuthentification.Login.GetValeur(), u"");
  EXPECT_TRUE(utilisateur.SecretAuthentification.EstUnMotDePasseVide());
  EXPECT_GT(utilisateur.SecretAuthentification.DateModif_, 45000.0) << "modified now";
  EXPECT_EQ(utilisateur.GestionDoubleAuthentification.Mode, MGDA_PasEncoreChoisi);
  EXPECT_TRUE(utilisateur.GestionDoubleAuthentification.EmpreinteCodePIN.IsEmpty());
  EXPECT_TRUE(utilisateur.CaracteristiquesUtilisateur.Bits == 0);
  // New users without a login yet do not collide.
  EXPECT_NE(base.Utilisateurs->CreerArticle(Utilisateur(*base.Utilisateurs, u"", u"A")), 0u);
  EXPECT_NE(base.Utilisateurs->CreerArticle(Utilisateur(*base.Utilisateurs, u"", u"B")), 0u);
  // Names are unique.
  EXPECT_ANY_THROW(base.Utilisateurs->CreerArticle(Utilisateur(*base.Utilisateurs, u"", u"B")));
}

TEST(XiUtilisateur, LoginsMatchWithoutCaseAndAccentsOnlyWhenTheSearchSaysSo) {
  TBaseUtilisateursDeTest base;
  TXiUtilisateur& table = *base.Utilisateurs;
  // The stored login compares exactly.
  const uint32_t elodie = table.CreerArticle(Utilisateur(table, u"Élodie", u"Martin", TCompareOptions{}));
  // The family name differs, so the login causes the refusal. Neither the exact mode of the stored
  // login nor the case-only mode of the new one loosens the uniqueness rule.
  EXPECT_ANY_THROW(table.CreerArticle(Utilisateur(table, u"ELODIE", u"Autre"))) << "the index ignores case and accents";
  const TCompareOptions souple{coIgnoreCase, coIgnoreNonSpace};
  // The mode of the login being sought decides the match, whatever mode was stored. "elodie" finds
  // Élodie in the loose mode and nothing in the exact one; "Elodie" with only accents ignored
  // still matches, as its capital E agrees. "Mélodie" has one letter more and fails even in the
  // loose mode.
  const struct {
    const char16_t* Cherche;
    TCompareOptions Mode;
    uint32_t Attendu;
  } cas[] = {{u"Élodie", souple, elodie}, {u"elodie", souple, elodie}, {u"ÉLODIE", souple, elodie},
             {u"Élodie", TCompareOptions{}, elodie}, {u"elodie", TCompareOptions{}, 0},
             {u"Elodie", TCompareOptions{}, 0}, {u"Elodie", TCompareOptions{coIgnoreNonSpace}, elodie},
             {u"Mélodie", souple, 0}};
  for (const auto& c : cas) {
    TypeLoginOffusque login(c.Cherche);
    login.ModeComparaison = c.Mode;
    EXPECT_EQ(table.ChercherNumeroParLogin(login), c.Attendu) << StringVersUtf8(c.Cherche);
  }
  // The text form carries the login's own mode, case ignored.
  EXPECT_EQ(table.ChercherNumeroParLoginTexte(u"Élodie"), elodie);
  EXPECT_EQ(table.GetLogin(elodie).GetValeur(), u"Élodie");
  // An absent user gives an empty login, not an exception.
  EXPECT_EQ(table.GetLogin(999).GetValeur(), u"");
}

TEST(XiUtilisateur, LoginSearchFollowsChangesTransactionsAndEmptying) {
  TBaseUtilisateursDeTest base;
  TXiUtilisateur& table = *base.Utilisateurs;
  // Each login as a user types it: another case, no accents.
  const auto trouver = [&](const char16_t* ALogin) {
    TypeLoginOffusque login(ALogin);
    login.ModeComparaison = TCompareOptions{coIgnoreCase, coIgnoreNonSpace};
    return table.ChercherNumeroParLogin(login);
  };
  // Runs several searches for one step and puts the step's name in each failure message, since the
  // same logins are sought again after every change.
  const auto attendre = [&](const char* AEtape, std::vector<std::pair<const char16_t*, uint32_t>> AAttendus) {
    for (const auto& [login, numero] : AAttendus) {
      EXPECT_EQ(trouver(login), numero) << AEtape << " " << StringVersUtf8(login);
    }
  };
  const uint32_t elodie = table.CreerArticle(Utilisateur(table, u"Élodie"));
  const uint32_t bruno = table.CreerArticle(Utilisateur(table, u"Bruno"));

  table.DebutTransaction();
  // This copy is reused after both rollbacks below, which works because each of them brings the
  // record back to the state copied here.
  TypeUtilisateur renomme = table.GetArticle(elodie);
  renomme.SecretAuthentification.Login = TypeLoginOffusque(u"Zoé");
  ASSERT_TRUE(table.ModifierArticle(elodie, renomme));
  ASSERT_TRUE(table.SupprimerArticle(bruno));
  // Reuses the login freed by the deletion in the same level, under a new number; the search must
  // answer this number and not the deleted one.
  const uint32_t nouveauBruno = table.CreerArticle(Utilisateur(table, u"BRUNO", u"Autre"));
  attendre("changed in a level", {{u"ELODIE", 0}, {u"ZOE", elodie}, {u"bruno", nouveauBruno}});
  table.DebutTransaction();
  // Empties in the nested level what the outer level had changed, so the renamed Zoé and the new
  // BRUNO vanish together and "elodie" becomes free for another user.
  table.ViderTable();
  const uint32_t autreElodie = table.CreerArticle(Utilisateur(table, u"elodie", u"Autre"));
  attendre("emptied in a nested level", {{u"ELODIE", autreElodie}, {u"ZOE", 0}, {u"bruno", 0}});
  table.ValiderTransaction();
  attendre("nested level committed", {{u"ELODIE", autreElodie}, {u"ZOE", 0}, {u"bruno", 0}});
  // Undoes the outer level along with the nested one committed into it: the first two users return
  // under their old numbers, and autreElodie is gone.
  table.AnnulerTransaction();
  attendre("rolled back", {{u"ELODIE", elodie}, {u"ZOE", 0}, {u"bruno", bruno}});

  // A committed nested level belongs to the enclosing one's rollback.
  table.DebutTransaction();
  table.DebutTransaction();
  ASSERT_TRUE(table.ModifierArticle(elodie, renomme));
  table.ValiderTransaction();
  attendre("nested change committed", {{u"ELODIE", 0}, {u"ZOE", elodie}});
  table.AnnulerTransaction();
  attendre("enclosing level rolled back", {{u"ELODIE", elodie}, {u"ZOE", 0}});

  // The same change and deletion with no transaction open, so the search must also follow direct
  // changes.
  ASSERT_TRUE(table.ModifierArticle(elodie, renomme));
  ASSERT_TRUE(table.SupprimerArticle(bruno));
  attendre("changed and deleted", {{u"ELODIE", 0}, {u"ZOE", elodie}, {u"bruno", 0}});
  table.ViderTable();
  attendre("emptied", {{u"ZOE", 0}});
  // "Zoë" is stored where "Zoé" was before the emptying; "zoe" must find the new number, with
  // nothing left of the old entry.
  const uint32_t apres = table.CreerArticle(Utilisateur(table, u"Zoë"));
  attendre("created after emptying", {{u"zoe", apres}, {u"ELODIE", 0}});
}

// The first login search may come at any point of a table's changes and
// transactions (the folded logins are made then): from that point on, each
// search answers as if the table had been searched all along, whatever the
// levels open when it came, rolled back or committed later.
TEST(XiUtilisateur, LoginSearchAnswersTheSameWhereverTheFirstSearchCame) {
  // Expected numbers are held as pointers because the table of steps is built before any step has
  // run. The variables get their values as the steps create users, and the pointers are read only
  // at search time.
  struct TEtape {
    const char* Nom;
    std::function<void(TXiUtilisateur&)> Faire;
    std::vector<std::pair<const char16_t*, const uint32_t*>> Attendus;
  };
  // Gives the steps an address to point at when no user should be found.
  static constexpr uint32_t kAucun = 0;
  uint32_t elodie = 0, bruno = 0, brunoBis = 0, elodieBis = 0, zoe = 0;
  // A failed ASSERT_TRUE leaves this lambda only, so the steps after it still run and the failure
  // is reported all the same.
  const auto renommer = [](TXiUtilisateur& ATable, uint32_t ANumero, const char16_t* ALogin) {
    TypeUtilisateur utilisateur = ATable.GetArticle(ANumero);
    utilisateur.SecretAuthentification.Login = TypeLoginOffusque(ALogin);
    ASSERT_TRUE(ATable.ModifierArticle(ANumero, utilisateur));
  };
  // The steps form one history: an outer level, a nested level rolled back, another nested level
  // committed, then the outer rollback and three steps with no level open. Each step relies on the
  // state left by the previous one, so neither their order nor their opening and closing of levels
  // can be changed alone.
  const TEtape etapes[] = {
      {"created",
       [&](TXiUtilisateur& T) {
         elodie = T.CreerArticle(Utilisateur(T, u"Élodie"));
         bruno = T.CreerArticle(Utilisateur(T, u"Bruno"));
       },
       {{u"ELODIE", &elodie}, {u"bruno", &bruno}, {u"ZOE", &kAucun}}},
      {"level opened", [](TXiUtilisateur& T) { T.DebutTransaction(); }, {{u"ELODIE", &elodie}}},
      {"renamed in the level", [&](TXiUtilisateur& T) { renommer(T, elodie, u"Zoé"); },
       {{u"ELODIE", &kAucun}, {u"ZOE", &elodie}}},
      {"nested level opened", [](TXiUtilisateur& T) { T.DebutTransaction(); }, {{u"ZOE", &elodie}}},
      {"replaced in the nested level",
       [&](TXiUtilisateur& T) {
         ASSERT_TRUE(T.SupprimerArticle(bruno));
         // The nested rollback must withdraw this user and give the login back to the first bruno,
         // while the rename to Zoé made in the outer level stays.
         brunoBis = T.CreerArticle(Utilisateur(T, u"BRUNO", u"Autre"));
       },
       {{u"bruno", &brunoBis}}},
      {"nested level rolled back", [](TXiUtilisateur& T) { T.AnnulerTransaction(); },
       {{u"bruno", &bruno}, {u"ZOE", &elodie}}},
      {"another nested level opened", [](TXiUtilisateur& T) { T.DebutTransaction(); }, {{u"bruno", &bruno}}},
      {"emptied in it",
       [&](TXiUtilisateur& T) {
         T.ViderTable();
         // Committed with its nested level, then removed by the outer rollback, after which
         // "ELODIE" must lead to the first user again.
         elodieBis = T.CreerArticle(Utilisateur(T, u"elodie", u"Autre"));
       },
       {{u"ELODIE", &elodieBis}, {u"ZOE", &kAucun}, {u"bruno", &kAucun}}},
      {"nested level committed", [](TXiUtilisateur& T) { T.ValiderTransaction(); },
       {{u"ELODIE", &elodieBis}, {u"bruno", &kAucun}}},
      {"level rolled back", [](TXiUtilisateur& T) { T.AnnulerTransaction(); },
       {{u"ELODIE", &elodie}, {u"ZOE", &kAucun}, {u"bruno", &bruno}}},
      {"created after",
       [&](TXiUtilisateur& T) {
         zoe = T.CreerArticle(Utilisateur(T, u"Zoë"));
         // Bruno and Brunö fold to the same login, so the rename replaces an entry with an equal
         // one; the user must not clash with its own old login or drop out of the search.
         renommer(T, bruno, u"Brunö");
       },
       {{u"zoe", &zoe}, {u"ELODIE", &elodie}, {u"bruno", &bruno}}},
      {"name changed, login kept",
       [&](TXiUtilisateur& T) {
         TypeUtilisateur utilisateur = T.GetArticle(zoe);
         // Changes a field outside the login: the entry must survive this, and the next step
         // checks that a later login change still removes the right one.
         utilisateur.Nom = u"Zed";
         ASSERT_TRUE(T.ModifierArticle(zoe, utilisateur));
       },
       {{u"zoe", &zoe}}},
      {"login changed next", [&](TXiUtilisateur& T) { renommer(T, zoe, u"Yann"); },
       {{u"zoe", &kAucun}, {u"YANN", &zoe}}},
  };
  // Replays the whole history once for each possible moment of the first search. With premiere at
  // 3, the steps 0 to 2 run without a search and the first one comes after "nested level opened".
  // The last pass, with premiere equal to the number of steps, runs them all and never searches.
  for (size_t premiere = 0; premiere <= std::size(etapes); ++premiere) {
    // A new base for each pass, because once a table has been searched its first search cannot be
    // tried again.
    TBaseUtilisateursDeTest base;
    TXiUtilisateur& table = *base.Utilisateurs;
    for (size_t i = 0; i < std::size(etapes); ++i) {
      etapes[i].Faire(table);
      if (i < premiere) continue;
      for (const auto& [login, numero] : etapes[i].Attendus) {
        TypeLoginOffusque cherche(login);
        cherche.ModeComparaison = TCompareOptions{coIgnoreCase, coIgnoreNonSpace};
        EXPECT_EQ(table.ChercherNumeroParLogin(cherche), *numero)
            << etapes[i].Nom << ", " << StringVersUtf8(login) << ", first search after step " << premiere;
      }
    }
  }
}

// The platform's comparison, installed as a replacement: the login searches
// then walk the index instead of looking the sort keys up, in the same order.
class TRemplacantPlateforme : public TRemplacantCompareString {
 public:
  int32_t CompareString(uint32_t ALocale, uint32_t AOptions, const char16_t* A, int32_t ALongueurA,
                        const char16_t* B, int32_t ALongueurB) override {
    // Takes itself out during the call, so that a replacement consulted inside CompareStringRtl
    // would not lead back here without end. It puts itself back before returning, or the following
    // comparisons would no longer pass through it.
    RemplacerCompareString(nullptr);
    const int32_t resultat = CompareStringRtl(ALocale, AOptions, A, ALongueurA, B, ALongueurB);
    RemplacerCompareString(this);
    return resultat;
  }
  int32_t CompareStringEx(const char16_t* ANomLocale, uint32_t AOptions, const char16_t* A, int32_t ALongueurA,
                          const char16_t* B, int32_t ALongueurB) override {
    // The same removal and return around the variant that takes a locale name instead of a number.
    RemplacerCompareString(nullptr);
    const int32_t resultat = CompareStringExRtl(ANomLocale, AOptions, A, ALongueurA, B, ALongueurB);
    RemplacerCompareString(this);
    return resultat;
  }
};

// A login that folds like no stored one is looked up by its sort key; the
// answer is the one the walk down the index gives (under a replacement
// comparison, or once a login was stored without a key), for logins that
// differ by case, accents, ligatures, punctuation or a dotless i.
TEST(XiUtilisateur, LoginSearchesByKeyAnswerAsTheIndexWalk) {
  TBaseUtilisateursDeTest base;
  TXiUtilisateur& table = *base.Utilisateurs;
  // Each creation below must succeed, so these logins are all distinct to the unique index; that
  // includes Yilmaz with a dotted and a dotless i, which folding case and accents does not merge.
  const char16_t* stockes[] = {u"Yilmaz", u"Y\u0131lmaz", u"Œuvre", u"jean-paul", u"Le Gal", u"émile", u"login.10"};
  for (const char16_t* login : stockes) ASSERT_NE(table.CreerArticle(Utilisateur(table, login)), 0u);
  // Holds both variants of the stored logins and near misses, such as "login.1", which is only the
  // start of "login.10". No expected number is written down: the test asks that the two ways of
  // searching agree, position by position.
  const char16_t* cherches[] = {u"yilmaz",  u"YILMAZ",   u"y\u0131lmaz", u"oeuvre", u"ŒUVRE",   u"OEuvre",
                                u"jeanpaul", u"jean paul", u"JEAN-PAUL",  u"legal",  u"le-gal",  u"LE GAL",
                                u"emile",    u"Émile",     u"login10",    u"login.1", u"inconnu", u"ı"};
  const auto chercher = [&](const char16_t* ALogin) {
    TypeLoginOffusque login(ALogin);
    login.ModeComparaison = TCompareOptions{coIgnoreCase, coIgnoreNonSpace};
    return table.ChercherNumeroParLogin(login);
  };
  // Installs the platform's comparison for the length of the searches, which makes them walk the
  // index, and collects one number per sought login. The earlier replacement goes back before the
  // return because plateforme is a local object and must not stay installed after its end.
  const auto parLeParcours = [&] {
    std::vector<uint32_t> numeros;
    TRemplacantPlateforme plateforme;
    TRemplacantCompareString* ancien = RemplacerCompareString(&plateforme);
    for (const char16_t* login : cherches) numeros.push_back(chercher(login));
    RemplacerCompareString(ancien);
    return numeros;
  };
  const auto parLesCles = [&] {
    std::vector<uint32_t> numeros;
    for (const char16_t* login : cherches) numeros.push_back(chercher(login));
    return numeros;
  };
  EXPECT_EQ(parLesCles(), parLeParcours());

  // A user stored while a replacement is installed has no key: the searches
  // walk the index again, with the same answers.
  {
    TRemplacantPlateforme plateforme;
    TRemplacantCompareString* ancien = RemplacerCompareString(&plateforme);
    const uint32_t sansCle = table.CreerArticle(Utilisateur(table, u"Sans-Clé"));
    // Restored before the check on sansCle: a failed ASSERT leaves the test at once, and would
    // otherwise leave a destroyed object installed.
    RemplacerCompareString(ancien);
    ASSERT_NE(sansCle, 0u);
  }
  EXPECT_EQ(parLesCles(), parLeParcours());
}

TEST(XiUtilisateur, DisplayedNameFallsBackToTheLogin) {
  TBaseUtilisateursDeTest base;
  TXiUtilisateur& table = *base.Utilisateurs;
  const uint32_t sansNom = table.CreerArticle(Utilisateur(table, u"j.dupont"));
  TypeUtilisateur complet = Utilisateur(table, u"m.durand", u"Durand");
  // Replaces the first name that the helper took from the login, so the displayed name can be told
  // apart from it: "Marie Durand", first name in front.
  complet.Prenom = u"Marie";
  const uint32_t durand = table.CreerArticle(complet);
  EXPECT_EQ(table.GetNomAffiche(sansNom, 16), u"j.dupont");
  EXPECT_EQ(table.GetNomAffiche(durand, 16), u"Marie Durand");
  EXPECT_EQ(table.GetNomAffiche(999, 16), u"");
  EXPECT_EQ(table.ChercherNumeroParNomPrenom(u"durand", u"marie"), durand);
  EXPECT_EQ(table.ChercherNumeroParNomPrenom(u"Durand", u"Paul"), 0u);
}

TEST(XiUtilisateur, NamesAreUniqueWithoutRegardToCaseAndFollowRenames) {
  TBaseUtilisateursDeTest base;
  TXiUtilisateur& table = *base.Utilisateurs;
  // Sets login, family name and first name separately, where the shared helper ties the first name
  // to the login. The refusals below can then come from the pair of names alone.
  const auto creer = [&](StringView ALogin, String ANom, String APrenom) {
    TypeUtilisateur utilisateur = Utilisateur(table, ALogin, std::move(ANom));
    utilisateur.Prenom = std::move(APrenom);
    return table.CreerArticle(utilisateur);
  };
  const uint32_t emile = creer(u"e.dupont", u"Dupont", u"Émile");
  const uint32_t emilie = creer(u"e.dupont2", u"Dupont", u"Émilie");
  const uint32_t legal = creer(u"legal", u"Le Gal", u"Anne");
  struct TCas {
    const char16_t* Nom;
    const char16_t* Prenom;
    uint32_t Attendu;
  };
  // Case is ignored but accents and punctuation count, unlike in the loose login search: "DUPONT"
  // with "émile" finds the user, "Emile" without its accent does not, and "Le-Gal" is not "Le
  // Gal".
  const TCas cas[] = {{u"DUPONT", u"émile", emile}, {u"dupont", u"ÉMILIE", emilie}, {u"Dupont", u"Emile", 0},
                      {u"le gal", u"anne", legal},  {u"Le-Gal", u"Anne", 0},        {u"Dupond", u"Émile", 0}};
  for (const TCas& c : cas) EXPECT_EQ(table.ChercherNumeroParNomPrenom(c.Nom, c.Prenom), c.Attendu) << StringVersUtf8(c.Nom);
  EXPECT_ANY_THROW(creer(u"autre", u"DUPONT", u"ÉMILE")) << "the index ignores case";
  // Takes the login "autre" again, which works because the refused creation just above stored
  // nothing.
  EXPECT_NE(creer(u"autre", u"Dupont", u"Emile"), 0u) << "accents count";

  // Renamed: found under the new name only, and the old one is free again.
  TypeUtilisateur renomme = *table.Contenu(emile);
  renomme.Nom = u"Durand";
  ASSERT_TRUE(table.ModifierArticle(emile, renomme));
  EXPECT_EQ(table.ChercherNumeroParNomPrenom(u"durand", u"émile"), emile);
  EXPECT_EQ(table.ChercherNumeroParNomPrenom(u"dupont", u"émile"), 0u);
  // Uses a new login because the renamed user still holds "e.dupont"; only its old pair of names
  // has become free.
  EXPECT_NE(creer(u"nouveau", u"Dupont", u"Émile"), 0u);
}

TEST(XiUtilisateur, TheSprUserIsProtectedUntilTheTableIsEmptied) {
  TBaseUtilisateursDeTest base;
  TXiUtilisateur& table = *base.Utilisateurs;
  const uint32_t spr = table.CreerArticle(Utilisateur(table, u"SPR"));
  const uint32_t autre = table.CreerArticle(Utilisateur(table, u"autre"));
  // Two separate settings: the number makes EstSPR true, and the list of protected numbers is
  // filled by its own call. The test sets both before trying a change.
  table.SetNumeroSPR(spr);
  table.AjouterNumeroProtege(spr);
  TypeUtilisateur change = table.GetArticle(spr);
  change.Nom = u"Changé";
  // A change to the protected user throws, while a deletion answers false; callers have to handle
  // both forms of refusal.
  EXPECT_ANY_THROW(table.ModifierArticle(spr, change));
  EXPECT_FALSE(table.SupprimerArticle(spr));
  EXPECT_EQ(table.GetArticle(spr).Nom, u"");
  EXPECT_TRUE(table.EstSPR(spr));
  EXPECT_TRUE(table.EstSPROuReserve(spr));
  EXPECT_FALSE(table.EstSPR(autre));
  EXPECT_TRUE(table.SupprimerArticle(autre));

  // A rolled-back level gives back the state of its start.
  table.DebutTransaction();
  table.SetNumeroSPR(0);
  table.AnnulerTransaction();
  EXPECT_EQ(table.GetNumeroSPR(), spr);

  // Emptying gets past the protection that stops a single deletion, and clears the SPR number and
  // the protected number together.
  table.ViderTable();
  EXPECT_EQ(table.GetNumeroSPR(), 0u);
  EXPECT_FALSE(table.EstNumeroProtege(spr));
  EXPECT_FALSE(table.EstSPROuReserve(spr));
}

TEST(XiUtilisateur, ValidSuperAdministratorsHaveAPasswordAndMayConnect) {
  TBaseUtilisateursDeTest base;
  TXiUtilisateur& table = *base.Utilisateurs;
  // The four users cover the cases: a has no password, b and d are valid, and c has a password but
  // may not connect.
  const uint32_t sansMotDePasse = CreerSuperAdministrateur(table, u"a", false);
  const uint32_t valide1 = CreerSuperAdministrateur(table, u"b", true);
  const uint32_t interdit = CreerSuperAdministrateur(table, u"c", true, true);
  const uint32_t valide2 = CreerSuperAdministrateur(table, u"d", true);
  EXPECT_EQ(table.GetSuperAdministrateurs(), (TNumeros{sansMotDePasse, valide1, interdit, valide2}));
  EXPECT_EQ(table.GetSuperAdministrateursValides(), (TNumeros{valide1, valide2}));
  // The argument is a user to leave out of the count. With 0 nobody is left out and the count is
  // 2; leaving out b gives 1; leaving out c keeps 2, since c was not counted anyway.
  EXPECT_EQ(table.CompterSuperAdministrateursValides(0), 2);
  EXPECT_EQ(table.CompterSuperAdministrateursValides(valide1), 1);
  EXPECT_EQ(table.CompterSuperAdministrateursValides(interdit), 2);
  EXPECT_EQ(table.ChercherPremierSuperAdministrateurValide(), valide1);
  EXPECT_TRUE(table.EstConnexionInterditeParNumero(interdit));
  EXPECT_FALSE(table.EstConnexionInterditeParNumero(valide1));
  // An absent user throws here, whereas EstAdminBasePotentiel and GetFonctions below answer false
  // and an empty set for the same number.
  EXPECT_THROW(static_cast<void>(table.EstConnexionInterditeParNumero(999)), EExceptionArticleInexistant);

  ASSERT_TRUE(table.SupprimerArticles(TNumeros{valide1, valide2}));
  // With b and d gone, false accepts c, which has a password but may not connect; true asks for
  // the right to connect as well and finds nobody.
  EXPECT_TRUE(table.ExisteSuperAdministrateurValide(false));
  EXPECT_FALSE(table.ExisteSuperAdministrateurValide(true));
  // Falls back to c when no fully valid user is left, and passes over a, which comes first but has
  // no password.
  EXPECT_EQ(table.ChercherPremierSuperAdministrateurValide(), interdit);
  EXPECT_TRUE(table.EstSuperAdministrateurParNumero(sansMotDePasse));
  EXPECT_FALSE(table.EstAdminBasePotentiel(999));
  EXPECT_EQ(table.GetFonctions(999).Bits, 0);
}

TEST(XiUtilisateur, PlacesAreReferencedAndIndexed) {
  TBaseUtilisateursDeTest base;
  TXiUtilisateur& table = *base.Utilisateurs;
  const uint32_t france = base.Pays->CreerArticle(TypePaysBU{0, u"FR", u"France", u"Française"});
  TypeUtilisateur utilisateur = Utilisateur(table, u"x");
  utilisateur.NumeroPays = france;
  const uint32_t x = table.CreerArticle(utilisateur);
  EXPECT_EQ(table.GetNumerosParPays(france), TNumeros{x});
  // A user without a city is indexed under 0, so searching for 0 lists the users that have none.
  EXPECT_EQ(table.GetNumerosParVille(0), TNumeros{x});
  EXPECT_ANY_THROW(base.Pays->SupprimerArticle(france));
  utilisateur = Utilisateur(table, u"y");
  // No region 999 exists, so the reference is refused when the user is created.
  utilisateur.NumeroRegion = 999;
  EXPECT_ANY_THROW(table.CreerArticle(utilisateur));
}

TEST(RequetesVisuUtilisateur, AnswersTheUsersTextsAndEmptyTextsForAnAbsentUser) {
  TBaseUtilisateursDeTest base;
  TXiUtilisateur& table = *base.Utilisateurs;
  TypeUtilisateur complet = Utilisateur(table, u"emartin", u"Martin");
  complet.Prenom = u"Élodie";
  complet.Civilite = u"Mme";
  // Address lines and postcode are enciphered through the table before they are stored; the
  // queries below must give them back in clear.
  complet.Adresse1 = table.ChiffrerChaine(u"1 rue Haute");
  complet.Adresse2 = table.ChiffrerChaine(u"Bât. B");
  complet.Adresse3 = table.ChiffrerChaine(u"3e étage");
  complet.Adresse4 = table.ChiffrerChaine(u"Porte 4");
  complet.CodePostal = table.ChiffrerChaine(u"69001");
  // Cities, regions and countries are created first, because a user that refers to an absent place
  // is refused.
  complet.NumeroVille = base.Villes->CreerArticle(TypeVilleBU{0, u"Lyon"});
  complet.NumeroRegion = base.Regions->CreerArticle(TypeRegionBU{0, u"Rhône"});
  complet.NumeroPays = base.Pays->CreerArticle(TypePaysBU{0, u"FR", u"France", u"Française"});
  const uint32_t martin = table.CreerArticle(complet);
  // No family name and no place.
  const uint32_t solo = table.CreerArticle(Utilisateur(table, u"solo"));

  const IPtr<TRequetesVisuUtilisateur> requetes =
      Creer<TRequetesVisuUtilisateur>(&table, base.Villes, base.Regions, base.Pays);
  // Hands the queries the cipher supplier of the base under test, the one whose enciphered address
  // texts they have to read.
  requetes->SetFournisseurChiffreurs(IPtr<IFournisseurChiffreurs>(&base.Base->GetFournisseurChiffreurs()));
  IPtr<IRequetesVisuIndividu> individu;
  ASSERT_TRUE(Supports(requetes, individu));
  ASSERT_TRUE(Supports<IRequetesVisuDestinataire>(requetes));
  const IRequetesVisuIndividu& r = *individu;

  const String prenomsMartin[] = {u"Élodie"};
  const String prenomsSolo[] = {u"solo"};
  const struct {
    const char* Texte;
    // A plain function pointer is enough because the lambdas below capture nothing; each reads one
    // text for a given user number.
    String (*Lire)(const IRequetesVisuIndividu&, uint32_t);
    String Martin;
    String Solo;
  } cas[] = {
      {"civility", [](const auto& R, uint32_t N) { return R.GetCivilite(N); }, u"Mme", u""},
      {"full name", [](const auto& R, uint32_t N) { return R.GetNomComplet(N, 1); },
       FormaterNomPersonne(u"Martin", prenomsMartin, u"", u"Mme", 1),
       FormaterNomPersonne(u"", prenomsSolo, u"", u"", 1)},
      {"address 1", [](const auto& R, uint32_t N) { return R.GetAdresse1(N); }, u"1 rue Haute", u""},
      {"address 2", [](const auto& R, uint32_t N) { return R.GetAdresse2(N); }, u"Bât. B", u""},
      {"address 3", [](const auto& R, uint32_t N) { return R.GetAdresse3(N); }, u"3e étage", u""},
      {"address 4", [](const auto& R, uint32_t N) { return R.GetAdresse4(N); }, u"Porte 4", u""},
      {"postcode", [](const auto& R, uint32_t N) { return R.GetCodePostal(N); }, u"69001", u""},
      {"city", [](const auto& R, uint32_t N) { return R.GetVille(N); }, u"Lyon", u""},
      {"region", [](const auto& R, uint32_t N) { return R.GetRegion(N); }, u"Rhône", u""},
      {"country, by name", [](const auto& R, uint32_t N) { return R.GetPays(N); }, u"France", u""},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(c.Lire(r, martin), c.Martin) << c.Texte;
    EXPECT_EQ(c.Lire(r, solo), c.Solo) << c.Texte;
    // For a user that does not exist, each text is empty, the full name included, and nothing is
    // thrown.
    EXPECT_EQ(c.Lire(r, 999), u"") << c.Texte;
  }
  // The full name never falls back to the login, unlike the displayed name.
  EXPECT_EQ(table.GetNomAffiche(solo, 1), u"solo");
  EXPECT_NE(r.GetNomComplet(solo, 1), u"solo");
  EXPECT_EQ(r.GetTexteCommun1(), u"");
  EXPECT_EQ(r.GetTexteCommun2(), u"");
}

}  // namespace
}  // namespace ql::test_XiUtilisateur
