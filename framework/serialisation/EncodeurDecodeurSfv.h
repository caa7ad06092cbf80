// Typed values written into and read out of a caller's memory block: sizes as
// big-endian base-128 integers, bytes, byte arrays, UTF-8 strings, 32-bit
// integers, GUIDs and raw values. The single-file store's virtual file system
// encodes its entries with it.
//
// Every operation takes the position in the block by reference (advanced
// past what it wrote or read) and the count of bytes left (decreased by the
// same amount). Running out of room raises "Erreur d'encodage.", never cuts a
// value; what the operation wrote or read before (the size of an array, for
// instance) stays written or consumed, the position and the count saying so.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/base/GUID.h"

namespace ql {

QL_RESOURCESTRING(EncodeurDecodeurSfv_RS_ErreurEncodage, u"Erreur d'encodage.")

class TEncodeurDecodeurSfv {
 public:
  // A size takes at most this many bytes; reading needs no more.
  static constexpr int kOctetsMaxTaille = 10;

  virtual ~TEncodeurDecodeurSfv() = default;

  // How sizes are written. The other operations call these three through the
  // object, so that a subclass may write sizes its own way.
  // The number of bytes EcrireTaille writes for ATaille (1 for 0 to 127); a
  // negative size raises.
  virtual int32_t GetTailleEncodageTaille(int64_t ATaille) const;
  // The 7-bit groups of ATaille, most significant first, bit 7 set on every
  // byte but the last. Raises, writing nothing, without room for them all or
  // for a negative size.
  virtual void EcrireTaille(int64_t ATaille, uint8_t*& APtrTampon, int64_t& ATailleRestant) const;
  // Raises when the block ends first, when an eleventh byte would be needed,
  // or when the value passes 63 bits.
  virtual int64_t LireTaille(const uint8_t*& APtrTampon, int64_t& ATailleRestant) const;

  // What EcrireBytes writes for ADonnees.
  int64_t GetTailleEncodageBytes(std::span<const uint8_t> ADonnees) const;
  // An upper bound of what EcrireString writes for AChaine (three bytes per
  // code unit, and three more).
  int64_t GetTailleEncodageString(StringView AChaine) const;

  void EcrireByte(uint8_t AValeur, uint8_t*& APtrTampon, int64_t& ATailleRestant) const;
  uint8_t LireByte(const uint8_t*& APtrTampon, int64_t& ATailleRestant) const;

  // ATaille bytes as they lie in memory.
  void EcrireValeurNonTypee(const void* AValeur, int64_t ATaille, uint8_t*& APtrTampon,
                            int64_t& ATailleRestant) const;
  void LireValeurNonTypee(void* AValeur, int64_t ATaille, const uint8_t*& APtrTampon,
                          int64_t& ATailleRestant) const;

  // 4 bytes, little-endian.
  void EcrireInteger(int32_t AValeur, uint8_t*& APtrTampon, int64_t& ATailleRestant) const;
  int32_t LireInteger(const uint8_t*& APtrTampon, int64_t& ATailleRestant) const;

  // The 16 bytes of the GUID's layout (TGUID::EnOctets).
  void EcrireGuid(const TGUID& AValeur, uint8_t*& APtrTampon, int64_t& ATailleRestant) const;
  TGUID LireGuid(const uint8_t*& APtrTampon, int64_t& ATailleRestant) const;

  // The length as a size, then the bytes. Reading checks the length against
  // the bytes left before allocating the array.
  void EcrireBytes(std::span<const uint8_t> ADonnees, uint8_t*& APtrTampon, int64_t& ATailleRestant) const;
  std::vector<uint8_t> LireBytes(const uint8_t*& APtrTampon, int64_t& ATailleRestant) const;

  // The UTF-8 bytes (no byte-order mark, no terminator) as a byte array.
  void EcrireString(StringView AChaine, uint8_t*& APtrTampon, int64_t& ATailleRestant) const;
  String LireString(const uint8_t*& APtrTampon, int64_t& ATailleRestant) const;

  // The exception every operation raises: "Erreur d'encodage.".
  static Exception CreerExceptionErreurEncodage();
};

}  // namespace ql
