#include "framework/serialisation/parametres/MethodesBytes.h"

#include "framework/serialisation/Serialisation.h"

namespace ql {

void TMethodesBytes::Vider(TValeur& AValeur, bool /*ALiberer*/) {
  // Swapped with an empty array, so that the storage goes too.
  TValeur().swap(AValeur);
}

void TMethodesBytes::Serialiser(const std::vector<uint8_t>& AValeur, IFormatter& AFormateur,
                                TypeClasseFormatSerialisation /*AFormat*/) {
  AFormateur.EcrireBytes(AValeur);
}

TMethodesBytes::TValeur TMethodesBytes::Deserialiser(IFormatter& AFormateur,
                                                     TypeClasseFormatSerialisation /*AFormat*/) {
  return AFormateur.LireBytes();
}

IPtr<IMetaInfo> TMethodesBytes::DeclarerMetaInfo() {
  return DeclarerMetaInfoValeur(GuidMetaInfo, u"TBYTES", {u"TBYTEDYNARRAY"});
}

}  // namespace ql
