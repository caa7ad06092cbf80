/*
 * Checks the conversion between a font's size in points and its height in pixels, which is
 * negative: points times pixels per inch over 72, rounded to nearest. For 8 points at 96 that is
 * 10.67, hence -11.
 */
#include "framework/dessin/Canvas.h"

#include <gtest/gtest.h>

namespace ql::test_Canvas {
namespace {

TEST(Canvas, AFontsHeightInPixelsFollowsItsSizeAndThePixelsPerInch) {
  const struct {
    int32_t Points;
    int32_t Ppp;
    int32_t Hauteur;
  } cas[] = {{8, 96, -11}, {8, 144, -16}, {9, 96, -12}, {10, 120, -17}, {7, 96, -9}, {0, 96, 0}};
  for (const auto& [points, ppp, hauteur] : cas) {
    EXPECT_EQ(HauteurPolicePourTaille(points, ppp), hauteur) << points << " pt at " << ppp;
    TFont police;
    police.SetPixelsPerInch(ppp);
    police.SetSize(points);
    EXPECT_EQ(police.GetHeight(), hauteur);
    EXPECT_EQ(police.GetSize(), points);
  }
  // A change of resolution keeps the size in points.
  TFont police;
  police.SetSize(8);
  // Set after the size this time, so the height must be recomputed: 8 * 144 / 72 = 16.
  police.SetPixelsPerInch(144);
  EXPECT_EQ(police.GetHeight(), -16);
  EXPECT_EQ(police.GetSize(), 8);
}

}  // namespace
}  // namespace ql::test_Canvas
