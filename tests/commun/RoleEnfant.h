// Tests that need several processes run copies of the test program, each on
// one disabled test (its role), so that a normal run never starts a role by
// itself. The role writes its answers for the parent on lines of its own.
// Example: tests/framework/application/GestionInstancesApplicationTest.cpp. A
// role that checks a call never waits bounds its own time
// (LimiterDureeRoleEnfant).
#pragma once

#include <unistd.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/systeme/Processus.h"
#include "platform/systeme/ProcessusEnfant.h"

namespace ql::test {

inline constexpr char kPrefixeRoleEnfant[] = "@@";

// Starts a copy of the test program on the disabled test ATest
// ("Suite.DISABLED_Nom"), with AArguments after gtest's own.
inline std::unique_ptr<platform::TProcessusEnfant> LancerRoleEnfant(const std::string& ATest,
                                                                    const std::vector<std::string>& AArguments = {}) {
  const std::string programme = platform::CheminExecutable();
  std::vector<std::string> arguments = {programme, "--gtest_filter=" + ATest, "--gtest_also_run_disabled_tests"};
  arguments.insert(arguments.end(), AArguments.begin(), AArguments.end());
  return std::make_unique<platform::TProcessusEnfant>(programme, arguments);
}

// In the role: one line for the parent.
inline void SignalerAuParent(const std::string& ATexte) { std::cout << kPrefixeRoleEnfant << ATexte << std::endl; }

// In the role: ends it (SIGALRM, status 128 + 14 for the parent) after
// ASecondes, so that a role stuck on a call that would wait forever fails its
// test instead of hanging it.
inline void LimiterDureeRoleEnfant(unsigned ASecondes) { ::alarm(ASecondes); }

// In the parent: the role's next line (gtest's own lines skipped); nothing
// once the child's output is closed.
inline std::optional<std::string> LigneRoleEnfant(platform::TProcessusEnfant& AEnfant) {
  while (std::optional<std::string> ligne = AEnfant.LireLigne()) {
    if (ligne->rfind(kPrefixeRoleEnfant, 0) == 0) return ligne->substr(sizeof(kPrefixeRoleEnfant) - 1);
  }
  return std::nullopt;
}

}  // namespace ql::test
