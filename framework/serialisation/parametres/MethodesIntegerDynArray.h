// The value methods of arrays of 32-bit signed integers.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/serialisation/parametres/CustomMethodes.h"

namespace ql {

class TMethodesIntegerDynArray : public TCustomMethodes {
 public:
  using TValeur = std::vector<int32_t>;
  static constexpr TGUID GuidMetaInfo = QL_GUID("{E60715E5-D9CB-49C8-804A-4D3EEBEE38BE}");

  // Gives an empty array, its storage released; ALiberer changes nothing.
  static void Vider(TValeur& AValeur, bool ALiberer);
  static void Serialiser(const std::vector<int32_t>& AValeur, IFormatter& AFormateur,
                         TypeClasseFormatSerialisation AFormat);
  static TValeur Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
  // The entry "TINTEGERDYNARRAY".
  static IPtr<IMetaInfo> DeclarerMetaInfo();
};

}  // namespace ql
