/*
 * Drives the derived fields of a TXi table (ranks, ranks in a tree, computed booleans) and the
 * number sets that hang on it. The field tests follow one pattern: fill a table, call MettreAJour,
 * then check both the stored values and the list of replacements a hook recorded. That list shows
 * that an update leaves right values unwritten and in which order it writes the others. The last
 * test works on the table alone: it deletes articles under transactions and watches the sets
 * follow, down to who frees them.
 */
#include "data/tables/ChampsDerivesXi.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "framework/base/TypeInfoArticle.h"

namespace ql::test_ChampsDerivesXi {
namespace {

// Parent holds another article's number, 0 for a root. The tests set Parent and Cle as input; Rang
// and Marque are what the updaters write back.
struct TLigne {
  int32_t Rang = 0;
  uint32_t Parent = 0;
  int32_t Cle = 0;
  bool Marque = false;
};
QL_ARTICLE(TLigne, Rang, Parent, Cle, Marque)

using TTable = TXi<TLigne>;

// Counts the replacements, in order, and refuses those of a number when
// told to.
class THookCompteur : public THookXi {
 public:
  using THookXi::THookXi;

  // Added articles have non-zero numbers, so the default Refuser of 0 refuses nothing.
  bool AutoriserModification(uint32_t ANumero, const void*, const void*) override { return ANumero != Refuser; }
  void SurModification(uint32_t ANumero) override { Remplaces.push_back(ANumero); }
  // No state is kept per level: a rollback would leave the numbers already recorded in Remplaces.
  std::unique_ptr<TEtatHookXi> OuvertureTransaction() override { return nullptr; }
  void AnnulationTransaction(TEtatHookXi*) override {}
  void ValidationTransaction(TEtatHookXi*) override {}

