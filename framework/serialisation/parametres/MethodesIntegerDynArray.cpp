/*
 * Writes and reads a whole integer array through one formatter call each way, leaving the length
 * and element layout to the formatter, and builds the array's metadata entry.
 */
#include "framework/serialisation/parametres/MethodesIntegerDynArray.h"

#include "framework/serialisation/Serialisation.h"

namespace ql {

// Calling clear() instead would empty the array but could keep its capacity allocated.
void TMethodesIntegerDynArray::Vider(TValeur& AValeur, bool /*ALiberer*/) {
  // Swapped with an empty array, so that the storage goes too.
  TValeur().swap(AValeur);
}

void TMethodesIntegerDynArray::Serialiser(const std::vector<int32_t>& AValeur, IFormatter& AFormateur,
                                          TypeClasseFormatSerialisation /*AFormat*/) {
  AFormateur.EcrireTableauIntegers(AValeur);
}

TMethodesIntegerDynArray::TValeur TMethodesIntegerDynArray::Deserialiser(IFormatter& AFormateur,
                                                                         TypeClasseFormatSerialisation /*AFormat*/) {
  return AFormateur.LireTableauIntegers();
}

IPtr<IMetaInfo> TMethodesIntegerDynArray::DeclarerMetaInfo() {
  return DeclarerMetaInfoValeur(GuidMetaInfo, u"TINTEGERDYNARRAY");
}

}  // namespace ql
