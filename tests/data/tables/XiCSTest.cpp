/*
 * Checks tables that give their records identifiers, keep reference fields valid and refuse to
 * delete records still designated from elsewhere. Four small linked tables form a base: the
 * kind-to-table association is set on each of them before any declares its references. Fixed cases
 * each get a fresh base, while a seeded random run applies the same operations to the tables and
 * to a map-based model and compares both. Other tests cover messages, a persistence delegate,
 * enciphered index keys, typed indexes and walks, and a value that follows transactions. The debug
 * and search options are shared state, so code that changes them has to put them back.
 */
#include "data/tables/XiCS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "framework/base/Format.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/champs/ComparateurChamps.h"
#include "framework/champs/InfosChamps.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "tests/commun/ChiffreurDeTest.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_XiCS {
namespace {

// glAucun gets no table in the base below, which lets a link of that kind carry any number in its
// target field.
QL_ENUMERATION(TypeGenreLien, glGroupe, glModele, glAucun)

struct TGroupe {
  uint32_t Ident = 0;
  int32_t Valeur = 0;
  bool operator==(const TGroupe&) const = default;
};
QL_ARTICLE(TGroupe, Ident, Valeur)

struct TModele {
  uint32_t Ident = 0;
  uint32_t NumeroGroupe = 0;
  bool operator==(const TModele&) const = default;
};
QL_ARTICLE(TModele, Ident, NumeroGroupe)

struct TLien {
  // Cible has no meaning without Genre: the number 3 designates a group under glGroupe and a model
  // under glModele.
  uint32_t Ident = 0;
  TypeGenreLien Genre = glGroupe;
  uint32_t Cible = 0;
  bool operator==(const TLien&) const = default;
};
QL_ARTICLE(TLien, Ident, Genre, Cible)

struct TNoeud {
  // Both references lead back into the same table, which allows an article to designate itself and
  // two articles to designate each other.
  uint32_t Ident = 0;
  uint32_t Parent = 0;
  uint32_t Voisin = 0;
  bool operator==(const TNoeud&) const = default;
};
QL_ARTICLE(TNoeud, Ident, Parent, Voisin)

struct TSansIdent {
  // With no field called Ident, the table works without identifiers and GetIdent answers 0.
  int32_t Valeur = 0;
  uint32_t Autre = 0;
};
QL_ARTICLE(TSansIdent, Valeur, Autre)

struct TIdentEntier {
  // The field has the expected name but a signed type, so the table treats it as ordinary data and
  // neither assigns nor indexes it.
  int32_t Ident = 0;
};
QL_ARTICLE(TIdentEntier, Ident)

struct TContact {
  uint32_t Ident = 0;
  TypeChaineChiffree Nom;
  TypeChaineChiffreeSensible Pin;
};
QL_ARTICLE(TContact, Ident, Nom, Pin)

class TXiGroupe : public TXiClientServeur<TGroupe> {
  QL_CLASSE(TXiGroupe, TXiClientServeur_)
};

class TXiModele : public TXiClientServeur<TModele> {
  QL_CLASSE(TXiModele, TXiClientServeur_)

 public:
  // This has to be set before DeclarerReferencements runs, because the declaration reads the
  // pointer at that moment.
  TXiGroupe* Groupes = nullptr;
  // The last argument says whether 0 is accepted. Here it is not, so a model must designate an
  // existing group.
  void DeclarerReferencements() override { DeclarerReferencementSimple(u"NumeroGroupe", Groupes, false); }
};

class TXiLien : public TXiClientServeur<TLien> {
  QL_CLASSE(TXiLien, TXiClientServeur_)

 public:
  // The destination is found through the value of Genre in the associations given by
  // SetAssocGenres, and 0 is accepted as no target.
  void DeclarerReferencements() override { DeclarerReferencementParGenre<TypeGenreLien>(u"Cible", u"Genre", true); }
};

class TXiNoeud : public TXiClientServeur<TNoeud> {
  QL_CLASSE(TXiNoeud, TXiClientServeur_)

 public:
  void DeclarerReferencements() override {
    DeclarerReferencementSimple(u"Parent", this, true);
    DeclarerReferencementSimple(u"Voisin", this, true);
  }
};

class TXiSansIdent : public TXiClientServeur<TSansIdent> {
  QL_CLASSE(TXiSansIdent, TXiClientServeur_)

 public:
  // A reference whose destination is none.
  void DeclarerReferencements() override { DeclarerReferencementSimple(u"Autre", nullptr, false); }
};

class TXiIdentEntier : public TXiClientServeur<TIdentEntier> {
  QL_CLASSE(TXiIdentEntier, TXiClientServeur_)
};

class TXiContact : public TXiClientServeur<TContact> {
  QL_CLASSE(TXiContact, TXiClientServeur_)
};

// The four tables of a small base, declared as a base declares them.
struct TBaseDeTest {
  IPtr<TXiGroupe> Groupes = Creer<TXiGroupe>();
  IPtr<TXiModele> Modeles = Creer<TXiModele>();
  IPtr<TXiLien> Liens = Creer<TXiLien>();
  IPtr<TXiNoeud> Noeuds = Creer<TXiNoeud>();
  TAssocParGenreValeurEtTable Genres;

  // The order matters: the group pointer and the associations come first, then every table
  // receives the associations, and only then are references declared. A link can therefore find
  // the tables of its kinds.
  TBaseDeTest() {
    Modeles->Groupes = Groupes.Get();
    Genres.Associer(glGroupe, Groupes.Get());
    Genres.Associer(glModele, Modeles.Get());
    for (TXiClientServeur_* table : Tables()) table->SetAssocGenres(&Genres);
    for (TXiClientServeur_* table : Tables()) table->DeclarerReferencements();
  }
  // This order fixes the table numbers used by the random test and by TModeleBase: 0 groups, 1
  // models, 2 links, 3 nodes.
  std::vector<TXiClientServeur_*> Tables() const { return {Groupes.Get(), Modeles.Get(), Liens.Get(), Noeuds.Get()}; }
};

// Sets the library option debug for a scope.
class TOptionDebug {
 public:
  // The old value is read in the initialiser list, before the body overwrites it. The destructor
  // puts it back even when an exception or a failed ASSERT leaves the scope early.
  explicit TOptionDebug(bool AValeur) : FAncienne(OptionsLibrairies().debug) { OptionsLibrairies().debug = AValeur; }
  ~TOptionDebug() { OptionsLibrairies().debug = FAncienne; }

