// The peak resident memory of the test process, for roles that check how much
// memory a piece of work takes (run in a child copy, so that nothing else the
// test program did counts).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test {

// The process's peak resident set, in bytes ("VmHWM" of /proc/self/status);
// -1 when the system does not report it.
inline int64_t PicMemoireResidente() {
  std::ifstream etat("/proc/self/status");
  std::string ligne;
  while (std::getline(etat, ligne)) {
    if (ligne.rfind("VmHWM:", 0) != 0) continue;
    std::istringstream valeur(ligne.substr(6));
    int64_t kilooctets = -1;
    valeur >> kilooctets;
    return kilooctets < 0 ? -1 : kilooctets * 1024;
  }
  return -1;
}

// Starts the child role ATest (RoleEnfant.h) without the sanitizer's
// quarantine of freed blocks, which would otherwise count in its peak: the
// peak then tells what the measured work holds at once.
inline std::unique_ptr<platform::TProcessusEnfant> LancerRoleEnfantPourPicMemoire(const std::string& ATest) {
  const char* options = std::getenv("ASAN_OPTIONS");
  const std::string sansQuarantaine = std::string(options ? options : "") + ":quarantine_size_mb=0";
  TVariableEnvironnementTemporaire asan("ASAN_OPTIONS", sansQuarantaine.c_str());
  return LancerRoleEnfant(ATest);
}

}  // namespace ql::test
