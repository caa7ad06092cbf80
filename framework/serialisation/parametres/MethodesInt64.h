// The value methods of 64-bit signed integers.
#pragma once

#include <cstdint>

#include "framework/serialisation/parametres/CustomMethodes.h"

namespace ql {

class TMethodesInt64 : public TCustomMethodes {
 public:
  using TValeur = int64_t;
  static constexpr TGUID GuidMetaInfo = QL_GUID("{D15B85B0-D6DE-4430-BC7C-300B6B69116C}");

  // Gives 0; ALiberer changes nothing.
  static void Vider(TValeur& AValeur, bool ALiberer);
  static void Serialiser(int64_t AValeur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
  static TValeur Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
  // The entry "INT64".
  static IPtr<IMetaInfo> DeclarerMetaInfo();
};

}  // namespace ql