 private:
  bool FAncienne;
};

// Refuses the creation of a group of value -1 (and a change to it), and
// raises for value -2.
class THookRefusCreation : public THookXi {
 public:
  using THookXi::THookXi;
  // The content arrives untyped, so this hook may only be attached to a table of TGroupe. Value -1
  // takes the path of a plain refusal and -2 that of an exception leaving the hook.
  bool AutoriserAjout(uint32_t, const void* AContenu) override {
    const int32_t valeur = static_cast<const TGroupe*>(AContenu)->Valeur;
    if (valeur == -2) throw std::runtime_error("refus");
    return valeur != -1;
  }
  bool AutoriserModification(uint32_t, const void*, const void* ANouveau) override {
    return static_cast<const TGroupe*>(ANouveau)->Valeur != -1;
  }
  // The hook keeps nothing that a rollback would have to restore, so it hands out no state and
  // ignores the two calls that end a transaction.
  std::unique_ptr<TEtatHookXi> OuvertureTransaction() override { return nullptr; }
  void AnnulationTransaction(TEtatHookXi*) override {}
  void ValidationTransaction(TEtatHookXi*) override {}
};

// The cases of identifiers, changes and deletions, each on a base of its own.
struct TCasXiCS {
  const char* Nom;
  // A plain function pointer accepts only lambdas without captures, so a case can work on nothing
  // but its base and what it creates itself.
  void (*Verifier)(TBaseDeTest& ABase);
};

const TCasXiCS kCasXiCS[] = {
    {"without Ident, or with an Ident that is not Cardinal, no identifiers",
     [](TBaseDeTest&) {
       IPtr<TXiSansIdent> sansIdent = Creer<TXiSansIdent>();
       IPtr<TXiIdentEntier> identEntier = Creer<TXiIdentEntier>();
       // Neither table of this case belongs to the base. Both still create articles normally; only
       // the identifier functions answer 0, null or an empty list.
       const uint32_t a = sansIdent->CreerArticle(TSansIdent{5, 0});
       const uint32_t b = identEntier->CreerArticle(TIdentEntier{77});
       EXPECT_EQ(sansIdent->GetIdent(a), 0u);
       EXPECT_EQ(sansIdent->ChercherNumeroParIdent(1), 0u);
       EXPECT_EQ(identEntier->GetIdent(b), 0u);
       EXPECT_EQ(identEntier->ChercherNumeroParIdent(77), 0u);
       // The 77 stays in the record as given, although searching for it as an identifier finds
       // nothing.
       EXPECT_EQ(identEntier->Contenu(b)->Ident, 77);
       EXPECT_EQ(identEntier->GetCompteurIdent(), 0u);
       EXPECT_EQ(identEntier->GetIndexIdent(), nullptr);
       EXPECT_TRUE(identEntier->ListerNumerosParIdent().empty());
     }},
    {"the first article gets Ident 1 whatever the caller put there",
     [](TBaseDeTest& ABase) {
       // The 55 is discarded: identifiers come from the table's counter, which hands out 1 and
       // then 2.
       const uint32_t g1 = ABase.Groupes->CreerArticle(TGroupe{55, 10});
       const uint32_t g2 = ABase.Groupes->CreerArticle(TGroupe{0, 20});
       EXPECT_EQ(ABase.Groupes->GetIdent(g1), 1u);
       EXPECT_EQ(ABase.Groupes->GetIdent(g2), 2u);
       EXPECT_EQ(ABase.Groupes->ChercherNumeroParIdent(2), g2);
       EXPECT_EQ(ABase.Groupes->ChercherNumeroParIdent(9), 0u);
       // The functions that raise still let 0 through as "no article" and answer 0. Only a nonzero
       // value that designates nothing raises, whereas ChercherNumeroParIdent answers 0 in both
       // situations.
       EXPECT_EQ(ABase.Groupes->GetNumeroParIdentOuErreur(0), 0u);
       EXPECT_EQ(ABase.Groupes->GetNumeroParIdentOuErreur(1), g1);
       EXPECT_THROW(ABase.Groupes->GetNumeroParIdentOuErreur(9), EExceptionArticleInexistant);
       EXPECT_EQ(ABase.Groupes->GetIdentOuErreur(0), 0u);
       EXPECT_THROW(ABase.Groupes->GetIdentOuErreur(g2 + 5), EExceptionArticleInexistant);
       // Ident order, whatever the numbers.
       ABase.Groupes->SetCompteurIdent(0);
       // Deleting g1 frees its article number and its Ident 1. With the counter back at 0, the
       // next creation reuses that number and is listed before g2, whose Ident is 2.
       ABase.Groupes->SupprimerArticle(g1);
       const uint32_t g3 = ABase.Groupes->CreerArticle(TGroupe{0, 40});
       EXPECT_EQ(g3, g1);
       EXPECT_EQ(ABase.Groupes->ListerNumerosParIdent(), (std::vector<uint32_t>{g3, g2}));
     }},
    {"a rolled-back level gives its Idents back; a committed one keeps them",
     [](TBaseDeTest& ABase) {
       // The counter goes 1, 2, 3, then back to 2 when the inner level is rolled back, and stays
       // at 2 when the outer one is committed. The later level takes 3 and gives it back, so the
       // last creation receives 3.
       ABase.Groupes->CreerArticle(TGroupe{0, 10});
       ABase.Groupes->DebutTransaction();
       ABase.Groupes->CreerArticle(TGroupe{0, 20});
       ABase.Groupes->DebutTransaction();
       ABase.Groupes->CreerArticle(TGroupe{0, 30});
       ABase.Groupes->AnnulerTransaction();
       EXPECT_EQ(ABase.Groupes->GetCompteurIdent(), 2u);
       ABase.Groupes->ValiderTransaction();
       EXPECT_EQ(ABase.Groupes->GetCompteurIdent(), 2u);
       ABase.Groupes->DebutTransaction();
       ABase.Groupes->CreerArticle(TGroupe{0, 40});
       ABase.Groupes->AnnulerTransaction();
       const uint32_t suivant = ABase.Groupes->CreerArticle(TGroupe{0, 50});
       EXPECT_EQ(ABase.Groupes->GetIdent(suivant), 3u);
     }},
    {"a creation refused by a hook, or a hook that raises, leaves the Ident to the next one",
     [](TBaseDeTest& ABase) {
       ABase.Groupes->AjouterHook(new THookRefusCreation(ABase.Groupes.Get()));
       // This group takes Ident 1. Both failed creations would have taken 2, and neither may use
       // it up, so the next successful one receives 2 without a gap.
       ABase.Groupes->CreerArticle(TGroupe{0, 10});
       EXPECT_THROW(ABase.Groupes->CreerArticle(TGroupe{0, -1}), EExceptionCreationImpossible);
       EXPECT_THROW(ABase.Groupes->CreerArticle(TGroupe{0, -2}), std::runtime_error);
       const uint32_t suivant = ABase.Groupes->CreerArticle(TGroupe{0, 30});
       EXPECT_EQ(ABase.Groupes->GetIdent(suivant), 2u);
       EXPECT_EQ(ABase.Groupes->GetNbArticles(), 2);
     }},
    {"a change keeping a reference become invalid passes; one to a missing article is refused",
     [](TBaseDeTest& ABase) {
       // References hold article numbers, as returned by CreerArticle, and not Idents.
       const uint32_t g1 = ABase.Groupes->CreerArticle(TGroupe{0, 1});
       const uint32_t g2 = ABase.Groupes->CreerArticle(TGroupe{0, 2});
       const uint32_t m = ABase.Modeles->CreerArticle(TModele{0, g1});
       const TModele modele = ABase.Modeles->GetArticle(m);
       // g1 goes behind the checks' back.
       ASSERT_TRUE(ABase.Groupes->TCustomXi::SupprimerArticles(std::vector<uint32_t>{g1}));
       // The record still designates the deleted g1, but the field has not changed, so it is not
       // checked again. Without this rule an article with a dead reference could no longer be
       // modified in its other fields.
       EXPECT_TRUE(ABase.Modeles->ModifierArticle(m, modele));
       TModele versAbsent = modele;
       versAbsent.NumeroGroupe = 999;
       EXPECT_THROW(ABase.Modeles->ModifierArticle(m, versAbsent), EExceptionReferencementInvalide);
       EXPECT_THROW(ABase.Modeles->CreerArticle(versAbsent), EExceptionReferencementInvalide);
       // Both the number and the reference are wrong here; the missing article is the error
       // reported.
       EXPECT_THROW(ABase.Modeles->ModifierArticle(m + 50, versAbsent), EExceptionArticleInexistant);
       // Through RemplacerArticle no reference may change; with option 1 a
       // valid one may.
       TModele versG2 = modele;
       versG2.NumeroGroupe = g2;
       // ModificationAutorisee answers the same question without changing anything. With no option
       // it refuses even the valid g2, with kModifReferenceSiValide it accepts g2 and still
       // refuses 999.
       EXPECT_FALSE(ABase.Modeles->RemplacerArticle(m, &versG2));
       EXPECT_FALSE(ABase.Modeles->ModificationAutorisee(m, &versG2, 0));
       EXPECT_TRUE(ABase.Modeles->ModificationAutorisee(m, &versG2, kModifReferenceSiValide));
       EXPECT_FALSE(ABase.Modeles->ModificationAutorisee(m, &versAbsent, kModifReferenceSiValide));
       EXPECT_TRUE(ABase.Modeles->ModifierArticle(m, versG2));
       EXPECT_EQ(ABase.Modeles->GetArticle(m).NumeroGroupe, g2);
     }},
    {"a changed Ident raises through ModifierArticle, answers false through RemplacerArticle",
     [](TBaseDeTest& ABase) {
       const uint32_t g = ABase.Groupes->CreerArticle(TGroupe{});
       TGroupe autreIdent = ABase.Groupes->GetArticle(g);
       autreIdent.Ident = 42;
       // MessageLeve runs the call, expects the given exception class and hands back its message
       // for comparison.
       EXPECT_EQ(MessageLeve<EExceptionModificationIdent>([&] { ABase.Groupes->ModifierArticle(g, autreIdent); }),
                 u"Tentative de modification d'un champ protégé (ident)");
       EXPECT_FALSE(ABase.Groupes->RemplacerArticle(g, &autreIdent));
       EXPECT_EQ(ABase.Groupes->GetIdent(g), 1u);
       // kModifIdent lifts the protection. The search by identifier has to follow the change, so
       // 42 now leads to g.
       EXPECT_TRUE(ABase.Groupes->ModifierAvecControle(g, &autreIdent, kModifIdent));
       EXPECT_EQ(ABase.Groupes->ChercherNumeroParIdent(42), g);
     }},
    {"an article designating itself only is deleted; two designating each other only together",
     [](TBaseDeTest& ABase) {
       // Designating itself takes two steps, since the article's number is known only once it has
       // been created.
       const uint32_t seul = ABase.Noeuds->CreerArticle(TNoeud{});
       TNoeud lui = ABase.Noeuds->GetArticle(seul);
       lui.Parent = seul;
       ASSERT_TRUE(ABase.Noeuds->ModifierArticle(seul, lui));
       const uint32_t a = ABase.Noeuds->CreerArticle(TNoeud{});
       // b designates a through Parent and a designates b through Voisin. Each then has one
       // reference from another article, so neither can go first.
       const uint32_t b = ABase.Noeuds->CreerArticle(TNoeud{0, a, 0});
       TNoeud versB = ABase.Noeuds->GetArticle(a);
       versB.Voisin = b;
       ASSERT_TRUE(ABase.Noeuds->ModifierArticle(a, versB));
       EXPECT_EQ(ABase.Noeuds->NbReferences(a), 1);
       // A reference from an article to itself is not counted, otherwise such an article could
       // never be deleted.
       EXPECT_EQ(ABase.Noeuds->NbReferences(seul), 0);
       EXPECT_FALSE(ABase.Noeuds->EstReference(seul));
       EXPECT_TRUE(ABase.Noeuds->SupprimerArticle(seul));
       EXPECT_THROW(ABase.Noeuds->SupprimerArticle(a), EExceptionReferencementArticleSurSuppression);
       EXPECT_THROW(ABase.Noeuds->SupprimerArticle(b), EExceptionReferencementArticleSurSuppression);
       const uint32_t paire[] = {a, b};
       // References between members of the same batch do not block it, because none of them
       // survives the deletion.
       EXPECT_TRUE(ABase.Noeuds->SupprimerArticles(paire));
       EXPECT_EQ(ABase.Noeuds->GetNbArticles(), 0);
     }},
    {"a designation from another table blocks even a group",
     [](TBaseDeTest& ABase) {
       const uint32_t g1 = ABase.Groupes->CreerArticle(TGroupe{});
       const uint32_t g2 = ABase.Groupes->CreerArticle(TGroupe{});
       ABase.Liens->CreerArticle(TLien{0, glGroupe, g2});
       // Only g2 is designated, yet the whole batch is refused: a deletion is all or nothing, and
       // g1 is still there afterwards. Deleting g1 alone then succeeds, and so does an empty
       // batch.
       const uint32_t groupe[] = {g1, g2};
       EXPECT_THROW(ABase.Groupes->SupprimerArticles(groupe), EExceptionReferencementArticleSurSuppression);
       EXPECT_EQ(ABase.Groupes->GetNbArticles(), 2);
       EXPECT_TRUE(ABase.Groupes->SupprimerArticle(g1));
       EXPECT_TRUE(ABase.Groupes->SupprimerArticles({}));
     }},
    {"0 is valid only where declared so; a kind without a table whatever the number",
     [](TBaseDeTest& ABase) {
       const uint32_t m = ABase.Modeles->CreerArticle(TModele{0, ABase.Groupes->CreerArticle(TGroupe{})});
       // The same 0 is refused for a model and accepted for nodes and links, following the last
       // argument of their declarations.
       EXPECT_THROW(ABase.Modeles->CreerArticle(TModele{0, 0}), EExceptionReferencementInvalide);
       EXPECT_NE(ABase.Noeuds->CreerArticle(TNoeud{0, 0, 0}), 0u);
       EXPECT_NE(ABase.Liens->CreerArticle(TLien{0, glAucun, 12345}), 0u);
       EXPECT_NE(ABase.Liens->CreerArticle(TLien{0, glGroupe, 0}), 0u);
       // 12345 passed under glAucun, which has no table. Under glModele the number is looked up
       // among the models and refused.
       EXPECT_THROW(ABase.Liens->CreerArticle(TLien{0, glModele, 12345}), EExceptionReferencementInvalide);
       EXPECT_NE(ABase.Liens->CreerArticle(TLien{0, glModele, m}), 0u);
     }},
    {"the check of field values holds the references among the fields checked",
     [](TBaseDeTest& ABase) {
       const TModele valide{0, ABase.Groupes->CreerArticle(TGroupe{})};
       const TModele absent{0, 999};
       const TModele zero{0, 0};
       // The list of fields limits the check. The record with group 999 fails when NumeroGroupe is
       // listed and passes with an empty list, where no reference is examined.
       const TInfoChamp* champs[] = {ABase.Modeles->GetInfosChamps()->GetInfoChamp(u"NumeroGroupe")};
       EXPECT_TRUE(ABase.Modeles->VerifierValeursChamps(&valide, champs, 0));
       EXPECT_FALSE(ABase.Modeles->VerifierValeursChamps(&absent, champs, 0));
       EXPECT_TRUE(ABase.Modeles->VerifierValeursChamps(&absent, {}, 0));
       // 0 passes while the option autoriseZeroDansMasqueRecherche is on.
       EXPECT_TRUE(ABase.Modeles->VerifierValeursChamps(&zero, champs, 0));
       // A failed EXPECT does not stop the case, so the line that turns the option back on is
       // still reached and later tests find the value they rely on.
       OptionsLibrairies().xi.autoriseZeroDansMasqueRecherche = false;
       EXPECT_FALSE(ABase.Modeles->VerifierValeursChamps(&zero, champs, 0));
       OptionsLibrairies().xi.autoriseZeroDansMasqueRecherche = true;
     }},
    {"local identifiers lie above 4,294,767,295",
     [](TBaseDeTest&) {
       EXPECT_FALSE(TXiClientServeur_::EstIdentLocal(0));
       // This is the upper limit of ordinary identifiers. The local range starts one higher and
       // runs to the largest 32-bit value, which makes 200,000 identifiers.
       EXPECT_FALSE(TXiClientServeur_::EstIdentLocal(4294767295u));
       EXPECT_TRUE(TXiClientServeur_::EstIdentLocal(4294767296u));
       EXPECT_TRUE(TXiClientServeur_::EstIdentLocal(4294967295u));
     }},
};

TEST(XiCS, IdentifiersChangesAndDeletions) {
  for (const TCasXiCS& cas : kCasXiCS) {
    // The trace adds the case's name to any failure reported from inside its lambda.
    SCOPED_TRACE(cas.Nom);
    TBaseDeTest base;
    cas.Verifier(base);
  }
}

TEST(XiCS, RefusalsCrossARemoteCallAsTheirClass) {
  const EExceptionReferencementInvalide invalide(u"Erreur de référencement");
  // The exception goes to bytes and back, as it does when a remote call fails. The receiver must
  // get an object of the same class, so that its catch clauses still match.
  const std::unique_ptr<Exception> lue = ExceptionDepuisOctets(ExceptionEnOctets(invalide));
  ASSERT_NE(dynamic_cast<EExceptionReferencementInvalide*>(lue.get()), nullptr);
  // The reread object can also be caught through the more general class EOperationImpossibleCS.
  EXPECT_NE(dynamic_cast<EOperationImpossibleCS*>(lue.get()), nullptr);
  EXPECT_EQ(lue->Message(), u"Erreur de référencement");
  for (const Exception* exception : std::initializer_list<const Exception*>{
           new EExceptionReferencementArticleSurSuppression(u"a"), new EExceptionModificationImpossible(u"b"),
           new EExceptionCreationImpossible(u"c")}) {
    // The list holds bare pointers, and each is taken over here so that it is released at the end
    // of its turn.
    const std::unique_ptr<const Exception> original(exception);
    const std::unique_ptr<Exception> relue = ExceptionDepuisOctets(ExceptionEnOctets(*original));
    EXPECT_EQ(relue->ClassName(), original->ClassName());
    EXPECT_EQ(relue->Message(), original->Message());
  }
}

TEST(XiCS, MessagesAndTexts) {
  TBaseDeTest base;
  const uint32_t g = base.Groupes->CreerArticle(TGroupe{});
  const uint32_t autre = base.Groupes->CreerArticle(TGroupe{});
  // Models 3 and 7 designate g and the other five designate the second group. The message about g
  // must therefore name exactly 3 and 7.
  for (uint32_t i = 1; i <= 7; ++i) base.Modeles->CreerArticle(TModele{0, i == 3 || i == 7 ? g : autre});
  base.Groupes->AjouterHook(new THookRefusCreation(base.Groupes.Get()));
  {
    // With debug on, messages add the table, the field and the numbers concerned. With debug off,
    // further down, the same refusals give only the bare sentence.
    TOptionDebug debug(true);
    EXPECT_EQ(MessageLeve<EExceptionReferencementInvalide>([&] { base.Modeles->CreerArticle(TModele{0, 99}); }),
              u"Erreur de référencement : TXiModele : NumeroGroupe -> TXiGroupe");
    // A refused deletion changes nothing, so the same call can be repeated: once for its message,
    // once for the data carried by the exception.
    const auto refus = [&] { base.Groupes->SupprimerArticle(g); };
    EXPECT_EQ(MessageLeve<EExceptionReferencementArticleSurSuppression>(refus),
              u"Tentative de suppression d'un article référencé : TXiModele : NumeroGroupe -> TXiGroupe[3, 7]");
    try {
      refus();
    } catch (const EExceptionReferencementArticleSurSuppression& e) {
      // Two models designate g, but through one declared reference. The list counts references and
      // not articles.
      EXPECT_EQ(e.Referencements().size(), 1u);
      EXPECT_EQ(e.Table(), base.Groupes.Get());
      EXPECT_EQ(e.NumeroArticle(), g);
    }
    EXPECT_EQ(MessageLeve<EExceptionCreationImpossible>([&] { base.Groupes->CreerArticle(TGroupe{0, -1}); }),
              u"Erreur : création de l'article impossible\n\rTXiGroupe");
  }
  {
    TOptionDebug debug(false);
    EXPECT_EQ(MessageLeve<EExceptionReferencementInvalide>([&] { base.Modeles->CreerArticle(TModele{0, 99}); }),
              u"Erreur de référencement");
    EXPECT_EQ(MessageLeve<EExceptionReferencementArticleSurSuppression>([&] { base.Groupes->SupprimerArticle(g); }),
              u"Tentative de suppression d'un article référencé");
    EXPECT_EQ(MessageLeve<EExceptionCreationImpossible>([&] { base.Groupes->CreerArticle(TGroupe{0, -1}); }),
              u"Erreur : création de l'article impossible");
    // The hook refuses this change because of its new value -1, and it is the whole modification
    // that fails, reference checks playing no part.
    TGroupe refuse = base.Groupes->GetArticle(g);
    refuse.Valeur = -1;
    EXPECT_EQ(MessageLeve<EExceptionModificationImpossible>([&] { base.Groupes->ModifierArticle(g, refuse); }),
              u"Erreur : modification de l'article impossible");
  }

  EXPECT_EQ(base.Modeles->GetReferencements()[0]->ToString(), u"TXiModele : NumeroGroupe -> TXiGroupe");
  // The text shows (null_ok) where the declaration accepts 0. For a link it names the kind field
  // instead of a table, since the destination varies with each record.
  EXPECT_EQ(base.Noeuds->GetReferencements()[0]->ToString(), u"TXiNoeud : (null_ok) Parent -> TXiNoeud");
  EXPECT_EQ(base.Liens->GetReferencements()[0]->ToString(), u"TXiLien : (null_ok) Cible -> Table du genre Genre");
  // This table is outside the base, whose constructor makes the declarations for its own tables,
  // so the call has to be made by hand.
  IPtr<TXiSansIdent> sansDestination = Creer<TXiSansIdent>();
  sansDestination->DeclarerReferencements();
  EXPECT_EQ(sansDestination->GetReferencements()[0]->ToString(), u"TXiSansIdent : Autre -> NIL");
  const uint32_t numeros[] = {3, 7};
  EXPECT_EQ(base.Modeles->GetReferencements()[0]->ToStringAvecNumeros(numeros),
            u"TXiModele : NumeroGroupe -> TXiGroupe[3, 7]");
  // A reference without destination designates nothing checked.
  EXPECT_NE(sansDestination->CreerArticle(TSansIdent{1, 12345}), 0u);

  // Incoming references, in declaration order; a reference reuses an index.
  EXPECT_EQ(base.Groupes->GetReferencementsEntrants().size(), 2u);
  // Groups are reached by models and links, models by links alone, and nodes by their own two
  // fields. A reference by kind counts once for each associated table.
  EXPECT_EQ(base.Modeles->GetReferencementsEntrants().size(), 1u);
  EXPECT_EQ(base.Noeuds->GetReferencementsEntrants().size(), 2u);
  const auto* lien = dynamic_cast<const TReferencementParGenre*>(base.Liens->GetReferencements()[0].get());
  ASSERT_NE(lien, nullptr);
  EXPECT_EQ(lien->GetTypeInfoChampGenre(), TypeInfo<TypeGenreLien>());
  // Two fields are needed in the search key, as the same target number under another kind
  // designates another article.
  EXPECT_EQ(lien->GetIndexRecherche()->GetChamps().size(), 2u);
}

// A delegate that records what reaches it, and raises when told to.
class TPersistanceEnregistreuse : public TImplemente<TObjetInterfacable, IPersistanceXi> {
  QL_CLASSE(TPersistanceEnregistreuse, TObjetInterfacable)

