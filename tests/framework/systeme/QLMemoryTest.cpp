#include "framework/systeme/QLMemory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "tests/commun/RoleEnfant.h"

namespace ql::test_QLMemory {
namespace {

constexpr char kRoleMesure[] = "MemoryEnfant.DISABLED_MesureUneAllocationTouchee";

// Measured in a fresh copy of the program: in a process that has already
// freed much memory, the sanitizers' allocator hands freed blocks back to the
// system while the new one is touched, which hides part of the growth.
TEST(MemoryEnfant, DISABLED_MesureUneAllocationTouchee) {
  constexpr size_t kTaille = size_t{32} << 20;
  // A first reading, so that the reading's own buffers are in place when the
  // figure before is taken (freed after it, they could be trimmed from the
  // heap during the measurement).
  TMemory::ProcessMemory();
  const uint64_t avant = TMemory::ProcessMemory();
  const std::vector<char> bloc(kTaille, 'x');  // every page written
  const uint64_t apres = TMemory::ProcessMemory();
  // The private clean pages of the program's mapped files count too, and the
  // system may reclaim some of them meanwhile (a few KiB seen under load):
  // the growth is the block's within that margin.
  constexpr uint64_t kMargeRecuperee = uint64_t{1} << 20;
  const bool grandi = apres + kMargeRecuperee >= avant + kTaille;
  test::SignalerAuParent(std::to_string(bloc[kTaille - 1] == 'x' && grandi ? 1 : 0) + " " +
                         std::to_string(avant) + " " + std::to_string(apres));
}

TEST(Memory, ProcessMemoryGrowsByATouchedPrivateAllocation) {
  auto enfant = test::LancerRoleEnfant(kRoleMesure);
  const std::optional<std::string> ligne = test::LigneRoleEnfant(*enfant);
  ASSERT_TRUE(ligne.has_value());
  EXPECT_EQ(ligne->substr(0, 2), "1 ") << "before and after: " << *ligne;
  EXPECT_EQ(enfant->Attendre(), 0);
}

}  // namespace
}  // namespace ql::test_QLMemory
