#include "framework/containers/Generics.HashMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/base/GUID.h"
#include "framework/objets/ObjetInterfacable.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_Generics_HashMap {
namespace {

// Keys whose hash is chosen by the test: each kind of key has its own
// class-level comparer, installed once for the whole test program.
template <int NGenre>
struct TCle {
  int Valeur;
  friend bool operator==(const TCle&, const TCle&) = default;
};

template <int NGenre>
class TComparateurCle : public IComparateurEgalite<TCle<NGenre>> {
 public:
  using FHachage = int32_t (*)(int);
  explicit TComparateurCle(FHachage AHachage) : FFonction(AHachage) {}
  bool Egaux(const TCle<NGenre>& a, const TCle<NGenre>& b) const override { return a.Valeur == b.Valeur; }
  int32_t CodeHachage(const TCle<NGenre>& c) const override {
    ++HachagesFaits;
    return FFonction(c.Valeur);
  }
  static inline int HachagesFaits = 0;

 private:
  FHachage FFonction;
};

template <int NGenre>
void InstallerHachage(int32_t (*AHachage)(int)) {
  static const bool installe = [&] {
    THashMap<TCle<NGenre>, int>::DefinirComparateur(std::make_unique<TComparateurCle<NGenre>>(AHachage));
    return true;
  }();
  (void)installe;
}

// Every key collides.
using TCleConstante = TCle<1>;
// Keys by hundreds: key k hashes to k / 100, so its stored code is k / 100 + 1
// and its own slot (k / 100 + 1) and (capacity - 1).
using TCleCentaine = TCle<2>;
// Hash calls counted.
using TCleComptee = TCle<3>;
// No std::hash and no comparer installed.
using TCleSansComparateur = TCle<4>;
// Installed twice.
using TCleReaffectee = TCle<5>;
// A weak hash, for long probe chains.
using TCleFaible = TCle<6>;

void InstallerComparateurs() {
  InstallerHachage<1>([](int) { return int32_t{42}; });
  InstallerHachage<2>([](int v) { return int32_t(v / 100); });
  InstallerHachage<3>([](int v) { return int32_t(v); });
  InstallerHachage<6>([](int v) { return int32_t(v % 7); });
}

TEST(HashMap, GrowsFromFourToEightAtTheFourthEntry) {
  THashMap<int, int> map;
  EXPECT_EQ(map.Capacity(), 0);
  std::vector<int> capacites;
  for (int i = 1; i <= 7; ++i) {
    EXPECT_TRUE(map.TryAdd(i * 1000, i));
    capacites.push_back(map.Capacity());
  }
  EXPECT_EQ(capacites, (std::vector<int>{4, 4, 4, 8, 8, 8, 16}));
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(map.GetValue(i * 1000), i);
  EXPECT_EQ(map.Count(), 7);
}

TEST(HashMap, SetCapacityRoundsUpToAPowerOfTwoOfAtLeastFour) {
  struct TCas {
    int32_t Entrees, Demandee, Obtenue;
  };
  const TCas cas[] = {{0, 0, 0}, {0, 1, 4}, {0, 4, 4}, {0, 5, 8}, {0, 8, 8}, {0, 9, 16}, {3, 3, 4},
                      // 4 entries in 4 slots would leave no empty slot to end a search
                      {4, 4, 8}, {5, 5, 8}, {7, 7, 16}};
  for (const TCas& c : cas) {
    THashMap<int, int> map;
    for (int i = 0; i < c.Entrees; ++i) map.Add(i, -i);
    map.SetCapacity(c.Demandee);
    EXPECT_EQ(map.Capacity(), c.Obtenue) << c.Entrees << " entries, " << c.Demandee << " asked";
    for (int i = 0; i < c.Entrees; ++i) EXPECT_EQ(map.GetValue(i), -i);
    EXPECT_FALSE(map.ContainsKey(-1));
  }
}

TEST(HashMap, SetCapacityBelowTheCountRaisesAndChangesNothing) {
  THashMap<int, int> map;
  for (int i = 0; i < 5; ++i) map.Add(i, i);
  EXPECT_EQ(MessageLeve<EArgumentOutOfRangeException>([&] { map.SetCapacity(3); }), u"Argument hors limites");
  EXPECT_EQ(MessageLeve<EArgumentOutOfRangeException>([&] { map.SetCapacity(-1); }), u"Argument hors limites");
  EXPECT_EQ(map.Capacity(), 8);
  EXPECT_EQ(map.Count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(map.ContainsKey(i));
}

TEST(HashMap, DuplicateAddRaisesAndKeepsTheValue) {
  THashMap<String, int> map;
  map.Add(u"un", 1);
  EXPECT_EQ(MessageLeve<EListError>([&] { map.Add(u"un", 2); }), u"Doublons non autorisés");
  EXPECT_FALSE(map.TryAdd(u"un", 3));
  EXPECT_EQ(map.GetValue(u"un"), 1);
  EXPECT_EQ(map.Count(), 1);

  map.AddOrSetValue(u"un", 4);
  map.AddOrSetValue(u"deux", 5);
  EXPECT_EQ(map.GetValue(u"un"), 4);
  EXPECT_EQ(map.GetValue(u"deux"), 5);
  EXPECT_EQ(map.Count(), 2);
}

// Texts are equal by their lengths and bytes: a prefix, a unit past a null
// unit or the last unit tells them apart.
TEST(HashMap, DefaultTextEqualityComparesLengthAndEveryUnit) {
  const String nulMilieu(u"a\0b", 3);
  struct TCas {
    String Gauche, Droite;
    bool Egaux;
  };
  const TCas cas[] = {{u"", u"", true},
                      {u"", u"a", false},
                      {u"article-12345", u"article-12345", true},
                      {u"article-12345", u"article-12346", false},
                      {u"article-1234", u"article-12345", false},
                      {u"été", u"Été", false},
                      {nulMilieu, String(u"a\0c", 3), false},
                      {nulMilieu, u"a", false},
                      {nulMilieu, nulMilieu, true}};
  for (const TCas& c : cas) {
    EXPECT_EQ(TEgaliteParDefaut<String>::Egaux(c.Gauche, c.Droite), c.Egaux)
        << c.Gauche.size() << "/" << c.Droite.size();
    EXPECT_EQ(TEgaliteParDefaut<String>::Egaux(c.Droite, c.Gauche), c.Egaux);
  }

  THashMap<String, int> map;
  for (const String& cle : {String(u""), String(u"a"), nulMilieu, String(u"a\0c", 3)}) map.Add(cle, int(cle.size()));
  EXPECT_EQ(map.Count(), 4);
  EXPECT_EQ(map.GetValue(nulMilieu), 3);
  EXPECT_TRUE(map.ContainsKey(u""));
  EXPECT_FALSE(map.ContainsKey(String(u"a\0", 2)));
}

TEST(HashMap, AbsentKeysGiveTheDefaultValue) {
  THashMap<int, String> textes;
  EXPECT_EQ(textes.GetValue(3), u"");  // no storage yet
  textes.Add(1, u"un");
  EXPECT_EQ(textes.GetValue(3), u"");
  String texte = u"avant";
  EXPECT_FALSE(textes.TryGetValue(3, texte));
  EXPECT_EQ(texte, u"");
  EXPECT_TRUE(textes.TryGetValue(1, texte));
  EXPECT_EQ(texte, u"un");

  THashMap<TGUID, IPtr<IInterface>> interfaces;
  interfaces.Add(IInterface::IID, nullptr);
  EXPECT_EQ(interfaces.GetValue(QL_GUID("{5D0C2E7A-41B3-4F8E-9A6C-0B1D2E3F4A5B}")), nullptr);
  EXPECT_TRUE(interfaces.ContainsKey(IInterface::IID));
}

class TObjetCompte : public TObjetInterfacable {
 public:
  explicit TObjetCompte(int* ADestructions) : TObjetInterfacable(true), FDestructions(ADestructions) {}

 protected:
  ~TObjetCompte() override { ++*FDestructions; }

 private:
  int* FDestructions;
};

TEST(HashMap, ValuesAreReleasedWhenRemovedClearedOrLastCopyGoes) {
  int destructions = 0;
  {
    THashMap<int, IPtr<IInterface>> map;
    for (int i = 0; i < 3; ++i) map.Add(i, Creer<TObjetCompte>(&destructions));
    THashMap<int, IPtr<IInterface>> copie = map;
    EXPECT_TRUE(copie.Remove(1));
    EXPECT_EQ(destructions, 0);  // the first map still holds it
    map.Clear();
    EXPECT_EQ(destructions, 1);
    copie.AddOrSetValue(0, nullptr);
    EXPECT_EQ(destructions, 2);
  }
  EXPECT_EQ(destructions, 3);
}

TEST(HashMap, CopiesShareUntilOneChanges) {
  THashMap<int, String> original;
  original.Add(1, u"un");
  original.Add(2, u"deux");

  THashMap<int, String> ajout = original;
  ajout.Add(3, u"trois");
  THashMap<int, String> remplacement = original;
  remplacement.AddOrSetValue(1, u"UN");
  THashMap<int, String> retrait = original;
  retrait.Remove(2);
  THashMap<int, String> croissance = original;
  croissance.SetCapacity(64);
  croissance.Add(4, u"quatre");
  THashMap<int, String> vide = original;
  vide.Clear();

  EXPECT_EQ(original.Count(), 2);
  EXPECT_FALSE(original.ContainsKey(3));
  EXPECT_EQ(original.GetValue(1), u"un");
  EXPECT_EQ(original.GetValue(2), u"deux");
  EXPECT_EQ(original.Capacity(), 4);

  EXPECT_EQ(ajout.GetValue(3), u"trois");
  EXPECT_EQ(remplacement.GetValue(1), u"UN");
  EXPECT_FALSE(retrait.ContainsKey(2));
  EXPECT_EQ(croissance.GetValue(4), u"quatre");
  EXPECT_EQ(vide.Count(), 0);

  // Changing the original afterwards leaves a copy as it was.
  THashMap<int, String> instantane = original;
  original.AddOrSetValue(2, u"DEUX");
  EXPECT_EQ(instantane.GetValue(2), u"deux");
}

TEST(HashMap, MovedFromMapIsEmpty) {
  THashMap<int, int> map;
  map.Add(1, 1);
  THashMap<int, int> autre = std::move(map);
  EXPECT_EQ(autre.GetValue(1), 1);
  EXPECT_EQ(map.Count(), 0);  // NOLINT(bugprone-use-after-move): stated behaviour
  EXPECT_TRUE(map.TryAdd(2, 2));
}

TEST(HashMap, KeysEnumeratesOccupiedSlotsInSlotOrderFromASnapshot) {
  InstallerComparateurs();
  THashMap<TCleCentaine, int> map;
  map.SetCapacity(8);
  // Own slots: 300 -> 4, 0 -> 1, 650 -> 7, 610 -> 7 taken so 0.
  for (int v : {300, 0, 650, 610}) map.Add({v}, v);

  THashMap<TCleCentaine, int>::TKeyCollection cles = map.Keys();
  map.Add({100}, 100);  // not seen by the collection made before
  EXPECT_EQ(cles.Count(), 4);
  std::vector<int> vues;
  for (const TCleCentaine& cle : cles) vues.push_back(cle.Valeur);
  EXPECT_EQ(vues, (std::vector<int>{610, 0, 300, 650}));

  auto enumerateur = THashMap<int, int>().Keys().GetEnumerator();
  EXPECT_FALSE(enumerateur.MoveNext());
  EXPECT_FALSE(enumerateur.MoveNext());
}

TEST(HashMap, CollidingKeysAreAllFoundAfterRehashes) {
  InstallerComparateurs();
  THashMap<TCleConstante, int> map;
  for (int i = 0; i < 40; ++i) map.Add({i}, i * 2);
  EXPECT_EQ(map.Capacity(), 64);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(map.GetValue({i}), i * 2) << i;
  EXPECT_FALSE(map.ContainsKey({40}));
  EXPECT_EQ(MessageLeve<EListError>([&] { map.Add({17}, 0); }), u"Doublons non autorisés");
}

TEST(HashMap, KeysAreHashedOnceEvenAcrossGrowth) {
  InstallerComparateurs();
  THashMap<TCleComptee, int> map;
  const int avant = TComparateurCle<3>::HachagesFaits;
  for (int i = 0; i < 100; ++i) map.Add({i}, i);
  EXPECT_EQ(TComparateurCle<3>::HachagesFaits - avant, 100);
  EXPECT_EQ(map.Capacity(), 256);
}

// Slots of a map of capacity 16 (own slot in brackets): 1400 -> 15 [15],
// 1401 -> 0 [15], 1500 -> 1 [0], 1402 -> 2 [15], 200 -> 3 [3], 1403 -> 4 [15].
// A chain that wraps from the last slot to the first, with a key of slot 0 and
// one of slot 3 inside it.
THashMap<TCleCentaine, int> ChaineQuiBoucle() {
  InstallerComparateurs();
  THashMap<TCleCentaine, int> map;
  map.SetCapacity(16);
  for (int v : {1400, 1401, 1500, 1402, 200, 1403}) map.Add({v}, v);
  return map;
}

TEST(HashMap, RemovalInsideAProbeChainKeepsEveryOtherKeyReachable) {
  const THashMap<TCleCentaine, int> original = ChaineQuiBoucle();
  const std::vector<int> cles = {1400, 1401, 1500, 1402, 200, 1403};
  for (int retiree : cles) {
    THashMap<TCleCentaine, int> map = original;
    EXPECT_TRUE(map.Remove({retiree}));
    EXPECT_FALSE(map.Remove({retiree}));
    EXPECT_EQ(map.Count(), 5);
    for (int v : cles) EXPECT_EQ(map.ContainsKey({v}), v != retiree) << v << " after removing " << retiree;
    for (int v : cles) {
      if (v != retiree) {
        EXPECT_EQ(map.GetValue({v}), v);
      }
    }
    // The freed slot takes a new key.
    EXPECT_TRUE(map.TryAdd({retiree}, -1));
    EXPECT_EQ(map.GetValue({retiree}), -1);
  }
  EXPECT_EQ(original.Count(), 6);
  for (int v : cles) EXPECT_EQ(original.GetValue({v}), v);
}

// A table of several megabytes, whose insertions search through the tags: a
// chain that wraps from the last slot to the first, met by keys whose own
// slot it covers, lands where the slot-by-slot search puts it, refuses
// duplicates and keeps every value.
TEST(HashMap, LargeTableInsertionsPlaceKeysAsSmallOnesDo) {
  InstallerComparateurs();
  constexpr int kCapacite = 1 << 19;
  THashMap<TCleCentaine, int> map;
  map.SetCapacity(kCapacite);
  ASSERT_EQ(map.Capacity(), kCapacite);
  const int finale = (kCapacite - 2) * 100;  // own slot: the last one
  std::vector<int> attendues;                 // in slot order
  for (int v = finale + 1; v < finale + 20; ++v) attendues.push_back(v);
  for (int v = 0; v < 100; ++v) attendues.push_back(v);  // own slot 1, taken
  attendues.push_back(finale);

  for (int v = finale; v < finale + 20; ++v) EXPECT_TRUE(map.TryAdd({v}, v));
  for (int v = 0; v < 100; ++v) EXPECT_TRUE(map.TryAdd({v}, v));
  for (int v : attendues) EXPECT_FALSE(map.TryAdd({v}, -1)) << v;
  EXPECT_EQ(map.Count(), 120);
  for (int v : attendues) EXPECT_EQ(map.GetValue({v}), v);
  std::vector<int> vues;
  for (const TCleCentaine& cle : map.Keys()) vues.push_back(cle.Valeur);
  EXPECT_EQ(vues, attendues);

  // A slot freed inside the chain takes the next key that belongs there.
  EXPECT_TRUE(map.Remove({finale + 5}));
  EXPECT_TRUE(map.TryAdd({finale + 20}, 7));
  EXPECT_FALSE(map.TryAdd({finale + 20}, 8));
  EXPECT_EQ(map.GetValue({finale + 20}), 7);
  EXPECT_EQ(map.Count(), 120);
}

TEST(HashMap, RandomAddsAndRemovesMatchTheStandardMap) {
  InstallerComparateurs();
  std::mt19937 alea(12345);
  std::uniform_int_distribution<int> cles(0, 199);
  THashMap<TCleFaible, int> map;
  std::unordered_map<int, int> reference;
  for (int tour = 0; tour < 3000; ++tour) {
    const int cle = cles(alea);
    if (alea() % 3 == 0) {
      EXPECT_EQ(map.Remove({cle}), reference.erase(cle) == 1);
    } else {
      map.AddOrSetValue({cle}, tour);
      reference[cle] = tour;
    }
    ASSERT_EQ(map.Count(), static_cast<int32_t>(reference.size()));
    if (tour % 50 == 0) {
      for (int c = 0; c < 200; ++c) {
        const auto trouve = reference.find(c);
        ASSERT_EQ(map.GetValue({c}), trouve == reference.end() ? 0 : trouve->second) << c << " at " << tour;
      }
    }
  }
}

// Default int keys have codes spread over all bits, so each slot's tag differs
// from most others: a tag left stale by a removal, a growth or a copy would
// hide a key or let a removed one be found.
TEST(HashMap, SpreadCodesStayFoundThroughAddsRemovesGrowthAndCopies) {
  std::mt19937 alea(54321);
  std::uniform_int_distribution<int> cles(-3000, 3000);
  THashMap<int, int> map;
  std::unordered_map<int, int> reference;
  THashMap<int, int> copie;
  std::unordered_map<int, int> referenceCopie;
  for (int tour = 0; tour < 20000; ++tour) {
    const int cle = cles(alea) * 7919;
    if (alea() % 3 == 0) {
      ASSERT_EQ(map.Remove(cle), reference.erase(cle) == 1);
    } else {
      map.AddOrSetValue(cle, tour);
      reference[cle] = tour;
    }
    if (tour % 4000 == 0) {
      copie = map;  // shares the slots until one of the two changes
      referenceCopie = reference;
    }
  }
  for (const auto& [carte, attendue] : {std::pair{&map, &reference}, std::pair{&copie, &referenceCopie}}) {
    ASSERT_EQ(carte->Count(), static_cast<int32_t>(attendue->size()));
    for (int c = -3000; c <= 3000; ++c) {
      const auto trouve = attendue->find(c * 7919);
      ASSERT_EQ(carte->GetValue(c * 7919), trouve == attendue->end() ? 0 : trouve->second) << c;
    }
  }
}

TEST(HashMap, KeyTypeWithoutComparerRaisesBeforeAnyChange) {
  THashMap<TCleSansComparateur, int> map;
  const String attendu = u"Initialisation manquante";
  EXPECT_EQ(MessageLeve<EListError>([&] { map.TryAdd({1}, 1); }), attendu);
  EXPECT_EQ(MessageLeve<EListError>([&] { map.AddOrSetValue({1}, 1); }), attendu);
  EXPECT_EQ(MessageLeve<EListError>([&] { map.ContainsKey({1}); }), attendu);
  EXPECT_EQ(map.Capacity(), 0);  // TryAdd did not grow before raising
  EXPECT_EQ(map.Count(), 0);
}

TEST(HashMap, SecondComparerForAKeyTypeIsRefused) {
  THashMap<TCleReaffectee, int>::DefinirComparateur(
      std::make_unique<TComparateurCle<5>>([](int v) { return int32_t(v); }));
  EXPECT_EQ(MessageLeve<ENotSupportedException>([] {
              THashMap<TCleReaffectee, String>::DefinirComparateur(
                  std::make_unique<TComparateurCle<5>>([](int) { return int32_t{0}; }));
            }),
            u"Réaffectation double non autorisée");
  // The first comparer stays: keys 2, 1, 0 go to their own slots 3, 2, 1
  // (with the constant hash they would fill slots 1, 2, 3 in that order).
  THashMap<TCleReaffectee, int> map;
  for (int i : {2, 1, 0}) map.Add({i}, i);
  std::vector<int> vues;
  for (const TCleReaffectee& cle : map.Keys()) vues.push_back(cle.Valeur);
  EXPECT_EQ(vues, (std::vector<int>{0, 1, 2}));
}

}  // namespace
}  // namespace ql::test_Generics_HashMap