 public:
  TPersistanceEnregistreuse() : TImplemente(true) {}

  // The content is read as a TModele, so only the model table may send creations here. The number
  // returned is made up, and no article is created in memory.
  uint32_t CreerArticle(void* AContenu) override {
    Noter(Format(u"C %u", static_cast<const TModele*>(AContenu)->NumeroGroupe));
    return 4242;
  }
  // The journal keeps only the number; the content of a change is not looked at.
  void ModifierArticle(uint32_t ANumero, void*) override { Noter(Format(u"M %u", ANumero)); }
  void SupprimerArticles(std::span<const uint32_t> ANumeros) override {
    String texte = u"S";
    for (const uint32_t numero : ANumeros) texte += Format(u" %u", numero);
    Noter(texte);
  }
  String GetNom() override { return u"enregistreuse"; }

  std::vector<String> Journal;
  // Once this is set, each call still enters the journal before it raises.
  bool Lever = false;

 private:
  // Recording comes before raising, so a call that fails remains countable. The final check on the
  // journal's size depends on it.
  void Noter(String ATexte) {
    Journal.push_back(std::move(ATexte));
    if (Lever) throw EExceptionCreationImpossible(u"délégué");
  }
};

TEST(XiCS, PersistenceDelegateAfterTheChecks) {
  TBaseDeTest base;
  const uint32_t g = base.Groupes->CreerArticle(TGroupe{});
  // This model is created before the delegate is attached, so it really exists in memory and the
  // later calls have an article to check against.
  const uint32_t m = base.Modeles->CreerArticle(TModele{0, g});
  IPtr<TPersistanceEnregistreuse> persistance = Creer<TPersistanceEnregistreuse>();
  IPtr<IXiClientServeur> interface;
  ASSERT_TRUE(Supports<IXiClientServeur>(base.Modeles, interface));
  interface->SetPersistance(persistance);
  // The cast is needed because the interface part of the object may lie at another address than
  // the object itself.
  EXPECT_EQ(base.Modeles->GetPersistance().Get(), static_cast<IPersistanceXi*>(persistance.Get()));

  // With a delegate attached, the caller receives the delegate's number unchanged.
  EXPECT_EQ(base.Modeles->CreerArticle(TModele{0, g}), 4242u);
  EXPECT_TRUE(base.Modeles->ModifierArticle(m, base.Modeles->GetArticle(m)));
  EXPECT_TRUE(base.Modeles->SupprimerArticle(m));
  // Refused by the checks: the delegate hears nothing.
  EXPECT_THROW(base.Modeles->CreerArticle(TModele{0, 999}), EExceptionReferencementInvalide);
  // Reading m still works although its deletion has just answered true, because that deletion went
  // to the delegate only.
  TModele versAbsent = base.Modeles->GetArticle(m);
  versAbsent.NumeroGroupe = 999;
  EXPECT_THROW(base.Modeles->ModifierArticle(m, versAbsent), EExceptionReferencementInvalide);
  // The delegate deleted nothing in memory: m still designates g, whose
  // deletion is refused before its table's delegate hears of it.
  base.Groupes->SetPersistance(persistance);
  EXPECT_THROW(base.Groupes->SupprimerArticle(g), EExceptionReferencementArticleSurSuppression);
  base.Groupes->SetPersistance(nullptr);
  // Three entries for the three accepted calls: one creation, one change, one deletion. None of
  // the refused calls, including the one on the group table, left a trace.
  EXPECT_EQ(persistance->Journal, (std::vector<String>{Format(u"C %u", g), Format(u"M %u", m), Format(u"S %u", m)}));
  EXPECT_EQ(base.Modeles->GetNbArticles(), 1);
  // Its exception passes through unchanged.
  persistance->Lever = true;
  EXPECT_EQ(MessageLeve<EExceptionCreationImpossible>([&] { base.Modeles->CreerArticle(TModele{0, g}); }),
            u"délégué");

  // Cleared: memory alone.
  interface->SetPersistance(nullptr);
  // Without the delegate the creation reaches memory again, and the count goes from 1 to 2.
  const uint32_t nouveau = base.Modeles->CreerArticle(TModele{0, g});
  EXPECT_EQ(base.Modeles->GetNbArticles(), 2);
  EXPECT_TRUE(base.Modeles->SupprimerArticle(nouveau));
  // Three accepted calls plus the one that raised make four. The creation and deletion made after
  // clearing the delegate add nothing.
  EXPECT_EQ(persistance->Journal.size(), 4u);
}

TEST(XiCS, UniqueIndexOnEncipheredTextsComparesClearTexts) {
  IPtr<TXiContact> contacts = Creer<TXiContact>();
  IPtr<TFournisseurChiffreursDeTest> fournisseur = Creer<TFournisseurChiffreursDeTest>(0x11, 0x22);
  // The supplier is set before anything is enciphered, as both the test's own texts and the index
  // comparisons need its ciphers.
  contacts->SetFournisseurChiffreurs(fournisseur);
  // This index on the name is the unique one; it is what makes the second "Dupont" fail below. The
  // index on the Pin field only orders.
  TIndexComparaison_::Creer(contacts.Get(),
                            TComparateurChamps::CreerDepuisChamps({u"Nom"}, *contacts->GetInfosChamps()),
                            TAuxDeclIndex::Fixe(true), nullptr);
  TIndexComparaison_* parPin = TIndexComparaison_::Creer(
      contacts.Get(), TComparateurChamps::CreerDepuisChamps({u"Pin"}, *contacts->GetInfosChamps()),
      TAuxDeclIndex::Fixe(false), nullptr);

  // The first contact gets the later Pin "b" and the other gets "a", so the order by clear text is
  // the reverse of the order of creation.
  const TContact dupont{0, contacts->ChiffrerChaine(u"Dupont"), contacts->ChiffrerChaineSensible(u"b")};
  const TContact encore{0, contacts->ChiffrerChaine(u"Dupont"), contacts->ChiffrerChaineSensible(u"a")};
  // The same clear text must give two different enciphered values here, otherwise a comparison of
  // raw values would also find the duplicate and the test would prove nothing.
  ASSERT_NE(dupont.Nom.ValeurChiffree(), encore.Nom.ValeurChiffree());
  const uint32_t premier = contacts->CreerArticle(dupont);
  EXPECT_THROW(contacts->CreerArticle(encore), EExceptionCreationImpossible);
  const uint32_t second = contacts->CreerArticle(TContact{0, contacts->ChiffrerChaine(u"Durand"), encore.Pin});
  EXPECT_EQ(contacts->DechiffrerChaine(contacts->GetArticle(premier).Nom), u"Dupont");
  EXPECT_EQ(contacts->DechiffrerChaineSensible(contacts->GetArticle(second).Pin), u"a");
  // The sensitive field is compared with the sensitive cipher.
  EXPECT_EQ(parPin->GetNumeros(), (std::vector<uint32_t>{second, premier}));
  // The supplier counts requests for the sensitive cipher; a count above 0 shows that it was
  // really used.
  EXPECT_GT(fournisseur->DemandesSensible, 0);
}

// ---- Referential integrity against a model

// Who designates whom: (table, number) pairs.
using TArticleRef = std::pair<int, uint32_t>;

// A second, simple account of what the four tables should hold. The maps are keyed by article
// number, so walking them gives the ascending order in which the tables list their numbers.
struct TModeleBase {
  std::map<uint32_t, TGroupe> Groupes;
  std::map<uint32_t, TModele> Modeles;
  std::map<uint32_t, TLien> Liens;
  std::map<uint32_t, TNoeud> Noeuds;

