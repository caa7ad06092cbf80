#include "data/tables/ClesEntreesIndexXi.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/base/TypeInfoArticle.h"

namespace ql::test_ClesEntreesIndexXi {
namespace {

struct TFiche {
  String Nom;
};
QL_ARTICLE(TFiche, Nom)

using TTable = TXi<TFiche>;

// The key of a record: its name, none for an empty one; counts the keys made.
int GClesFaites = 0;
const TClesContenu_ kCles{[](const void*, const void* AContenu, std::wstring& ACle) {
                            const String& nom = static_cast<const TFiche*>(AContenu)->Nom;
                            ++GClesFaites;
                            ACle.assign(nom.begin(), nom.end());
                            return !nom.empty();
                          },
                          [](const void*) { return true; }, nullptr, true};

std::wstring Texte(const std::wstring* ACle) { return ACle != nullptr ? *ACle : L"(none)"; }

TEST(ClesEntreesIndexXi, KeysAreMadeOnceAndDroppedWithTheirContent) {
  IPtr<TTable> table = Creer<TTable>();
  const uint32_t a = table->Ajouter({u"alpha"});
  const uint32_t b = table->Ajouter({u""});
  TClesEntreesIndexXi cles(*table, kCles);
  GClesFaites = 0;
  EXPECT_EQ(Texte(cles.Cle(a)), L"alpha");
  EXPECT_EQ(Texte(cles.Cle(a)), L"alpha");
  EXPECT_EQ(cles.Cle(b), nullptr);
  EXPECT_EQ(cles.Cle(b), nullptr);
  EXPECT_EQ(GClesFaites, 2) << "one key made per content, a missing one included";
  EXPECT_EQ(cles.Cle(0), nullptr);
  EXPECT_EQ(cles.Cle(a + 1000000), nullptr) << "far outside the table";

  ASSERT_TRUE(table->Remplacer(a, {u"alef"}));
  cles.Oublier(a);
  EXPECT_EQ(Texte(cles.Cle(a)), L"alef");

  // A level rolled back drops the keys of what it changed, not the others;
  // a committed inner level hands its changes to the enclosing one.
  const std::unique_ptr<TEtatHookXi> externe = cles.Ouvrir();
  const std::unique_ptr<TEtatHookXi> interne = cles.Ouvrir();
  cles.Oublier(a);
  EXPECT_EQ(Texte(cles.Cle(a)), L"alef");
  cles.Valider(interne.get());
  GClesFaites = 0;
  EXPECT_EQ(Texte(cles.Cle(a)), L"alef");
  EXPECT_EQ(GClesFaites, 0);
  cles.Annuler(externe.get());
  EXPECT_EQ(Texte(cles.Cle(a)), L"alef");
  EXPECT_EQ(GClesFaites, 1) << "made again after the rollback";

  // A level that emptied the table, or one never seen open, drops them all.
  const std::unique_ptr<TEtatHookXi> vide = cles.Ouvrir();
  cles.Vider();
  EXPECT_EQ(cles.Octets(), 0u);
  EXPECT_EQ(Texte(cles.Cle(a)), L"alef");
  cles.Annuler(vide.get());
  EXPECT_EQ(cles.Octets(), 0u);
  EXPECT_EQ(Texte(cles.Cle(a)), L"alef");
  cles.Annuler(nullptr);
  EXPECT_EQ(cles.Octets(), 0u);
}

TEST(ClesEntreesIndexXi, ALevelTakenAgainStartsEmpty) {
  IPtr<TTable> table = Creer<TTable>();
  const uint32_t a = table->Ajouter({u"alpha"});
  const uint32_t b = table->Ajouter({u"beta"});
  TClesEntreesIndexXi cles(*table, kCles);
  EXPECT_EQ(Texte(cles.Cle(a)), L"alpha");
  EXPECT_EQ(Texte(cles.Cle(b)), L"beta");

  // A level that noted A and emptied the table, committed and given back.
  std::unique_ptr<TEtatHookXi> niveau = cles.Ouvrir();
  const TEtatHookXi* const premier = niveau.get();
  cles.Oublier(a);
  cles.Vider();
  cles.Valider(niveau.get());
  cles.Reprendre(std::move(niveau));
  EXPECT_EQ(Texte(cles.Cle(a)), L"alpha");
  EXPECT_EQ(Texte(cles.Cle(b)), L"beta");

  // Taken again, it knows only what its new level changed: its rollback
  // drops B's key and keeps A's.
  niveau = cles.Ouvrir();
  EXPECT_EQ(niveau.get(), premier);
  cles.Oublier(b);
  GClesFaites = 0;
  cles.Annuler(niveau.get());
  EXPECT_EQ(Texte(cles.Cle(a)), L"alpha");
  EXPECT_EQ(GClesFaites, 0);
  EXPECT_EQ(Texte(cles.Cle(b)), L"beta");
  EXPECT_EQ(GClesFaites, 1);

  // A level of another object is not kept (and freed whole).
  TClesEntreesIndexXi autres(*table, kCles);
  std::unique_ptr<TEtatHookXi> etranger = autres.Ouvrir();
  autres.Valider(etranger.get());
  cles.Reprendre(std::move(etranger));
  cles.Reprendre(std::move(niveau));
  EXPECT_EQ(cles.Ouvrir().get(), premier);
}

TEST(ClesEntreesIndexXi, KeysPastTheBoundAreNotKept) {
  IPtr<TTable> table = Creer<TTable>();
  std::vector<uint32_t> numeros;
  for (int i = 0; i < 3000; ++i) numeros.push_back(table->Ajouter({String(40, static_cast<char16_t>(u'a' + i % 26))}));
  TClesEntreesIndexXi cles(*table, kCles, 4096);
  size_t gardees = 0;
  for (const uint32_t numero : numeros) gardees += cles.Cle(numero) != nullptr ? 1 : 0;
  EXPECT_GT(gardees, 0u);
  EXPECT_LT(gardees, numeros.size());
  EXPECT_LE(cles.Octets(), 4096u);
  // Room made again by a content that changed.
  cles.Oublier(numeros.front());
  EXPECT_NE(cles.Cle(numeros.front()), nullptr);
  EXPECT_LE(cles.Octets(), 4096u);
}

}  // namespace
}  // namespace ql::test_ClesEntreesIndexXi
