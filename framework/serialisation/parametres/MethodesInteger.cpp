/*
 * Passes a 32-bit integer to the formatter's typed call and back, and builds its metadata entry
 * under two names. The format argument is ignored; changing the width of one call alone would
 * break the write-read pairing.
 */
#include "framework/serialisation/parametres/MethodesInteger.h"

#include "framework/serialisation/Serialisation.h"

namespace ql {

void TMethodesInteger::Vider(TValeur& AValeur, bool /*ALiberer*/) { AValeur = TValeur{}; }

void TMethodesInteger::Serialiser(int32_t AValeur, IFormatter& AFormateur, TypeClasseFormatSerialisation /*AFormat*/) {
  AFormateur.EcrireInteger(AValeur);
}

TMethodesInteger::TValeur TMethodesInteger::Deserialiser(IFormatter& AFormateur,
                                                         TypeClasseFormatSerialisation /*AFormat*/) {
  return AFormateur.LireInteger();
}

IPtr<IMetaInfo> TMethodesInteger::DeclarerMetaInfo() {
  return DeclarerMetaInfoValeur(GuidMetaInfo, u"INTEGER", {u"LONGINT"});
}

}  // namespace ql