  // The numbers follow TBaseDeTest::Tables; anything other than 0 to 2 is taken as the node table.
  bool Existe(int ATable, uint32_t ANumero) const {
    switch (ATable) {
      case 0:
        return Groupes.contains(ANumero);
      case 1:
        return Modeles.contains(ANumero);
      case 2:
        return Liens.contains(ANumero);
      default:
        return Noeuds.contains(ANumero);
    }
  }
  // The designations of each article, one per reference field holding one.
  std::vector<std::pair<TArticleRef, TArticleRef>> Designations() const {
    std::vector<std::pair<TArticleRef, TArticleRef>> liste;
    // A model is listed without testing for 0, since the table refuses to create or change one to
    // 0.
    for (const auto& [numero, modele] : Modeles) liste.push_back({{1, numero}, {0, modele.NumeroGroupe}});
    for (const auto& [numero, lien] : Liens) {
      // A link without a kind designates nothing, even when its target holds a number, so it must
      // not block a deletion or count as a reference.
      if (lien.Genre != glAucun && lien.Cible != 0) liste.push_back({{2, numero}, {lien.Genre == glGroupe ? 0 : 1, lien.Cible}});
    }
    for (const auto& [numero, noeud] : Noeuds) {
      // A node that designates itself is listed too. The callers leave such pairs out where they
      // do not count.
      if (noeud.Parent != 0) liste.push_back({{3, numero}, {3, noeud.Parent}});
      if (noeud.Voisin != 0) liste.push_back({{3, numero}, {3, noeud.Voisin}});
    }
    return liste;
  }
};

// ASSERT macros return from the function they are in, which is why this one returns void. The
// numbers are compared first, so that Contenu is then asked only for articles known to exist.
template <class T>
void VerifierTable(const TXiClientServeur<T>& ATable, const std::map<uint32_t, T>& AAttendus) {
  std::vector<uint32_t> numeros;
  for (const auto& entree : AAttendus) numeros.push_back(entree.first);
  ASSERT_EQ(ATable.GetNumerosArticles(), numeros);
  for (const auto& [numero, article] : AAttendus) {
    ASSERT_TRUE(*ATable.Contenu(numero) == article) << numero;
  }
}

TEST(XiCS, ReferentialIntegrityAgreesWithAModel) {
  TBaseDeTest base;
  TModeleBase modele;
  // The seed is fixed and the generator's sequence is defined by the standard, so the raw draws
  // are the same on every run.
  std::mt19937 aleatoire(20261215);
  // Gives 0 to AMax - 1. AMax must be above 0, so callers test for an empty container before
  // drawing from it.
  const auto tirer = [&](int AMax) { return static_cast<int>(aleatoire() % static_cast<uint32_t>(AMax)); };
  // A number to put in a reference field: an article of the table, a
  // missing one or 0.
  const auto cible = [&](int ATable) -> uint32_t {
    // One draw in ten gives 0 and one in ten a number from 40 to 44; the rest pick an existing
    // article below 40. The expected result never relies on this choice: it asks the model whether
    // the number exists.
    const int choix = tirer(10);
    if (choix == 0) return 0;
    if (choix == 1) return 40 + static_cast<uint32_t>(tirer(5));
    std::vector<uint32_t> existants;
    for (uint32_t n = 1; n < 40; ++n) {
      if (modele.Existe(ATable, n)) existants.push_back(n);
    }
    // With nothing to choose from, 0, 1 or 2 is returned, which also avoids a draw from an empty
    // range.
    if (existants.empty()) return static_cast<uint32_t>(tirer(3));
    return existants[static_cast<std::size_t>(tirer(static_cast<int>(existants.size())))];
  };
  // The model's version of the reference rule: 0 depends on the declaration, any other number must
  // exist.
  const auto valide = [&](int ATable, uint32_t ANumero, bool ANulOk) {
    return ANumero == 0 ? ANulOk : modele.Existe(ATable, ANumero);
  };
  const auto tables = base.Tables();
  int nbRefus = 0;
  int nbSucces = 0;

  for (int tour = 0; tour < 1500; ++tour) {
    const int table = tirer(4);
    // Draws 0 to 3 create, 4 to 6 change and 7 to 9 delete, which makes about 40, 30 and 30
    // percent. A turn that finds nothing to work on is skipped with continue and counted nowhere.
    const int operation = tirer(10);
    bool attendu = true;
    bool obtenu = true;
    if (operation < 4) {
      // Creation.
      switch (table) {
        case 0: {
          // The turn number serves as the value, so a reused article number with stale content
          // would show up in the comparison.
          TGroupe g{0, tour};
          if (modele.Groupes.size() >= 30) continue;
          const uint32_t n = base.Groupes->CreerArticle(g);
          // The stored record is copied back instead of g because the table has filled in the
          // Ident.
          modele.Groupes[n] = *base.Groupes->Contenu(n);
          break;
        }
        case 1: {
          const TModele m{0, cible(0)};
          // The expected answer is worked out from the model before the table is called, so the
          // table's own result cannot influence it.
          attendu = valide(0, m.NumeroGroupe, false);
          try {
            const uint32_t n = base.Modeles->CreerArticle(m);
            modele.Modeles[n] = *base.Modeles->Contenu(n);
          } catch (const EExceptionReferencementInvalide&) {
            // Only the expected refusal is caught. Any other exception leaves the test and makes
            // it fail.
            obtenu = false;
          }
          break;
        }
        case 2: {
          const auto genre = static_cast<TypeGenreLien>(tirer(3));
          // For glAucun a number is drawn among the groups all the same, and the link must be
          // accepted whatever it is.
          const TLien l{0, genre, cible(genre == glModele ? 1 : 0)};
          attendu = genre == glAucun || valide(genre == glGroupe ? 0 : 1, l.Cible, true);
          try {
            const uint32_t n = base.Liens->CreerArticle(l);
            modele.Liens[n] = *base.Liens->Contenu(n);
          } catch (const EExceptionReferencementInvalide&) {
            obtenu = false;
          }
          break;
        }
        default: {
          // Elements in braces are evaluated from left to right, so the two draws happen in a
          // fixed order and the sequence stays reproducible.
          const TNoeud x{0, cible(3), cible(3)};
          attendu = valide(3, x.Parent, true) && valide(3, x.Voisin, true);
          try {
            const uint32_t n = base.Noeuds->CreerArticle(x);
            modele.Noeuds[n] = *base.Noeuds->Contenu(n);
          } catch (const EExceptionReferencementInvalide&) {
            obtenu = false;
          }
          break;
        }
      }
    } else if (operation < 7) {
      // Change of the references of an article (tables 1 to 3).
      if (table == 0) continue;
      try {
        if (table == 1) {
          if (modele.Modeles.empty()) continue;
          auto place = std::next(modele.Modeles.begin(), tirer(static_cast<int>(modele.Modeles.size())));
          TModele m = place->second;
          // Half of the changes keep the group, which exercises the rule that an unchanged
          // reference is not checked again.
          m.NumeroGroupe = tirer(2) == 0 ? m.NumeroGroupe : cible(0);
          attendu = m.NumeroGroupe == place->second.NumeroGroupe || valide(0, m.NumeroGroupe, false);
          base.Modeles->ModifierArticle(place->first, m);
          // The model is updated only after the call has returned. When the table refuses, the
          // exception skips this line and the model keeps the old record.
          place->second = m;
        } else if (table == 2) {
          if (modele.Liens.empty()) continue;
          auto place = std::next(modele.Liens.begin(), tirer(static_cast<int>(modele.Liens.size())));
          TLien l = place->second;
          l.Genre = static_cast<TypeGenreLien>(tirer(3));
          l.Cible = cible(l.Genre == glModele ? 1 : 0);
          // Kind and target are compared as a pair. Going from (glGroupe, 3) to (glModele, 3) is a
          // change, and model 3 must then exist.
          const bool meme = l.Genre == place->second.Genre && l.Cible == place->second.Cible;
          attendu = meme || l.Genre == glAucun || valide(l.Genre == glGroupe ? 0 : 1, l.Cible, true);
          base.Liens->ModifierArticle(place->first, l);
          place->second = l;
        } else {
          if (modele.Noeuds.empty()) continue;
          auto place = std::next(modele.Noeuds.begin(), tirer(static_cast<int>(modele.Noeuds.size())));
          TNoeud x = place->second;
          // Designating itself is possible once the number is known.
          x.Parent = tirer(4) == 0 ? place->first : cible(3);
          x.Voisin = tirer(2) == 0 ? x.Voisin : cible(3);
          // Each field is judged by itself: one that keeps its value passes, and the other still
          // has to be valid.
          attendu = (x.Parent == place->second.Parent || valide(3, x.Parent, true)) &&
                    (x.Voisin == place->second.Voisin || valide(3, x.Voisin, true));
          base.Noeuds->ModifierArticle(place->first, x);
          place->second = x;
        }
      } catch (const EExceptionReferencementInvalide&) {
        obtenu = false;
      }
    } else {
      // Deletion of one or several articles of a table.
      std::vector<uint32_t> existants;
      for (uint32_t n = 1; n < 40; ++n) {
        if (modele.Existe(table, n)) existants.push_back(n);
      }
      if (existants.empty()) continue;
      std::shuffle(existants.begin(), existants.end(), aleatoire);
      // Cutting the shuffled list gives a random choice without duplicates: up to three articles
      // for operation 9, one otherwise.
      existants.resize(std::min<std::size_t>(existants.size(), operation == 9 ? 3 : 1));
      const std::set<uint32_t> supprimes(existants.begin(), existants.end());
      // A refusal is expected as soon as one designation of a chosen article comes from outside
      // the batch. If nodes 4 and 5 designate each other, deleting 4 alone is refused while
      // deleting both passes.
      for (const auto& [source, destination] : modele.Designations()) {
        if (destination.first != table || !supprimes.contains(destination.second)) continue;
        if (source.first == table && supprimes.contains(source.second)) continue;
        attendu = false;
      }
      try {
        EXPECT_TRUE(tables[static_cast<std::size_t>(table)]->SupprimerArticles(existants));
        // The model drops the articles only once the table has accepted the whole batch, so a
        // refusal leaves both sides untouched.
        for (const uint32_t n : existants) {
          switch (table) {
            case 0:
              modele.Groupes.erase(n);
              break;
            case 1:
              modele.Modeles.erase(n);
              break;
            case 2:
              modele.Liens.erase(n);
              break;
            default:
              modele.Noeuds.erase(n);
              break;
          }
        }
      } catch (const EExceptionReferencementArticleSurSuppression&) {
        obtenu = false;
      }
    }
    // The message gives the turn, the table and the operation, enough to find the failing step
    // again with the fixed seed.
    ASSERT_EQ(obtenu, attendu) << "tour " << tour << " table " << table << " operation " << operation;
    (obtenu ? nbSucces : nbRefus)++;

    // The tables hold what the model holds (a refusal changed nothing), no
    // live article designates a missing one, and the reference counts agree.
    VerifierTable(*base.Groupes, modele.Groupes);
    VerifierTable(*base.Modeles, modele.Modeles);
    VerifierTable(*base.Liens, modele.Liens);
    VerifierTable(*base.Noeuds, modele.Noeuds);
    std::map<TArticleRef, int32_t> designations;
    for (const auto& [source, destination] : modele.Designations()) {
      ASSERT_TRUE(modele.Existe(destination.first, destination.second));
      // References to itself are left out, as the tables do not count them. A node whose Parent
      // and Voisin both designate node 5 adds 2 to the count of node 5.
      if (source != destination) ++designations[destination];
    }
    for (int t = 0; t < 4; ++t) {
      for (const uint32_t n : tables[static_cast<std::size_t>(t)]->GetNumerosArticles()) {
        // Looking first avoids adding an empty entry to the map for each article that nobody
        // designates.
        const int32_t attenduesRefs = designations.contains({t, n}) ? designations[{t, n}] : 0;
        ASSERT_EQ(tables[static_cast<std::size_t>(t)]->NbReferences(n), attenduesRefs) << t << " " << n;
        ASSERT_EQ(tables[static_cast<std::size_t>(t)]->EstReference(n), attenduesRefs > 0);
      }
    }
  }
  // These minimums guard the test itself: with almost no refusals or successes, the agreement
  // above would prove little.
  EXPECT_GT(nbRefus, 100);
  EXPECT_GT(nbSucces, 500);
}


// ---- The typed layer

struct TTriple {
  uint32_t Ident = 0;
  uint32_t A = 0;
  uint32_t B = 0;
  String C;
  bool Actif = false;
};
QL_ARTICLE(TTriple, Ident, A, B, C, Actif)

class TXiTriple : public TXiClientServeur<TTriple> {
  QL_CLASSE(TXiTriple, TXiClientServeur_)

