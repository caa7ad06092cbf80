// The value methods of bytes (8-bit unsigned values). A byte travels as a
// 32-bit integer, exactly as TMethodesInteger writes one, and is read back
// truncated to 8 bits.
#pragma once

#include <cstdint>

#include "framework/serialisation/parametres/CustomMethodes.h"

namespace ql {

class TMethodesByte : public TCustomMethodes {
 public:
  using TValeur = uint8_t;
  static constexpr TGUID GuidMetaInfo = QL_GUID("{40AAC242-CA51-4E20-A92A-2B46AC8CCF5E}");

  // Gives 0; ALiberer changes nothing.
  static void Vider(TValeur& AValeur, bool ALiberer);
  static void Serialiser(uint8_t AValeur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
  static TValeur Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
  // The entry "BYTE", under its own identifier. Registered apart from the
  // names of the 32-bit integers ("INTEGER", "LONGINT"), so that a lookup by
  // those names keeps finding the integer entry alone.
  static IPtr<IMetaInfo> DeclarerMetaInfo();
};

}  // namespace ql
