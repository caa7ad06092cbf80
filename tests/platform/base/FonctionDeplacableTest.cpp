#include "platform/base/FonctionDeplacable.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace ql::platform::test_FonctionDeplacable {
namespace {

// Counts its destructions that end a live object (moved-from ones do not).
struct TTemoin {
  explicit TTemoin(int& ADestructions) : Destructions(&ADestructions) {}
  TTemoin(TTemoin&& AAutre) noexcept : Destructions(std::exchange(AAutre.Destructions, nullptr)) {}
  ~TTemoin() {
    if (Destructions) ++*Destructions;
  }
  int* Destructions;
};

// The same callable kept inside the object and, with a large capture, on
// the heap: each owns what it carries, survives moves, and is freed once.
template <size_t TailleLest>
void VerifierPossessionEtDeplacements() {
  int destructions = 0;
  {
    auto valeur = std::make_unique<int>(41);
    std::array<char, TailleLest> lest{};
    TFonctionDeplacable<int(int)> fonction = [valeur = std::move(valeur), temoin = TTemoin(destructions),
                                              lest](int AAjout) { return *valeur + AAjout + lest[0]; };
    TFonctionDeplacable<int(int)> deplacee = std::move(fonction);
    EXPECT_FALSE(fonction);  // NOLINT: moved-from is empty
    TFonctionDeplacable<int(int)> cible;
    cible = std::move(deplacee);
    EXPECT_FALSE(deplacee);  // NOLINT
    ASSERT_TRUE(cible);
    EXPECT_EQ(cible(1), 42);
    EXPECT_EQ(destructions, 0);
    cible = nullptr;
    EXPECT_EQ(destructions, 1);
  }
  EXPECT_EQ(destructions, 1);
}

TEST(FonctionDeplacable, OwnsWhatItCarriesThroughMovesInPlaceOrOnTheHeap) {
  VerifierPossessionEtDeplacements<1>();
  VerifierPossessionEtDeplacements<256>();
}

TEST(FonctionDeplacable, EmptyOnesAndFunctionPointers) {
  TFonctionDeplacable<void()> vide;
  EXPECT_FALSE(vide);
  EXPECT_THROW(vide(), std::bad_function_call);
  int (*nul)(int) = nullptr;
  EXPECT_FALSE(TFonctionDeplacable<int(int)>(nul));
  TFonctionDeplacable<int(int)> pointeur = +[](int A) { return -A; };
  EXPECT_EQ(pointeur(3), -3);
}

TEST(FonctionDeplacable, AMutableCallableKeepsItsStateAndAnyResultIsDroppedForVoid) {
  TFonctionDeplacable<std::string()> compteur = [n = 0]() mutable { return std::to_string(++n); };
  EXPECT_EQ(compteur(), "1");
  EXPECT_EQ(compteur(), "2");
  int appels = 0;
  TFonctionDeplacable<void()> ignoreLeResultat = [&] { return ++appels; };
  ignoreLeResultat();
  EXPECT_EQ(appels, 1);
}

}  // namespace
}  // namespace ql::platform::test_FonctionDeplacable