 public:
  // The indexes are created by member initialisers, so they exist before the first article is
  // added and are filled as articles arrive.
  TIndexComparaison<TTriple> FIndexABC = CreerIndex(false, {u"A", u"B", u"C"});
  // Only articles whose Actif is false enter this index, and a change of that field moves an
  // article in or out.
  TIndexComparaison<TTriple> FIndexInactifs = CreerIndexAvecFiltre(CreerFiltreChampBool(u"!Actif", false), {u"C"});

  void InitialiserArticle(TTriple& ATriple) override {
    // The inherited version clears the record, so it must run first; the other way round it would
    // wipe out the 7.
    TXiClientServeur::InitialiserArticle(ATriple);
    ATriple.B = 7;
  }
};

struct TTriples {
  // Both members below are already initialised when this body runs. By (A, B, C) the six positions
  // sort as 0, 3, 4, 1, 2, 5, an order the index tests rely on.
  TTriples() {
    for (const auto& [a, b, c] : std::vector<std::tuple<uint32_t, uint32_t, String>>{
             {1, 1, u"x"}, {1, 2, u"y"}, {2, 1, u"x"}, {1, 1, u"z"}, {1, 2, u"x"}, {3, 3, u"w"}}) {
      Numeros.push_back(Table->CreerArticle(TTriple{0, a, b, c, false}));
    }
  }
  // Tests speak of positions in the list above, so they do not depend on the article numbers the
  // table hands out.
  uint32_t N(int i) const { return Numeros[static_cast<std::size_t>(i)]; }

