// The value methods of cardinals (32-bit unsigned values).
#pragma once

#include <cstdint>

#include "framework/serialisation/parametres/CustomMethodes.h"

namespace ql {

class TMethodesCardinal : public TCustomMethodes {
 public:
  using TValeur = uint32_t;
  static constexpr TGUID GuidMetaInfo = QL_GUID("{D4B4E294-DF27-413D-9616-D75D69765B60}");

  // Gives 0; ALiberer changes nothing.
  static void Vider(TValeur& AValeur, bool ALiberer);
  static void Serialiser(uint32_t AValeur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
  static TValeur Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
  // The entry "CARDINAL", also "LONGWORD", "LONGCARD", "UINT32".
  static IPtr<IMetaInfo> DeclarerMetaInfo();
};

}  // namespace ql
