// The value methods of doubles.
#pragma once

#include "framework/serialisation/parametres/CustomMethodes.h"

namespace ql {

class TMethodesDouble : public TCustomMethodes {
 public:
  using TValeur = double;
  static constexpr TGUID GuidMetaInfo = QL_GUID("{D7216D02-09B3-4B38-9C83-F7435A77B025}");

  // Gives 0; ALiberer changes nothing.
  static void Vider(TValeur& AValeur, bool ALiberer);
  static void Serialiser(double AValeur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
  static TValeur Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
  // The entry "DOUBLE", also "REAL".
  static IPtr<IMetaInfo> DeclarerMetaInfo();
};

}  // namespace ql
