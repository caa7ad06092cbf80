#include "framework/application/CouleurReelle.h"

#include <gtest/gtest.h>

namespace ql::test_CouleurReelle {
namespace {

TEST(CouleurReelle, RgbUnchangedSystemColourResolved) {
  EXPECT_EQ(CouleurReelle(0x00123456), 0x00123456);
  EXPECT_EQ(CouleurReelle(0), 0);
  EXPECT_EQ(CouleurReelle(clWindow), CouleurEnRgb(clWindow));
  EXPECT_GE(CouleurReelle(clBtnFace), 0);  // a real colour, no longer a system colour
}

}  // namespace
}  // namespace ql::test_CouleurReelle
