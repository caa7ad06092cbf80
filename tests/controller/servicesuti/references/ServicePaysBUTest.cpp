// The place services (countries, and regions and cities, which share the
// country's checks and deletion) on a user base with the real reference
// services, the user service a recording stand-in (ReferencesDeTest.h).
#include "controller/servicesuti/references/ServicePaysBU.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/commun/MessageLeve.h"
#include "tests/controller/servicesuti/references/ReferencesDeTest.h"

namespace ql::test_ServicePaysBU {
namespace {

using test::TBancReferencesDeTest;

// Drives the country, region and city services and reads the records back from the tables, so that
// what was stored is checked and not only what was returned. Text handling comes first, then the
// duplicates that the tables refuse. The deletion tests run one body over the rows of Lieux(),
// whose functions hide which service, table and user field is meant. Deletion is tried against the
// recording user service, with and without a failure, and then against the real one; each round
// builds its own bench, so numbers, journal and transactions start afresh.
TEST(ServicePaysBU, NamesAreTrimmedAndRequiredWhileTheCodeIsKeptAsGiven) {
  TBancReferencesDeTest banc;
  banc.OuvrirSession(true);
  uint32_t pays = 0;
  banc.Pays->Creer(u" \tFrance\r\n", u"  Française ", u"  ", pays);
  uint32_t region = 0;
  banc.Regions->Creer(u" Bretagne ", region);
  uint32_t ville = 0;
  // Control characters are stripped from both ends like spaces. The hexadecimal escape stops
  // before the R because R is not a hexadecimal digit; with a name such as "Brest" the B would be
  // read as part of the escape.
  banc.Villes->Creer(u"\x01Rennes\x1F", ville);

  uint32_t numero = 0;
  const String sansNom = u"Pays sans nom interdit";
  const String sansNationalite = u"Pays sans nationalité interdit";
  // Pairs the expected message with the call that must raise it. The calls run only in the loop
  // below, and they capture by reference, so they see the numbers created above.
  const std::vector<std::pair<String, std::function<void()>>> refus{
      // The name is looked at before the nationality.
      {sansNom, [&] { banc.Pays->Creer(u"  ", u"", u"XX", numero); }},
      {sansNom, [&] { banc.Pays->Creer(u"", u"Belge", u"", numero); }},
      {sansNationalite, [&] { banc.Pays->Creer(u"Belgique", u" \t ", u"BE", numero); }},
      {sansNom, [&] { banc.Pays->ModifierNom(pays, u"\x20\x0B"); }},
      {sansNationalite, [&] { banc.Pays->ModifierNationalite(pays, u""); }},
      {u"Région sans nom interdit", [&] { banc.Regions->Creer(u"   ", numero); }},
      {u"Région sans nom interdit", [&] { banc.Regions->ModifierNom(region, u"\t"); }},
      {u"Ville sans nom interdit", [&] { banc.Villes->Creer(u"", numero); }},
      {u"Ville sans nom interdit", [&] { banc.Villes->ModifierNom(ville, u" "); }},
  };
  for (size_t i = 0; i < refus.size(); ++i) {
    // Adds the row index to a failure message; without it, nothing would tell which of the calls
    // went wrong.
    SCOPED_TRACE(i);
    EXPECT_EQ(MessageLeve(refus[i].second), refus[i].first);
  }
  // A missing article is refused before its name is looked at.
  const std::vector<std::function<void()>> inexistants{
      [&] { banc.Pays->ModifierNom(4711, u" "); },
      [&] { banc.Pays->ModifierNationalite(4711, u"Belge"); },
      [&] { banc.Pays->ModifierCode(4711, u"BE"); },
      [&] { banc.Regions->ModifierNom(4711, u""); },
      [&] { banc.Villes->ModifierNom(4711, u"Brest"); },
  };
  // These calls depend on 4711 being a number that no record of the three tables bears.
  for (size_t i = 0; i < inexistants.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_THROW(inexistants[i](), EExceptionArticleInexistant);
  }
  // Comparing the complete lists of numbers shows that no refused creation left a record behind.
  EXPECT_EQ(banc.Table<TXiPaysBU>().GetNumerosArticles(), std::vector<uint32_t>{pays});
  EXPECT_EQ(banc.Table<TXiRegionBU>().GetNumerosArticles(), std::vector<uint32_t>{region});
  EXPECT_EQ(banc.Table<TXiVilleBU>().GetNumerosArticles(), std::vector<uint32_t>{ville});
  TypePaysBU lu = banc.Table<TXiPaysBU>().GetArticle(pays);
  EXPECT_EQ(lu.Nom, u"France");
  EXPECT_EQ(lu.Nationalite, u"Française");
  // The two spaces survive: the code is stored untouched, while the name and the nationality given
  // in the same call were trimmed.
  EXPECT_EQ(lu.Code, u"  ");
  EXPECT_EQ(banc.Table<TXiRegionBU>().GetArticle(region).Nom, u"Bretagne");
  EXPECT_EQ(banc.Table<TXiVilleBU>().GetArticle(ville).Nom, u"Rennes");

  banc.Pays->ModifierNom(pays, u" République française ");
  banc.Pays->ModifierNationalite(pays, u"française\t");
  banc.Pays->ModifierCode(pays, u" fr ");
  banc.Regions->ModifierNom(region, u" Armor");
  banc.Villes->ModifierNom(ville, u"Brest ");
  // GetArticle gave a copy, so the record has to be read again to see the changes.
  lu = banc.Table<TXiPaysBU>().GetArticle(pays);
  EXPECT_EQ(lu.Nom, u"République française");
  EXPECT_EQ(lu.Nationalite, u"française");
  EXPECT_EQ(lu.Code, u" fr ");
  EXPECT_EQ(banc.Table<TXiRegionBU>().GetArticle(region).Nom, u"Armor");
  EXPECT_EQ(banc.Table<TXiVilleBU>().GetArticle(ville).Nom, u"Brest");
  // An empty code is accepted, whereas an empty name or nationality is refused above.
  banc.Pays->ModifierCode(pays, u"");
  EXPECT_EQ(banc.Table<TXiPaysBU>().GetArticle(pays).Code, u"");
  // Places are not copied by the data servers: nothing is announced.
  EXPECT_TRUE(banc.Annonces().empty());
}

TEST(ServicePaysBU, TheServicesCheckNoUniquenessAndLeaveItToTheTables) {
  TBancReferencesDeTest banc;
  banc.OuvrirSession(true);
  // Codes are not unique.
  uint32_t france = 0;
  uint32_t monaco = 0;
  banc.Pays->Creer(u"France", u"Française", u"FR", france);
  // Name and nationality both differ from those of France, so the shared code is the only thing
  // that could clash.
  banc.Pays->Creer(u"Monaco", u"Monégasque", u"FR", monaco);
  EXPECT_NE(france, monaco);
  // The place tables index their names uniquely: what they refuse comes
  // back as their own error, not as a message of the services.
  uint32_t numero = 0;
  uint32_t lyon = 0;
  banc.Villes->Creer(u"Lyon", lyon);
  // The names meet the table after trimming, so " France" collides with "France" and "Française "
  // with "Française". "LYON" collides with "Lyon" because the index ignores case. The third row
  // shows that renaming is held to the same rule as creating.
  const std::vector<std::function<void()>> doublons{
      [&] { banc.Pays->Creer(u" France", u"Autre", u"", numero); },
      [&] { banc.Pays->Creer(u"Autre", u"Française ", u"", numero); },
      [&] { banc.Pays->ModifierNom(monaco, u"France"); },
      [&] { banc.Villes->Creer(u"LYON", numero); },
  };
  for (size_t i = 0; i < doublons.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_THROW(doublons[i](), EOperationImpossibleCS);
  }
  // Two countries remain and Monaco keeps its name, so neither the refused creations nor the
  // refused renaming wrote anything.
  EXPECT_EQ(banc.Table<TXiPaysBU>().GetNumerosArticles().size(), 2u);
  EXPECT_EQ(banc.Table<TXiPaysBU>().GetArticle(monaco).Nom, u"Monaco");
  EXPECT_EQ(banc.Table<TXiVilleBU>().GetNumerosArticles(), std::vector<uint32_t>{lyon});
}

// One kind of place: how the bench makes one, which field of a user refers
// to it, and what deletes it.
struct TLieu {
  // Serves twice: after the prefix "Utilisateurs." it names the call that must fail, and it is the
  // text expected in the journal.
  const char* Operation;  // of the user service
  std::function<uint32_t(TBancReferencesDeTest&, String)> Creer;
  // Puts the place number into the one matching field and 0 into the two others.
  std::function<uint32_t(TBancReferencesDeTest&, String, uint32_t)> CreerUtilisateur;
  // Applied to a user record with .*; it must be the field CreerUtilisateur fills, or the checks
  // would read a field that was 0 from the start.
  uint32_t TypeUtilisateur::*Champ;
  std::function<void(TBancReferencesDeTest&, uint32_t)> Supprimer;
  std::function<bool(TBancReferencesDeTest&, uint32_t)> Existe;
};

// The functions capture nothing and receive the bench as an argument, so the same rows can serve
// any number of benches.
std::vector<TLieu> Lieux() {
  return {
      {"ModifierTableauPays", [](TBancReferencesDeTest& B, String N) { return B.CreerPays(std::move(N)); },
       [](TBancReferencesDeTest& B, String N, uint32_t L) { return B.CreerUtilisateur(std::move(N), L, 0, 0); },
       &TypeUtilisateur::NumeroPays, [](TBancReferencesDeTest& B, uint32_t L) { B.Pays->Supprimer(L); },
       [](TBancReferencesDeTest& B, uint32_t L) { return B.Table<TXiPaysBU>().ArticleExiste(L); }},
      {"ModifierTableauRegion", [](TBancReferencesDeTest& B, String N) { return B.CreerRegion(std::move(N)); },
       [](TBancReferencesDeTest& B, String N, uint32_t L) { return B.CreerUtilisateur(std::move(N), 0, L, 0); },
       &TypeUtilisateur::NumeroRegion, [](TBancReferencesDeTest& B, uint32_t L) { B.Regions->Supprimer(L); },
       [](TBancReferencesDeTest& B, uint32_t L) { return B.Table<TXiRegionBU>().ArticleExiste(L); }},
      {"ModifierTableauVille", [](TBancReferencesDeTest& B, String N) { return B.CreerVille(std::move(N)); },
       [](TBancReferencesDeTest& B, String N, uint32_t L) { return B.CreerUtilisateur(std::move(N), 0, 0, L); },
       &TypeUtilisateur::NumeroVille, [](TBancReferencesDeTest& B, uint32_t L) { B.Villes->Supprimer(L); },
       [](TBancReferencesDeTest& B, uint32_t L) { return B.Table<TXiVilleBU>().ArticleExiste(L); }},
  };
}

TEST(ServicePaysBU, DeletingAPlaceTakesItFromItsUsersInOneTransactionOrChangesNothing) {
  for (const TLieu& lieu : Lieux()) {
    for (const bool echec : {false, true}) {
      SCOPED_TRACE(std::string(lieu.Operation) + (echec ? " failing" : ""));
      TBancReferencesDeTest banc;
      banc.OuvrirSession(true);
      const uint32_t supprime = lieu.Creer(banc, u"Supprimé");
      const uint32_t garde = lieu.Creer(banc, u"Gardé");
      const uint32_t dupont = lieu.CreerUtilisateur(banc, u"Dupont", supprime);
      // Martin refers to the place that is kept and is created between the two others, so a
      // deletion that touched a range of users, or all of them, would be noticed.
      const uint32_t martin = lieu.CreerUtilisateur(banc, u"Martin", garde);
      const uint32_t durand = lieu.CreerUtilisateur(banc, u"Durand", supprime);
      if (echec) banc.Voisins.Echec = std::string("Utilisateurs.") + lieu.Operation;
      // Reads the table at each call, so it shows the state after the commit or the undoing, not a
      // value remembered from the setup.
      const auto champ = [&](uint32_t AUtilisateur) {
        return banc.Table<TXiUtilisateur>().GetArticle(AUtilisateur).*lieu.Champ;
      };

      if (echec) {
        // The message of the failing user service comes through the deletion unchanged.
        EXPECT_EQ(MessageLeve([&] { lieu.Supprimer(banc, supprime); }), test::kEchecServiceVoisinDeTest);
        // The stand-in had changed the users before it failed.
        EXPECT_TRUE(lieu.Existe(banc, supprime));
        EXPECT_EQ(champ(dupont), supprime);
        EXPECT_EQ(champ(durand), supprime);
      } else {
        lieu.Supprimer(banc, supprime);
        EXPECT_FALSE(lieu.Existe(banc, supprime));
        EXPECT_EQ(champ(dupont), 0u);
        EXPECT_EQ(champ(durand), 0u);
      }
      EXPECT_EQ(champ(martin), garde);
      // The same entry is expected in both rounds, because the call is written down before the
      // failure is raised and the journal is not part of the transaction. With users numbered from
      // 1, Dupont and Durand give "[1;3;]"; the 0 after it is the new place number.
      EXPECT_EQ(banc.Voisins.Journal,
                std::vector<std::string>{"Utilisateurs." + std::string(lieu.Operation) + "([" +
                                         std::to_string(dupont) + ";" + std::to_string(durand) + ";], 0, #0) T1"});
      // Neither path may leave its transaction open.
      EXPECT_FALSE(banc.Base->GetBaseTrans()->GetTransactionCourante());

      // A place no user refers to needs no user service.
      banc.Voisins.Journal.clear();
      // In the failing round Echec is still set, so a call to the user service would raise here as
      // well as fill the journal.
      lieu.Supprimer(banc, lieu.Creer(banc, u"Vide"));
      EXPECT_TRUE(banc.Voisins.Journal.empty());
    }
  }
}

// The same through the real user service.
TEST(ServicePaysBU, DeletingAPlaceThroughTheUserServiceLeavesItsUsersWithoutOne) {
  for (const TLieu& lieu : Lieux()) {
    SCOPED_TRACE(lieu.Operation);
    // With the real user service nothing is written into Voisins.Journal, so this test judges by
    // the tables alone.
    TBancReferencesDeTest banc(true);
    banc.OuvrirSession(true);
    const uint32_t supprime = lieu.Creer(banc, u"Supprimé");
    const uint32_t garde = lieu.Creer(banc, u"Gardé");
    const uint32_t dupont = lieu.CreerUtilisateur(banc, u"Dupont", supprime);
    const uint32_t martin = lieu.CreerUtilisateur(banc, u"Martin", garde);
    lieu.Supprimer(banc, supprime);
    EXPECT_FALSE(lieu.Existe(banc, supprime));
    EXPECT_EQ(banc.Table<TXiUtilisateur>().GetArticle(dupont).*lieu.Champ, 0u);
    EXPECT_EQ(banc.Table<TXiUtilisateur>().GetArticle(martin).*lieu.Champ, garde);
  }
}

}  // namespace
}  // namespace ql::test_ServicePaysBU