  IPtr<TXiTriple> Table = Creer<TXiTriple>();
  std::vector<uint32_t> Numeros;
};

TEST(TIndexComparaison, ChercherNumerosMatchesTheFirstKeyFieldsOfItsLevel) {
  TTriples t;
  // At level 1 only A = 1 counts, giving positions 0, 3, 4, 1. Level 2 adds B = 2 and leaves 4 and
  // 1. Level 3, like level 0, uses the whole key and leaves 4.
  const TTriple cle{0, 1, 2, u"x", false};
  struct TCas {
    int32_t Niveau;
    std::vector<int> Attendus;  // positions in TTriples, in index order
  };
  for (const TCas& cas : {TCas{1, {0, 3, 4, 1}}, TCas{2, {4, 1}}, TCas{0, {4}}, TCas{3, {4}}}) {
    std::vector<uint32_t> attendus;
    for (const int i : cas.Attendus) attendus.push_back(t.N(i));
    EXPECT_EQ(t.Table->FIndexABC.ChercherNumeros(cle, cas.Niveau), attendus) << cas.Niveau;
    EXPECT_EQ(t.Table->FIndexABC.ChercherNumero(cle, cas.Niveau), attendus.front()) << cas.Niveau;
  }
  EXPECT_EQ(t.Table->FIndexABC.ChercherNumeros(TTriple{0, 9, 0, {}, false}, 1), std::vector<uint32_t>{});
  // A full key without a match answers 0, even though other articles share its first two fields.
  EXPECT_EQ(t.Table->FIndexABC.ChercherNumero(TTriple{0, 1, 2, u"q", false}, 0), 0u);
}

TEST(TIndexComparaison, ChercherEtLireFillsTheKeyRecordWithTheFoundOne) {
  TTriples t;
  // Only A takes part at level 1. The other fields hold values that differ from the stored record,
  // to show that they are overwritten.
  TTriple cle{0, 2, 0, {}, true};
  EXPECT_EQ(t.Table->FIndexABC.ChercherEtLire(cle, 1), t.N(2));
  EXPECT_EQ(cle.B, 1u);
  EXPECT_EQ(cle.C, u"x");
  EXPECT_FALSE(cle.Actif);
  EXPECT_EQ(cle.Ident, t.Table->GetIdent(t.N(2)));
  // Not found: the key record stays as it was.
  TTriple absent{0, 5, 6, u"v", true};
  EXPECT_EQ(t.Table->FIndexABC.ChercherEtLire(absent, 0), 0u);
  EXPECT_EQ(absent.C, u"v");
  EXPECT_TRUE(absent.Actif);
}

TEST(TXiClientServeurType, FilteredIndexKeepsOnlyTheArticlesItsFilterAccepts) {
  TTriples t;
  // Turning Actif on takes position 5, the only "w", out of the filtered index. Five articles
  // remain and the search for "w" answers 0.
  TTriple actif = t.Table->GetArticle(t.N(5));
  actif.Actif = true;
  ASSERT_TRUE(t.Table->ModifierArticle(t.N(5), actif));
  EXPECT_EQ(t.Table->FIndexInactifs->GetNbNumeros(), 5);
  EXPECT_EQ(t.Table->FIndexInactifs.ChercherNumero(TTriple{0, 0, 0, u"w", false}, 0), 0u);
  EXPECT_EQ(t.Table->FIndexInactifs.ChercherNumeros(TTriple{0, 0, 0, u"x", false}, 0), (std::vector<uint32_t>{t.N(0), t.N(2), t.N(4)}));
}

TEST(TXiClientServeurType, TryGetObjetArticleAnswersFalseForAnAbsentNumber) {
  TTriples t;
  TArticleXi_* objet = nullptr;
  ASSERT_TRUE(t.Table->TryGetObjetArticle(t.N(1), objet));
  EXPECT_EQ(static_cast<const TTriple*>(objet->Contenu())->C, u"y");
  ASSERT_TRUE(t.Table->SupprimerArticle(t.N(1)));
  // A deleted number, 0 and a number never given out behave alike. The pointer is reset to null as
  // well, so the object found earlier does not linger in it.
  for (const uint32_t absent : {t.N(1), 0u, 999u}) {
    EXPECT_FALSE(t.Table->TryGetObjetArticle(absent, objet)) << absent;
    EXPECT_EQ(objet, nullptr);
  }
}

TEST(TXiClientServeurType, NewContentIsClearedThenGivenTheTableDefaults) {
  IPtr<TXiTriple> table = Creer<TXiTriple>();
  // Each field starts with a value other than its default, so that a field left uncleared would be
  // noticed.
  TTriple article{5, 1, 2, u"texte", true};
  table->InitialiserArticle(article);
  EXPECT_EQ(article.Ident, 0u);
  EXPECT_EQ(article.A, 0u);
  EXPECT_EQ(article.B, 7u);
  EXPECT_EQ(article.C, u"");
  EXPECT_FALSE(article.Actif);
  const TTriple nouveau = table->NouveauContenu();
  EXPECT_EQ(nouveau.B, 7u);
  TTriple prepare{5, 1, 2, u"texte", true};
  // The untyped entry point must give the same result as the typed one: cleared fields, then B =
  // 7.
  table->PreparerNouvelArticle(&prepare);
  EXPECT_EQ(prepare.B, 7u);
  EXPECT_EQ(prepare.C, u"");
}

TEST(TXiClientServeurType, ParcourirDepuisWalksFromTheKeyAndStopsPastIt) {
  TTriples t;
  std::vector<uint32_t> vus;
  std::vector<String> textes;
  // Returning true asks for the next article; the walk then ends by itself once the key fields of
  // its level no longer match.
  const auto noter = [&](uint32_t ANumero, const TTriple& ATriple) {
    vus.push_back(ANumero);
    textes.push_back(ATriple.C);
    return true;
  };
  // Level 2 compares A and B only, so the empty C does not restrict the walk to an empty text.
  t.Table->ParcourirDepuis(t.Table->FIndexABC, TTriple{0, 1, 2, {}, false}, 2, noter);
  EXPECT_EQ(vus, (std::vector<uint32_t>{t.N(4), t.N(1)}));
  EXPECT_EQ(textes, (std::vector<String>{u"x", u"y"}));
  vus.clear();
  t.Table->ParcourirDepuis(t.Table->FIndexABC, TTriple{0, 1, 0, {}, false}, 1, noter);
  EXPECT_EQ(vus, (std::vector<uint32_t>{t.N(0), t.N(3), t.N(4), t.N(1)}));
  vus.clear();
  // No article has A = 4 or more, so the walk starts past the last entry and the callable is never
  // called.
  t.Table->ParcourirDepuis(t.Table->FIndexABC, TTriple{0, 4, 0, {}, false}, 1, noter);
  EXPECT_EQ(vus, std::vector<uint32_t>{});
  // The callable ends the walk.
  t.Table->ParcourirDepuis(t.Table->FIndexABC, TTriple{0, 1, 0, {}, false}, 1, [&](uint32_t ANumero, const TTriple&) {
    vus.push_back(ANumero);
    return false;
  });
  // The callable answered false on the first article, so the three others with A = 1 are not
  // visited.
  EXPECT_EQ(vus, std::vector<uint32_t>{t.N(0)});
}

TEST(TXiClientServeurType, InitialiserParcoursWalksEveryLiveNumber) {
  TTriples t;
  // Deleting an article in the middle leaves a gap in the numbers, which the walk has to step
  // over.
  ASSERT_TRUE(t.Table->SupprimerArticle(t.N(2)));
  TypeParcoursNumerosXi parcours;
  t.Table->InitialiserParcours(parcours);
  std::vector<uint32_t> vus;
  while (parcours.Suivant()) vus.push_back(parcours.Courant);
  EXPECT_EQ(vus, (std::vector<uint32_t>{t.N(0), t.N(1), t.N(3), t.N(4), t.N(5)}));
}

// A table with a value beside its articles: the value follows every level
// of the table's transactions, nested ones included.
class TXiGroupeAvecValeur : public TXiClientServeur<TGroupe> {
  QL_CLASSE(TXiGroupeAvecValeur, TXiClientServeur_)

