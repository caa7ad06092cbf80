#include "framework/containers/VecteurLocal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ql::test_VecteurLocal {
namespace {

// Past its places in the object, the values move to the heap in order, and
// keep growing there.
TEST(VecteurLocal, KeepsItsValuesInOrderInPlaceThenOnTheHeap) {
  TVecteurLocal<int32_t, 3> vecteur;
  EXPECT_TRUE(vecteur.empty());
  std::vector<int32_t> attendu;
  for (int32_t i = 0; i < 20; ++i) {
    vecteur.push_back(i * 7);
    attendu.push_back(i * 7);
    ASSERT_EQ(vecteur.size(), attendu.size());
    EXPECT_EQ(std::vector<int32_t>(vecteur.begin(), vecteur.end()), attendu);
  }
  EXPECT_EQ(vecteur.Elements().size(), 20u);
  EXPECT_EQ(vecteur.Elements()[19], 133);
  vecteur[0] = -1;
  EXPECT_EQ(vecteur.Elements()[0], -1);
}

}  // namespace
}  // namespace ql::test_VecteurLocal
