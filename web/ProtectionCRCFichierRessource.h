// TProtectionCRCFichierRessource: the content tag of a web file, a keyed
// digest of its CRC-32, so that a client cannot forge the tag of a content
// from the CRC alone. The key text is the library option
// certificatsressources.CleProtectionCRCRessources (a fixed value by
// default); every party that makes or compares tags reads the same option.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"

namespace ql {

class TProtectionCRCFichierRessource {
 public:
  TProtectionCRCFichierRessource() = delete;

  // SHA-256 of the UTF-8 bytes of ACRC32 in decimal followed by the key
  // text, as 64 upper-case hexadecimal digits.
  [[nodiscard]] static String CalculerCRC32Protege(uint32_t ACRC32);
  // The same with the key text given.
  [[nodiscard]] static String CalculerCRC32Protege(uint32_t ACRC32, StringView ACle);
};

}  // namespace ql
