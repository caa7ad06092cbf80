/*
 * Pins down the results of the default comparers, which give -1, 0 or 1. Most checks go through a
 * small helper around the by-reference comparer; the last test covers the comparer used by the
 * containers, which orders strings differently.
 */
#include "framework/containers/Generics.Commun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "framework/base/GUID.h"

namespace ql::test_Generics_Commun {
namespace {

template <class T>
int Ordre(const T& A, const T& B) {
  return TComparerObjetsParRefs<T>::Comparer(A, B);
}

TEST(TComparerObjetsParRefs, DefaultOrders) {
  EXPECT_EQ(Ordre<int>(-5, 3), -1);
  EXPECT_EQ(Ordre<uint32_t>(0xFFFFFFFF, 1), 1);  // unsigned, not wrapped to negative
  EXPECT_EQ(Ordre<int64_t>(7, 7), 0);
  // B is 0x42 and a is 0x61, so the capital comes first here.
  EXPECT_EQ(Ordre<String>(u"B", u"a"), -1);  // the default order of strings is by code unit
  EXPECT_EQ(Ordre<String>(u"ab", u"a"), 1);
  EXPECT_EQ(Ordre(QL_GUID("{00000000-0000-0000-0000-000000000001}"), QL_GUID("{00000000-0000-0000-0000-000000000002}")),
            -1);
  EXPECT_EQ(TComparerObjetsParRefs<int>::Default().Compare(2, 1), 1);
}

TEST(TComparerObjetsParRefs, DoublesHaveATotalOrderEvenWithNotANumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infini = std::numeric_limits<double>::infinity();
  EXPECT_EQ(Ordre(1.5, 2.5), -1);
  EXPECT_EQ(Ordre(-0.0, 0.0), 0);
  EXPECT_EQ(Ordre(infini, nan), -1);
  EXPECT_EQ(Ordre(nan, infini), 1);
  // With plain operators NaN is neither below, above nor equal to itself; sorting needs it to have
  // one fixed place, after infinity.
  EXPECT_EQ(Ordre(nan, nan), 0);
}

struct SansOrdre {
  uint8_t Octets[3];
};

TEST(TComparerObjetsParRefs, RecordsWithoutAnOrderCompareByTheirBytes) {
  EXPECT_EQ(Ordre(SansOrdre{{1, 2, 3}}, SansOrdre{{1, 2, 4}}), -1);
  // The first differing byte decides: 9 beats 1 although the later bytes are smaller.
  EXPECT_EQ(Ordre(SansOrdre{{9, 0, 0}}, SansOrdre{{1, 9, 9}}), 1);
  EXPECT_EQ(Ordre(SansOrdre{{1, 2, 3}}, SansOrdre{{1, 2, 3}}), 0);
}

TEST(TComparaisonConteneurs, StringsOfTheContainersFollowTheLocale) {
  // The same pair gives -1 with the by-reference comparer above.
  EXPECT_EQ(TComparaisonConteneurs<String>::Comparer(u"B", u"a"), 1);
  EXPECT_EQ(TComparaisonConteneurs<String>::Comparateur().Compare(u"B", u"a"), 1);
  EXPECT_EQ(TComparaisonConteneurs<int>::Comparer(1, 2), -1);
}

}  // namespace
}  // namespace ql::test_Generics_Commun
