#include "framework/systeme/QLMemory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace ql::test_QLMemory {
namespace {

TEST(Memory, ProcessMemoryGrowsByATouchedPrivateAllocation) {
  constexpr size_t kTaille = size_t{32} << 20;
  const uint64_t avant = TMemory::ProcessMemory();
  const std::vector<char> bloc(kTaille, 'x');  // every page written
  const uint64_t apres = TMemory::ProcessMemory();
  EXPECT_EQ(bloc[kTaille - 1], 'x');
  EXPECT_GE(apres, avant + kTaille);
}

}  // namespace
}  // namespace ql::test_QLMemory
