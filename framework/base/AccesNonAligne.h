#pragma once

#include <cstring>

namespace ql {

// The value of type T at an address that need not be aligned for T (a field
// of a packed record, a scalar inside a byte buffer).
template <class T>
T LireNonAligne(const void* AAdresse) {
  T valeur;
  std::memcpy(&valeur, AAdresse, sizeof(T));
  return valeur;
}

}  // namespace ql
