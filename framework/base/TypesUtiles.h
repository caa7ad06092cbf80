// Building and copying dynamic arrays. The system's dynamic arrays are
// std::vector: value types, each owning its storage.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "framework/base/Chaine.h"

namespace ql {

std::vector<uint32_t> TableauCardinaux(std::span<const uint32_t> AValeurs);
std::vector<int32_t> TableauCardinaux(std::span<const int32_t> AValeurs);
std::vector<String> TableauChaines(std::span<const String> ATextes);

// A copy whose strings share no text with the source.
std::vector<String> CopierTableauChaines(const std::vector<String>& ATableau);

// The number of references to the array's storage: 0 without storage, else
// 1, since a vector never shares its storage (copies before a change are
// never needed).
template <class T>
int32_t CompteurReferencesTableau(const std::vector<T>& ATableau) {
  return ATableau.empty() ? 0 : 1;
}

// The non-empty texts joined by ASeparateur, in order.
String JoindreNonVides(std::span<const String> ATextes, StringView ASeparateur);

}  // namespace ql
