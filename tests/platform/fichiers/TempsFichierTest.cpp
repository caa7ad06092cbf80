#include "platform/fichiers/TempsFichier.h"

#include <gtest/gtest.h>

namespace ql::platform::test_TempsFichier {
namespace {

TEST(TempsFichier, CountsFrom1601) {
  constexpr uint64_t kEpoqueUnix = 116444736000000000u;  // 1970-01-01 as a file time
  struct Cas {
    int64_t Secondes;
    long Nanosecondes;
    uint64_t Attendu;
  };
  const Cas cas[] = {
      {0, 0, kEpoqueUnix},
      {1609459200, 500000000, (uint64_t{1609459200} + 11644473600u) * 10000000u + 5000000u},
      {0, 199, kEpoqueUnix + 1},  // below 100 ns is dropped
      // Before 1970: counted back from the epoch, not clamped to it.
      {-1, 0, kEpoqueUnix - 10000000u},
      {-1, 500000000, kEpoqueUnix - 5000000u},
      {-11644473600, 0, 0},  // 1601-01-01 itself
      {-11644473601, 0, 0},  // before 1601
  };
  for (const Cas& c : cas) {
    std::timespec temps{};
    temps.tv_sec = static_cast<std::time_t>(c.Secondes);
    temps.tv_nsec = c.Nanosecondes;
    EXPECT_EQ(FileTimeDe(temps), c.Attendu) << c.Secondes << " s " << c.Nanosecondes << " ns";
  }
}

}  // namespace
}  // namespace ql::platform::test_TempsFichier
