// Test helper: polls a condition that another thread or process brings
// about, for at most ten seconds.
#pragma once

#include <chrono>
#include <thread>

namespace ql::test {

template <typename TCondition>
bool Finalement(TCondition ACondition) {
  for (int essai = 0; essai < 2000; ++essai) {
    if (ACondition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return ACondition();
}

}  // namespace ql::test
