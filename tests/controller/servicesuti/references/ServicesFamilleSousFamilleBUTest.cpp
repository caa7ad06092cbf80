// The family and sub-family services on a user base with the real reference
// services (ReferencesDeTest.h), their announcements to the data servers
// received by a recording subscriber.
#include "controller/servicesuti/references/ServicesFamilleSousFamilleBU.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/resultats/I_ResultatOperationTableau.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/servicesuti/groupes/AffectationsDeTest.h"
#include "tests/controller/servicesuti/references/ReferencesDeTest.h"

namespace ql::test_ServicesFamilleSousFamilleBU {
namespace {

using test::TBancReferencesDeTest;

// Checks families and sub-families through three traces: the records in the tables, the exceptions
// raised, and the ordered list of announcements. Starting records come from the bench's direct
// writes, which announce nothing, so the lists hold only what the services did. Deleting goes from
// relations to sub-families to the family, all in one transaction, and the announcements wait for
// its commit. Several tests therefore provoke a failure after some writes have succeeded, then
// expect both the old records and an empty list.
const std::string kFamille = "SurBesoinSynchroFamille";
const std::string kSousFamille = "SurBesoinSynchroSousFamille";
const std::string kRelation = "SurBesoinSynchroRelationFamille";
const TypeGenresFamillesBU kUtilisateurs{GFBU_Utilisateur};
const TypeGenresFamillesBU kGroupes{GFBU_GroupeUtilisateurs};
// Equal to the default kinds of CreerFamille; tests that create a family without naming its kinds
// compare against this set.
const TypeGenresFamillesBU kTous{GFBU_Utilisateur, GFBU_GroupeUtilisateurs};

// Gives a repeatable GUID: equal values give equal GUIDs and different values different ones, so a
// test can ask for Guid(2) and look for it in the table later. The fixed non-zero byte keeps even
// Guid(0) from being null.
TGUID Guid(uint32_t AValeur) {
  TGUID guid;
  guid.D1 = AValeur;
  guid.D4[7] = 0x5A;
  return guid;
}

TEST(ServiceFamilleBU, AFamilyNeedsAKindButAnyNameAndGetsAGUIDNoOtherHolds) {
  TBancReferencesDeTest banc;
  banc.OuvrirSession(true);
  uint32_t numero = 0;
  const std::vector<TypeNomEtGUID> aucune;
  // Both ways of making a family must refuse an empty set of kinds with the same text.
  for (const bool recreer : {false, true}) {
    SCOPED_TRACE(recreer);
    // A try block is used because both the message and the title of the exception are checked.
    try {
      if (recreer)
        banc.Familles->Recreer({u"Classes", Guid(1)}, aucune, {}, numero);
      else
        banc.Familles->Creer(u"Classes", {}, numero);
      // Reached only if the call returned normally; without it, a missing refusal would pass
      // unnoticed.
      ADD_FAILURE() << "nothing raised";
    } catch (const EExceptionSerialisableAvecTitre& e) {
      EXPECT_EQ(e.Message(), u"Il est impératif de renseigner le champs \"Utilisée pour\"");
      EXPECT_EQ(e.Titre(), u"Création impossible !");
    }
  }
  // The refusal comes without a trace: no family was stored and none was announced.
  EXPECT_TRUE(banc.Table<TXiFamilleBU>().GetNumerosArticles().empty());
  EXPECT_TRUE(banc.Annonces().empty());

  uint32_t vide = 0;
  uint32_t classes = 0;
  banc.Familles->Creer(u"", kUtilisateurs, vide);
  // The outer spaces are kept, unlike in place names, which are trimmed.
  banc.Familles->Creer(u" Classes ", kTous, classes);
  uint32_t sixieme = 0;
  uint32_t cinquieme = 0;
  banc.SousFamilles->Creer(u"", classes, sixieme);
  banc.SousFamilles->Creer(u"5e ", classes, cinquieme);
  const TypeFamilleBU luVide = banc.Table<TXiFamilleBU>().GetArticle(vide);
  const TypeFamilleBU luClasses = banc.Table<TXiFamilleBU>().GetArticle(classes);
  EXPECT_EQ(luVide.Nom, u"");
  EXPECT_EQ(luClasses.Nom, u" Classes ");
  EXPECT_EQ(luClasses.GenresFamilles, kTous);
  EXPECT_FALSE(luVide.GUID.EstNul());
  // The caller passed no GUID to Creer, so the service made both, and they must differ.
  EXPECT_NE(luVide.GUID, luClasses.GUID);
  const TypeSousFamilleBU lu6 = banc.Table<TXiSousFamilleBU>().GetArticle(sixieme);
  const TypeSousFamilleBU lu5 = banc.Table<TXiSousFamilleBU>().GetArticle(cinquieme);
  EXPECT_EQ(lu6.Nom, u"");
  EXPECT_EQ(lu5.Nom, u"5e ");
  EXPECT_EQ(lu5.NumeroFamille, classes);
  EXPECT_FALSE(lu6.GUID.EstNul());
  EXPECT_NE(lu6.GUID, lu5.GUID);

  // Names change to anything, an empty text too.
  banc.Familles->ModifierNom(vide, u"Options");
  banc.Familles->ModifierNom(classes, u"");
  banc.SousFamilles->ModifierNom(sixieme, u"6e");
  banc.SousFamilles->ModifierNom(cinquieme, u"");
  EXPECT_EQ(banc.Table<TXiFamilleBU>().GetArticle(classes).Nom, u"");
  EXPECT_EQ(banc.Table<TXiSousFamilleBU>().GetArticle(cinquieme).Nom, u"");
  EXPECT_EQ(banc.Table<TXiSousFamilleBU>().GetArticle(sixieme).Nom, u"6e");
  // Eight successful calls give eight announcements in call order: two families and two
  // sub-families created, then two of each renamed.
  EXPECT_EQ(banc.Annonces(), (std::vector<std::string>{kFamille, kFamille, kSousFamille, kSousFamille, kFamille,
                                                        kFamille, kSousFamille, kSousFamille}));
  EXPECT_THROW(banc.Familles->ModifierNom(4711, u"X"), EExceptionArticleInexistant);
  EXPECT_THROW(banc.SousFamilles->ModifierNom(4711, u"X"), EExceptionArticleInexistant);
  // A sub-family of no family is refused by its table.
  EXPECT_THROW(banc.SousFamilles->Creer(u"4e", 4711, numero), EExceptionReferencementInvalide);
  // The refused "4e" was not stored, so only the first two sub-families remain.
  EXPECT_EQ(banc.Table<TXiSousFamilleBU>().GetNumerosArticles().size(), 2u);
}

TEST(ServiceFamilleBU, RecreatingKeepsEveryGUIDGivenOrLeavesNothing) {
  for (const bool echec : {false, true}) {
    SCOPED_TRACE(echec);
    TBancReferencesDeTest banc;
    banc.OuvrirSession(true);
    // A GUID another family's sub-family already holds.
    const uint32_t autre = banc.CreerFamille(u"Autre");
    const uint32_t pris = banc.CreerSousFamille(autre, u"Prise");
    const TGUID guidPris = banc.Table<TXiSousFamilleBU>().GetArticle(pris).GUID;
    // The free GUID comes first, so when the second is refused the family and "3e A" are there to
    // be undone. The clash is with a sub-family of another family, which shows that a GUID must be
    // unique over all sub-families, not just within one family.
    const std::vector<TypeNomEtGUID> sousFamilles{{u"3e A", Guid(2)}, {u"3e B", echec ? guidPris : Guid(3)}};
    uint32_t numero = 0;
    const auto recreer = [&] { banc.Familles->Recreer({u"Classes", Guid(1)}, sousFamilles, kUtilisateurs, numero); };
    if (echec) {
      EXPECT_THROW(recreer(), EOperationImpossibleCS);
      // Only the family and the sub-family from the setup are left.
      EXPECT_EQ(banc.Table<TXiFamilleBU>().GetNumerosArticles(), std::vector<uint32_t>{autre});
      EXPECT_EQ(banc.Table<TXiSousFamilleBU>().GetNumerosArticles(), std::vector<uint32_t>{pris});
      // The creations that succeeded before the refusal are not announced either.
      EXPECT_TRUE(banc.Annonces().empty());
      // The rest of the loop body reads the new family, which exists only in the successful round.
      continue;
    }
    recreer();
    const TypeFamilleBU famille = banc.Table<TXiFamilleBU>().GetArticle(numero);
    EXPECT_EQ(famille.GUID, Guid(1));
    EXPECT_EQ(famille.Nom, u"Classes");
    EXPECT_EQ(famille.GenresFamilles, kUtilisateurs);
    const std::vector<uint32_t> crees = banc.Table<TXiSousFamilleBU>().GetNumerosParFamille(numero);
    // Stops the test if the count is wrong, since the next lines index into the list.
    ASSERT_EQ(crees.size(), 2u);
    EXPECT_EQ(banc.Table<TXiSousFamilleBU>().GetArticle(crees[0]).GUID, Guid(2));
    EXPECT_EQ(banc.Table<TXiSousFamilleBU>().GetArticle(crees[1]).GUID, Guid(3));
    // The family precedes its sub-families, because their table refuses a family number that does
    // not exist yet.
    EXPECT_EQ(banc.Annonces(), (std::vector<std::string>{kFamille, kSousFamille, kSousFamille}));
    // A sub-family re-created alone keeps its GUID too.
    uint32_t seule = 0;
    banc.SousFamilles->Recreer(u"3e C", Guid(4), numero, seule);
    EXPECT_EQ(banc.Table<TXiSousFamilleBU>().GetArticle(seule).GUID, Guid(4));
  }
}

// One change of kinds, on a family holding AAvant with a user and, when
// AAvecGroupe, a usage profile placed into it.
struct TCasGenres {
  const char* Nom;
  TypeGenresFamillesBU Avant;
  bool AvecUtilisateur;
  bool AvecGroupe;
  TypeGenresFamillesBU Demande;
  bool Refuse;
  // Equal to Avant when the change is refused.
  TypeGenresFamillesBU Apres;
  // Number of writes expected on the family table, and of announcements too: a request that is
  // refused or changes nothing costs neither.
  int32_t Ecritures;
};

TEST(ServiceFamilleBU, KindsAreWithdrawnOnlyFromFamiliesWithoutElementsOfThatKind) {
  // What counts is the kind being withdrawn, not whether the family is empty. Going from both
  // kinds to users withdraws groups, so a placed group blocks it while a placed user does not. An
  // empty set is refused even for a family without elements.
  const std::vector<TCasGenres> cas{
      {"groups withdrawn while a group is placed", kTous, true, true, kUtilisateurs, true, kTous, 0},
      {"groups withdrawn while only users are placed", kTous, true, false, kUtilisateurs, false, kUtilisateurs, 1},
      {"users withdrawn while a user is placed", kTous, true, false, kGroupes, true, kTous, 0},
      {"the same set again", kUtilisateurs, true, false, kUtilisateurs, false, kUtilisateurs, 0},
      {"no kind left", kUtilisateurs, false, false, {}, true, kUtilisateurs, 0},
      {"a kind added", kUtilisateurs, true, false, kTous, false, kTous, 1},
      {"every kind swapped on an empty family", kUtilisateurs, false, false, kGroupes, false, kGroupes, 1},
  };
  for (const TCasGenres& c : cas) {
    SCOPED_TRACE(c.Nom);
    TBancReferencesDeTest banc;
    banc.OuvrirSession(true);
    const uint32_t famille = banc.CreerFamille(u"Classes", c.Avant);
    const uint32_t sousFamille = banc.CreerSousFamille(famille, u"3e A");
    if (c.AvecUtilisateur) banc.Placer(GFBU_Utilisateur, banc.CreerUtilisateur(u"Dupont"), sousFamille);
    if (c.AvecGroupe) banc.Placer(GFBU_GroupeUtilisateurs, banc.CreerGroupe(u"Profs"), sousFamille);
    // Installed after the setup, so the creation of the family is not counted.
    test::TEspionEcrituresXi espion(banc.Table<TXiFamilleBU>());
    espion.Installer();
    const std::vector<uint32_t> familles{famille};
    if (c.Refuse) {
      EXPECT_EQ(MessageLeve([&] {
                  static_cast<void>(banc.Familles->ModifierGenresTableau(familles, c.Demande, OOT_AnnulerSiErreur));
                }),
                u"Modification impossible");
    } else {
      // A null result means that no family failed.
      EXPECT_FALSE(banc.Familles->ModifierGenresTableau(familles, c.Demande, OOT_AnnulerSiErreur));
    }
    espion.Retirer();
    EXPECT_EQ(banc.Table<TXiFamilleBU>().GetArticle(famille).GenresFamilles, c.Apres);
    EXPECT_EQ(espion.Ecritures, c.Ecritures);
    // Repeats the name once per write: 1 gives a list of one announcement, 0 an empty list.
    EXPECT_EQ(banc.Annonces(), std::vector<std::string>(static_cast<size_t>(c.Ecritures), kFamille));
  }
}

TEST(ServiceFamilleBU, ChangingTheKindsOfSeveralFamiliesFollowsTheOption) {
  for (const TypeOptionOperationTableau option : {OOT_ContinuerSiErreur, OOT_AnnulerSiErreur}) {
    SCOPED_TRACE(static_cast<int>(option));
    TBancReferencesDeTest banc;
    banc.OuvrirSession(true);
    const uint32_t libre = banc.CreerFamille(u"Libre");
    const uint32_t occupee = banc.CreerFamille(u"Occupée");
    banc.Placer(GFBU_GroupeUtilisateurs, banc.CreerGroupe(u"Profs"), banc.CreerSousFamille(occupee, u"A"));
    // The family that can change comes first, so under the cancelling option its change has
    // already been made when the second one fails, and has to be taken back.
    const std::vector<uint32_t> familles{libre, occupee};
    if (option == OOT_ContinuerSiErreur) {
      const IPtr<IResultat> resultat = banc.Familles->ModifierGenresTableau(familles, kUtilisateurs, option);
      // Ends the test here if the result is null, as the next lines use it.
      ASSERT_TRUE(resultat);
      EXPECT_TRUE(resultat->EstErreur());
      // Only the occupied family is reported; the other was changed and stays changed.
      EXPECT_EQ(Interroger<IResultatOperationTableau>(resultat)->GetEchecs(), std::vector<uint32_t>{occupee});
      EXPECT_EQ(banc.Table<TXiFamilleBU>().GetArticle(libre).GenresFamilles, kUtilisateurs);
      EXPECT_EQ(banc.Annonces(), std::vector<std::string>{kFamille});
    } else {
      EXPECT_THROW(static_cast<void>(banc.Familles->ModifierGenresTableau(familles, kUtilisateurs, option)),
                   EResultat);
      // Both kinds are back, although this family on its own could have lost its groups.
      EXPECT_EQ(banc.Table<TXiFamilleBU>().GetArticle(libre).GenresFamilles, kTous);
      EXPECT_TRUE(banc.Annonces().empty());
    }
    EXPECT_EQ(banc.Table<TXiFamilleBU>().GetArticle(occupee).GenresFamilles, kTous);
  }
}

// A family with two sub-families, a user placed into each and a group into
// the second; beside it another family with a sub-family and a placement.
struct TFamillesPeuplees {
  uint32_t Famille = 0;
  std::vector<uint32_t> SousFamilles;
  // The order is relied upon: entry 0 belongs to the first sub-family, entries 1 and 2 to the
  // second.
  std::vector<uint32_t> Relations;
  uint32_t Autre = 0;
  uint32_t AutreSousFamille = 0;
  uint32_t AutreRelation = 0;
};

// Writes directly into the tables, so the announcement list is still empty when it returns.
TFamillesPeuplees Peupler(TBancReferencesDeTest& ABanc) {
  TFamillesPeuplees p;
  p.Famille = ABanc.CreerFamille(u"Classes");
  // Elements of a braced list are evaluated from left to right, so index 0 is "3e A" and index 1
  // is "3e B".
  p.SousFamilles = {ABanc.CreerSousFamille(p.Famille, u"3e A"), ABanc.CreerSousFamille(p.Famille, u"3e B")};
  const uint32_t dupont = ABanc.CreerUtilisateur(u"Dupont");
  const uint32_t martin = ABanc.CreerUtilisateur(u"Martin");
  p.Relations = {ABanc.Placer(GFBU_Utilisateur, dupont, p.SousFamilles[0]),
                 ABanc.Placer(GFBU_Utilisateur, martin, p.SousFamilles[1]),
                 ABanc.Placer(GFBU_GroupeUtilisateurs, ABanc.CreerGroupe(u"Profs"), p.SousFamilles[1])};
  p.Autre = ABanc.CreerFamille(u"Options");
  p.AutreSousFamille = ABanc.CreerSousFamille(p.Autre, u"Latin");
  // Dupont is placed in both families, so a cascade that removed relations by user instead of by
  // sub-family would wrongly take this one too.
  p.AutreRelation = ABanc.Placer(GFBU_Utilisateur, dupont, p.AutreSousFamille);
  return p;
}

// Whether the family and everything in it exist, the other family's always.
bool Existe(TBancReferencesDeTest& ABanc, const TFamillesPeuplees& AP) {
  // The family decides what is expected of its contents, so a half-done deletion fails here
  // whichever answer the caller hopes for.
  const bool famille = ABanc.Table<TXiFamilleBU>().ArticleExiste(AP.Famille);
  for (const uint32_t sousFamille : AP.SousFamilles)
    EXPECT_EQ(ABanc.Table<TXiSousFamilleBU>().ArticleExiste(sousFamille), famille);
  for (const uint32_t relation : AP.Relations)
    EXPECT_EQ(ABanc.Table<TXiRelationFamilleBU>().ArticleExiste(relation), famille);
  EXPECT_TRUE(ABanc.Table<TXiFamilleBU>().ArticleExiste(AP.Autre));
  EXPECT_TRUE(ABanc.Table<TXiSousFamilleBU>().ArticleExiste(AP.AutreSousFamille));
  EXPECT_TRUE(ABanc.Table<TXiRelationFamilleBU>().ArticleExiste(AP.AutreRelation));
  return famille;
}

// Writes down, with each announcement, whether the family it watches still
// exists: an announcement is made after the commit of the outermost
// transaction, at once outside any.
class TAbonneFamilleDeTest : public TImplemente<TObjetInterfacable, INotifieurCSBesoinSynchroUTIBaseProduit>,
                             public test::TNotifieurCSBesoinSynchroUTIBaseProduitEnregistreur {
 public:
  // Keeps a reference to the table, so the subscriber must not be called once the bench is gone.
  TAbonneFamilleDeTest(const TXiFamilleBU& AFamilles, uint32_t AFamille)
      : TImplemente(true), FFamilles(AFamilles), FFamille(AFamille) {}
  std::vector<std::string> Appels;

 protected:
  // Looks the family up at the moment of the announcement, giving for example
  // "SurBesoinSynchroFamille -" when it is already deleted; the arguments of the announcement are
  // ignored.
  void Noter(const char* AOperation, std::vector<std::string>) override {
    Appels.push_back(std::string(AOperation) + (FFamilles.ArticleExiste(FFamille) ? " +" : " -"));
  }

 private:
  const TXiFamilleBU& FFamilles;
  uint32_t FFamille;
};

TEST(ServiceFamilleBU, DeletingAFamilyDeletesItsRelationsAndSubFamiliesInItsTransaction) {
  TBancReferencesDeTest banc;
  banc.OuvrirSession(true);
  const TFamillesPeuplees p = Peupler(banc);
  const IPtr<TAbonneFamilleDeTest> abonne = Creer<TAbonneFamilleDeTest>(banc.Table<TXiFamilleBU>(), p.Famille);
  banc.Invocateur()->AjouterAbonne(abonne);
  banc.Familles->Supprimer(p.Famille);
  // The bench removes only its own subscriber, so this one has to be taken out here.
  banc.Invocateur()->RetirerAbonne(abonne);
  EXPECT_FALSE(Existe(banc, p));
  // Every step was announced once the family was gone: after the one commit.
  const std::string r = kRelation + " -";
  const std::string s = kSousFamille + " -";
  // Three relations, two sub-families, then the family. A relation announced as soon as it was
  // deleted would have found the family still there and ended in " +".
  EXPECT_EQ(abonne->Appels, (std::vector<std::string>{r, r, r, s, s, kFamille + " -"}));
  EXPECT_FALSE(banc.Base->GetBaseTrans()->GetTransactionCourante());

  // Failing after the cascade, in one array call, gives everything back and
  // announces nothing: no step of the cascade ran outside the transaction.
  TBancReferencesDeTest autre;
  autre.OuvrirSession(true);
  const TFamillesPeuplees q = Peupler(autre);
  // The first number runs through the whole cascade before 4711 fails, so there is a complete
  // deletion to undo.
  const std::vector<uint32_t> familles{q.Famille, 4711};
  EXPECT_THROW(static_cast<void>(autre.Familles->SupprimerTableau(familles, OOT_AnnulerSiErreur)),
               EExceptionArticleInexistant);
  EXPECT_TRUE(Existe(autre, q));
  EXPECT_TRUE(autre.Annonces().empty());
}

TEST(ServiceSousFamilleBU, DeletingASubFamilyDeletesItsRelationsOnly) {
  TBancReferencesDeTest banc;
  banc.OuvrirSession(true);
  const TFamillesPeuplees p = Peupler(banc);
  // This sub-family holds the second and third relations; the first belongs to its neighbour and
  // must survive.
  banc.SousFamilles->Supprimer(p.SousFamilles[1]);
  EXPECT_FALSE(banc.Table<TXiSousFamilleBU>().ArticleExiste(p.SousFamilles[1]));
  EXPECT_FALSE(banc.Table<TXiRelationFamilleBU>().ArticleExiste(p.Relations[1]));
  EXPECT_FALSE(banc.Table<TXiRelationFamilleBU>().ArticleExiste(p.Relations[2]));
  EXPECT_TRUE(banc.Table<TXiRelationFamilleBU>().ArticleExiste(p.Relations[0]));
  EXPECT_TRUE(banc.Table<TXiSousFamilleBU>().ArticleExiste(p.SousFamilles[0]));
  // The relations go before the sub-family that they refer to, and the family itself is not
  // announced.
  EXPECT_EQ(banc.Annonces(), (std::vector<std::string>{kRelation, kRelation, kSousFamille}));

  // Uses the sub-family that is still there, followed by an unknown number, so its deletion
  // succeeds first and is then undone.
  const std::vector<uint32_t> sousFamilles{p.SousFamilles[0], 4711};
  EXPECT_THROW(static_cast<void>(banc.SousFamilles->SupprimerTableau(sousFamilles, OOT_AnnulerSiErreur)),
               EExceptionArticleInexistant);
  EXPECT_TRUE(banc.Table<TXiSousFamilleBU>().ArticleExiste(p.SousFamilles[0]));
  EXPECT_TRUE(banc.Table<TXiRelationFamilleBU>().ArticleExiste(p.Relations[0]));
  // Still the three announcements of the first deletion: the undone one added none.
  EXPECT_EQ(banc.Annonces().size(), 3u);
}

}  // namespace
}  // namespace ql::test_ServicesFamilleSousFamilleBU
