/*
 * Checks checksums, bit counting and the rounding of doubles to 64-bit integers. ArrondirSelonMode
 * applies a mode strictly, with ties to even; ArrondirAvecTolerance first absorbs tiny
 * representation errors; ArrondirEntier does so too but sends halves up. The three can therefore
 * give different results for the same input and are not interchangeable.
 */
#include "framework/valeurs/Mathematique.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "framework/base/Exception.h"

namespace ql::test_Mathematique {
namespace {

TEST(Crc16, IsArcWithItsTable) {
  const char* texte = "123456789";
  EXPECT_EQ(TMethodesMathematique::Crc16(texte, 9), 0xBB3D);
  // From 0, one byte b gives T[b]: table entries of the reflected 0xA001.
  const struct {
    uint8_t Octet;
    uint16_t Entree;
  } table[] = {{1, 0xC0C1}, {2, 0xC181}, {128, 0xA001}};
  // Byte 128 shows the polynomial itself: seven shifts bring its bit to the bottom and the eighth
  // applies 0xA001.
  for (const auto& t : table) EXPECT_EQ(TMethodesMathematique::Crc16(&t.Octet, 1), t.Entree) << int(t.Octet);
  EXPECT_EQ(TMethodesMathematique::Crc16(texte, 0), 0);
  EXPECT_EQ(TMethodesMathematique::Crc16(texte, -5), 0);
  EXPECT_EQ(TMethodesMathematique::Crc16(nullptr, 9), 0);
}

TEST(Crc32, IsZlibCrcAndContinues) {
  const std::vector<uint8_t> octets = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(TMethodesMathematique::Crc32(octets, 0), 0xCBF43926u);
  EXPECT_EQ(TMethodesMathematique::Crc32(octets.data(), octets.size(), 0), 0xCBF43926u);
  // The result for the first four bytes is passed as the initial value for the other five, and the
  // outcome equals one pass over all nine.
  const uint32_t debut = TMethodesMathematique::Crc32(octets.data(), 4, 0);
  EXPECT_EQ(TMethodesMathematique::Crc32(octets.data() + 4, 5, debut), 0xCBF43926u);
}

TEST(Crc32, ZeroBytesKeepTheInitialValueButNoBufferGivesZero) {
  const uint8_t octet = 0;
  EXPECT_EQ(TMethodesMathematique::Crc32(&octet, 0, 0x12345678), 0x12345678u);
  EXPECT_EQ(TMethodesMathematique::Crc32(nullptr, 0, 0x12345678), 0u);
  EXPECT_EQ(TMethodesMathematique::Crc32(nullptr, 10, 0x12345678), 0u);
  // An empty vector acts like a null buffer and loses the running value, unlike a valid pointer
  // with length 0.
  EXPECT_EQ(TMethodesMathematique::Crc32(std::vector<uint8_t>{}, 0x12345678), 0u);
}

TEST(Crc32, OldTextChecksumReadsUtf16LittleEndian) {
  // Empty text gives 0xFFFFFFFF where Crc32 starting from 0 gives 0, so the two checksums cannot
  // replace each other.
  EXPECT_EQ(TMethodesMathematique::Crc32_Old(u""), 0xFFFFFFFFu);
  EXPECT_EQ(TMethodesMathematique::Crc32_Old(u"A"), 0xE9627E44u);
  EXPECT_EQ(TMethodesMathematique::Crc32_Old(u"Arrêt €"), 0xFD365624u);
}

TEST(CompterElements, CountsTheBitsSet) {
  const uint8_t octets[] = {0xFF, 0x01, 0x80, 0x55, 0x00};
  // The bits set per byte are 8, 1, 1, 4 and 0, hence 9 for two bytes and 14 for five.
  EXPECT_EQ(TMethodesMathematique::CompterElements(octets, 2), 9);
  EXPECT_EQ(TMethodesMathematique::CompterElements(octets, 5), 14);
  EXPECT_EQ(TMethodesMathematique::CompterElements(octets, 0), 0);
  EXPECT_EQ(TMethodesMathematique::CompterElements(nullptr, 3), 0);
}

struct CasArrondi {
  double x;
  TFPURoundingMode Mode;
  int64_t Attendu;
};

TEST(Arrondir, SelonModeFollowsEachMode) {
  // rmDown goes towards minus infinity and rmUp towards plus infinity, so -2.5 gives -3 and -2.9
  // gives -2; rmTruncate goes towards zero.
  const CasArrondi cas[] = {
      {2.5, rmNearest, 2},      {3.5, rmNearest, 4},     {-2.5, rmNearest, -2},   {-0.5, rmNearest, 0},
      {2.4999999, rmNearest, 2}, {2.5000001, rmNearest, 3}, {-3.7, rmNearest, -4},
      {2.5, rmDown, 2},         {-2.5, rmDown, -3},      {2.1, rmUp, 3},          {-2.9, rmUp, -2},
      {2.9, rmTruncate, 2},     {-2.9, rmTruncate, -2},  {4611686018427387904.0, rmNearest, int64_t{1} << 62},
      {-9223372036854775808.0, rmDown, std::numeric_limits<int64_t>::min()},
  };
  for (const CasArrondi& c : cas) EXPECT_EQ(ArrondirSelonMode(c.x, c.Mode), c.Attendu) << c.x << " mode " << int(c.Mode);
}

TEST(Arrondir, IgnoresAndKeepsTheThreadRoundingMode) {
  const int modeInitial = std::fegetround();
  // Under this mode a rounding that relied on the thread's setting would turn 2.5 into 3. The
  // checks that follow use EXPECT, since a failing ASSERT would return before the mode is
  // restored.
  ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
  EXPECT_EQ(ArrondirSelonMode(2.5, rmNearest), 2);
  EXPECT_EQ(ArrondirSelonMode(-2.5, rmTruncate), -2);
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
  std::fesetround(modeInitial);
}

TEST(Arrondir, RefusesWhatNoInt64Holds) {
  // 2^63 is one past the largest int64_t, while -2^63 fits and is accepted.
  for (const double x : {std::nan(""), 9223372036854775808.0, -1e19, std::numeric_limits<double>::infinity()})
    EXPECT_THROW(ArrondirSelonMode(x, rmNearest), EArgumentOutOfRangeException) << x;
}

TEST(Arrondir, ToleranceAbsorbsRepresentationErrors) {
  // A value very close to an integer is taken as that integer before the mode applies:
  // 1.0000000000001 rounded up gives 1, not 2. A real fraction such as 2.7 still follows the mode.
  const CasArrondi cas[] = {
      {-1.0000000000001, rmUp, -1},
      {1.0000000000001, rmUp, 1},
      {2.9999999999999996, rmTruncate, 3},
      {-2.9999999999999996, rmTruncate, -3},
      {0.9999999999999996, rmDown, 1},
      {0.0, rmTruncate, 0},
      {2.7, rmTruncate, 2},
  };
  for (const CasArrondi& c : cas) EXPECT_EQ(ArrondirAvecTolerance(c.x, c.Mode), c.Attendu) << c.x << " mode " << int(c.Mode);
}

TEST(Arrondir, EntierRoundsHalvesUp) {
  // Halves go towards plus infinity: 2.5 gives 3 and -2.5 gives -2, where ArrondirSelonMode gives
  // 2 and -2.
  const CasArrondi cas[] = {
      {2.5, rmNearest, 3},  {-2.5, rmNearest, -2}, {0.5, rmNearest, 1}, {-0.5, rmNearest, 0},
      {2.4, rmNearest, 2},  {2.9999999999999996, rmTruncate, 3},      {-2.5, rmDown, -3},
  };
  for (const CasArrondi& c : cas) EXPECT_EQ(ArrondirEntier(c.x, c.Mode), c.Attendu) << c.x << " mode " << int(c.Mode);
}

}  // namespace
}  // namespace ql::test_Mathematique
