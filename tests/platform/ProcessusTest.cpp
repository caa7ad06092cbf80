#include "platform/Processus.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace ql::platform::test_Processus {
namespace {

TEST(Processus, CheminExecutableNamesThisProgram) {
  const std::string chemin = CheminExecutable();
  ASSERT_FALSE(chemin.empty());
  EXPECT_EQ(chemin.front(), '/');
  EXPECT_TRUE(std::filesystem::is_regular_file(chemin));
  EXPECT_EQ(std::filesystem::path(chemin).filename(), "tests_platform");
}

TEST(Processus, DossierCourantIsTheCurrentFolder) {
  EXPECT_EQ(DossierCourant(), std::filesystem::current_path().string());
}

TEST(Processus, VariableEnvironnementDefinedOnlyForWholeNames) {
  setenv("QL_TEST_PROCESSUS", "a=b", 1);
  EXPECT_EQ(VariableEnvironnement("QL_TEST_PROCESSUS"), "a=b");
  // The C library would find "b" for "QL_TEST_PROCESSUS=a": such names are never defined.
  EXPECT_EQ(VariableEnvironnement("QL_TEST_PROCESSUS=a"), std::nullopt);
  EXPECT_EQ(VariableEnvironnement(std::string("QL_TEST_PROCESSUS\0x", 19)), std::nullopt);
  EXPECT_EQ(VariableEnvironnement(""), std::nullopt);
  unsetenv("QL_TEST_PROCESSUS");
  EXPECT_EQ(VariableEnvironnement("QL_TEST_PROCESSUS"), std::nullopt);
}

}  // namespace
}  // namespace ql::platform::test_Processus
