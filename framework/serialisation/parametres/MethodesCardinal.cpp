/*
 * Handles unsigned 32-bit values with the formatter's Cardinal calls, so that 4000000000, too
 * large for a signed 32-bit integer, needs no conversion.
 */
#include "framework/serialisation/parametres/MethodesCardinal.h"

#include "framework/serialisation/Serialisation.h"

namespace ql {

void TMethodesCardinal::Vider(TValeur& AValeur, bool /*ALiberer*/) { AValeur = TValeur{}; }

void TMethodesCardinal::Serialiser(uint32_t AValeur, IFormatter& AFormateur,
                                   TypeClasseFormatSerialisation /*AFormat*/) {
  AFormateur.EcrireCardinal(AValeur);
}

TMethodesCardinal::TValeur TMethodesCardinal::Deserialiser(IFormatter& AFormateur,
                                                           TypeClasseFormatSerialisation /*AFormat*/) {
  return AFormateur.LireCardinal();
}

IPtr<IMetaInfo> TMethodesCardinal::DeclarerMetaInfo() {
  // The extra names accompany the same identifier, so all four belong to one entry.
  return DeclarerMetaInfoValeur(GuidMetaInfo, u"CARDINAL", {u"LONGWORD", u"LONGCARD", u"UINT32"});
}

}  // namespace ql
