// The value methods of 32-bit signed integers.
#pragma once

#include <cstdint>

#include "framework/serialisation/parametres/CustomMethodes.h"

namespace ql {

class TMethodesInteger : public TCustomMethodes {
 public:
  using TValeur = int32_t;
  static constexpr TGUID GuidMetaInfo = QL_GUID("{E1964C5D-A1DE-4C43-B074-B4E5071FCDA2}");

  // Gives 0; ALiberer changes nothing.
  static void Vider(TValeur& AValeur, bool ALiberer);
  static void Serialiser(int32_t AValeur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
  static TValeur Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
  // The entry "INTEGER", also "LONGINT".
  static IPtr<IMetaInfo> DeclarerMetaInfo();
};

}  // namespace ql
