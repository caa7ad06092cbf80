// The value methods of byte arrays.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/serialisation/parametres/CustomMethodes.h"

namespace ql {

class TMethodesBytes : public TCustomMethodes {
 public:
  using TValeur = std::vector<uint8_t>;
  static constexpr TGUID GuidMetaInfo = QL_GUID("{CF6E2D22-3BF4-4CC6-8AF9-BBE5E0682370}");

  // Gives an empty array, its storage released; ALiberer changes nothing.
  static void Vider(TValeur& AValeur, bool ALiberer);
  static void Serialiser(const std::vector<uint8_t>& AValeur, IFormatter& AFormateur,
                         TypeClasseFormatSerialisation AFormat);
  static TValeur Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
  // The entry "TBYTES", also "TBYTEDYNARRAY".
  static IPtr<IMetaInfo> DeclarerMetaInfo();
};

}  // namespace ql
