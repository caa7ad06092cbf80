// The peak resident memory of the test process, for roles that check how much
// memory a piece of work takes (run in a child copy, so that nothing else the
// test program did counts).
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace ql::test
