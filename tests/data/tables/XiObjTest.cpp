/*
 * Checks a table of numbered articles, TXi, through its public calls: numbering, refusals, reads,
 * walks, index, field checks, debugger texts and transactions. The recording hook keeps its own
 * map of number to value beside the table, so a test compares the two and sees a missed
 * notification or a rollback that restored one side alone. The later tests run the table against
 * models that save a full copy of their state at each begin, where the table opens its levels on
 * the first change. The global operator new is replaced for the whole program, so that the last
 * test can require zero heap allocations once the table has warmed up.
 */
#include "data/tables/XiObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "framework/base/TypeInfoArticle.h"
#include "framework/champs/InfoChamp.h"
#include "framework/champs/InfosChamps.h"
#include "framework/invocation/serialiseurs/I_SerialisateurParametre.h"
#include "framework/systeme/AidesDebogage.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/ThreadsDeTest.h"

namespace ql::test_XiObj {
// General-heap allocations of the program, counted by the replaced global
// operator new below.
std::atomic<int64_t> GNbAllocationsTasXi{0};
}  // namespace ql::test_XiObj

// Out of line: inlined into a caller of the same unity unit, the free() of a
// block from operator new makes g++ warn of a mismatched pair.
[[gnu::noinline]] void* operator new(std::size_t ATaille) {
  // Relaxed order is enough: the count guards no other data, and the test that reads it takes a
  // difference around its own calls.
  ql::test_XiObj::GNbAllocationsTasXi.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would be taken here for a lack of memory; operator new must
  // give a non-null pointer even for size 0, hence the one byte.
  if (void* bloc = std::malloc(ATaille == 0 ? 1 : ATaille)) return bloc;
  throw std::bad_alloc();
}
// The nothrow forms too (std::stable_sort's temporary buffer uses them):
// left to the sanitizer's allocator, their blocks would come back through the
// free() above.
[[gnu::noinline]] void* operator new(std::size_t ATaille, const std::nothrow_t&) noexcept {
  ql::test_XiObj::GNbAllocationsTasXi.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(ATaille == 0 ? 1 : ATaille);
}
// These three pair with the malloc above, and free(nullptr) does nothing, as delete of null
// requires. The array forms are left alone: the standard ones forward to these, so arrays are
// counted and freed the same way.
[[gnu::noinline]] void operator delete(void* ABloc) noexcept { std::free(ABloc); }
[[gnu::noinline]] void operator delete(void* ABloc, std::size_t) noexcept { std::free(ABloc); }
[[gnu::noinline]] void operator delete(void* ABloc, const std::nothrow_t&) noexcept { std::free(ABloc); }

namespace ql::test_XiObj {
namespace {

// The record has one field for each need of the tests: an integer for the hooks to watch, a string
// that may own a heap block, and a boolean for the index filter.
struct TFiche {
  int32_t Valeur = 0;
  String Nom;
  bool Actif = false;
  // Compares the three fields, so an EXPECT_EQ on a whole record also catches a name or a flag
  // that a rollback failed to restore.
  bool operator==(const TFiche&) const = default;
};
// The order of the fields given here is the order in which the debugger texts list them.
QL_ARTICLE(TFiche, Valeur, Nom, Actif)

using TTable = TXi<TFiche>;

// A hook that records what the table tells it as a map number -> value,
// rolled back with the table, and refuses what it is told to.
class THookEnregistreur : public THookXi {
 public:
  using THookXi::THookXi;

  // The state of a level is a full copy of the view. Costly, but a rollback then needs no
  // knowledge of what was changed.
  struct TEtat : TEtatHookXi {
    std::map<uint32_t, int32_t> Vue;
  };

  bool AutoriserAjout(uint32_t, const void* AContenu) override {
    return static_cast<const TFiche*>(AContenu)->Valeur != RefuserAjoutDe;
  }
  // Reads the value back from the table instead of receiving it, so the article must already be in
  // place under its number when this is called.
  void SurAjout(uint32_t ANumero) override {
    ++NbAppels;
    Vue[ANumero] = Lire(ANumero);
  }
  bool AutoriserModification(uint32_t, const void* ACourant, const void* ANouveau) override {
    // ModificationSansEffet receives a number alone, so the comparison is made here, where both
    // contents are at hand, and kept for it. The answer is right only if the table asks for the
    // permission first, then for the effect, on the same article.
    FValeurGardee = static_cast<const TFiche*>(ACourant)->Valeur == static_cast<const TFiche*>(ANouveau)->Valeur;
    return static_cast<const TFiche*>(ANouveau)->Valeur != RefuserModificationVers;
  }
  // Its view holds the values alone: with SuitValeursSeules, a change that
  // keeps the value asks it for no level.
  bool ModificationSansEffet(uint32_t) const override { return SuitValeursSeules && FValeurGardee; }
  void SurModification(uint32_t ANumero) override {
    ++NbAppels;
    Vue[ANumero] = Lire(ANumero);
  }
  // One answer for the whole set: a single refused number in the list refuses all of them.
  bool AutoriserSuppression(std::span<const uint32_t> ANumeros) override {
    return std::find(ANumeros.begin(), ANumeros.end(), RefuserSuppressionDe) == ANumeros.end();
  }
  void AvantSuppression(std::span<const uint32_t> ANumeros) override {
    // Both this call and SurSuppression count, so a refused deletion that reached either stage
    // would show in NbAppels.
    ++NbAppels;
    for (const uint32_t numero : ANumeros) Vue.erase(numero);
  }
  void SurSuppression(std::span<const uint32_t>) override { ++NbAppels; }
  void SurVidage() override {
    ++NbAppels;
    Vue.clear();
  }
  std::unique_ptr<TEtatHookXi> OuvertureTransaction() override {
    ++NbOuvertures;
    auto etat = std::make_unique<TEtat>();
    // The copy must be taken before the change that opens the level reaches the view; otherwise a
    // rollback would bring that change back.
    etat->Vue = Vue;
    return etat;
  }
  // The cast relies on the table handing back a state that this same hook made in
  // OuvertureTransaction.
  void AnnulationTransaction(TEtatHookXi* AEtat) override { Vue = static_cast<TEtat*>(AEtat)->Vue; }
  // Nothing to do on commit: the view already holds the changes, and an enclosing open level has
  // its own older copy to go back to.
  void ValidationTransaction(TEtatHookXi*) override {}

  std::map<uint32_t, int32_t> Vue;
  int32_t NbAppels = 0;
  int32_t NbOuvertures = 0;
  // The defaults are ordinary values, not a switched-off state: a record whose Valeur is -1 would
  // be refused. The tests that expect no refusal use other values.
  int32_t RefuserAjoutDe = -1;
  int32_t RefuserModificationVers = -1;
  uint32_t RefuserSuppressionDe = 0xFFFFFFFF;
  bool SuitValeursSeules = false;