 public:
  // The value is tied to this table at construction. As a member of the derived class it is
  // destroyed before the base part that manages the transactions.
  TValeurTransactionnelle<std::vector<uint32_t>> Designes{*this};
};

TEST(TValeurTransactionnelle, FollowsNestedCommitsAndRollbacks) {
  IPtr<TXiGroupeAvecValeur> table = Creer<TXiGroupeAvecValeur>();
  // The value goes from {1} to {1, 2}, then {1, 2, 3}, and returns to {1, 2} with the inner
  // rollback. A second inner level is committed as {1, 2, 4}.
  table->Designes.Valeur = {1};
  table->DebutTransaction();
  table->Designes.Valeur.push_back(2);
  table->DebutTransaction();
  table->Designes.Valeur.push_back(3);
  table->AnnulerTransaction();
  EXPECT_EQ(table->Designes.Valeur, (std::vector<uint32_t>{1, 2}));
  table->DebutTransaction();
  table->Designes.Valeur.push_back(4);
  table->ValiderTransaction();
  EXPECT_EQ(table->Designes.Valeur, (std::vector<uint32_t>{1, 2, 4}));
  // Committing an inner level is only provisional: rolling back the outer one also undoes the 4
  // and returns to {1}.
  table->AnnulerTransaction();
  EXPECT_EQ(table->Designes.Valeur, (std::vector<uint32_t>{1}));
  // A table freed with levels open rolls its articles back without
  // reaching the value, already gone with the derived table.
  table->DebutTransaction();
  (void)table->CreerArticle(TGroupe{0, 5});
  table->Designes.Valeur.push_back(5);
  // This releases the table while a level is still open, with both an article and the value
  // changed in it.
  table = nullptr;
}

}  // namespace
}  // namespace ql::test_XiCS
