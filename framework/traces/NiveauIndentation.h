// The indentation of the journals and traces: a count of spaces, two a
// level, that several threads may change at once.
#pragma once

#include <atomic>
#include <cstdint>

namespace ql {

// Takes one level (two spaces) off, unless fewer than two are left; a
// concurrent change is never lost.
void RetirerNiveauIndentation(std::atomic<int32_t>& AIndentation);

}  // namespace ql
