/*
 * Checks that the list of program parameters is never empty and starts with the program itself,
 * comparing file names only, since the first parameter may be a relative path.
 */
#include "platform/systeme/ParametresProcessus.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/systeme/Processus.h"

namespace ql::platform::test_ParametresProcessus {
namespace {

TEST(ParametresProcessus, LePremierEstLeProgramme) {
  const std::vector<std::string> parametres = ParametresProcessus();
  ASSERT_FALSE(parametres.empty());
  EXPECT_EQ(std::filesystem::path(parametres[0]).filename(), std::filesystem::path(CheminExecutable()).filename());
}

}  // namespace
}  // namespace ql::platform::test_ParametresProcessus
