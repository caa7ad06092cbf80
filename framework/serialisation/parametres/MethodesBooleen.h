// The value methods of boolean values.
#pragma once

#include "framework/serialisation/parametres/CustomMethodes.h"

namespace ql {

class TMethodesBooleen : public TCustomMethodes {
 public:
  using TValeur = bool;
  static constexpr TGUID GuidMetaInfo = QL_GUID("{D5381AE6-CC50-4DE4-A078-91796D74706F}");

  // Gives false; ALiberer changes nothing.
  static void Vider(TValeur& AValeur, bool ALiberer);
  static void Serialiser(bool AValeur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
  static TValeur Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
  // The entry "BOOLEAN".
  static IPtr<IMetaInfo> DeclarerMetaInfo();
};

}  // namespace ql