  std::vector<uint32_t> Remplaces;
  uint32_t Refuser = 0;
};

// Compares instead of subtracting, since the difference of two distant int32_t keys could
// overflow. Equal keys give 0 and leave the tie to the caller.
const TComparateurContenu_ kParCle{[](const void*, const void* A, const void* B, int32_t) {
                                     const int32_t a = static_cast<const TLigne*>(A)->Cle;
                                     const int32_t b = static_cast<const TLigne*>(B)->Cle;
                                     return a < b ? -1 : (a > b ? 1 : 0);
                                   },
                                   nullptr};

struct TTableComptee {
  // Must stay declared before Compteur: members are initialised in declaration order, and the
  // hook's constructor needs the table.
  IPtr<TTable> Table = Creer<TTable>();
  THookCompteur* Compteur = new THookCompteur(Table.Get());
  TTableComptee() { Table->AjouterHook(Compteur); }
};

// The numbers in the order of their ranks.
std::vector<uint32_t> ParRang(const TTable& ATable) {
  std::map<int32_t, uint32_t> rangs;
  // Two articles sharing a rank fall on one map entry and the result comes out shorter, so
  // comparing it with a full list also proves the ranks distinct. It does not show where they
  // start, hence the separate checks on Rang.
  for (const uint32_t numero : ATable.GetNumerosArticles()) rangs[ATable.Contenu(numero)->Rang] = numero;
  std::vector<uint32_t> numeros;
  for (const auto& [rang, numero] : rangs) numeros.push_back(numero);
  return numeros;
}

TEST(ChampsDerivesXi, RankFieldWritesOnlyWhenTheOrderChanged) {
  TTableComptee t;
  IPtr<IChampTri> rangs = TCustomXi::CreerChampTri(t.Table.Get(), u"Rang", kParCle);
  // One article: untouched whatever its rank.
  const uint32_t c30 = t.Table->Ajouter({57, 0, 30, false});
  rangs->MettreAJour();
  EXPECT_TRUE(t.Compteur->Remplaces.empty());
  EXPECT_EQ(t.Table->Contenu(c30)->Rang, 57);

  const uint32_t c10 = t.Table->Ajouter({0, 0, 10, false});
  const uint32_t c20 = t.Table->Ajouter({0, 0, 20, false});
  // Keys 10, 20 and 30 hold ranks 0, 0 and 57 here; the shared 0 gives no usable order, so they
  // become 1, 2 and 3.
  rangs->MettreAJour();
  EXPECT_EQ(t.Table->Contenu(c10)->Rang, 1);
  EXPECT_EQ(t.Table->Contenu(c20)->Rang, 2);
  EXPECT_EQ(t.Table->Contenu(c30)->Rang, 3);
  // Still right: nothing written.
  t.Compteur->Remplaces.clear();
  rangs->MettreAJour();
  EXPECT_TRUE(t.Compteur->Remplaces.empty());

  // An article added with rank 0: renumbered from 1.
  const uint32_t c15 = t.Table->Ajouter({0, 0, 15, false});
  rangs->MettreAJour();
  EXPECT_EQ(ParRang(*t.Table), (std::vector<uint32_t>{c10, c15, c20, c30}));
  EXPECT_EQ(t.Table->Contenu(c10)->Rang, 1);
  EXPECT_EQ(t.Table->Contenu(c30)->Rang, 4);
  // A deleted article invalidates the cached order; equal keys by number.
  t.Table->SupprimerArticle(c15);
  const uint32_t autre10 = t.Table->Ajouter({0, 0, 10, false});
  rangs->MettreAJour();
  EXPECT_EQ(ParRang(*t.Table), (std::vector<uint32_t>{c10, autre10, c20, c30}));

  // A refused replacement propagates as the table answers it: the ranks
  // before it stay written.
  t.Table->Ajouter({0, 0, 5, false});
  t.Compteur->Refuser = c30;
  rangs->MettreAJour();
  // Key 5 now comes first, which shifts c20 from 3 to 4 and should shift c30 from 4 to 5. That
  // last write is refused, so both hold 4.
  EXPECT_EQ(t.Table->Contenu(c20)->Rang, 4);
  EXPECT_EQ(t.Table->Contenu(c30)->Rang, 4);
}

TEST(ChampsDerivesXi, TreeRanksPutParentsFirstAndSiblingsByTheComparer) {
  TTableComptee t;
  IPtr<IChampTri> rangs = TCustomXi::CreerChampTriAvecParente(t.Table.Get(), u"Rang", u"Parent", kParCle);
  const uint32_t r = t.Table->Ajouter({0, 0, 50, false});
  const uint32_t s = t.Table->Ajouter({0, 0, 60, false});
  const uint32_t d = t.Table->Ajouter({0, r, 5, false});
  const uint32_t c = t.Table->Ajouter({0, r, 1, false});
  const uint32_t e = t.Table->Ajouter({0, c, 0, false});
  const uint32_t f = t.Table->Ajouter({0, s, -7, false});
  rangs->MettreAJour();
  // Depth first: r (50), its child c (1), e under c, then d (5), and s (60) with f. The keys of e
  // (0) and f (-7) are the lowest but count among siblings alone.
  EXPECT_EQ(ParRang(*t.Table), (std::vector<uint32_t>{r, c, e, d, s, f}));
  t.Compteur->Remplaces.clear();
  rangs->MettreAJour();
  EXPECT_TRUE(t.Compteur->Remplaces.empty());

  // Parent loops end: an article its own parent, and two naming each other
  // (the smaller number counts as the root).
  TLigne boucle = *t.Table->Contenu(s);
  boucle.Parent = f;
  t.Table->Remplacer(s, boucle);
  TLigne lui = *t.Table->Contenu(e);
  lui.Parent = e;
  t.Table->Remplacer(e, lui);
  rangs->MettreAJour();
  // Roots by key are e (0), r (50) and s (60). Had f been taken as the root of its loop, its key
  // -7 would have put it first.
  EXPECT_EQ(ParRang(*t.Table), (std::vector<uint32_t>{e, r, c, d, s, f}));
}

TEST(ChampsDerivesXi, ComputedBooleanReplacesOnlyChangesParentsFirst) {
  TTableComptee t;
  // Marked when the key is above 10.
  IPtr<IMajChampBool> simple = TCustomXi::CreerCalculChampBool(
      t.Table.Get(), u"Marque",
      [](const void*, uint32_t, const void* AContenu) { return static_cast<const TLigne*>(AContenu)->Cle > 10; },
      nullptr);
  const uint32_t a = t.Table->Ajouter({0, 0, 20, true});
  const uint32_t b = t.Table->Ajouter({0, 0, 30, false});
  const uint32_t c = t.Table->Ajouter({0, 0, 5, true});
  t.Table->Ajouter({0, 0, 1, false});
  simple->MettreAJour();
  // Of the four, a (20, marked) and the last (1, unmarked) are already right; b (30) gains the
  // mark and c (5) loses it.
  EXPECT_EQ(t.Compteur->Remplaces, (std::vector<uint32_t>{b, c}));
  EXPECT_TRUE(t.Table->Contenu(b)->Marque);
  EXPECT_FALSE(t.Table->Contenu(c)->Marque);
  t.Compteur->Remplaces.clear();
  simple->MettreAJour();
  EXPECT_TRUE(t.Compteur->Remplaces.empty());
  (void)a;

  // Marked when the parent is, or the key is above 100: the parent, of a
  // higher number, is computed first.
  TTableComptee arbre;
  const IPtr<TTable>& table = arbre.Table;
  IPtr<IMajChampBool> herite = TCustomXi::CreerCalculChampBoolAvecParente(
      table.Get(), u"Marque", u"Parent",
      [](const void* AObjet, uint32_t, const void* AContenu) {
        const auto* xi = static_cast<const TTable*>(AObjet);
        const auto* ligne = static_cast<const TLigne*>(AContenu);
        const TLigne* parent = xi->Contenu(ligne->Parent);
        // Reads the parent's stored mark, so the result is right only if the parent was updated
        // before this article.
        return ligne->Cle > 100 || (parent != nullptr && parent->Marque);
      },
      table.Get());
  const uint32_t enfant = table->Ajouter({0, 0, 1, false});
  const uint32_t petitEnfant = table->Ajouter({0, enfant, 2, false});
  const uint32_t parent = table->Ajouter({0, 0, 500, false});
  TLigne rattache = *table->Contenu(enfant);
  rattache.Parent = parent;
  // Attached afterwards so that number order and tree order differ: going by number, enfant would
  // read its parent's mark while still false.
  table->Remplacer(enfant, rattache);
  // The replacement just made by the test was recorded too and would spoil the comparison below.
  arbre.Compteur->Remplaces.clear();
  herite->MettreAJour();
  EXPECT_EQ(arbre.Compteur->Remplaces, (std::vector<uint32_t>{parent, enfant, petitEnfant}));
  EXPECT_TRUE(table->Contenu(petitEnfant)->Marque);

  // Two articles naming each other: the update ends.
  const uint32_t x = table->Ajouter({0, 0, 1, false});
  const uint32_t y = table->Ajouter({0, x, 1, false});
  TLigne boucle = *table->Contenu(x);
  boucle.Parent = y;
  table->Remplacer(x, boucle);
  herite->MettreAJour();
  // Neither key exceeds 100 and each reads the other's false mark, so nothing sets one.
  EXPECT_FALSE(table->Contenu(x)->Marque);
}

// A set that counts the sets destroyed.
class TEnsembleCompte : public TEnsembleNumerosArticles {
 public:
  // The counter is held by reference and must outlive the set, whose destructor writes to it.
  TEnsembleCompte(TCustomXi* AXi, int& ADetruits) : TEnsembleNumerosArticles(AXi), FDetruits(ADetruits) {}
  ~TEnsembleCompte() override { ++FDetruits; }

