// The value methods of date-times (days since 1899-12-30), written as local times.
#pragma once

#include "framework/serialisation/parametres/CustomMethodes.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

class TMethodesDateTime : public TCustomMethodes {
 public:
  using TValeur = TDateTime;
  static constexpr TGUID GuidMetaInfo = QL_GUID("{C975B4F3-007D-4FC7-BC86-0EF14028FD5D}");

  // Gives 0; ALiberer changes nothing.
  static void Vider(TValeur& AValeur, bool ALiberer);
  static void Serialiser(TDateTime AValeur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
  static TValeur Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
  // The entry "TDateTime".
  static IPtr<IMetaInfo> DeclarerMetaInfo();
};

}  // namespace ql