 private:
  bool FValeurGardee = false;
  int32_t Lire(uint32_t ANumero) const {
    // The content is used without a null check: the number must exist in the table at the time of
    // the call.
    return static_cast<const TFiche*>(GetXi()->GetContenuArticle(ANumero))->Valeur;
  }
};

// A table holding {1 .. ANombre} with values 10, 20, ...
IPtr<TTable> TableRemplie(int32_t ANombre) {
  // Works on a new table, which numbers from 1, so article i holds i * 10: the tests below rely on
  // article 3 holding 30.
  IPtr<TTable> table = Creer<TTable>();
  for (int32_t i = 1; i <= ANombre; ++i) table->Ajouter(TFiche{i * 10, u"n"});
  return table;
}

// The lists compared with this one are written in ascending order, and the model's come from a
// std::set, so the order counts as well as the content.
std::vector<uint32_t> Libres(const TCustomXi& ATable) { return ATable.GetPositionsLibres().GetElements(); }

// Each case deletes, then adds: the additions take the lowest free position first, then the one
// above the top. With 4 articles, deleting 2 frees it; deleting 4 lowers the top to 3 instead of
// freeing it; three additions then give 2, 4 and 5.
TEST(XiObj, NumberingReusesFreePositionsAndShrinksAtTheTop) {
  struct TCas {
    const char* Nom;
    int32_t NbInitial;
    // The grouping matters: {2} then {4} lowers the top at the second call, because each call
    // counts the articles anew at its start.
    std::vector<std::vector<uint32_t>> Suppressions;  // one call each
    std::vector<uint32_t> LibresAttendues;
    // Counts the used and the free positions together: after {1, 3} out of 3, one article and two
    // free positions still make 3.
    int32_t SAttendu;
    std::vector<uint32_t> AjoutsAttendus;
  };
  const TCas cas[] = {
      {"delete 2, add", 3, {{2}}, {2}, 3, {2, 4}},
      {"delete the highest", 3, {{3}}, {}, 2, {3, 4}},
      {"delete 2 then the highest", 4, {{2}, {4}}, {2}, 3, {2, 4, 5}},
      {"delete {1, 3} in one call", 3, {{1, 3}}, {1, 3}, 3, {1, 3, 4}},
      // The highest is computed against the free positions as they grow:
      // 2 is no longer the highest once 1 is free.
      {"delete everything in one call", 2, {{1, 2}}, {1, 2}, 2, {1, 2, 3}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    IPtr<TTable> table = TableRemplie(c.NbInitial);
    for (const auto& numeros : c.Suppressions) ASSERT_TRUE(table->SupprimerArticles(numeros));
    EXPECT_EQ(Libres(*table), c.LibresAttendues);
    EXPECT_EQ(table->NbPositions(), c.SAttendu);
    std::vector<uint32_t> ajouts;
    for (std::size_t i = 0; i < c.AjoutsAttendus.size(); ++i) ajouts.push_back(table->Ajouter(TFiche{1, u""}));
    EXPECT_EQ(ajouts, c.AjoutsAttendus);
  }
}

// A table belongs to the thread that first changes or reads it: built and
// used by a worker alone it is that thread's; once used here, a change or a
// read from elsewhere stops the process.
TEST(XiObj, ATableBelongsToTheThreadThatFirstUsesIt) {
  // The table is created, filled, read and released inside the worker, so no other thread ever
  // touches it.
  test::SurUnAutreThread([] {
    IPtr<TTable> table = TableRemplie(2);
    EXPECT_EQ(table->GetNumerosArticles(), (std::vector<uint32_t>{1, 2}));
  });
  // The two additions made by TableRemplie already tie this table to the current thread, before a
  // case calls it from another.
  IPtr<TTable> table = TableRemplie(2);
  const struct {
    const char* Nom;
    std::function<void()> Appel;
  } cas[] = {
      {"add", [&] { table->Ajouter(TFiche{1, u"x"}); }},
      {"delete", [&] { static_cast<void>(table->SupprimerArticle(1)); }},
      {"transaction", [&] { table->DebutTransaction(); }},
      {"read", [&] { static_cast<void>(table->GetNumerosArticles()); }},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    QL_EXPECT_MAUVAIS_THREAD(test::SurUnAutreThread(c.Appel), "thread [0-9]+\\.");
  }
}

// The first hook accepts everything and the second one refuses, so GetHookRefus has to name the
// right one, and the first one's counter tells whether it was notified before the second had been
// asked.
TEST(XiObj, RefusalsAndMissingNumbersGiveTheirCodes) {
  IPtr<TTable> table = TableRemplie(3);
  auto* premier = new THookEnregistreur(table.Get());
  auto* refuseur = new THookEnregistreur(table.Get());
  table->AjouterHook(premier);
  table->AjouterHook(refuseur);
  refuseur->RefuserAjoutDe = 99;
  refuseur->RefuserModificationVers = 98;
  refuseur->RefuserSuppressionDe = 2;

  EXPECT_EQ(table->Ajouter(TFiche{99, u""}), 0u);
  EXPECT_EQ(table->GetCodeResultat(), TCustomXi::kAjoutRefuse);
  EXPECT_EQ(table->GetHookRefus(), refuseur);

  EXPECT_FALSE(table->Remplacer(1, TFiche{98, u""}));
  EXPECT_EQ(table->GetCodeResultat(), TCustomXi::kModificationRefusee);
  EXPECT_EQ(table->GetHookRefus(), refuseur);
  EXPECT_EQ(table->Contenu(1)->Valeur, 10);

  EXPECT_FALSE(table->Remplacer(7, TFiche{1, u""}));
  EXPECT_EQ(table->GetCodeResultat(), TCustomXi::kModificationArticleInexistant);
  // The previous call left the refusing hook here: a failure that comes from no hook must clear
  // it.
  EXPECT_EQ(table->GetHookRefus(), nullptr);

  // Number 1 exists and 9 does not. The count staying at 3 shows that the numbers are checked
  // before the first deletion.
  const std::vector<uint32_t> avecAbsent = {1, 9};
  EXPECT_FALSE(table->SupprimerArticles(avecAbsent));
  EXPECT_EQ(table->GetCodeResultat(), TCustomXi::kSuppressionArticleInexistant);
  EXPECT_EQ(table->GetNbArticles(), 3);

  // An empty list is a success, and its code replaces the error left by the previous call.
  EXPECT_TRUE(table->SupprimerArticles({}));
  EXPECT_EQ(table->GetCodeResultat(), TCustomXi::kFait);

  // A vetoed deletion deletes nothing and tells no hook.
  const std::vector<uint32_t> avecRefuse = {1, 2};
  EXPECT_FALSE(table->SupprimerArticles(avecRefuse));
  EXPECT_EQ(table->GetHookRefus(), refuseur);
  EXPECT_EQ(table->GetNbArticles(), 3);
  EXPECT_EQ(premier->NbAppels, 0);
  // Covers the refused addition and the refused replacement above as well, since both went through
  // the same two hooks.
  EXPECT_EQ(refuseur->NbAppels, 0);

  EXPECT_TRUE(table->Remplacer(1, TFiche{11, u""}));
  EXPECT_EQ(table->GetCodeResultat(), TCustomXi::kFait);
  EXPECT_EQ(table->Ajouter(TFiche{40, u""}), 4u);
  EXPECT_EQ(table->GetCodeResultat(), TCustomXi::kAjoute);
  // Only 1 and 4 appear: a hook is not told of the articles present before it was attached, so 2
  // and 3 are unknown to it.
  EXPECT_EQ(premier->Vue, (std::map<uint32_t, int32_t>{{1, 11}, {4, 40}}));
}

// A prepared article is built in place: a refused one stays prepared and
// whole (a reader then retries it with another key), outside the table
// until it is placed; one never placed is given back.
TEST(XiObj, APreparedArticleIsPlacedOnlyOnceTheHooksAcceptIt) {
  IPtr<TTable> table = TableRemplie(1);
  auto* refuseur = new THookEnregistreur(table.Get());
  table->AjouterHook(refuseur);
  refuseur->RefuserAjoutDe = 99;
  const String nomLong = u"un nom bien plus long que la petite capacité";
  // Taken before the preparation: coming back to this number later proves that the storage of the
  // prepared article was returned.
  const int32_t objetsAvant = table->GetNbObjetsArticles();

  auto& prepare = *static_cast<TFiche*>(table->PreparerArticle());
  EXPECT_EQ(prepare, TFiche{});
  prepare = TFiche{99, nomLong, true};
  EXPECT_EQ(table->AjouterArticlePrepare(&prepare), 0u);
  EXPECT_EQ(table->GetCodeResultat(), TCustomXi::kAjoutRefuse);
  EXPECT_EQ(prepare, (TFiche{99, nomLong, true}));
  // Number 0 marks a content that is not in the table; the real number is given at the placement.
  EXPECT_EQ(TCustomXi::NumeroDeContenu(&prepare), 0u);
  EXPECT_EQ(table->GetNbArticles(), 1);

  // The change goes through the same reference, straight into the prepared storage. 7 is no longer
  // the refused value, so the second attempt passes.
  prepare.Valeur = 7;
  table->DebutTransaction();
  const uint32_t numero = table->AjouterArticlePrepare(&prepare);
  ASSERT_EQ(numero, 2u);
  // Same address before and after: the placement copies nothing, so a reference obtained at the
  // preparation stays good while the article lives.
  EXPECT_EQ(table->Contenu(numero), &prepare);
  EXPECT_EQ(TCustomXi::NumeroDeContenu(&prepare), numero);
  EXPECT_EQ(refuseur->Vue, (std::map<uint32_t, int32_t>{{2, 7}}));
  // The article was prepared before the level but placed inside it, so the rollback removes it and
  // returns its storage too. The reference prepare must not be read after this.
  table->AnnulerTransaction();
  EXPECT_EQ(table->GetNbArticles(), 1);
  EXPECT_EQ(table->Contenu(numero), nullptr);
  EXPECT_EQ(table->GetNbObjetsArticles(), objetsAvant);

  auto& abandonne = *static_cast<TFiche*>(table->PreparerArticle());
  // The long name owns a heap block, so giving the article back has to destroy the record and not
  // merely recycle its storage.
  abandonne.Nom = nomLong;
  table->AbandonnerArticlePrepare(&abandonne);
  EXPECT_EQ(table->GetNbObjetsArticles(), objetsAvant);
  EXPECT_EQ(table->GetNbArticles(), 1);
}

// An article built in place by the caller: placed like any prepared one;
// when the building raises, its storage is given back and nothing leaks
// (the sanitizers' leak check).
TEST(XiObj, AnArticleBuiltInPlaceIsPreparedOrGivenBack) {
  IPtr<TTable> table = TableRemplie(1);
  const String nomLong = u"un nom bien plus long que la petite capacité";
  const int32_t objetsAvant = table->GetNbObjetsArticles();

  // The function receives raw storage and must construct the record in it; assigning to it would
  // use a string that does not exist yet.
  void* contenu = table->PreparerArticleConstruit([&](void* AStockage) { ::new (AStockage) TFiche{5, nomLong, true}; });
  EXPECT_EQ(TCustomXi::NumeroDeContenu(contenu), 0u);
  const uint32_t numero = table->AjouterArticlePrepare(contenu);
  ASSERT_EQ(numero, 2u);
  EXPECT_EQ(*table->Contenu(numero), (TFiche{5, nomLong, true}));

  EXPECT_THROW(table->PreparerArticleConstruit([](void*) { throw Exception(u"construction impossible"); }),
               Exception);
  // The one object more is article 2, placed above; the failed construction adds none.
  EXPECT_EQ(table->GetNbObjetsArticles(), objetsAvant + 1);
  EXPECT_EQ(table->GetNbArticles(), 2);
}

// The numbers tried are 0, which no article bears, and 3, just above the top. A failed read resets
// the caller's record to its defaults, so old content cannot be mistaken for an article.
TEST(XiObj, ReadsOfMissingNumbers) {
  IPtr<TTable> table = TableRemplie(2);
  for (const uint32_t numero : {0u, 3u}) {
    TFiche lue{5, u"garbage"};
    EXPECT_FALSE(table->Lire(numero, lue));
    EXPECT_EQ(lue, TFiche{});
  }
  TFiche lue;
  EXPECT_TRUE(table->Lire(2, lue));
  EXPECT_EQ(lue.Valeur, 20);
  EXPECT_EQ(TCustomXi::NumeroDeContenu(table->Contenu(2)), 2u);

  EXPECT_EQ(table->GetObjetArticle(3, absRien), nullptr);
  // Both default modes give a real object, not null, and its number 0 tells it apart from an
  // article of the table.
  EXPECT_EQ(table->GetObjetArticle(3, absDefaut)->Numero, 0u);
  EXPECT_EQ(table->GetObjetArticle(3, absDefautBis)->Numero, 0u);
  EXPECT_THROW(table->GetObjetArticle(3, absException), EExceptionArticleInexistant);
  // The second argument decides whether 0 is accepted as a number that refers to no article.
  EXPECT_NO_THROW(table->VerifierArticleExiste(0, true));
  EXPECT_THROW(table->VerifierArticleExiste(0, false), EExceptionArticleInexistant);

  EXPECT_EQ(MessageLeve([&] { table->GetObjetArticle(3, absException); }), u"Article inexistant");
  // The option is global to the process: it is saved, and put back before the message is checked,
  // so that the tests run afterwards find it unchanged.
  const bool debug = OptionsLibrairies().debug;
  OptionsLibrairies().debug = true;
  const String message = MessageLeve([&] { table->GetObjetArticle(3, absException); });
  OptionsLibrairies().debug = debug;
  EXPECT_EQ(message, table->ClassName() + u" Article inexistant");
  // The order asked for is kept and the missing numbers are dropped: 3 and 0 go, and 2 stays ahead
  // of 1.
  EXPECT_EQ(table->NumerosExistants(std::vector<uint32_t>{3, 2, 0, 1}), (std::vector<uint32_t>{2, 1}));
}

// The role: two tables created under the fixed shift, first in this process.
TEST(XiObj, DISABLED_RoleDecalageFixe) {
  // GoogleTest skips a DISABLED_ test unless told otherwise; the next test starts this one by name
  // in a child process, because the option and the shifts already handed out belong to the whole
  // process.
  OptionsLibrairies().xi.decalagenumeros = cDecalageFixe;
  IPtr<TTable> premiere = Creer<TTable>();
  IPtr<TTable> seconde = Creer<TTable>();
  test::SignalerAuParent(std::to_string(premiere->Ajouter(TFiche{})) + " " +
                         std::to_string(seconde->Ajouter(TFiche{})));
}

TEST(XiObj, FixedShiftNumbersTablesApart) {
  auto enfant = test::LancerRoleEnfant("XiObj.DISABLED_RoleDecalageFixe");
  // Each table gives its first number from its own range; the two start 1000 apart.
  EXPECT_EQ(test::LigneRoleEnfant(*enfant), "11001 12001");
}

// After the deletion of 2 and 5 the table holds 1, 3, 4 and 6. Ranks start at 1, and both
// directions of the index answer 0 when there is nothing: rank 5 of 4 articles, or the deleted
// number 5.
TEST(XiObj, WalksAndCreationIndex) {
  IPtr<TTable> table = TableRemplie(6);
  const std::vector<uint32_t> supprimes = {2, 5};
  ASSERT_TRUE(table->SupprimerArticles(supprimes));
  const TIndexCreation_& index = table->GetIndexCreation();
  EXPECT_EQ((std::vector<uint32_t>{index.NumeroDeRang(1), index.NumeroDeRang(2), index.NumeroDeRang(3),
                                   index.NumeroDeRang(4), index.NumeroDeRang(5)}),
            (std::vector<uint32_t>{1, 3, 4, 6, 0}));
  EXPECT_EQ(index.RangDeNumero(4), 3);
  EXPECT_EQ(index.RangDeNumero(5), 0);
  std::vector<uint32_t> parIndex;
  std::vector<int32_t> valeurs;
  TypeParcoursXi parcoursIndex;
  parcoursIndex.Initialiser(&index);
  TFiche fiche;
  while (parcoursIndex.SuivantAvecContenu(&fiche)) {
    parIndex.push_back(parcoursIndex.Numero);
    valeurs.push_back(fiche.Valeur);
  }
  EXPECT_EQ(parIndex, (std::vector<uint32_t>{1, 3, 4, 6}));
  EXPECT_EQ(valeurs, (std::vector<int32_t>{10, 30, 40, 60}));
  // Asking again after the end must keep answering false, not start over.
  EXPECT_FALSE(parcoursIndex.Suivant());
  // A walk whose positioned number was deleted before its first step ends.
  parcoursIndex.Initialiser(&index);
  table->SupprimerArticle(1);
  EXPECT_FALSE(parcoursIndex.Suivant());
  // Takes back position 1, the lowest free one, so the table is again 1, 3, 4, 6 with 2 and 5 free
  // for the next walk.
  table->Ajouter(TFiche{10, u"n"});

  // The walk by number sees an article added beyond its position.
  TypeParcoursNumerosXi parcours;
  parcours.Debut(table.Get());
  std::vector<uint32_t> vus;
  while (parcours.Suivant()) {
    vus.push_back(parcours.Courant);
    if (parcours.Courant == 4) {
      table->Ajouter(TFiche{});  // takes 2, behind the walk
      table->Ajouter(TFiche{});  // takes 5, ahead of it
      table->Ajouter(TFiche{});  // takes 7
    }
  }
  EXPECT_EQ(vus, (std::vector<uint32_t>{1, 3, 4, 5, 6, 7}));
}

TEST(XiObj, CreationIndexBisectionAgreesWithTheLinearWalk) {
  IPtr<TTable> table = TableRemplie(40);
  std::vector<uint32_t> supprimes;
  // Removes 3, 6, up to 39 and leaves 40 in place: the top does not shrink, and 27 articles remain
  // between regular holes.
  for (uint32_t n = 3; n < 40; n += 3) supprimes.push_back(n);  // 12 free positions
  ASSERT_TRUE(table->SupprimerArticles(supprimes));
  const std::vector<uint32_t> numeros = table->GetNumerosArticles();
  ASSERT_EQ(static_cast<int32_t>(numeros.size()), table->GetNbArticles());
  for (int32_t ordre = 1; ordre <= table->GetNbArticles(); ++ordre) {
    EXPECT_EQ(table->GetIndexCreation().NumeroDeRang(ordre), numeros[ordre - 1]);
    // The rank is the number less the free positions below it: 4 has one, so its rank is 3, and 40
    // has thirteen, so its rank is 27.
    EXPECT_EQ(table->GetIndexCreation().RangDeNumero(numeros[ordre - 1]), ordre);
  }
}

// The flag Unique chooses the mode for the records let in; a leading ! reverses the field's test.
// An empty name gives no filter, but Procedure can still be called and then lets both records in.
TEST(XiObj, BooleanFieldFilter) {
  IPtr<TTable> table = Creer<TTable>();
  const TFiche vrai{1, u"", true};
  const TFiche faux{1, u"", false};
  struct TCas {
    const char16_t* Nom;
    bool Unique;
    TypeModeIndexation SiVrai, SiFaux;
  };
  const TCas cas[] = {
      {u"Actif", true, modeUnique, modeNonIndexe},
      {u"Actif", false, modeNonUnique, modeNonIndexe},
      {u"!Actif", true, modeNonIndexe, modeUnique},
      {u"", false, modeNonUnique, modeNonUnique},
      {u"", true, modeUnique, modeUnique},
  };
  for (const TCas& c : cas) {
    TFiltreIndexXi filtre = table->CreerFiltreChampBool(c.Nom, c.Unique);
    EXPECT_EQ(filtre.Filtre == nullptr, String(c.Nom).empty());
    EXPECT_EQ(filtre.Procedure(&vrai), c.SiVrai);
    EXPECT_EQ(filtre.Procedure(&faux), c.SiFaux);
  }
  // Two different errors of the caller raise the same exception: a field that does not exist, and
  // one that exists but is not boolean.
  EXPECT_THROW(table->CreerFiltreChampBool(u"Absent", true), EArgumentException);
  EXPECT_THROW(table->CreerFiltreChampBool(u"Nom", true), EArgumentException);
}

// Has an enumeration, whose byte can hold values outside its range, next to an integer, where a
// negative value is valid.
struct TFicheMode {
  int32_t X = 0;
  TypeModeIndexation Mode = modeNonIndexe;
};
QL_ARTICLE(TFicheMode, X, Mode)

TEST(XiObj, FieldValuesAreCheckedUpToTheMaximum) {
  IPtr<TXi<TFicheMode>> table = Creer<TXi<TFicheMode>>();
  const std::vector<const TInfoChamp*> champs = table->GetInfosChamps()->GetListeChamps();
  TFicheMode fiche;
  // Written by offset because the check is about raw content. champs[1] is Mode, since the list
  // follows the order of QL_ARTICLE.
  TCustomXi::EcrireOctet(&fiche, champs[1]->Offset(), 3);  // out of the enumeration's range
  EXPECT_FALSE(table->VerifierValeursChamps(&fiche, champs, 0));
  // Same content and same fields as the line before: the last argument alone makes the answer
  // change.
  EXPECT_TRUE(table->VerifierValeursChamps(&fiche, champs, 1));
  TCustomXi::EcrireEntier(&fiche, champs[0]->Offset(), -5);
  EXPECT_EQ(fiche.X, -5);
  EXPECT_EQ(TCustomXi::LireEntier(&fiche, champs[0]->Offset()), -5);
  fiche.Mode = modeNonUnique;
  // With Mode valid again the strict call passes, although X is still -5: the failure above came
  // from the enumeration.
  EXPECT_TRUE(table->VerifierValeursChamps(&fiche, champs, 0));
}

TEST(XiObj, ContentSerializerIsBuiltOnceFromTheRecord) {
  IPtr<TTable> table = Creer<TTable>();
  IPtr<ISerialisateurParametre> serialiseur = table->GetSerialiseurContenu();
  ASSERT_TRUE(serialiseur);
  EXPECT_EQ(serialiseur->Taille(), static_cast<int32_t>(sizeof(TFiche)));
  EXPECT_TRUE(serialiseur->EstGere());
  // The same object is expected, not an equal one; the pointer held above keeps the first alive,
  // so a new one could not take its address.
  EXPECT_EQ(table->GetSerialiseurContenu().Get(), serialiseur.Get());
}

TEST(XiObj, DebuggerTexts) {
  // Each text ends with a semicolon, so a semicolon or a backslash inside one is escaped: a;b
  // becomes a\;b and c\d becomes c\\d. The empty text leaves just its terminator, which gives the
  // double semicolon at the end.
  EXPECT_EQ(TDbgXi::TexteEvaluation({u"a;b", u"c\\d", u""}), u"a\\;b;c\\\\d;;");
  IPtr<TTable> table = Creer<TTable>();
  table->Ajouter(TFiche{7, u"x;y", true});
  // 0 stands for no text, for a null table here and for an empty range on the next line. Other
  // results are passed to GetEvaluation to get the text.
  EXPECT_EQ(TDbgXi::NomsChamps(nullptr), 0u);
  EXPECT_EQ(TDbgXi::Articles(table.Get(), 1, 0), 0u);
  EXPECT_EQ(TTamponEvaluationsDebogueur::GetEvaluation(TDbgXi::NomsChamps(table.Get())), u"Valeur;Nom;Actif;");
  const String articles = TTamponEvaluationsDebogueur::GetEvaluation(TDbgXi::Articles(table.Get(), 1, 1));
  EXPECT_EQ(articles.substr(0, 2), u"1 ");
  EXPECT_NE(articles.find(u"x\\;y"), String::npos) << StringVersUtf8(articles);
  EXPECT_EQ(TDbgXi::NomsChampsAffichables(table.Get()).front(), u"Numero @0 : tkInteger");
  EXPECT_EQ(TDbgXi::ValeursAffichables(table.Get(), 1).front(), u"1");
}

// ---- transactions

struct TTableEnregistree {
  // The tests unpack this with a structured binding, so the order of the members matters: table
  // first, hook second.
  IPtr<TTable> Table;
  THookEnregistreur* Hook;
};

TTableEnregistree TableAvecHook(int32_t ANombre) {
  TTableEnregistree t{TableRemplie(ANombre), nullptr};
  t.Hook = new THookEnregistreur(t.Table.Get());
  // The view is filled by hand before the hook is attached, because the table does not announce
  // the articles it already holds. Without this, comparing the view with Valeurs would fail from
  // the start.
  for (const uint32_t numero : t.Table->GetNumerosArticles()) t.Hook->Vue[numero] = t.Table->Contenu(numero)->Valeur;
  t.Table->AjouterHook(t.Hook);
  return t;
}

// Gives the table's real content the same shape as the hook's view, so that one comparison covers
// both the numbers and the values.
std::map<uint32_t, int32_t> Valeurs(const TCustomXi& ATable) {
  std::map<uint32_t, int32_t> valeurs;
  for (const uint32_t numero : ATable.GetNumerosArticles()) {
    valeurs[numero] = static_cast<const TFiche*>(ATable.GetContenuArticle(numero))->Valeur;
  }
  return valeurs;
}

TEST(XiObj, TransactionCases) {
  {
    SCOPED_TRACE("begin, add 1, rollback");
    auto [table, hook] = TableAvecHook(0);
    table->DebutTransaction();
    EXPECT_EQ(table->Ajouter(TFiche{1, u""}), 1u);
    table->AnnulerTransaction();
    EXPECT_EQ(table->GetNbArticles(), 0);
    EXPECT_TRUE(hook->Vue.empty());
    // Getting 1 again, not 2, shows that the rollback also took back the number.
    EXPECT_EQ(table->Ajouter(TFiche{1, u""}), 1u);
    EXPECT_FALSE(table->EnTransaction());
  }
  {
    SCOPED_TRACE("begin, begin, change 5, commit, rollback");
    auto [table, hook] = TableAvecHook(5);
    table->DebutTransaction();
    table->DebutTransaction();
    table->Remplacer(5, TFiche{55, u""});
    // The inner commit must pass the backup of 50 to the outer level; if it dropped it, the
    // rollback below would leave 55.
    table->ValiderTransaction();
    EXPECT_TRUE(table->EnTransaction());
    table->AnnulerTransaction();
    EXPECT_EQ(table->Contenu(5)->Valeur, 50);
    EXPECT_EQ(hook->Vue, Valeurs(*table));
    EXPECT_FALSE(table->EnTransaction());
  }
  {
    SCOPED_TRACE("inner rollback keeps the first change");
    auto [table, hook] = TableAvecHook(5);
    table->DebutTransaction();
    table->Remplacer(5, TFiche{51, u""});
    table->DebutTransaction();
    // The outer level already keeps 50 for article 5, but the inner one needs its own backup of
    // 51, the value its rollback has to restore.
    table->Remplacer(5, TFiche{52, u""});
    table->AnnulerTransaction();
    EXPECT_EQ(table->Contenu(5)->Valeur, 51);
    table->ValiderTransaction();
    EXPECT_EQ(table->Contenu(5)->Valeur, 51);
    EXPECT_EQ(hook->Vue, Valeurs(*table));
    EXPECT_EQ(table->GetNbObjetsBackups(), 0);
  }
  {
    SCOPED_TRACE("delete 3, rollback");
    auto [table, hook] = TableAvecHook(4);
    table->DebutTransaction();
    table->SupprimerArticle(3);
    EXPECT_EQ(hook->Vue.count(3), 0u);
    table->AnnulerTransaction();
    EXPECT_EQ(table->Contenu(3)->Valeur, 30);
    EXPECT_EQ(hook->Vue, Valeurs(*table));
    EXPECT_TRUE(Libres(*table).empty());
  }
  {
    SCOPED_TRACE("create 7, delete it, commit");
    auto [table, hook] = TableAvecHook(6);
    const int32_t objetsAvant = table->GetNbObjetsArticles();
    table->DebutTransaction();
    EXPECT_EQ(table->Ajouter(TFiche{70, u""}), 7u);
    table->SupprimerArticle(7);
    // An article both born and deleted in the level has nothing to restore, so its object is
    // returned at once and not held until the commit.
    EXPECT_EQ(table->GetNbObjetsArticles(), objetsAvant);
    table->ValiderTransaction();
    EXPECT_EQ(table->GetNbObjetsArticles(), objetsAvant);
    EXPECT_EQ(table->GetNbArticles(), 6);
  }
  {
    SCOPED_TRACE("ViderTable, rollback");
    auto [table, hook] = TableAvecHook(5);
    const auto avant = Valeurs(*table);
    // Done before the level opens, so the rollback must bring back the hole at 2 along with the
    // four articles.
    table->SupprimerArticle(2);
    table->DebutTransaction();
    // Article 1 then already has a backup when the table is emptied: the rollback must give 10,
    // not the 11 that ViderTable found.
    table->Remplacer(1, TFiche{11, u"a longer name than the short form"});
    table->ViderTable();
    EXPECT_EQ(table->GetNbArticles(), 0);
    table->AnnulerTransaction();
    auto attendu = avant;
    attendu.erase(2);
    EXPECT_EQ(Valeurs(*table), attendu);
    EXPECT_EQ(hook->Vue, attendu);
    EXPECT_EQ(Libres(*table), std::vector<uint32_t>{2});
  }
  {
    SCOPED_TRACE("begins and commits without change materialise nothing");
    auto [table, hook] = TableAvecHook(2);
    table->DebutTransaction();
    table->DebutTransaction();
    TFiche lue;
    table->Lire(1, lue);
    table->ValiderTransaction();
    table->ValiderTransaction();
    // A begin alone costs the hooks nothing: their states are asked for at the first change, and
    // reading is not one.
    EXPECT_EQ(hook->NbOuvertures, 0);
    EXPECT_FALSE(table->EnTransaction());
  }
  {
    SCOPED_TRACE("a refused change opens no level");
    auto [table, hook] = TableAvecHook(2);
    hook->RefuserAjoutDe = 7;
    table->DebutTransaction();
    EXPECT_EQ(table->Ajouter(TFiche{7, u""}), 0u);
    EXPECT_EQ(hook->NbOuvertures, 0);
    table->AnnulerTransaction();
  }
}

// A hook that takes the states handed back for its next levels, and one
// whose opening raises when told to.
class THookRecycleur : public THookXi {
 public:
  using THookXi::THookXi;

  std::unique_ptr<TEtatHookXi> OuvertureTransaction() override {
    // Raises before touching Libre, so a refused opening does not lose the state kept for reuse.
    if (Refuser) throw Exception(u"ouverture refusée");
    // The move leaves Libre null, which is what RendreEtatTransaction expects to find when the
    // state returns.
    if (Libre) return std::move(Libre);
    // Counts the states really made: it stays at 1 as long as each opening finds the previous
    // state handed back.
    ++Faits;
    return std::make_unique<TEtatHookXi>();
  }
  void AnnulationTransaction(TEtatHookXi*) override {}
  void ValidationTransaction(TEtatHookXi*) override {}
  void RendreEtatTransaction(std::unique_ptr<TEtatHookXi> AEtat) override {
    ++Rendus;
    EXPECT_EQ(Libre, nullptr) << "one level at a time here";
    Libre = std::move(AEtat);
  }

  bool Refuser = false;
  int32_t Faits = 0;
  int32_t Rendus = 0;
  std::unique_ptr<TEtatHookXi> Libre;
};

TEST(XiObj, AReplacedContentIsBackedUpWhetherItIsAnotherRecordOrItsOwn) {
  // Texts too long to sit inside the string: their blocks move or are copied.
  const String ancien(40, u'a');
  const String nouveau(40, u'b');
  IPtr<TTable> table = Creer<TTable>();
  ASSERT_EQ(table->Ajouter(TFiche{1, ancien, true}), 1u);
  {
    SCOPED_TRACE("another record, rolled back");
    table->DebutTransaction();
    EXPECT_TRUE(table->Remplacer(1, TFiche{2, nouveau, false}));
    EXPECT_EQ(*table->Contenu(1), (TFiche{2, nouveau, false}));
    table->AnnulerTransaction();
    EXPECT_EQ(*table->Contenu(1), (TFiche{1, ancien, true}));
  }
  {
    SCOPED_TRACE("its own content, then another, rolled back");
    table->DebutTransaction();
    // The source is the very content being replaced. If the old content were moved into the backup
    // before the source is read, the article would end up with an emptied name.
    EXPECT_TRUE(table->Remplacer(1, *table->Contenu(1)));
    EXPECT_EQ(*table->Contenu(1), (TFiche{1, ancien, true}));
    // Second replacement in the same level: the backup made by the first must stay, as the
    // rollback returns to the state at the begin.
    EXPECT_TRUE(table->Remplacer(1, TFiche{3, nouveau, true}));
    table->AnnulerTransaction();
    EXPECT_EQ(*table->Contenu(1), (TFiche{1, ancien, true}));
  }
  {
    SCOPED_TRACE("committed, nested");
    table->DebutTransaction();
    table->DebutTransaction();
    EXPECT_TRUE(table->Remplacer(1, TFiche{4, nouveau, false}));
    table->ValiderTransaction();
    table->ValiderTransaction();
    EXPECT_EQ(*table->Contenu(1), (TFiche{4, nouveau, false}));
    EXPECT_EQ(table->GetNbObjetsBackups(), 0);
  }
}

TEST(XiObj, EachLevelsHookStateGoesBackToItsHook) {
  IPtr<TTable> table = TableRemplie(3);
  auto* premier = new THookRecycleur(table.Get());
  auto* second = new THookRecycleur(table.Get());
  table->AjouterHook(premier);
  table->AjouterHook(second);
  // Committed, rolled back, committed nested in a level: each level's state
  // comes back when the level closes, and the next opening takes it again.
  table->DebutTransaction();
  table->Remplacer(1, TFiche{11, u"a"});
  table->ValiderTransaction();
  table->DebutTransaction();
  table->Remplacer(1, TFiche{12, u"b"});
  table->AnnulerTransaction();
  table->DebutTransaction();
  table->Remplacer(2, TFiche{21, u"c"});
  table->DebutTransaction();
  // Still 2, from the commit and the rollback above: the third level is open and keeps its state,
  // and the nested one has no change, so it never took one.
  EXPECT_EQ(premier->Rendus, 2);
  table->ValiderTransaction();
  table->ValiderTransaction();
  EXPECT_EQ(premier->Rendus, 3);
  EXPECT_EQ(second->Rendus, 3);
  // Three levels were opened one after another, and one state served them all.
  EXPECT_EQ(premier->Faits, 1);
  EXPECT_EQ(table->Contenu(1)->Valeur, 11);
  EXPECT_EQ(table->Contenu(2)->Valeur, 21);

  // A level that fails to open gives back what the hooks before gave.
  second->Refuser = true;
  table->DebutTransaction();
  // The first hook has already given its state when the second raises, so that state must be
  // handed back: Rendus goes from 3 to 4.
  EXPECT_EQ(MessageLeve<Exception>([&] { table->Remplacer(3, TFiche{31, u"d"}); }), u"ouverture refusée");
  EXPECT_EQ(premier->Rendus, 4);
  EXPECT_NE(premier->Libre, nullptr);
  second->Refuser = false;
  // The begin still counts although its level failed to open, so it has to be closed; article 3
  // was not touched.
  table->AnnulerTransaction();
  EXPECT_EQ(table->Contenu(3)->Valeur, 30);
  EXPECT_FALSE(table->EnTransaction());
}

// A hook's level opens at the first change that reaches it, in every open
// level at once: the changes that keep the values (renames) open none, and
// a change of a value in a nested level opens the enclosing level's too, so
// that rolling that one back still restores the hook. Each case is a
// sequence of steps: D begin, V commit, A rollback, nK rename article K,
// vK change article K's value.
TEST(XiObj, AHooksLevelOpensWhenAChangeFirstReachesIt) {
  struct TCas {
    const char* Etapes;
    int32_t Ouvertures;
  };
  // Trace of D n1 D v2 V A: the rename opens nothing, then the change of value in the nested level
  // opens both, hence 2. In D v1 D n2 A A, v1 opens the outer level and the nested rename adds
  // none, hence 1.
  const TCas cas[] = {
      {"D n1 A", 0},          {"D n1 v2 A", 1},        {"D n1 D v2 V A", 2},    {"D n1 D v2 V V", 2},
      {"D n1 D v2 A V", 2},   {"D v1 D n2 A A", 1},    {"D n1 D n2 A v3 A", 1}, {"D n1 D n2 D v3 V A A", 3},
      {"D v1 D n2 v2 V A", 2}, {"D n1 D v2 V D n3 A A", 2},
  };
  for (const TCas& unCas : cas) {
    SCOPED_TRACE(unCas.Etapes);
    auto [table, hook] = TableAvecHook(3);
    hook->SuitValeursSeules = true;
    // One copy of the expected articles for each open level: a commit drops the copy, a rollback
    // returns to it.
    std::vector<std::vector<TFiche>> niveaux;
    std::vector<TFiche> modele;
    for (uint32_t numero = 1; numero <= 3; ++numero) modele.push_back(*table->Contenu(numero));
    int32_t modification = 0;
    for (const char* etape = unCas.Etapes; *etape != '\0'; ++etape) {
      if (*etape == ' ') continue;
      if (*etape == 'D') {
        table->DebutTransaction();
        niveaux.push_back(modele);
      } else if (*etape == 'V') {
        table->ValiderTransaction();
        niveaux.pop_back();
      } else if (*etape == 'A') {
        table->AnnulerTransaction();
        modele = niveaux.back();
        niveaux.pop_back();
      } else {
        const bool valeur = *etape == 'v';
        // Also consumes the digit, so each n or v must be followed directly by a number from 1 to
        // 3, the bounds of the expected articles.
        const auto numero = static_cast<uint32_t>(*++etape - '0');
        TFiche fiche = modele[numero - 1];
        ++modification;
        if (valeur) {
          // The counter is at least 1 here, so the new value differs from the current one and
          // cannot pass for a rename.
          fiche.Valeur += modification;
        } else {
          fiche.Nom.push_back(u'x');
        }
        ASSERT_TRUE(table->Remplacer(numero, fiche));
        modele[numero - 1] = fiche;
      }
      // Checked after every step and not just at the end, so a hook level opened too late shows at
      // the rollback concerned.
      for (uint32_t numero = 1; numero <= 3; ++numero) {
        ASSERT_EQ(*table->Contenu(numero), modele[numero - 1]) << numero;
        ASSERT_EQ(hook->Vue.at(numero), modele[numero - 1].Valeur) << numero;
      }
    }
    EXPECT_FALSE(table->EnTransaction());
    EXPECT_EQ(hook->NbOuvertures, unCas.Ouvertures);
  }
}

TEST(XiObj, TypeTransactionXiClosesItsLevel) {
  IPtr<TTable> table = TableRemplie(1);
  TypeTransactionXi transaction;
  transaction.Debut(table.Get());
  table->Ajouter(TFiche{});
  transaction.Annuler();
  // Closing detaches the object from the table, which lets the same one begin again below.
  EXPECT_EQ(transaction.Xi, nullptr);
  EXPECT_EQ(table->GetNbArticles(), 1);
  transaction.Debut(table.Get());
  table->Ajouter(TFiche{});
  transaction.Valider();
  EXPECT_EQ(table->GetNbArticles(), 2);
  // No level is left open, so a commit more than the begins raises; this confirms that each
  // closing above ended its own level.
  EXPECT_THROW(table->ValiderTransaction(), EListError);
}

// ---- property test against a model

class TModeleXi {
 public:
  // The whole state of the model is these two sets, which share no number; the rest is computed
  // from them, so copying this saves everything.
  struct TEtat {
    std::map<uint32_t, TFiche> Contenus;
    std::set<uint32_t> Libres;
  };

  uint32_t ProchainNumero() const {
    // The set is ordered, so its first element is the lowest free position; with none free the
    // next number is just above the top.
    return FEtat.Libres.empty() ? static_cast<uint32_t>(S() + 1) : *FEtat.Libres.begin();
  }
  int32_t S() const { return static_cast<int32_t>(FEtat.Contenus.size() + FEtat.Libres.size()); }
  uint32_t Ajouter(const TFiche& AFiche) {
    const uint32_t numero = ProchainNumero();
    FEtat.Libres.erase(numero);
    FEtat.Contenus[numero] = AFiche;
    return numero;
  }
  // The highest number, from the count before the call, goes with the free
  // positions above the next highest; any other joins the free positions.
  void Supprimer(const std::vector<uint32_t>& ANumeros) {
    // Kept for the whole call even as articles go. For {1, 3} out of 3: 1 is freed, the top is
    // then computed as 3 + 1 = 4, so 3 is below it and is freed as well instead of lowering the
    // top. The numbers passed must exist and be distinct.
    const auto avant = static_cast<int32_t>(FEtat.Contenus.size());
    for (const uint32_t numero : ANumeros) {
      const int32_t s = avant + static_cast<int32_t>(FEtat.Libres.size());
      std::vector<uint32_t> nonLibres;
      // Goes down from the top and stops at two positions that are not free: the highest, then the
      // one that becomes the top if the highest is deleted.
      for (int32_t p = s; p >= 1 && nonLibres.size() < 2; --p) {
        if (!FEtat.Libres.count(static_cast<uint32_t>(p))) nonLibres.push_back(static_cast<uint32_t>(p));
      }
      if (numero < nonLibres[0]) {
        FEtat.Libres.insert(numero);
      } else {
        const uint32_t precedent = nonLibres.size() > 1 ? nonLibres[1] : 0;
        // With articles 1, 2, 4 and position 3 free, deleting 4 finds 2 as the next highest: 3
        // leaves the free positions too, and the count falls from 4 to 2.
        FEtat.Libres.erase(FEtat.Libres.upper_bound(precedent), FEtat.Libres.end());
      }
      FEtat.Contenus.erase(numero);
    }
  }
  void Remplacer(uint32_t ANumero, const TFiche& AFiche) { FEtat.Contenus[ANumero] = AFiche; }
  // Forgets the free positions along with the articles, so numbering starts again at 1; the saved
  // levels stay, as emptying can be rolled back.
  void Vider() { FEtat = TEtat(); }
  void Debut() { FPile.push_back(FEtat); }
  void Valider() { FPile.pop_back(); }
  void Annuler() {
    // Needs an open level: back() on an empty stack is undefined, and the caller guards this with
    // its own depth count.
    FEtat = FPile.back();
    FPile.pop_back();
  }
  int32_t Profondeur() const { return static_cast<int32_t>(FPile.size()); }
  const TEtat& Etat() const { return FEtat; }

 private:
  TEtat FEtat;
  std::vector<TEtat> FPile;
};

// A failed ASSERT leaves this function, not the test that called it, so the loop goes on and the
// step number in the trace tells where the two first parted.
void VerifierContreModele(const TTable& ATable, const TModeleXi& AModele, const THookEnregistreur& AHook) {
  const auto& etat = AModele.Etat();
  ASSERT_EQ(ATable.GetNbArticles(), static_cast<int32_t>(etat.Contenus.size()));
  std::vector<uint32_t> numeros;
  std::map<uint32_t, int32_t> vue;
  for (const auto& [numero, fiche] : etat.Contenus) {
    // The map is walked in ascending order, the order in which the table must list its numbers.
    numeros.push_back(numero);
    vue[numero] = fiche.Valeur;
    ASSERT_NE(ATable.Contenu(numero), nullptr) << numero;
    ASSERT_EQ(*ATable.Contenu(numero), fiche) << numero;
  }
  ASSERT_EQ(ATable.GetNumerosArticles(), numeros);
  ASSERT_EQ(Libres(ATable), std::vector<uint32_t>(etat.Libres.begin(), etat.Libres.end()));
  ASSERT_EQ(ATable.NbPositions(), AModele.S());
  ASSERT_EQ(ATable.ProchainNumero(), AModele.ProchainNumero());
  ASSERT_EQ(AHook.Vue, vue);
}

TEST(XiObj, RandomOperationsAgreeWithTheModel) {
  // The fixed seed makes the engine give the same draws at each run, so a failing step can be
  // reached again.
  std::mt19937 aleas(20261215);
  // Gives 0 to AMax - 1. AMax must not be 0, which is why the branches that pick an article first
  // check that there is one.
  auto tirer = [&](int32_t AMax) { return static_cast<int32_t>(aleas() % static_cast<uint32_t>(AMax)); };
  IPtr<TTable> table = Creer<TTable>();
  auto* hook = new THookEnregistreur(table.Get());
  table->AjouterHook(hook);
  TModeleXi modele;
  int32_t profondeur = 0;  // begins the table was given
  for (int32_t etape = 0; etape < 6000; ++etape) {
    SCOPED_TRACE(etape);
    const int32_t choix = tirer(100);
    const auto& contenus = modele.Etat().Contenus;
    auto numeroAuHasard = [&] {
      auto place = contenus.begin();
      std::advance(place, tirer(static_cast<int32_t>(contenus.size())));
      return place->first;
    };
    // Long names live on the heap, short ones in place.
    TFiche fiche{tirer(1000), tirer(2) == 0 ? u"n" : u"a name long enough for the heap"};
    // The conditions fall through on purpose of the draw: with no article, 35 to 69 ends in
    // ViderTable on an empty table; at depth 4, 72 to 81 commits instead of beginning; at depth 0,
    // 82 to 99 does nothing.
    if (choix < 35) {
      ASSERT_EQ(table->Ajouter(fiche), modele.Ajouter(fiche));
    } else if (choix < 55 && !contenus.empty()) {
      const uint32_t numero = numeroAuHasard();
      ASSERT_TRUE(table->Remplacer(numero, fiche));
      modele.Remplacer(numero, fiche);
    } else if (choix < 70 && !contenus.empty()) {
      // A set, because the same article may be drawn twice and the model needs distinct numbers.
      // The shuffle then matters, since the order of deletion decides which positions stay free.
      std::set<uint32_t> choisis;
      const int32_t nombre = 1 + tirer(3);
      for (int32_t i = 0; i < nombre; ++i) choisis.insert(numeroAuHasard());
      std::vector<uint32_t> numeros(choisis.begin(), choisis.end());
      std::shuffle(numeros.begin(), numeros.end(), aleas);
      if (tirer(10) == 0) {
        // Lies 1 to 3 above the top, so it cannot exist. The model is left alone: the whole call
        // must fail, valid numbers included.
        numeros.push_back(static_cast<uint32_t>(modele.S() + 1 + tirer(3)));
        ASSERT_FALSE(table->SupprimerArticles(numeros));
        ASSERT_EQ(table->GetCodeResultat(), TCustomXi::kSuppressionArticleInexistant);
      } else {
        ASSERT_TRUE(table->SupprimerArticles(numeros));
        modele.Supprimer(numeros);
      }
    } else if (choix < 72) {
      table->ViderTable();
      modele.Vider();
    } else if (choix < 82 && profondeur < 4) {
      table->DebutTransaction();
      modele.Debut();
      ++profondeur;
    } else if (choix < 91 && profondeur > 0) {
      table->ValiderTransaction();
      modele.Valider();
      --profondeur;
    } else if (profondeur > 0) {
      table->AnnulerTransaction();
      modele.Annuler();
      --profondeur;
    }
    VerifierContreModele(*table, modele, *hook);
  }
  // Destroyed with its levels open: each is rolled back first (a leak or a
  // double finalisation of a name shows under the sanitizers).
  table->DebutTransaction();
  // Gives the last level a change to undo, with a name that owns a heap block; without it the
  // level could close with nothing to do.
  table->Ajouter(TFiche{1, u"a name long enough for the heap"});
}

TEST(XiObj, SteadyStateAllocatesNothing) {
  IPtr<TTable> table = TableRemplie(50);
  // ANombre additions, replacements and deletions, in a level or not.
  // Levels are rolled back or, with AValider, committed: the deletions
  // then give the added articles back for good.
  auto cycle = [&](bool ATransaction, int32_t ANombre, bool AValider = false) {
    if (ATransaction) table->DebutTransaction();
    for (int32_t i = 0; i < ANombre; ++i) {
      // The names stay short so that the string holds them itself; a longer one would allocate and
      // be counted against the table.
      const uint32_t numero = table->Ajouter(TFiche{1, u"court"});
      table->Remplacer(numero, TFiche{2, u"court2"});
      // Touches articles 7 to 26 at most, all among the 50 present, so levels also have to back up
      // articles older than themselves.
      table->Remplacer(7 + static_cast<uint32_t>(i), TFiche{3, u"c"});
      table->SupprimerArticle(numero);
    }
    if (ATransaction && AValider) table->ValiderTransaction();
    if (ATransaction && !AValider) table->AnnulerTransaction();
  };
  auto allocations = [&](bool ATransaction, int32_t ANombre) {
    // The counter covers the whole program, so nothing else may allocate between the two readings.
    const int64_t avant = GNbAllocationsTasXi.load();
    // The even turns commit and the odd ones roll back, so storage must come back by both ways;
    // outside a level the last argument has no effect.
    for (int32_t i = 0; i < 100; ++i) cycle(ATransaction, ANombre, i % 2 == 0);
    return GNbAllocationsTasXi.load() - avant;
  };
  // The warm-up uses 20 articles a cycle, twice the measured 10, and goes through each of the
  // three ways to end, so that the reserves have already grown enough when the counting starts.
  cycle(false, 20);
  cycle(true, 20, true);
  cycle(true, 20, false);
  EXPECT_EQ(allocations(false, 10), 0);
  EXPECT_EQ(allocations(true, 10), 0);
}

}  // namespace
}  // namespace ql::test_XiObj