 private:
  int& FDetruits;
};

TEST(ChampsDerivesXi, NumberSetsFollowDeletionsAndTransactions) {
  IPtr<TTable> table = Creer<TTable>();
  const uint32_t a = table->Ajouter({});
  const uint32_t b = table->Ajouter({});
  const uint32_t c = table->Ajouter({});
  int detruits = 0;
  auto* selection = new TEnsembleCompte(table.Get(), detruits);
  auto* marques = new TEnsembleCompte(table.Get(), detruits);
  EXPECT_EQ(selection->GetXi(), table.Get());
  for (const uint32_t n : {a, b, c}) selection->Ajouter(n);
  marques->Ajouter(b);

  table->DebutTransaction();
  table->SupprimerArticle(b);
  EXPECT_EQ(selection->GetElements(), (std::vector<uint32_t>{a, c}));
  EXPECT_EQ(marques->Nombre(), 0);
  table->AnnulerTransaction();
  // The rollback gives b back to each set that held it, at its place between a and c.
  EXPECT_EQ(selection->GetElements(), (std::vector<uint32_t>{a, b, c}));
  EXPECT_EQ(marques->GetElements(), (std::vector<uint32_t>{b}));

  table->DebutTransaction();
  table->SupprimerArticle(a);
  table->ValiderTransaction();
  EXPECT_EQ(selection->GetElements(), (std::vector<uint32_t>{b, c}));
  table->ViderTable();
  EXPECT_EQ(selection->Nombre(), 0);

  // Freeing a set first takes its hook off the table; the other one goes
  // with the table.
  const std::size_t hooks = table->GetHooks().size();
  delete marques;
  EXPECT_EQ(detruits, 1);
  EXPECT_EQ(table->GetHooks().size(), hooks - 1);
  // Drops the table while detruits is still alive; selection is freed with it and must not be used
  // afterwards.
  table = nullptr;
  EXPECT_EQ(detruits, 2);
}

}  // namespace
}  // namespace ql::test_ChampsDerivesXi
