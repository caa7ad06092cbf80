/*
 * Checks which paths count as remote and what serial number a volume gives, including for empty
 * and missing paths.
 */
#include "framework/systeme/QLPartition.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ql::test_QLPartition {
namespace {

TEST(QLPartition, UnDossierLocalNEstPasDistant) {
  EXPECT_FALSE(TQLPartition::EstDisqueDistant(Utf8VersString(std::filesystem::temp_directory_path().string())));
  EXPECT_FALSE(TQLPartition::EstDisqueDistant(u"/proc/self/"));
}

TEST(QLPartition, UnTexteVideNEstPasDistantUnCheminIntrouvableOui) {
  EXPECT_FALSE(TQLPartition::EstDisqueDistant(u""));
  EXPECT_TRUE(TQLPartition::EstDisqueDistant(u"/nexiste/pas/"));
}

TEST(QLPartition, SerialNumberOfFixedDrivesOnly) {
  const String temporaire = Utf8VersString(std::filesystem::temp_directory_path().string());
  // The number depends on the machine, so no fixed value can be expected. Two spellings of the
  // same folder must agree, while an empty or missing path gives 0.
  const uint32_t numero = TQLPartition::GetVolumeInformation(temporaire);
  EXPECT_EQ(TQLPartition::GetVolumeInformation(temporaire + u"/."), numero);
  EXPECT_EQ(TQLPartition::GetVolumeInformation(u""), 0u);
  EXPECT_EQ(TQLPartition::GetVolumeInformation(u"/nexiste/pas/"), 0u);
}

}  // namespace
}  // namespace ql::test_QLPartition
