// Little-endian fields of the zip structures, read from and appended to
// byte buffers.
#pragma once

#include <cstdint>
#include <string>

#include "framework/base/AccesNonAligne.h"

namespace ql {

inline uint16_t LireZip16(const uint8_t* AOctets) { return LirePetitBoutiste16(AOctets); }

inline uint32_t LireZip32(const uint8_t* AOctets) { return LirePetitBoutiste32(AOctets); }

inline uint64_t LireZip64(const uint8_t* AOctets) { return LirePetitBoutiste64(AOctets); }

inline void AjouterZip16(std::string& ASortie, uint16_t AValeur) {
  ASortie += static_cast<char>(AValeur & 0xFF);
  ASortie += static_cast<char>(AValeur >> 8);
}

inline void AjouterZip32(std::string& ASortie, uint32_t AValeur) {
  AjouterZip16(ASortie, static_cast<uint16_t>(AValeur & 0xFFFF));
  AjouterZip16(ASortie, static_cast<uint16_t>(AValeur >> 16));
}

inline constexpr uint32_t kZipSignatureEnTeteLocale = 0x04034B50;
inline constexpr uint32_t kZipSignatureRepertoire = 0x02014B50;
inline constexpr uint32_t kZipSignatureFinRepertoire = 0x06054B50;
inline constexpr uint32_t kZipSignatureLocalisateurZip64 = 0x07064B50;
inline constexpr uint32_t kZipSignatureFinRepertoireZip64 = 0x06064B50;
inline constexpr int64_t kZipTailleEnTeteLocale = 30;
inline constexpr int64_t kZipTailleEntreeRepertoire = 46;
inline constexpr int64_t kZipTailleFinRepertoire = 22;
inline constexpr int64_t kZipTailleLocalisateurZip64 = 20;
// The fixed part of a ZIP64 end record; its size field counts what follows
// its first 12 bytes.
inline constexpr int64_t kZipTailleFinRepertoireZip64 = 56;
// Buffers of copies and (de)compression.
inline constexpr int64_t kZipTailleTampon = 1 << 20;

}  // namespace ql
