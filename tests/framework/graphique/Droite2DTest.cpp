/*
 * Exercises a line held as a point and a direction, built from two points, from a direction and a
 * point, or through setters. Each test then solves for x or y, and the answers are checked along
 * with the flag saying whether a solution exists. Vertical, horizontal and degenerate lines cover
 * the cases with none.
 */
#include "framework/graphique/Droite2D.h"

#include <gtest/gtest.h>

namespace ql::test_Droite2D {
namespace {

struct TEquation {
  // Starts at -1 so that a zero found later was written by GetEquationForme and is not a leftover.
  double A = -1, B = -1, C = -1;
  bool Definie = false;
};

TEquation EquationDe(const TDroite2D& ADroite) {
  TEquation e;
  e.Definie = ADroite.GetEquationForme(e.A, e.B, e.C);
  return e;
}

TEST(Droite2D, LineThroughTwoPointsSolvesBothWays) {
  const TDroite2D droite(TPoint2D(0, 0), TPoint2D(2, 2), false);
  const TEquation e = EquationDe(droite);
  ASSERT_TRUE(e.Definie);
  // Read as Ax + By + C = 0 this is 2x - 2y = 0, so x = 5 gives y = 5.
  EXPECT_DOUBLE_EQ(e.A, 2);
  EXPECT_DOUBLE_EQ(e.B, -2);
  EXPECT_DOUBLE_EQ(e.C, 0);
  double y = 0, x = 0;
  ASSERT_TRUE(droite.CalcYFromX(5, y));
  EXPECT_DOUBLE_EQ(y, 5);
  ASSERT_TRUE(droite.CalcXFromY(3, x));
  EXPECT_DOUBLE_EQ(x, 3);

  // ConstructFrom2Point builds the same line from the same points.
  TDroite2D autre;
  autre.ConstructFrom2Point(TPoint2D(0, 0), TPoint2D(2, 2));
  EXPECT_DOUBLE_EQ(autre.Vecteur().X(), 2);
  EXPECT_DOUBLE_EQ(autre.Vecteur().Y(), 2);
  EXPECT_DOUBLE_EQ(autre.Point().X(), 0);
}

TEST(Droite2D, TwoPointsTakeTheFirstAsPointOfTheLine) {
  // Through (1, 4) and (3, 8): y = 2x + 2.
  const TDroite2D droite(TPoint2D(1, 4), TPoint2D(3, 8), false);
  EXPECT_DOUBLE_EQ(droite.Point().X(), 1);
  EXPECT_DOUBLE_EQ(droite.Point().Y(), 4);
  EXPECT_DOUBLE_EQ(droite.Vecteur().X(), 2);
  EXPECT_DOUBLE_EQ(droite.Vecteur().Y(), 4);
  double y = 0, x = 0;
  ASSERT_TRUE(droite.CalcYFromX(10, y));
  EXPECT_DOUBLE_EQ(y, 22);
  ASSERT_TRUE(droite.CalcXFromY(-2, x));
  EXPECT_DOUBLE_EQ(x, -2);
}

TEST(Droite2D, VerticalLineHasNoYAndItsX) {
  // With true the first argument is the direction, here (0, 1), and the second the point (4, 7).
  const TDroite2D droite(TPoint2D(0, 1), TPoint2D(4, 7), true);
  double y = 99, x = 0;
  EXPECT_FALSE(droite.CalcYFromX(4, y));
  // The failed call still overwrites the result: 99 has become 0.
  EXPECT_EQ(y, 0);
  for (const double hauteur : {-3.0, 0.0, 7.0, 1e6}) {
    ASSERT_TRUE(droite.CalcXFromY(hauteur, x));
    EXPECT_DOUBLE_EQ(x, 4) << hauteur;
  }
}

TEST(Droite2D, EqualPointsGiveNoEquationAndNoSolution) {
  // The direction is the difference of the points, here (0, 0), which defines no line.
  const TDroite2D droite(TPoint2D(3, 3), TPoint2D(3, 3), false);
  const TEquation e = EquationDe(droite);
  EXPECT_FALSE(e.Definie);
  EXPECT_EQ(e.A, 0);
  EXPECT_EQ(e.B, 0);
  EXPECT_EQ(e.C, 0);
  double x = 0, y = 0;
  EXPECT_FALSE(droite.CalcXFromY(3, x));
  EXPECT_FALSE(droite.CalcYFromX(3, y));
  // A default line has a null direction too.
  EXPECT_FALSE(EquationDe(TDroite2D()).Definie);
}

TEST(Droite2D, PointAndDirectionKeepTheGivenPoint) {
  // Through (1, 1), direction (1, 0): y = 1 everywhere, no x for a height.
  const TDroite2D droite(TPoint2D(1, 0), TPoint2D(1, 1), true);
  for (const double abscisse : {-50.0, 0.0, 1.0, 12.5}) {
    double y = 0;
    ASSERT_TRUE(droite.CalcYFromX(abscisse, y));
    EXPECT_DOUBLE_EQ(y, 1) << abscisse;
  }
  double x = 0;
  // Refused even for height 1, where the whole line lies, because no single x answers.
  EXPECT_FALSE(droite.CalcXFromY(1, x));
}

TEST(Droite2D, SettersCopyThePointGiven) {
  TDroite2D droite;
  TPoint2D direction(0, 2);
  droite.SetVecteur(direction);
  droite.SetPoint(TPoint2D(-1, 0));
  direction.SetX(5);  // the line keeps its own copy
  double x = 0;
  ASSERT_TRUE(droite.CalcXFromY(10, x));
  // Had the line followed the change to (5, 2), height 10 would give x = -1 + 25 = 24.
  EXPECT_DOUBLE_EQ(x, -1);
}

}  // namespace
}  // namespace ql::test_Droite2D
