// The value methods of strings, with the two operations that string arrays
// need besides: the null test and the comparison of their sort orders.
#pragma once

#include <cstdint>

#include "framework/serialisation/parametres/CustomMethodes.h"

namespace ql {

class TMethodesString : public TCustomMethodes {
 public:
  using TValeur = String;
  static constexpr TGUID GuidMetaInfo = QL_GUID("{D1A6AC12-502B-45F7-ACB9-66CBE41680B7}");

  // The order asked of Comparer: mode 1 is descending, any other ascending.
  static constexpr uint32_t ModeComparaisonDecroissant = 1;

  // Gives the empty string, its storage released; ALiberer changes nothing.
  static void Vider(TValeur& AValeur, bool ALiberer);
  static void Serialiser(StringView AValeur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
  static TValeur Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
  // The entry "STRING".
  static IPtr<IMetaInfo> DeclarerMetaInfo();

  // True for the empty string only.
  static bool EstValeurNulle(StringView AValeur);
  // The user's locale order ignoring case (ComparerTexte): -1, 0 or 1,
  // negated in the descending mode.
  static int32_t Comparer(StringView AValeur1, StringView AValeur2, uint32_t AMode);
};

}  // namespace ql
