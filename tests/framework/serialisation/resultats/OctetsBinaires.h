// Building the expected bytes of the binary formatter in tests.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/serialisation/BinaryFormatter.h"

namespace ql::tests {

using TOctets = std::vector<uint8_t>;

inline TOctets operator+(TOctets a, const TOctets& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A 4-byte little-endian integer.
inline TOctets Entier(int32_t AValeur) {
  const auto v = static_cast<uint32_t>(AValeur);
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

// A string as EcrireString writes it: its UTF-8 byte count, then the bytes.
inline TOctets Chaine(std::string_view AUtf8) {
  return Entier(static_cast<int32_t>(AUtf8.size())) + TOctets(AUtf8.begin(), AUtf8.end());
}

// AProfondeur objects of class AClasse, each holding the next, for classes
// whose content is a count of objects: each level is its name and a count
// of 1, the innermost has a count of 0.
inline TOctets ObjetsImbriques(std::string_view AClasse, int32_t AProfondeur) {
  const TOctets niveau = Chaine(AClasse) + Entier(1);
  TOctets octets;
  octets.reserve(niveau.size() * static_cast<size_t>(AProfondeur) + 4);
  for (int32_t i = 1; i < AProfondeur; ++i) octets.insert(octets.end(), niveau.begin(), niveau.end());
  return octets + Chaine(AClasse) + Entier(0);
}

inline IPtr<IBinaryFormatter> Ecrivain() { return Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true); }

inline IPtr<IBinaryFormatter> Lecteur(const TOctets& AOctets) {
  return Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(AOctets), true);
}

inline TOctets Octets(const IPtr<IBinaryFormatter>& AFormateur) {
  return static_cast<TMemoryStream*>(AFormateur->GetFlux())->Bytes();
}

}  // namespace ql::tests
