/*
 * Checks the point type, which also serves as a vector: difference, null test, reset and
 * assignment. The null test is exact, with no tolerance.
 */
#include "framework/graphique/Point2D.h"

#include <gtest/gtest.h>

#include <limits>

namespace ql::test_Point2D {
namespace {

TEST(Point2D, MoinsGivesTheVectorBetweenTwoPoints) {
  const TPoint2D a(5.5, -2.0);
  const TPoint2D b(1.5, 3.0);
  const TPoint2D difference = a.Moins(b);
  EXPECT_DOUBLE_EQ(difference.X(), 4.0);
  EXPECT_DOUBLE_EQ(difference.Y(), -5.0);
  // Both operands are left as they were.
  EXPECT_DOUBLE_EQ(a.X(), 5.5);
  EXPECT_DOUBLE_EQ(b.Y(), 3.0);
}

TEST(Point2D, NullVectorNeedsBothCoordinatesZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    TPoint2D Point;
    bool Nul;
  } cas[] = {
      {TPoint2D(), true},        {TPoint2D(0.0, 0.0), true}, {TPoint2D(-0.0, 0.0), true},
      {TPoint2D(1e-300, 0.0), false}, {TPoint2D(0.0, -1.0), false}, {TPoint2D(nan, 0.0), false},
      {TPoint2D(0.0, nan), false},
  };
  // Negative zero equals zero, so it counts as null; 1e-300 does not, however small. NaN compares
  // unequal to zero, so a NaN coordinate makes the vector non-null.
  for (const auto& c : cas) EXPECT_EQ(c.Point.EstVecteurNul(), c.Nul) << c.Point.X() << ", " << c.Point.Y();

  TPoint2D point(3.0, 4.0);
  point.SetNull();
  EXPECT_TRUE(point.EstVecteurNul());
  point.Assign(TPoint2D(7.0, 8.0));
  EXPECT_DOUBLE_EQ(point.X(), 7.0);
  EXPECT_DOUBLE_EQ(point.Y(), 8.0);
}

}  // namespace
}  // namespace ql::test_Point2D
