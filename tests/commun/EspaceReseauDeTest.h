// Test helper: a network namespace of the test's own (unshare -rn) whose
// loopback interface carries the multicast groups, so that multicast is
// tested without anything leaving the machine. A test re-runs its binary
// there on a role of its own:
//
//   if (!test::EspaceReseauDisponible()) GTEST_SKIP() << "...";
//   platform::TProcessusEnfant role("/usr/bin/unshare",
//       {"unshare", "-rn", "sh", "-c", test::kPreparationEspaceReseau, "sh", platform::CheminExecutable(),
//        "--gtest_filter=Suite.DISABLED_Role", "--gtest_also_run_disabled_tests"});
#pragma once

#include "platform/base/ErreurPlateforme.h"
#include "platform/systeme/ProcessusEnfant.h"

namespace ql::test {

// Brings the namespace's loopback up with the multicast routes, then runs
// the command that follows.
inline constexpr char kPreparationEspaceReseau[] =
    "PATH=$PATH:/usr/sbin:/sbin; ip link set lo up multicast on && ip route add 224.0.0.0/4 dev lo && "
    "ip -6 route add ff00::/8 dev lo table local && exec \"$@\"";

// Whether this machine lets an unprivileged user make a network namespace
// with its loopback interface up.
inline bool EspaceReseauDisponible() {
  try {
    platform::TProcessusEnfant essai("/usr/bin/unshare",
                                     {"unshare", "-rn", "sh", "-c", kPreparationEspaceReseau, "sh", "true"});
    return essai.Attendre() == 0;
  } catch (const platform::ErreurPlateforme&) {
    return false;
  }
}

}  // namespace ql::test
