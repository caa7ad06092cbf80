#pragma once

#include <cstdint>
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

// Unsigned integers stored with their least (petit boutiste) or most (grand
// boutiste) significant byte first, whatever the machine's own order: the
// fields of file formats.
inline uint16_t LirePetitBoutiste16(const uint8_t* AOctets) {
  return static_cast<uint16_t>(AOctets[0] | (AOctets[1] << 8));
}

inline uint32_t LirePetitBoutiste32(const uint8_t* AOctets) {
  return uint32_t{AOctets[3]} << 24 | uint32_t{AOctets[2]} << 16 | uint32_t{AOctets[1]} << 8 | AOctets[0];
}

inline uint64_t LirePetitBoutiste64(const uint8_t* AOctets) {
  return uint64_t{LirePetitBoutiste32(AOctets + 4)} << 32 | LirePetitBoutiste32(AOctets);
}

inline void EcrirePetitBoutiste32(uint8_t* AOctets, uint32_t AValeur) {
  for (int i = 0; i < 4; ++i) AOctets[i] = static_cast<uint8_t>(AValeur >> (8 * i));
}

inline void EcrirePetitBoutiste64(uint8_t* AOctets, uint64_t AValeur) {
  for (int i = 0; i < 8; ++i) AOctets[i] = static_cast<uint8_t>(AValeur >> (8 * i));
}

inline uint32_t LireGrandBoutiste32(const uint8_t* AOctets) {
  return uint32_t{AOctets[0]} << 24 | uint32_t{AOctets[1]} << 16 | uint32_t{AOctets[2]} << 8 | AOctets[3];
}

}  // namespace ql
