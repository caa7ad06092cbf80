#include "framework/containers/MergeSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <typeinfo>
#include <vector>

#include "framework/base/Exception.h"

namespace ql::test_MergeSort {
namespace {

// A record sorted by key; its initial position tells equal keys apart.
struct TEnreg {
  int Cle;
  int Position;
  bool operator==(const TEnreg&) const = default;
};

int ComparerEntiers(int A, int B) { return (A > B) - (A < B); }

// Compares keys and counts the comparisons.
struct TComparateurCompteur {
  int64_t* Nombre;
  int operator()(const TEnreg& A, const TEnreg& B) const {
    ++*Nombre;
    return ComparerEntiers(A.Cle, B.Cle);
  }
};

std::vector<TEnreg> Numeroter(const std::vector<int>& ACles) {
  std::vector<TEnreg> v;
  for (int i = 0; i < static_cast<int>(ACles.size()); ++i) v.push_back({ACles[i], i});
  return v;
}

// What our sort must give: the standard library's stable sort by key.
std::vector<TEnreg> TriReference(std::vector<TEnreg> AValeurs) {
  std::stable_sort(AValeurs.begin(), AValeurs.end(), [](const TEnreg& A, const TEnreg& B) { return A.Cle < B.Cle; });
  return AValeurs;
}

int64_t Trier(std::vector<TEnreg>& AValeurs) {
  int64_t comparaisons = 0;
  TMergeSort<TEnreg>::Sort(AValeurs, 0, static_cast<int32_t>(AValeurs.size()), TComparateurCompteur{&comparaisons});
  return comparaisons;
}

// Key sequences of the shapes that take the sort's different paths: binary
// insertion only, merges with few or many galloping rounds, runs reversed.
struct TForme {
  const char* Nom;
  std::function<std::vector<int>(int, std::mt19937&)> Cles;
};

std::vector<int> Aleatoires(int ANombre, std::mt19937& AGen, int ADomaine) {
  std::vector<int> v(ANombre);
  for (int& c : v) c = static_cast<int>(AGen() % static_cast<unsigned>(ADomaine));
  return v;
}

const std::vector<TForme>& Formes() {
  static const std::vector<TForme> formes = {
      {"few distinct keys", [](int n, std::mt19937& g) { return Aleatoires(n, g, 4); }},
      {"many distinct keys", [](int n, std::mt19937& g) { return Aleatoires(n, g, 1 << 30); }},
      {"keys about n/8 times each", [](int n, std::mt19937& g) { return Aleatoires(n, g, std::max(1, n / 8)); }},
      {"descending with equal pairs", [](int n, std::mt19937&) {
         std::vector<int> v(n);
         for (int i = 0; i < n; ++i) v[i] = (n - i) / 2;
         return v;
       }},
      {"ascending runs of random lengths", [](int n, std::mt19937& g) {
         std::vector<int> v = Aleatoires(n, g, 1000);
         for (int debut = 0; debut < n;) {
           const int fin = std::min(n, debut + 1 + static_cast<int>(g() % 300));
           std::sort(v.begin() + debut, v.begin() + fin);
           debut = fin;
         }
         return v;
       }},
      {"sorted halves interleaving in blocks", [](int n, std::mt19937& g) {
         // Two sorted halves whose values alternate in long blocks: merges gallop.
         std::vector<int> v(n);
         for (int i = 0; i < n; ++i) v[i] = (i % (n / 2 + 1)) * 2 + static_cast<int>(g() % 2) + ((i / 50) % 2) * 40;
         std::sort(v.begin(), v.begin() + n / 2);
         std::sort(v.begin() + n / 2, v.end());
         return v;
       }},
      {"nearly sorted", [](int n, std::mt19937& g) {
         std::vector<int> v(n);
         for (int i = 0; i < n; ++i) v[i] = i / 3;
         for (int k = 0; k < n / 50 + 1; ++k) std::swap(v[g() % n], v[g() % n]);
         return v;
       }},
      {"sawtooth", [](int n, std::mt19937&) {
         std::vector<int> v(n);
         for (int i = 0; i < n; ++i) v[i] = (i * 7) % 97;
         return v;
       }},
  };
  return formes;
}

TEST(MergeSort, SortsStablyLikeTheStandardLibrary) {
  std::mt19937 gen(2161);
  for (const TForme& forme : Formes()) {
    for (int n : {2, 3, 7, 31, 32, 33, 64, 100, 255, 256, 257, 600, 1000, 4097, 70000}) {
      std::vector<TEnreg> v = Numeroter(forme.Cles(n, gen));
      const std::vector<TEnreg> attendu = TriReference(v);
      Trier(v);
      ASSERT_EQ(v, attendu) << forme.Nom << ", " << n << " elements";
    }
  }
}

// Every sequence of up to 7 keys among 3: the small sorts, which only
// reverse a run and insert, keep equal keys in order whatever the input.
TEST(MergeSort, SortsEverySmallSequenceStably) {
  for (int n = 0; n <= 7; ++n) {
    int combinaisons = 1;
    for (int i = 0; i < n; ++i) combinaisons *= 3;
    for (int code = 0; code < combinaisons; ++code) {
      std::vector<int> cles;
      for (int i = 0, reste = code; i < n; ++i, reste /= 3) cles.push_back(reste % 3);
      std::vector<TEnreg> v = Numeroter(cles);
      const std::vector<TEnreg> attendu = TriReference(v);
      Trier(v);
      ASSERT_EQ(v, attendu) << n << " elements, sequence " << code;
    }
  }
}

TEST(MergeSort, SortsOnlyTheGivenRange) {
  std::mt19937 gen(7);
  for (const auto& [debut, fin] : std::vector<std::pair<int, int>>{{10, 40}, {300, 5300}, {1, 6000}, {0, 25}}) {
    std::vector<TEnreg> v = Numeroter(Aleatoires(6001, gen, 50));
    std::vector<TEnreg> attendu = v;
    std::stable_sort(attendu.begin() + debut, attendu.begin() + fin,
                     [](const TEnreg& A, const TEnreg& B) { return A.Cle < B.Cle; });
    int64_t comparaisons = 0;
    TMergeSort<TEnreg>::Sort(v, debut, fin, TComparateurCompteur{&comparaisons});
    ASSERT_EQ(v, attendu) << debut << ".." << fin;
  }
}

// One run, whatever its length: n - 1 comparisons to find it, none more.
TEST(MergeSort, OrderedOrReversedInputTakesOnePass) {
  const struct {
    const char* Nom;
    int (*Cle)(int);
  } cas[] = {
      {"strictly descending", [](int i) { return 1000 - i; }},
      {"ascending", [](int i) { return i; }},
      {"ascending with equal keys", [](int i) { return i / 10; }},
      {"all equal", [](int) { return 5; }},
  };
  for (const auto& c : cas) {
    for (int n : {10, 31, 1000}) {
      std::vector<int> cles(n);
      for (int i = 0; i < n; ++i) cles[i] = c.Cle(i);
      std::vector<TEnreg> v = Numeroter(cles);
      const std::vector<TEnreg> attendu = TriReference(v);
      EXPECT_EQ(Trier(v), n - 1) << c.Nom << ", " << n;
      EXPECT_EQ(v, attendu) << c.Nom << ", " << n;
    }
  }
}

// Two runs whose values alternate in blocks of 500: after finding the runs
// (n - 1 comparisons), the merge gallops over each block in a few dozen.
TEST(MergeSort, MergeGallopsOverLongBlocks) {
  const int n = 10000, bloc = 500;
  std::vector<int> cles;
  for (int parite : {0, 1})
    for (int valeur = 0; valeur < n; ++valeur)
      if ((valeur / bloc) % 2 == parite) cles.push_back(valeur);
  std::vector<TEnreg> v = Numeroter(cles);
  const std::vector<TEnreg> attendu = TriReference(v);
  const int64_t comparaisons = Trier(v);
  EXPECT_EQ(v, attendu);
  EXPECT_LT(comparaisons - (n - 1), 1000);
}

TEST(MergeSort, EmptyAndSingleRangesCompareNothing) {
  std::vector<TEnreg> v = Numeroter({3, 2, 1});
  for (const auto& [debut, fin] : std::vector<std::pair<int, int>>{{0, 0}, {3, 3}, {1, 2}, {2, 3}}) {
    int64_t comparaisons = 0;
    TMergeSort<TEnreg>::Sort(v, debut, fin, TComparateurCompteur{&comparaisons});
    EXPECT_EQ(comparaisons, 0) << debut << ".." << fin;
  }
  EXPECT_EQ(v, Numeroter({3, 2, 1}));
  std::vector<TEnreg> vide;
  EXPECT_EQ(Trier(vide), 0);
}

TEST(MergeSort, RejectsIndexesOutsideTheArray) {
  const struct {
    int32_t Debut, Fin;
    const char16_t* Message;
  } cas[] = {
      {2, 1, u"fromIndex > toIndex"},  {-1, -2, u"fromIndex > toIndex"}, {-1, 3, u"fromIndex < 0"},
      {0, 11, u"toIndex > arrayLen"},  {11, 11, u"toIndex > arrayLen"},  {-5, 12, u"fromIndex < 0"},
  };
  std::vector<TEnreg> v = Numeroter({9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
  const std::vector<TEnreg> initial = v;
  for (const auto& c : cas) {
    int64_t comparaisons = 0;
    try {
      TMergeSort<TEnreg>::Sort(v, c.Debut, c.Fin, TComparateurCompteur{&comparaisons});
      ADD_FAILURE() << c.Debut << ".." << c.Fin << " accepted";
    } catch (const Exception& e) {
      EXPECT_EQ(typeid(e), typeid(Exception));
      EXPECT_EQ(e.Message(), c.Message) << c.Debut << ".." << c.Fin;
    }
    EXPECT_EQ(comparaisons, 0);
  }
  EXPECT_EQ(v, initial);
}

// Elements that move but never copy, on a plain array: the sort needs
// nothing more of its elements or its range.
TEST(MergeSort, MovesElementsOfAPlainArray) {
  std::unique_ptr<int> v[500];
  std::mt19937 gen(3);
  for (auto& e : v) e = std::make_unique<int>(static_cast<int>(gen() % 100));
  TMergeSort<std::unique_ptr<int>>::Sort(v, 0, 500, [](const std::unique_ptr<int>& A, const std::unique_ptr<int>& B) {
    return ComparerEntiers(*A, *B);
  });
  for (int i = 1; i < 500; ++i) ASSERT_LE(*v[i - 1], *v[i]) << i;
}

// Elements outside the sorted range carry this key; the comparers below
// check they are never given one.
constexpr int CleHorsPlage = -1;

// The range [ADebut, AFin) holds every one of its elements, in any order,
// and the rest of the array is as it was.
void VerifierPermutation(const std::vector<TEnreg>& AApres, const std::vector<TEnreg>& AAvant, int ADebut, int AFin) {
  auto trier = [](std::vector<TEnreg> v) {
    std::sort(v.begin(), v.end(), [](const TEnreg& A, const TEnreg& B) { return A.Position < B.Position; });
    return v;
  };
  EXPECT_EQ(trier({AApres.begin() + ADebut, AApres.begin() + AFin}), trier({AAvant.begin() + ADebut, AAvant.begin() + AFin}));
  EXPECT_TRUE(std::equal(AApres.begin(), AApres.begin() + ADebut, AAvant.begin()));
  EXPECT_TRUE(std::equal(AApres.begin() + AFin, AApres.end(), AAvant.begin() + AFin));
}

// A comparison that now and then answers at random: on this many elements a
// merge finds it out, the range keeps all its elements, and nothing outside
// the range is looked at.
TEST(MergeSort, InconsistentComparisonRaisesTheContractError) {
  for (uint32_t graine = 1; graine <= 8; ++graine) {
    const int debut = 5, fin = 5 + 20000;
    std::vector<int> cles(fin + 5, CleHorsPlage);
    std::mt19937 gen(graine);
    for (int i = debut; i < fin; ++i) cles[i] = static_cast<int>(gen() % 1000);
    std::vector<TEnreg> v = Numeroter(cles);
    const std::vector<TEnreg> avant = v;
    bool horsPlage = false;
    // Consistent by key, except that one comparison in 50 answers at random.
    auto comparaison = [&](const TEnreg& A, const TEnreg& B) {
      if (A.Cle == CleHorsPlage || B.Cle == CleHorsPlage) horsPlage = true;
      if (gen() % 50 == 0) return static_cast<int>(gen() % 3) - 1;
      return ComparerEntiers(A.Cle, B.Cle);
    };
    try {
      TMergeSort<TEnreg>::Sort(v, debut, fin, comparaison);
      ADD_FAILURE() << "seed " << graine << ": no error";
    } catch (const Exception& e) {
      EXPECT_EQ(typeid(e), typeid(Exception));
      EXPECT_EQ(e.Message(), u"Comparison method violates its general contract!");
    }
    EXPECT_FALSE(horsPlage) << "seed " << graine;
    VerifierPermutation(v, avant, debut, fin);
  }
}

// A comparison that throws after k calls, for many k: whenever it stops the
// sort, in the middle of any merge, the range keeps all its elements.
TEST(MergeSort, ThrowingComparisonLeavesEveryElementInTheRange) {
  struct TArret {};
  std::mt19937 gen(11);
  for (const TForme& forme : Formes()) {
    const int n = 2000;
    std::vector<std::unique_ptr<TEnreg>> original;
    {
      const std::vector<TEnreg> v = Numeroter(forme.Cles(n, gen));
      for (const TEnreg& e : v) original.push_back(std::make_unique<TEnreg>(e));
    }
    // The comparisons that a whole sort takes, then stops spread over them.
    int64_t total = 0;
    {
      std::vector<TEnreg*> v;
      for (auto& e : original) v.push_back(e.get());
      TMergeSort<TEnreg*>::Sort(v, 0, n, [&](TEnreg* A, TEnreg* B) {
        ++total;
        return ComparerEntiers(A->Cle, B->Cle);
      });
    }
    for (int64_t arret = 0; arret < total; arret += total / 61 + 1) {
      std::vector<std::unique_ptr<TEnreg>> v;
      for (auto& e : original) v.push_back(std::make_unique<TEnreg>(*e));
      int64_t appels = 0;
      auto comparaison = [&](const std::unique_ptr<TEnreg>& A, const std::unique_ptr<TEnreg>& B) {
        if (appels++ == arret) throw TArret{};
        return ComparerEntiers(A->Cle, B->Cle);
      };
      EXPECT_THROW(TMergeSort<std::unique_ptr<TEnreg>>::Sort(v, 0, n, comparaison), TArret) << forme.Nom;
      std::vector<int> positions;
      for (const auto& e : v) {
        ASSERT_NE(e, nullptr) << forme.Nom << ", stopped at " << arret;
        positions.push_back(e->Position);
      }
      std::sort(positions.begin(), positions.end());
      for (int i = 0; i < n; ++i) ASSERT_EQ(positions[i], i) << forme.Nom << ", stopped at " << arret;
    }
  }
}

}  // namespace
}  // namespace ql::test_MergeSort
