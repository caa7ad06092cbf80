/*
 * Passes a 64-bit integer to the formatter's typed call and back, and builds its metadata entry.
 * The format argument is ignored, so EcrireInt64 and LireInt64 must stay paired for written data
 * to remain readable.
 */
#include "framework/serialisation/parametres/MethodesInt64.h"

#include "framework/serialisation/Serialisation.h"

namespace ql {

void TMethodesInt64::Vider(TValeur& AValeur, bool /*ALiberer*/) { AValeur = TValeur{}; }

void TMethodesInt64::Serialiser(int64_t AValeur, IFormatter& AFormateur, TypeClasseFormatSerialisation /*AFormat*/) {
  AFormateur.EcrireInt64(AValeur);
}

TMethodesInt64::TValeur TMethodesInt64::Deserialiser(IFormatter& AFormateur,
                                                     TypeClasseFormatSerialisation /*AFormat*/) {
  return AFormateur.LireInt64();
}

IPtr<IMetaInfo> TMethodesInt64::DeclarerMetaInfo() { return DeclarerMetaInfoValeur(GuidMetaInfo, u"INT64"); }

}  // namespace ql
