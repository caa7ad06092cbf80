/*
 * Lowers a shared indentation count by two in a compare-and-swap loop; 0 or 1 stays unchanged.
 */
#include "framework/traces/NiveauIndentation.h"

namespace ql {

void RetirerNiveauIndentation(std::atomic<int32_t>& AIndentation) {
  int32_t actuel = AIndentation.load(std::memory_order_relaxed);
  while (actuel > 1 && !AIndentation.compare_exchange_weak(actuel, actuel - 2, std::memory_order_relaxed)) {
  }
}

}  // namespace ql
